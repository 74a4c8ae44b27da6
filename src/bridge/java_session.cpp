/*
 * Keeps the run-mode preference and the switch permission in one global block; a mode outside 1 to
 * 3 leaves the stored one as it was, and no routine here calls Java.
 */
#include "bridge/java_session.hpp"

namespace vn {

JavaWrapperBlock java_wrapper;

i64 get_preferred_run_mode() { return java_wrapper.preferred_run_mode; }

void set_preferred_run_mode(i64 version) {
  if (version >= 1 && version <= 3) java_wrapper.preferred_run_mode = version;
}

void set_preferred_run_mode_no_compatibility_check(i64 version) {
  if (version >= 1 && version <= 3) java_wrapper.preferred_run_mode = version;
}

bool is_switching_to_vez6_allowed() { return is_true(java_wrapper.allow_switch); }

void set_allow_switch_to_vez6(bool allowed) { java_wrapper.allow_switch = logical_word(allowed); }

i64 java_prepare_exit() { return 0; }

}  // namespace vn
