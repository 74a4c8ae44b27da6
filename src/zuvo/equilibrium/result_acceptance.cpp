#include "zuvo/equilibrium/result_acceptance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/equation_system.hpp"
#include "zuvo/equilibrium/potential_directions.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr i64 kPotentialCode = 7;  // MU/RT of a component
constexpr i64 kFractionCode = 102;  // X of a component
constexpr i64 kMolarGibbsCode = 32;  // GM of the system
constexpr i64 kNotFulfilled = 1614;

}  // namespace

bool equilibrium_result_holds(Ws w, Ws g) {
  if (error_pending()) return false;
  const i64 eq = w[r3h::kCurrent];
  if (eq == 0) return true;
  // Everything in units of RT: GM/RT and MU/RT.
  const i64 none[4] = {0, 0, 0, 0};
  double gm = 0.0;
  qvacal(0, kMolarGibbsCode, none, gm, w, g);
  if (error_pending()) return false;
  const double rt = qrt(g);
  bool finite = std::isfinite(gm) && std::isfinite(rt) && rt > 0.0;
  // A potential that the phases do not fix (every phase on one line of
  // compositions) may keep the iteration's mark; the plane then holds only
  // for the combination the phases fix, and is not compared. Where the
  // iteration has pinned such a combination, the plane is judged along
  // the directions the phases fix: the Gibbs energy of each phase depends
  // on those alone, and the free part only multiplies the rounding of the
  // conditions off the phases' plane.
  bool determined = true;
  std::vector<i64> components;
  std::vector<double> mu;
  std::vector<double> x;
  if (finite) {
    gm /= rt;
    for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
      const i64 component = w[c + cmw::kElement];
      if (component <= 0 || w[c + cmw::kStatus] != 1) continue;
      const i64 index[4] = {component, 0, 0, 0};
      double m = 0.0;
      double f = 0.0;
      qvacal(0, kPotentialCode, index, m, w, g);
      qvacal(0, kFractionCode, index, f, w, g);
      if (error_pending()) return false;
      finite = finite && std::isfinite(m) && std::isfinite(f);
      determined = determined && m != kUndeterminedUnknown;
      components.push_back(component);
      mu.push_back(m);
      x.push_back(f);
    }
  }
  double plane = 0.0;
  if (finite && determined) {
    std::vector<i64> phases;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (w[loc + zpw::kStatus] > 0) phases.push_back(loc);
    }
    pin_along(free_potential_directions(eq, components, phases, w, g), {}, mu);
    for (std::size_t k = 0; k < mu.size(); ++k) plane += x[k] * mu[k];
  }
  const double accuracy = loadr(r3h::kAccuracy, w);
  if (finite && (!determined || std::fabs(gm - plane) <= accuracy * std::max(std::fabs(gm), 1.0))) {
    return true;
  }
  st2err(kNotFulfilled, "QEQUIL", "CONDITIONS CAN NOT BE FULLFILLED");
  return false;
}

}  // namespace vn
