// SET_CONDITION: the global and boundary conditions of a simulation.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "GLOBAL OR BOUNDARY CONDITION " (default GLOBAL) and, for GLOBAL,
// "VARIABLE :" (P, T, Q or TIME_TEMPERATURE_PAIRS) and the piecewise
// function of time of that variable, stored in the global function chain
// at header word 12 (an earlier function of the variable is replaced).
// TIME_TEMPERATURE_PAIRS asks "TIME,TEMPERATURE :" up to an empty answer,
// the first time 0 and the last "*", and makes the straight lines between
// them the ranges of the first "T" function. A new temperature function
// is checked (dchktt). BOUNDARY sets a boundary condition of the current
// cell (debndc).
void dmscnd(std::string& line, i64& pos, i64 cell, i64 cell_record, i64 lts, Ws iw, Ws rova3,
            Ws rez, Ws scratch);

}  // namespace vn
