// The engine's own SET_CONDITION: conditions read from a command line (an
// expression, "=", a value and, when experiments are read, an uncertainty)
// and set in the current equilibrium; the alternate conditions of the
// experiment editor; one condition set from code.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads conditions from the line after pos (the last character already
// read) until only blanks, or one last character, remain; pos ends behind
// the last item read. mode: the monitor mode (0 console, 1 a handed-in
// line, 2 experiment compilation, 3 the experiment editor). Each condition
// asks "State variable expression: ", "Value " (default the current value
// of a one-term expression) and, in modes 2 and 3, "Uncertainity". A value
// NONE removes the condition (its record stays); "*" removes them all. A
// value may be a symbol: 1600 "NO SUCH CONST/VAR DEFINED" when there is
// none; an uncertainty symbol 1665 "NO SUCH SYMBOL" (routine QBSETC).
// Conditions stored before an error stay. Nothing is done while an error
// is pending (a pending error is never cleared here).
void native_qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// As native_qbsetc; every condition read is stored and made inactive at
// once, keeping its value.
void qbseta(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// Sets the expression (the whole text, or "*" to remove all) equal to the
// value without questions; in modes 2 and 3 an uncertainty is taken after
// the end of the text. pos ends at the end of the text.
void qbstcr(std::string_view expression, i64& pos, i64 mode, double value, Ws zw, Ws w);

}  // namespace vn
