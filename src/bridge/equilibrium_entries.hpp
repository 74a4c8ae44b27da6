// Equilibrium entries: computing equilibria, phase statuses, conditions and
// status listings. Each branches on the ZUVO run mode: 1 the engine's own
// ROVA-3 body (native_...), 2 the Java side, which works on its own copy of
// the system. There is no comparison mode for equilibria.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Computes the equilibrium of the current equilibrium record: mode 0
// changes the phase set until the result is stable; a negative mode returns
// the first requested change in result (+record to add, -record to
// remove); |mode| is the phase-matrix recalculation interval.
void qequil(i64 mode, i64& result, Ws zw, Ws w);
// One iteration pass with the phase set fixed.
void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w);
// Status and amount of phase records of the current equilibrium.
void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w);
// Status listings of components, phases and species: option, unit,
// ROVA-3 and REZ workspaces.
void qwcstr(i64 option, i64 unit, Ws zw, Ws w);
void qwpsts(i64 option, i64 unit, Ws zw, Ws w);
void qwssts(i64 option, i64 unit, Ws zw, Ws w);
// SET_CONDITION from the line at pos. In ZUVO run mode 2 the rest of the
// line (the whole line when pos < 1) goes to the Java side first; the own
// ROVA-3 always takes the condition too.
void qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// Defines the components on the Java side; in ZUVO run mode 1 error 4711
// "INTERNAL ERROR" (silent).
void java_define_components(std::string_view text);
// The global minimisation of the current equilibrium.
void qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws zw, Ws w);

}  // namespace vn
