// The lever-rule double of the property evaluation.
#include "diffusion/homogenization/lever_rule_properties.hpp"

#include <dlfcn.h>

#include <algorithm>

#include "diffusion/homogenization/homogenization.hpp"
#include "support/support.hpp"

namespace vn {
namespace testing {
// Takes the place of the property evaluation at link level: armed, it splits an interface volume
// between two fixed phase compositions by the lever rule; unarmed, it forwards the call unchanged.
LeverRuleProperties lever_rule;
}  // namespace testing

using testing::lever_rule;

void mrxismurmob(i64& error, i64& interface_status, double* work, i64 settings, i64 cell,
                 i64 volume, Ws rova3, Ws scratch, Ws rez, Ws iw) {
  if (!lever_rule.armed) {
    using Real = void (*)(i64&, i64&, double*, i64, i64, i64, Ws, Ws, Ws, Ws);
    // Looked up once, by the mangled name, which must match this signature exactly; RTLD_NEXT
    // skips this definition, so the call cannot recurse.
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN2vn11mrxismurmobERlS0_PdlllNS_2WsES2_S2_S2_"));
    real(error, interface_status, work, settings, cell, volume, rova3, scratch, rez, iw);
    return;
  }
  // Counted before the region test, so bulk volumes also advance the numbers that one_sided_calls
  // refers to.
  ++lever_rule.calls;
  const RecordView<HomVolumeRecord> vol(iw, volume);
  if (vol[hvol::kRegion] > 0) return;
  const double n1 = loadr(vol[hvol::kMoles], iw);
  const double n2 = loadr(vol[hvol::kMoles] + 1, iw);
  // With x1 = 0.8, x2 = 0.2 and equal moles, f1 = (0.5 - 0.2) / 0.6 = 0.5; compositions outside
  // the two phases clamp to one phase.
  double f1 = std::clamp((n1 / (n1 + n2) - lever_rule.x2) / (lever_rule.x1 - lever_rule.x2), 0.0, 1.0);
  if (std::find(lever_rule.one_sided_calls.begin(), lever_rule.one_sided_calls.end(),
                lever_rule.calls) != lever_rule.one_sided_calls.end())
    f1 = 1.0;
  storr(vol[hvol::kInterfaceFractions], iw, f1);
  storr(vol[hvol::kInterfaceFractions] + 1, iw, 1.0 - f1);
  const i64 x = vol[hvol::kInterfacePhaseX];
  storr(x, iw, lever_rule.x1);
  storr(x + 1, iw, 1.0 - lever_rule.x1);
  storr(x + 2, iw, lever_rule.x2);
  storr(x + 3, iw, 1.0 - lever_rule.x2);
}

}  // namespace vn
