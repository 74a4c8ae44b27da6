/*
 * Works out the size, barrier and Zeldovich factor of a critical nucleus, and the damping of a
 * rate by its incubation time. With no solute fraction given, the radius follows from the driving
 * force; otherwise it follows from the matrix composition ratio, and the driving force is computed
 * back from it. Growth model and shape factors decide which formulas apply.
 */
#include "precipitation/core/critical_nucleus.hpp"

#include <cmath>

#include "precipitation/core/model_pi.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

constexpr double kFourPi = 12.56637061435916;
constexpr double kEightPi = 25.13274122871832;
constexpr double kFourTwentySevenths = 0.14814814814814814;
constexpr double kThreePiBoltzmann = 1.3012324403925214e-22;
constexpr double kTwoPiBoltzmann = 8.674882935950142e-23;
constexpr i64 kKeepsNegativeRadius = 2;

}  // namespace

void crisph(const double* parmat, const double* par, const double* cond, double& g, double elastic,
            i64 use_value, double& strain, double& barrier, double& rstar, double& zeldovich,
            double c, double agb, double a, double b, i64 state, Ws w) {
  // The indices count from 0, so par[2] is word 3 of the interface description.
  const double v = par[2];
  const double s = par[4];
  const double f6 = par[5];
  const double t = cond[0];
  const i64 m = ClassView(w, StateView(w, state)[pstate::kClass])[pclass::kGrowthModel];

  const double e = use_value == 1 ? elastic : caleleng(state, w);
  strain = e * v;
  const double omega = v / kNucleationAvogadro;
  // Strain opposes a negative driving force: g = -1000, v = 1e-5 and e = 2e7 give -1e8 + 2e7 =
  // -8e7 J/m3.
  double dgv = g / v + e;
  const double h = 2.0 * c * agb;
  const double ap = a - h;
  // Captures dgv by reference, so the composition branch gets the barrier for its recomputed
  // value. For a sphere (a = 4 pi, b = 4 pi / 3, h = 0) it is 16 pi s^3 / (3 dgv^2).
  const auto shaped_barrier = [&] {
    return kFourTwentySevenths * ap * ap * ap * s * s * s / (b * b * dgv * dgv);
  };
  double atoms = 0.0;
  if (f6 == 0.0) {
    barrier = shaped_barrier();
    // For a sphere the shape term is 1: s = 0.1 and dgv = -1e8 give 2e-9 m. A positive dgv gives a
    // negative radius.
    rstar = -(2.0 * s / dgv) * ap / (3.0 * b);
    if (m != kKeepsNegativeRadius && rstar < 0.0) rstar = 0.0;
    // The atoms of the critical nucleus, which the Zeldovich factor of the
    // negative growth models needs in this branch too.
    atoms = rstar * rstar * rstar * b / omega;
  } else {
    const double x0 = parmat[3];
    const double xe = parmat[4];
    const double xp = f6;
    const double l = std::log(x0 / xe);
    const double c1 = 2.0 * s * v / (kMolarGasConstant * t);
    // For the positive models the shape enters as in the driving-force
    // branch, (A - h) / (3B), which is 1 for a sphere.
    rstar = m < 0 ? c1 / l : c1 * (1.0 - xe) / (l * (xp - xe)) * ap / (3.0 * b);
    dgv = -2.0 * s / rstar;
    // Inverts the sum that formed dgv, so g excludes the strain part again.
    g = (dgv - e) * v;
    if (m < 0) {
      barrier = a * s * rstar * rstar / 3.0;
      atoms = rstar * rstar * rstar * b / omega;
    } else {
      barrier = shaped_barrier();
    }
  }
  // Both formulas divide by a power of the radius; at 0 or below zeldovich keeps the caller's
  // value.
  if (rstar > 0.0) {
    if (m >= 0) {
      const double q = omega / (kFourPi * rstar * rstar);
      zeldovich = std::sqrt((s + rstar * dgv) * kEightPi * q * q / (-kTwoPiBoltzmann * t)) *
                  std::sqrt(3.0 * b / (4.0 * kPi));
    } else {
      zeldovich = std::sqrt(barrier / (kThreePiBoltzmann * t * atoms * atoms));
    }
  }
}

// At t = tau the rate is j / e, about 0.37 j, and it approaches j as t grows.
double tnrate(double j, double t, double tau) { return j * std::exp(-tau / t); }

}  // namespace vn
