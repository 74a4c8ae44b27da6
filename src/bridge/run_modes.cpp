#include "bridge/run_modes.hpp"

#include "database/database.hpp"
#include "bridge/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"

namespace vn {

JavaWrapperBlock java_wrapper{{0, 1, 1, kFalse}};

namespace {

constexpr i64 kPreferred = 2;
constexpr i64 kZuvo = 3;
constexpr i64 kAllowSwitch = 4;

// The phase status bits of models that the Java side does not serve.
constexpr i64 kForeignModelBits[] = {13, 15, 17, 25, 26, 27, 28};

bool database_loaded() { return tdb002[2] > 0; }

// Shared by the four routing functions: 11 unless the Java side is
// preferred, the data are compatible and (for one phase) the phase is; then
// the code of the preferred mode.
i64 route(i64 java_only, bool phase_test, i64 phase, Ws w) {
  const i64 preferred = java_wrapper[kPreferred];
  if (preferred == 1 || !is_state_vez6_compatible()) return kRouteOwn;
  if (phase_test && !isjavacompatiblephase(phase, w)) return kRouteOwn;
  return preferred == 2 ? java_only : kRouteCompared;
}

}  // namespace

void init_run_mode() {}

i64 get_preferred_run_mode() { return java_wrapper[kPreferred]; }

void set_preferred_run_mode(i64 version) {
  const bool was_own = java_wrapper[kPreferred] == 1;
  if (version >= 1 && version <= 3) java_wrapper[kPreferred] = version;
  if (was_own && version != 1) {
    set_vez6_compatibility_state(logical_word(is_vez6_database(tdb002[2])));
  }
}

void set_preferred_run_mode_no_compatibility_check(i64 version) {
  if (version >= 1 && version <= 3) java_wrapper[kPreferred] = version;
}

i64 get_zuvo_run_mode() { return java_wrapper[kZuvo]; }

void set_zuvo_run_mode(i64 mode) {
  if (mode == 1 || mode == 2) java_wrapper[kZuvo] = mode;
}

bool is_zuvo4_mode() { return java_wrapper[kZuvo] == 2; }

bool is_switching_to_vez6_allowed() { return is_true(java_wrapper[kAllowSwitch]); }

void set_allow_switch_to_vez6(bool allowed) { java_wrapper[kAllowSwitch] = logical_word(allowed); }

bool is_state_vez6_compatible() { return database_loaded() && is_true(tdbbo1.compatible); }

void set_vez6_compatibility_state(i64 state) { tdbbo1.compatible = state; }

bool running_vez6_with_no_database_loaded() {
  return java_wrapper[kPreferred] != 1 && !database_loaded();
}

bool isjavacompatiblephase(i64 phase, Ws w) {
  i64 rec = 0;
  {
    // A phase that cannot be found is left to the own body, which reports it.
    KeepPendingError kept;
    ixind(phase, rezh::kPhaseTable, rec, w);
    if (error_pending()) rec = 0;
    reserr();
  }
  if (rec <= 0) return false;
  for (const i64 b : kForeignModelBits) {
    if (testb(b, w.at(rec + phw::kBits))) return false;
  }
  return !is_ghost_phase_index(phase);
}

i64 get_run_mode() { return route(kRouteJava, false, 0, Ws()); }

i64 get_setter_run_mode() { return route(kRouteBoth, false, 0, Ws()); }

i64 get_phase_setter_run_mode(i64 phase, Ws w) { return route(kRouteBoth, true, phase, w); }

i64 get_phase_getter_run_mode(i64 phase, Ws w) { return route(kRouteJava, true, phase, w); }

i64 get_read_vez6_state_run_mode() { return java_wrapper[kPreferred] == 1 ? kRouteOwn : kRouteBoth; }

bool should_call_java() { return java_wrapper[kZuvo] == 2 || get_run_mode() != kRouteOwn; }

}  // namespace vn
