// The Java-side session settings: which Gibbs energy system is preferred,
// whether the engine may switch to the Java side, and the notice that the
// engine is about to end. The Java side itself is not present yet: the
// settings are kept and nothing is sent.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Word 1 the preferred Gibbs energy system (1 the engine's own, 2 the Java
// side, 3 both); word 2 whether the switch to the Java side is allowed.
struct JavaWrapperBlock {
  i64 preferred_run_mode = 1;
  i64 allow_switch = kFalse;
};
extern JavaWrapperBlock java_wrapper;

// The routines that read and set these words, and the exit notice, are
// declared in support/outside_services.hpp (included above), since engine
// support calls them too: get_preferred_run_mode, set_preferred_run_mode,
// set_preferred_run_mode_no_compatibility_check,
// is_switching_to_vez6_allowed, set_allow_switch_to_vez6,
// java_prepare_exit.

}  // namespace vn
