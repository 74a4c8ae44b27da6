// The store double (see stored_step_double.hpp).
#include "diffusion/homogenization/stored_step_double.hpp"

#include <dlfcn.h>

#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/homogenization/solver_walk.hpp"

namespace vn {
namespace testing {
// Each routine here takes the place of a library routine of the same name and asks the shared
// stored_steps record what to do. Unarmed, it hands its arguments to the next definition the
// dynamic linker finds; armed, it does none of the library's work but counts or records the call
// and answers from the record. The counts run on between calls and nothing here resets them.
StoredSteps stored_steps;
}  // namespace testing

void mrxdsave(i64 n, i64 nph, i64 ws_cell, i64 hom_cell, i64 time_step, i64& error, double* work,
              i64 volumes, Ws iw, Ws rova3, Ws rez, Ws scratch, double accuracy, double time) {
  testing::StoredSteps& d = testing::stored_steps;
  if (!d.armed) {
    using Real = void (*)(i64, i64, i64, i64, i64, i64&, double*, i64, Ws, Ws, Ws, Ws, double,
                          double);
    // RTLD_NEXT skips this definition, where a plain call by name would recurse. The mangled name
    // encodes the parameter types, so it must change together with the signature.
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN2vn8mrxdsaveElllllRlPdlNS_2WsES2_S2_S2_dd"));
    real(n, nph, ws_cell, hom_cell, time_step, error, work, volumes, iw, rova3, rez, scratch,
         accuracy, time);
    return;
  }
  testing::StoredStep step;
  step.time = time;
  step.moles.assign(static_cast<std::size_t>(n), 0.0);
  for (const i64 v : hom_volumes(iw, hom_cell)) {
    const double* moles = hom_volume_reals(iw, v, hvol::kMoles);
    for (i64 i = 0; i < n; ++i) step.moles[static_cast<std::size_t>(i)] += moles[i];
  }
  d.steps.push_back(step);
  // The step is pushed before the verdict, so a failing store is recorded too. With fail_store 2
  // the second call sets error 1; 0 matches no call, as the size is then at least 1.
  error = static_cast<i64>(d.steps.size()) == d.fail_store ? 1 : 0;
}

void mrxintstate(i64 time_step, i64 settings, double timestep, double time, Ws iw, Ws rova3,
                 Ws rez, Ws scratch, double* work, i64& error, bool structure_changed) {
  testing::StoredSteps& d = testing::stored_steps;
  if (!d.armed) {
    using Real = void (*)(i64, i64, double, double, Ws, Ws, Ws, Ws, double*, i64&, bool);
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN2vn11mrxintstateEllddNS_2WsES0_S0_S0_PdRlb"));
    real(time_step, settings, timestep, time, iw, rova3, rez, scratch, work, error,
         structure_changed);
    return;
  }
  error = ++d.interface_updates == d.fail_interface_update ? 1 : 0;
}

void mrxchkdelreg(i64 settings, Ws iw, bool& remove, bool& overdue) {
  testing::StoredSteps& d = testing::stored_steps;
  if (!d.armed) {
    using Real = void (*)(i64, Ws, bool&, bool&);
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN2vn12mrxchkdelregElNS_2WsERbS1_"));
    real(settings, iw, remove, overdue);
    return;
  }
  remove = ++d.deletion_checks == d.deletion_asked_at;
  overdue = false;
}

}  // namespace vn
