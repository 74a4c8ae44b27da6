#include "zuvo/phase_stability_test.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rez/rez.hpp"
#include "support/support.hpp"
#include "zuvo/zuvo.hpp"

namespace vn {

namespace {

// Relative precision of a Gibbs energy, and the factor on it below which a
// driving force counts as zero.
constexpr double kRelativePrecision = 1.0e-14;
constexpr double kPrecisionFactor = 10.0;

std::vector<double> potentials(kMaxIdealConstituents, 0.0);
PhaseStructure structure;

bool tested(i64 status) { return status == 0 || status == -1 || status == -2; }

// Driving force of a tested record from the current potentials.
double driving_force(i64 loc, Ws w, Ws g) {
  qgetkp(loc, structure, w, g);
  if (error_pending()) return 0.0;
  qasbny(0, 0, loc, potentials.data(), w, g);
  if (error_pending()) return 0.0;
  i64 n = 0;
  for (i64 s = 1; s <= structure.nsub; ++s) n += structure.counts[static_cast<std::size_t>(s)];
  double sum = 0.0;
  for (i64 k = 0; k < n; ++k) {
    sum += structure.fractions[static_cast<std::size_t>(k)] * potentials[static_cast<std::size_t>(k)];
  }
  return sum - loadr(loc + zpw::kGibbsEnergy, w);
}

}  // namespace

void qptest(i64& add, Ws w, Ws g) {
  add = 0;
  double best = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (i64 p = w[eq + eqw::kPhases]; p > 0; p = w[p]) {
    const i64 status = w[p + zpw::kStatus];
    if (!tested(status)) {
      storr(p + zpw::kDrivingForce, w, 0.0);
      continue;
    }
    double moles = 0.0;
    qpmass(0, -1, w[p + zpw::kPhase], w[p + zpw::kSet], moles, w, g);
    if (error_pending()) return;
    if (moles == 0.0) moles = 1.0;
    moles = std::abs(moles);
    const double dg = driving_force(p, w, g);
    if (error_pending()) return;
    if (status != 0) {
      storr(p + zpw::kDrivingForce, w, dg);
      continue;
    }
    const double gibbs = loadr(p + zpw::kGibbsEnergy, w);
    if (std::abs(dg) <= kPrecisionFactor * kRelativePrecision * std::abs(gibbs)) {
      storr(p + zpw::kDrivingForce, w, 0.0);
      continue;
    }
    storr(p + zpw::kDrivingForce, w, dg);
    if (dg / moles > best) {
      best = dg / moles;
      add = p;
    }
  }
}

double driving_force_of(i64 loc, Ws w, Ws g) { return driving_force(loc, w, g); }

void getdg(i64 loc, double& dg, Ws w, Ws g) {
  dg = 0.0;
  if (loc <= 0) return;
  if (iqpreq(w) == 0) return;
  if (!tested(w[loc + zpw::kStatus])) return;
  dg = driving_force(loc, w, g);
}

}  // namespace vn
