// The last error that a phase calculation ended with, kept after the
// caller has cleared it: the global minimiser and the start values pass
// over phases that cannot be calculated, and a command that fails because
// of such a phase reports the model's own error and the phase.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

struct PhaseFailure {
  i64 code = 0;  // 0: no phase calculation failed since the last clear
  std::string routine;
  std::string message;
  std::string phase;  // the phase's name
};

PhaseFailure& last_phase_failure();
// Notes the pending error as the failure of phase record lokph.
void note_phase_failure(i64 lokph, Ws w);

}  // namespace vn
