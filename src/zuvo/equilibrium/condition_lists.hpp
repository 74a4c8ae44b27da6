// The conditions of the current equilibrium as text: written on a unit
// (LIST_CONDITIONS), as one text with "@" marks where a line may break
// (kept with saved results and experiments, read by the global
// minimisation), as the caption text of diagrams, and a comparison of a
// saved conditions text with the current one. Each ends with the fixed
// phases and the degrees of freedom. Without a current equilibrium 1601
// "NO SUCH EQUILIBRIUM" (routine IQPREQ) and nothing is written; a
// condition that cannot be written leaves its error set and the output
// untouched.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The conditions (" T=1000, P=1E5, N=1" broken into lines of at most 79
// characters), the fixed phases and "DEGREES OF FREEDOM n" on the unit.
void qwacnd(i64 unit, Ws w, Ws g);
// The same as one text (its size is its declared length, the rest blank):
// the conditions separated by ",@", a blank after the last, then
// "@FIXED PHASES: ..." when a phase has status 2 or more, then
// "@DEGREES OF FREEDOM n".
void qsacnd(std::string& text, Ws w, Ws g);
// As qsacnd with only the phases of status 2 as fixed phases; in Scheil
// mode a condition whose value is a symbol beginning with "W" shows the
// variable's current value instead.
void qsbcnd(std::string& text, Ws w, Ws g);
// Compares the condition names of a saved conditions text with the
// current ones. Equal: result 2, nothing written. Different: a warning on
// the output unit and the questions "Do you want to save on a file? " and
// "Save file: "; a new result file chosen gives 0 (its name in sstfil),
// anything else 2.
void qccond(std::string_view saved, i64& result, Ws w, Ws g);

}  // namespace vn
