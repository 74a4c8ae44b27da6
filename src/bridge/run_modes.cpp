#include "bridge/run_modes.hpp"

#include "bridge/outside_services.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"

namespace vn {

namespace {

// The phase status bits of models that the Java side does not serve.
constexpr i64 kForeignModelBits[] = {13, 15, 17, 25, 26, 27, 28};

bool register_java_phase_test() {
  run_mode_hooks.is_java_compatible_phase = isjavacompatiblephase;
  return true;
}

}  // namespace

const bool java_phase_test_registered = register_java_phase_test();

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

}  // namespace vn
