// The stepping loop of a running Scheil calculation, which ends a line at
// every phase boundary and can return to its caller between lines.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// istep: 0 starts a re-entrant run (the listed variable yaxel prepared:
// a symbol gives ncol 2 and pairs of axis value and symbol value in cav, a
// state variable the values found behind "=" in its listing); a negative
// value starts a plain run that ends inside the call (istep unchanged, 0
// when a break condition stopped it, errors left set); 1 continues with
// the loaded start point, 2 with the next one. Re-entrant returns: 1 before
// a line that follows a phase boundary or a cancel, 2 at an axis limit, 0
// at the end, 1673 without initial equilibrium, minus the code of another
// error. nv: in the room of cav, out the values put there; npr (20 words):
// the count and codes 10 * phase + set - 1 of the stable phases at each
// line start. A start point whose axis value equals the last three is
// skipped; a phase appearing again within 0.003 of a step of its last
// located appearance is excluded (status -4) for the rest of the STEP.
// Errors (routine "QSTEPL"): 1779 "NO STEP AXIS", 1777 "ILLEGAL DEPENDENT
// AXIS", 1789 "Illegal reenter code" (nothing else done), 1780 "Too many
// steps in one STEP"; those of the start points and calculations. The
// store is written to the store file at the end, an error then reported on
// the output unit and set again.
void qsteplr(i64& istep, i64& nv, double* cav, i64* npr, std::string_view yaxel, i64& ncol, Ws store,
             Ws w, Ws g);

// The equilibrium record leq calculated with only phase ph allowed to be
// stable: every other record with a status of 0 or above is held out
// during one iteration pass. A failure logs "Error when just calculating
// liquid" with its code and is cleared.
void qblqc(i64 leq, i64 ph, Ws w, Ws g);

}  // namespace vn
