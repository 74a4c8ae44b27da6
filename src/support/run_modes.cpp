#include "support/run_modes.hpp"

#include "support/outside_services.hpp"

namespace vn {

RunaconBlock runacon;

void set_is_console() { runacon.console = kTrue; }
void set_is_not_console() { runacon.console = kFalse; }
bool is_console() { return is_true(runacon.console); }
void set_is_graphicalmode() { runacon.graphical = kTrue; }
bool is_graphicalmode() { return is_true(runacon.graphical); }
void set_is_vndll() { runacon.vndll = kTrue; }
bool is_vndll() { return is_true(runacon.vndll); }

JavaWrapperBlock java_wrapper;
constinit RunModeHooks run_mode_hooks;
constinit JavaSideHooks java_side_hooks;

namespace {

bool database_loaded() { return run_mode_hooks.database_loaded && run_mode_hooks.database_loaded(); }

bool java_compatible_phase(i64 phase, Ws w) {
  return run_mode_hooks.is_java_compatible_phase &&
         run_mode_hooks.is_java_compatible_phase(phase, w);
}

// Shared by the four routing functions: 11 unless the Java side is
// preferred, the data are compatible and (for one phase) the phase is; then
// the code of the preferred mode.
i64 route(i64 java_only, bool phase_test, i64 phase, Ws w) {
  const i64 preferred = java_wrapper.preferred_system;
  if (preferred == 1 || !is_state_vez6_compatible()) return kRouteOwn;
  if (phase_test && !java_compatible_phase(phase, w)) return kRouteOwn;
  return preferred == 2 ? java_only : kRouteCompared;
}

}  // namespace

void init_run_mode() {}

i64 get_preferred_run_mode() { return java_wrapper.preferred_system; }

void set_preferred_run_mode(i64 version) {
  const bool was_own = java_wrapper.preferred_system == 1;
  if (version >= 1 && version <= 3) java_wrapper.preferred_system = version;
  if (was_own && version != 1) {
    const bool vez6 = run_mode_hooks.current_database_is_vez6 &&
                      run_mode_hooks.current_database_is_vez6();
    set_vez6_compatibility_state(logical_word(vez6));
  }
}

void set_preferred_run_mode_no_compatibility_check(i64 version) {
  if (version >= 1 && version <= 3) java_wrapper.preferred_system = version;
}

i64 get_zuvo_run_mode() { return java_wrapper.zuvo_mode; }

void set_zuvo_run_mode(i64 mode) {
  if (mode == kZuvoOwn || mode == kZuvoJava) java_wrapper.zuvo_mode = mode;
}

bool is_zuvo4_mode() { return java_wrapper.zuvo_mode == kZuvoJava; }

bool is_switching_to_vez6_allowed() { return is_true(java_wrapper.switch_allowed); }

void set_allow_switch_to_vez6(bool allowed) { java_wrapper.switch_allowed = logical_word(allowed); }

bool is_state_vez6_compatible() {
  return database_loaded() && run_mode_hooks.compatibility_state &&
         is_true(run_mode_hooks.compatibility_state());
}

void set_vez6_compatibility_state(i64 state) {
  if (run_mode_hooks.set_compatibility_state) run_mode_hooks.set_compatibility_state(state);
}

bool running_vez6_with_no_database_loaded() {
  return java_wrapper.preferred_system != 1 && !database_loaded();
}

i64 get_run_mode() { return route(kRouteJava, false, 0, Ws()); }

i64 get_setter_run_mode() { return route(kRouteBoth, false, 0, Ws()); }

i64 get_phase_setter_run_mode(i64 phase, Ws w) { return route(kRouteBoth, true, phase, w); }

i64 get_phase_getter_run_mode(i64 phase, Ws w) { return route(kRouteJava, true, phase, w); }

i64 get_read_vez6_state_run_mode() {
  return java_wrapper.preferred_system == 1 ? kRouteOwn : kRouteBoth;
}

bool should_call_java() {
  return java_wrapper.zuvo_mode == kZuvoJava || get_run_mode() != kRouteOwn;
}

}  // namespace vn
