// The simulation settings of the main record.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// SET_SIMULATION_TIME: "END TIME FOR INTEGRATION ", "AUTOMATIC TIMESTEP
// CONTROL " (YES), the largest or the fixed timestep (default a tenth of
// the end time), "INITIAL TIMESTEP :" and, with automatic control,
// "SMALLEST ACCEPTABLE TIMESTEP :". Stores main-record words 2, 7, 8, 19
// and 54.
void dmnsst(std::string& line, i64& pos, Ws iw);

}  // namespace vn
