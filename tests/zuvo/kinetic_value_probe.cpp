// The probe of kinetic_value_probe.hpp: this program's qexcal stands in
// front of the library's (its functions are interposable) and hands every
// call on to it while the probe is off.
#include "zuvo/kinetic_value_probe.hpp"

#include "common/test_helpers.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace testing {
KineticValueProbe& kinetic_value_probe() {
  static KineticValueProbe probe;
  return probe;
}
}  // namespace testing

void qexcal(i64& code, const i64* indices, double& value, Ws w, Ws g) {
  using Fn = void (*)(i64&, const i64*, double&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qexcalERlPKlRdNS_2WsES4_");
  testing::KineticValueProbe& probe = testing::kinetic_value_probe();
  if (!probe.on) return engine(code, indices, value, w, g);
  ++probe.calls;
  probe.last_code = code;
  value = probe.value;
}

}  // namespace vn
