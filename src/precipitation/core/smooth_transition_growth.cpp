/*
 * Gives each size class of a smooth-transition class its growth rates at the upper boundary and at
 * the radius, and its interface compositions. Both entry routines check the class, call upintasp,
 * work out candidates and then run one shared loop. calismt hands the loop a lookup that picks a
 * table row for each radius, while calism2 hands it one mixed candidate for all radii. On its way
 * the loop can move the class's cut-off radius and empty size classes.
 */
#include "precipitation/core/smooth_transition_growth.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "precipitation/core/aspect_ratio.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/core/smooth_transition.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

// Interfacial-energy option of a function of R and T (class word 97).
constexpr i64 kEnergyOfRadius = 4;
constexpr std::size_t kLineWidth = 200;

using Composition = std::array<double, kSmoothElements>;

// The critical radius, kinetic factor and precipitate composition that
// hold at a radius.
struct Candidate {
  double rc = 0.0;
  double kinetic = 0.0;
  Composition x{};
};

// The cut-off radius is read from the class record at each rate, so a move made by one size class
// already acts on the ones after it.
template <class Pick>
void smooth_rates(i64 root, i64 state, i64 nel, double qinv, Ws w, const Pick& pick) {
  const StateView s(w, state);
  const ClassView klass(w, s[pstate::kClass]);
  const TimeView tr(w, s[pstate::kTimeRecord]);
  const PrecipitationConditionView c = condition_of(root, w);
  const i64 n = std::clamp<i64>(nel, 0, kSmoothElements);
  Composition xim{};
  for (i64 e = 1; e <= n; ++e) xim[e - 1] = tr[nth(ptime::kMatrixComposition, e)];
  double sigma = setsurf(c.address(), state, 1.0, 1, w);
  const double vm = s[pstate::kMolarVolume];
  const double mobility = klass[pclass::kInterfaceMobility];
  const double mean_curvature = calavcur(state, w);
  const bool energy_of_radius = klass[pclass::kEnergyOption] == kEnergyOfRadius;

  double previous = 0.0;
  const auto rate = [&](SizeClassView y, double r, double curvature, const Candidate& at) {
    if (r <= double(klass[pclass::kCutOffRadius])) {
      if (double(y[psize::kParticles]) != 0.0 || r != 0.0) y[psize::kParticles] = 0.0;
      return 0.0;
    }
    // The rate passes through zero at r = at.rc. The last divisor is the drag of a finite
    // interface mobility: where kinetic * vm equals r * mobility it halves the rate.
    double v = (1.0 + r * qinv) * 0.5 * (curvature + mean_curvature) * sigma * 2.0 * at.kinetic *
               vm * (1.0 / at.rc - 1.0 / r) / r / (1.0 + at.kinetic * vm / (r * mobility));
    if (r < at.rc && v > 0.0) {
      v = 0.0;
      // previous is still 0 in the first size class, so the cut-off then becomes 0.
      klass[pclass::kCutOffRadius] = previous;
    }
    return v;
  };

  for (const i64 sc : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    const SizeClassView y(w, sc);
    const double upper = y[psize::kUpper];
    const Candidate at_upper = pick(upper);
    // rate captures sigma by reference, so the energy that belongs to this radius has to be set
    // before the call.
    if (energy_of_radius) sigma = setinteg(c.address(), state, sc, 1, w);
    y[psize::kUpperRate] = rate(y, upper, calcurv1(sc, 1, w), at_upper) * calcshpf(sc, 1, w);

    const double r = y[psize::kRadius];
    const double curvature = calcurv1(sc, 0, w);
    const Candidate at_radius = pick(r);
    if (energy_of_radius) sigma = setinteg(c.address(), state, sc, 0, w);
    const double v = rate(y, r, curvature, at_radius);
    // With n = 3, slots 1 to 3 take the matrix composition and slots 4 to 6 the precipitate
    // composition picked at the radius, not at the upper boundary.
    for (i64 e = 1; e <= n; ++e) {
      y[nth(psize::kInterfaceComposition, e)] = xim[e - 1];
      y[nth(psize::kInterfaceComposition, n + e)] = at_radius.x[e - 1];
    }
    y[psize::kRate] = v * calcshpf(sc, 0, w);
    previous = r;
  }
}

// The warning of a class without the smooth transition (one text for both
// routines); false then.
bool smooth_class(i64 state, Ws w) {
  if (is_true(issmooth(StateView(w, state)[pstate::kClass], w))) return true;
  swarnmes(fixed_width("ERROR IN CALISMT, NOT A OE-PE SMOOTH TRANSITION", kLineWidth));
  return false;
}

}  // namespace

// One set of tables serves all classes, so it holds the candidates of the class that calismt
// handled last.
SmoothCandidateTables& smooth_candidate_tables() {
  static SmoothCandidateTables tables;
  return tables;
}

void calismt(i64 root, i64 state, i64 nel, double qinv, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (!smooth_class(state, w)) return;
  upintasp(root, state, w);
  SmoothCandidateTables& t = smooth_candidate_tables();
  calsmtp2(root, state, t.rcvalue, t.kpara, t.conpre, rova3, scratch, rez, w);
  smooth_rates(root, state, nel, qinv, w, [&](double r) {
    Candidate at;
    calrcksm(r, t.rcvalue, t.kpara, t.conpre, at.rc, at.kinetic, at.x.data());
    return at;
  });
}

void calism2(i64 root, i64 state, i64 nel, double qinv, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (!smooth_class(state, w)) return;
  upintasp(root, state, w);
  Candidate mixed;
  calsmt22(root, state, mixed.rc, mixed.kinetic, mixed.x.data(), rova3, scratch, rez, w);
  smooth_rates(root, state, nel, qinv, w, [&](double) { return mixed; });
}

}  // namespace vn
