// PROFILE_OPTIMIZATION: the sub-monitor in which measured profiles are read,
// variables tied to mobility parameters and profile displacements, and a
// least-squares fit is run.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Runs the sub-monitor until EXIT (next_module := -1), BACK or a failed
// store-file name. The five work areas are not read.
void vokopt(i64& next_module, Ws iw, Ws rova3, Ws rez, Ws scratch, Ws, Ws, Ws, Ws, Ws);

// The temporary store and EXP file names of this process.
std::string profopt_temporary_name(std::string_view base, std::string_view extension);

// The status that the least-squares solver left after the last RUN (3 when
// an evaluation failed and stopped it).
i64& last_solver_status();

}  // namespace vn
