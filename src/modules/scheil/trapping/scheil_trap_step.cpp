/*
 * Carries out a trapped temperature step from the points already in the stores, with the same
 * residuals as the first trapped step. calcstp3 builds start values, lets estcomp improve them,
 * solves for both compositions and accepts the root by its liquid fraction. An accepted root
 * updates valp, composition and the last liquid and primary points together. Otherwise it retries,
 * then falls back to a simpler step or, for a repeated step, sets the fatal flag.
 */
#include "modules/scheil/trapping/scheil_trap_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step_helpers.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "modules/scheil/trapping/scheil_trap_velocity_models.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr double kFactorReduction = 0.9;
// Ends the retries: from phi = 1, 87 reductions stay above it and the 88th falls below.
constexpr double kSmallestFactor = 1e-4;
// Start values are extrapolated only after a regular temperature step.
constexpr double kRegularStepTolerance = 0.1;

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

// Null for a primary phase without a store or points; calcstp3 treats that as fatal, while estcomp
// just leaves the start values alone.
t_trap_store* primary_store() {
  const i64 id = findstid(iprimary, cs_primary);
  if (id < 1) return nullptr;
  t_trap_store& s = solids[static_cast<std::size_t>(id - 1)];
  if (s.npoint < 1 || s.points.size() < static_cast<std::size_t>(s.npoint)) return nullptr;
  return &s;
}

void classic_step() {
  const i64 l = liquidph.npoint;
  if (l >= 2) {
    liquidph.points[static_cast<std::size_t>(l - 1)].amount /= liquidph.points[static_cast<std::size_t>(l - 2)].amount;
  }
}

}  // namespace

void estcomp(double* u, double /*phi*/) {
  t_trap_store* prim = primary_store();
  const i64 l = liquidph.npoint;
  if (prim == nullptr || prim->npoint < 2 || l < 2) return;
  const std::size_t m = n_of() - 1;
  const t_trap_point& s1 = prim->points[static_cast<std::size_t>(prim->npoint - 2)];
  const t_trap_point& s0 = prim->points[static_cast<std::size_t>(prim->npoint - 1)];
  const double a = s1.t - s0.t;
  // The older point is the hotter one, so a is positive on cooling. With dtstep = 1 a drop must
  // lie strictly between 0.9 and 1.1 K.
  if (std::abs(a - dtstep) >= kRegularStepTolerance * dtstep) return;
  const t_trap_point& pl1 = liquidph.points[static_cast<std::size_t>(l - 2)];
  std::array<double, kMaxComponents> xl{};
  extrapolate_liquid(xl.data());
  for (std::size_t i = 0; i < m; ++i) {
    // extrapolate_liquid floors at 1E-12 as the start values are floored.
    const double k = s1.x[i] / std::max(pl1.x[i], kSmallestFraction);
    // Assumes the last partition ratio still holds: solid 0.04 over liquid 0.10 gives 0.4, so an
    // extrapolated liquid of 0.11 starts the solid at 0.044.
    u[i] = std::max(k * xl[i], kSmallestFraction);
    u[m + i] = std::max(xl[i], kSmallestFraction);
  }
}

// The points of this step must already be in both stores, since the last ones are overwritten and
// none is appended.
void calcstp3(bool newset) {
  if (!trap_velocity_usable()) return;
  t_trap_store* prim = primary_store();
  const i64 l = liquidph.npoint;
  if (prim == nullptr || l < 2 || liquidph.points.size() < static_cast<std::size_t>(l)) {
    fatal_solute_trap_error = true;
    return;
  }
  const std::size_t m = n_of() - 1;
  double phi = frac_gm;
  represtp(phi);
  std::array<double, kMaxComponents> xl0{};
  std::array<double, kMaxComponents> xs0{};
  for (std::size_t i = 0; i < m; ++i) {
    xl0[i] = liquidph.points[static_cast<std::size_t>(l - 1)].x[i];
    xs0[i] = prim->points[static_cast<std::size_t>(prim->npoint - 1)].x[i];
  }
  if (!ismasscv(xl0.data(), xs0.data())) {
    calcic33(xl0.data(), xs0.data());
    if (fatal_solute_trap_error) return;
  }
  const int k = static_cast<int>(2 * m);
  std::vector<double> u(2 * m);
  std::vector<double> f(2 * m);
  // Midpoints serve as start values unless estcomp can extrapolate better ones.
  for (std::size_t i = 0; i < m; ++i) {
    u[i] = (composition[i] + xs0[i]) / 2.0;
    u[m + i] = (composition[i] + xl0[i]) / 2.0;
  }
  estcomp(u.data(), phi);
  int kk = k;
  int flag = 1;
  calptfn(&kk, u.data(), f.data(), &flag);
  // Declared outside the loop, so a tolerance reduced in one solve stays reduced in later passes.
  double tol = 1e-11;
  int failures = 0;
  for (;;) {
    if (solve_trap_system(calptfn, k, u.data(), f.data(), tol) != 1) {
      // The count runs over the whole step: the first failure returns to the initial phi and tries
      // once more, the second gives up on these equations.
      phi = frac_gm;
      ++failures;
      represtp(phi);
      if (failures == 1) {
        estcomp(u.data(), phi);
        continue;
      }
      if (newset) {
        fatal_solute_trap_error = true;
        return;
      }
      scheil_log_line(ifp, "Trying with approximate model");
      estmodel(phi);
      return;
    }
    const double* xs = u.data();
    const double* xl = u.data() + m;
    const double w = calsamt(xl, xs);
    if (w >= 0.0 && w < 1.0) {
      const double a0 = liquidph.points[static_cast<std::size_t>(l - 2)].amount;
      // Reached only for an accepted root. With w = 0.5, solidamt = 0.2 and a0 = 0.5, valp shrinks
      // by 0.4, liquid and primary get 0.2 each, and 0.1 is left for the other solids.
      valp *= w * (1.0 - solidamt);
      t_trap_point& pl = liquidph.points[static_cast<std::size_t>(l - 1)];
      for (std::size_t i = 0; i < m; ++i) pl.x[i] = xl[i];
      pl.x[m] = solvent(xl);
      pl.amount = w * (1.0 - solidamt) * a0;
      pl.hm = hmliq;
      pl.vm = vmliq;
      t_trap_point& ps = prim->points[static_cast<std::size_t>(prim->npoint - 1)];
      for (std::size_t i = 0; i < m; ++i) ps.x[i] = xs[i];
      ps.x[m] = solvent(xs);
      ps.hm = hmsol;
      ps.amount = (1.0 - w) * a0 * (1.0 - solidamt);
      ps.vm = vmsol;
      // Both calls run while composition still holds the liquid from before the step.
      resetsam(phi);
      calhfusn();
      for (std::size_t i = 0; i < m; ++i) composition[i] = xl[i];
      composition[m] = solvent(xl);
      return;
    }
    // Without other solids phi is not reduced, and the step goes straight to the last resort.
    if (solidamt > 0.0) {
      phi *= kFactorReduction;
      if (phi > kSmallestFactor) {
        represtp(phi);
        continue;
      }
    }
    if (newset) {
      fatal_solute_trap_error = true;
      return;
    }
    scheil_log_line(ifp, "Can't find a solution, taking a classic Scheil step.");
    classic_step();
    return;
  }
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
