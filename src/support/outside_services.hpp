// Services of subsystems above this folder that engine support calls: the
// Java side's run-mode settings and exit notice (defined in
// bridge/run_modes.cpp and bridge/state_mirroring.cpp). They are declared
// here, once, so that no support file includes a header of a folder above
// it; the owners' headers include this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Java bridge: the preferred Gibbs energy system (1 the engine's own, 2 the
// Java side, 3 both; other values are ignored, the second setter skips the
// check of the loaded data); whether the switch to the Java side's system
// is allowed; the notice that the engine is about to end (returns 0 while
// the Java side was never reached).
i64 get_preferred_run_mode();
void set_preferred_run_mode(i64 version);
void set_preferred_run_mode_no_compatibility_check(i64 version);
bool is_switching_to_vez6_allowed();
void set_allow_switch_to_vez6(bool allowed);
i64 java_prepare_exit();

}  // namespace vn
