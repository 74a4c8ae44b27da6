// SET_ALL_START_VALUES of the classic sharp-interface model: the start
// values of every unknown of the interface equation system (temperature
// step, interface velocities, interface potentials or activities with
// their varying elements, cell-boundary potentials and the potentials of
// activity boundary conditions), asked one by one with the time step's
// saved values as defaults, and kept as its new saved-start-values record.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The dialogue on the last time step of the chain from its, answers taken
// from `line` after `last` (prompting when it is exhausted). While vokio
// is set nothing is asked and every default is taken. A question or an
// element look-up that fails leaves the time step without saved start
// values and the silent error 1 "NO STARTVALUES SAVED" (routine
// "DSSISV"); a number that cannot be read leaves its own error pending.
void dssisv(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez);
// The same walk without any question: velocities keep only their sign
// (+1 or -1) and every potential is AUTOMATIC.
void dssisf(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez);

}  // namespace vn
