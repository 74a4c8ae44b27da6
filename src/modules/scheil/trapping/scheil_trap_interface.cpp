/*
 * Finds interface compositions of liquid and primary phase by solving nonlinear systems, and hands
 * its results on through shared model variables. The residual functions take chemical potentials
 * from probe and driving forces from calgcdm1, and solve_trap_system drives them. caldliq2 seeks a
 * temperature and a solid composition for a fixed liquid and sets t_dyliq; calcst33 seeks both
 * compositions at systemp and rewrites the last stored points. The velocity has to be checked
 * before a solve, because the kinetic term takes a logarithm of it.
 */
#include "modules/scheil/trapping/scheil_trap_interface.hpp"

#include <minpack.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

// Multiplies the squared shortfall from below_floor, so a fraction 1E-11 below the floor already
// adds 0.01, as much as kResidualLimit.
constexpr double kPenalty = 1e20;
constexpr double kToleranceFactor = 0.1;
// Start temperatures of the dynamic liquidus are the liquidus and those
// below it in steps of 0.5 K, down to 10 K below.
constexpr double kLiquidusStartStep = 0.5;
constexpr double kLiquidusStartRange = 10.0;
// The first trapped step lowers its equation temperature by 0.01 K at a
// time, at most 1 K below the step temperature.
constexpr double kTrappedStepLowering = 0.01;
constexpr double kTrappedStepRange = 1.0;

using Vec = std::array<double, kMaxComponents>;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

// The clamp keeps indices below n inside the fixed Vec arrays.
std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

double value_of(const std::string& query) {
  double v = 0.0;
  qgval(query, v, rova3(), rez());
  return v;
}

// Zero from the floor upwards and quadratic below it, so the penalty sets in without a jump or
// kink that would upset the solver's finite-difference Jacobian.
double below_floor(double v) {
  const double d = std::max(0.0, kSmallestFraction - v);
  return d * d;
}

void restore_statuses() {
  ssetst(-1, 1, kScheilEntered, 0.0, rova3(), scratch(), rez());
  scheil_suspend_gas_phase(rova3(), scratch(), rez());
}

// Chemical potentials of one phase alone at T and y; with `name` its HM and
// VM as well. The statuses are put back for the next probe.
void probe(double t, i64 phase, i64 set, const double* y, double* mu, const std::string* name = nullptr,
           double* hm = nullptr, double* vm = nullptr) {
  // The order matters: getchemp and the queries read the equilibrium singleph has just left
  // behind, so the statuses are put back last.
  singleph(t, phase, set, y);
  getchemp(mu);
  if (name != nullptr) {
    const std::string id(trim_blanks(*name));
    *hm = value_of("HM(" + id + ")");
    *vm = value_of("VM(" + id + ")");
    reserr();
  }
  restore_statuses();
}

// Zero at rest and more negative with speed: 1000 m/s gives RT ln 0.5, about -0.69 RT. The
// residuals equate it with dG, so faster growth needs a larger driving force.
double kinetic_term(double t) {
  return kGasConstant * t * std::log(1.0 - velocity / kLimitingGrowthSpeed);
}

t_trap_point* last_of(t_trap_store& s) {
  if (s.npoint < 1 || s.points.size() < static_cast<std::size_t>(s.npoint)) return nullptr;
  return &s.points[static_cast<std::size_t>(s.npoint - 1)];
}

// The trapped-step residuals; with `full` the penalties and the HM and VM
// queries as well.
void trapped_step_residuals(const double* x, double* f, bool full) {
  // x holds the n - 1 independent solid fractions, then the liquid ones. With n = 3 the 4 unknowns
  // meet 2 partition equations, 1 kinetic equation and 1 mass-balance equation.
  const std::size_t n = n_of();
  const std::size_t m = n - 1;
  Vec xs{};
  Vec xl{};
  double sum_s = 0.0;
  double sum_l = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    xs[i] = x[i];
    xl[i] = x[m + i];
    sum_s += xs[i];
    sum_l += xl[i];
  }
  xs[m] = 1.0 - sum_s;
  xl[m] = 1.0 - sum_l;
  const double t = systemp;
  Vec mu_l{};
  Vec mu_s{};
  // The full form leaves HM and VM of both phases in shared variables, from which calcst33 and
  // calcstp3 fill the stored points.
  if (full) {
    probe(t, iliquid, cs_liquid, xl.data(), mu_l.data(), &liquidph.name, &hmliq, &vmliq);
    probe(t, iprimary, cs_primary, xs.data(), mu_s.data(), &nameprim, &hmsol, &vmsol);
  } else {
    probe(t, iliquid, cs_liquid, xl.data(), mu_l.data());
    probe(t, iprimary, cs_primary, xs.data(), mu_s.data());
  }
  double dg = 0.0;
  Vec d{};
  calgcdm1(xl.data(), mu_l.data(), xs.data(), mu_s.data(), dg, d.data());
  const double p = full ? kPenalty : 0.0;
  const double rt = kGasConstant * t;
  double tail = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    // The partition equation of caldlfn multiplied by xs[i] * xl[m], which keeps it finite when a
    // trial solid fraction is zero. At zero velocity it reduces to d = 0, the equilibrium
    // partition.
    f[i] = (xl[i] - xs[i]) * velocity / kInterfaceDiffusionSpeed - (1.0 - std::exp(-d[i] / rt)) * xl[m] * xs[i] +
           p * (below_floor(xl[i]) + below_floor(xs[i]));
    tail += p * below_floor(xs[i]);
  }
  f[m] = kinetic_term(t) - dg + tail;
  if (n <= 2) return;
  Vec s{};
  // Solid fraction by the lever rule: composition 0.10 between liquid 0.12 and solid 0.04 gives
  // 0.25. Neighbouring values must agree, since a single solid fraction has to satisfy the mass
  // balance of all components.
  for (std::size_t i = 0; i < m; ++i) s[i] = (composition[i] - xl[i]) / (xs[i] - xl[i]);
  for (std::size_t k = 0; k + 1 < m; ++k) {
    f[n + k] = s[k] - s[k + 1] +
               p * (below_floor(xl[k]) + below_floor(xs[k]) + below_floor(xl[k + 1]) + below_floor(xs[k + 1]));
  }
}

bool residuals_too_large(const double* f, int n) {
  for (int i = 0; i < n; ++i)
    if (std::abs(f[i]) > kResidualLimit) return true;
  return false;
}

}  // namespace

// Three components give neq = 4 with 50 work elements and neq2 = 3 with 33. The halving is exact,
// as either k or 3k + 13 is even.
void set_trap_equation_sizes() {
  neq = 2 * numcomp - 2;
  lwa = neq * (3 * neq + 13) / 2;
  neq2 = numcomp;
  lwa2 = neq2 * (3 * neq2 + 13) / 2;
}

// Tests for the accepted range, so a NaN velocity fails too.
bool trap_velocity_usable() {
  if (velocity >= 0.0 && velocity < kLimitingGrowthSpeed) return true;
  st2err(kTrapCapacityError, "SOLUTE_TRAPPING",
         "Interface velocity must lie between 0 and 2000 m/s for solute trapping");
  fatal_solute_trap_error = true;
  return false;
}

// Differences are solid minus liquid, so a negative dg favours the solid: -100 and -300 with xs
// 0.2 and 0.8 give dg = -260 and d = 200.
void calgcdm1(const double* /*xl*/, const double* mu_l, const double* xs, const double* mu_s, double& dg,
              double* d) {
  const std::size_t n = n_of();
  dg = 0.0;
  for (std::size_t i = 0; i < n; ++i) dg += xs[i] * (mu_s[i] - mu_l[i]);
  for (std::size_t j = 0; j + 1 < n; ++j) d[j] = (mu_s[j] - mu_l[j]) - (mu_s[n - 1] - mu_l[n - 1]);
}

// With the liquid as a and the solid as b this is the liquid fraction: composition 0.10, liquid
// 0.12 and solid 0.04 give 0.06 / 0.08 = 0.75. Swapped arguments give the solid fraction.
double calsamt(const double* a, const double* b) {
  const std::size_t n = n_of();
  if (n < 2) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) sum += (composition[i] - b[i]) / (a[i] - b[i]);
  return sum / static_cast<double>(n - 1);
}

void caldlfn(int* /*m*/, double* x, double* f, int* /*iflag*/) {
  const std::size_t n = n_of();
  const std::size_t m = n - 1;
  Vec xs{};
  Vec xl{};
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    xs[i] = x[i];
    sum += x[i];
  }
  xs[m] = 1.0 - sum;
  for (std::size_t i = 0; i < n; ++i) xl[i] = std::max(comp_org[i], kSmallestFraction);
  // A solver trial may take the temperature to zero or below, where rt could not serve as a
  // divisor.
  const double t = std::max(x[m], kSmallestFraction);
  Vec mu_l{};
  Vec mu_s{};
  probe(t, iliquid, cs_liquid, xl.data(), mu_l.data());
  probe(t, iprimary, cs_primary, xs.data(), mu_s.data());
  double dg = 0.0;
  Vec d{};
  calgcdm1(xl.data(), mu_l.data(), xs.data(), mu_s.data(), dg, d.data());
  const double rt = kGasConstant * t;
  double tail = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    f[i] = (xl[i] - xs[i]) * velocity / (kInterfaceDiffusionSpeed * xs[i] * xl[m]) - 1.0 + std::exp(-d[i] / rt) +
           kPenalty * (below_floor(xl[i]) + below_floor(xs[i]));
    tail += kPenalty * below_floor(xs[i]);
  }
  f[m] = kinetic_term(t) - dg + tail;
}

void calptfn(int* /*m*/, double* x, double* f, int* /*iflag*/) { trapped_step_residuals(x, f, true); }

void chkptfn(int /*m*/, const double* x, double* f) { trapped_step_residuals(x, f, false); }

int solve_trap_system(void (*fcn)(int*, double*, double*, int*), int n, double* x, double* f, double& tol) {
  int nn = n;
  int lw = n * (3 * n + 13) / 2;
  std::vector<double> work(static_cast<std::size_t>(lw));
  // Each repeat continues from the x of the last solve. tol belongs to the caller and stays
  // reduced: 1E-6 ends at 1E-16 after ten reductions.
  for (int reductions = 0;; ++reductions) {
    int info = 0;
    hybrd1_(fcn, &nn, x, f, &tol, &info, work.data(), &lw);
    if (info != 1 || !residuals_too_large(f, n)) return info;
    if (reductions == kMaxToleranceReductions) return 0;
    tol *= kToleranceFactor;
  }
}

void caldliq2() {
  if (!trap_velocity_usable()) return;
  const std::size_t n = n_of();
  const std::string prim(trim_blanks(nameprim));
  const double t_min = liquidus - kLiquidusStartRange;
  std::vector<double> x(n);
  std::vector<double> f(n);
  for (double t = liquidus;; t -= kLiquidusStartStep) {
    // Tested before the solve, so at most twenty starts are made, the last 9.5 K below the
    // liquidus. Running out of them is not fatal.
    if (t <= t_min) {
      scheil_log_line(
          ifp, "Can't find solution for dynamic liquidus, using regular liquidus temperature.");
      t_dyliq = liquidus;
      return;
    }
    pointcal(t, comp_org.data());
    if (fatal_solute_trap_error) return;
    for (std::size_t i = 0; i + 1 < n; ++i)
      x[i] = std::max(value_of("X(" + prim + "," + std::string(trim_blanks(component[i])) + ")"), kSmallestFraction);
    x[n - 1] = t;
    int m = static_cast<int>(n);
    int flag = 1;
    caldlfn(&m, x.data(), f.data(), &flag);
    double tol = 1e-6;
    if (solve_trap_system(caldlfn, m, x.data(), f.data(), tol) == 1) {
      t_dyliq = x[n - 1];
      return;
    }
  }
}

void calcst33() {
  if (!trap_velocity_usable()) return;
  const std::size_t n = n_of();
  const std::size_t m = n - 1;
  // The loop lowers systemp, which the residuals read, so the step temperature is kept here and
  // put back on each way out of the loop.
  const double t0 = systemp;
  const i64 id = findstid(iprimary, cs_primary);
  t_trap_point* ps = id > 0 ? last_of(solids[static_cast<std::size_t>(id - 1)]) : nullptr;
  if (ps == nullptr || liquidph.npoint < 2 || liquidph.points.size() < static_cast<std::size_t>(liquidph.npoint)) {
    fatal_solute_trap_error = true;
    return;
  }
  const int k = static_cast<int>(2 * m);
  std::vector<double> x(2 * m);
  std::vector<double> f(2 * m);
  for (std::size_t i = 0; i < m; ++i) {
    x[i] = std::max(ps->x[i], kSmallestFraction);
    x[m + i] = std::max(composition[i], kSmallestFraction);
  }
  int kk = k;
  int flag = 1;
  calptfn(&kk, x.data(), f.data(), &flag);
  for (;;) {
    double tol = 1e-4;
    if (solve_trap_system(calptfn, k, x.data(), f.data(), tol) != 1) {
      fatal_solute_trap_error = true;
      systemp = t0;
      return;
    }
    const double* xs = x.data();
    const double* xl = x.data() + m;
    const double fl = calsamt(xl, xs);
    // Outside this range the composition does not lie between the two phases, so a converged root
    // is still no usable step; at 1 no solid would form.
    if (fl >= 0.0 && fl < 1.0) {
      // With fl = 0.75, solidamt = 0.1 and a_prev = 0.8 the liquid gets 0.54 and the primary 0.18,
      // leaving 0.08 for the other solids.
      const double frac = fl * (1.0 - solidamt);
      valp *= frac;
      double sum_l = 0.0;
      double sum_s = 0.0;
      for (std::size_t i = 0; i < m; ++i) {
        sum_l += xl[i];
        sum_s += xs[i];
      }
      for (std::size_t i = 0; i < m; ++i) composition[i] = xl[i];
      composition[m] = 1.0 - sum_l;
      t_trap_point& pl = liquidph.points[static_cast<std::size_t>(liquidph.npoint - 1)];
      const double a_prev = liquidph.points[static_cast<std::size_t>(liquidph.npoint - 2)].amount;
      // Keeps the composition the point held so far, so it must come before x is overwritten.
      pl.xeq = pl.x;
      for (std::size_t i = 0; i < m; ++i) pl.x[i] = xl[i];
      pl.x[m] = 1.0 - sum_l;
      pl.amount = frac * a_prev;
      pl.vm = vmliq;
      pl.hm = hmliq;
      ps->xeq = ps->x;
      for (std::size_t i = 0; i < m; ++i) ps->x[i] = xs[i];
      ps->x[m] = 1.0 - sum_s;
      ps->vm = vmsol;
      ps->amount = (1.0 - fl) * (1.0 - solidamt) * a_prev;
      ps->hm = hmsol;
      systemp = t0;
      return;
    }
    // Looks one lowering ahead, which allows about a hundred. x is not reset, so the next solve
    // starts from the root just rejected.
    if (std::abs(systemp - kTrappedStepLowering - t0) > kTrappedStepRange) {
      fatal_solute_trap_error = true;
      systemp = t0;
      return;
    }
    systemp -= kTrappedStepLowering;
  }
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
