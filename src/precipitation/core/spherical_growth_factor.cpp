/*
 * Solves the growth equation of a sphere numerically and turns the solution into a correction
 * factor for the growth rate. supersaturation is the common core: solve_lambda inverts it by
 * bisection to fill the table, and funlo subtracts the target from it. rfactor reads the table
 * through tkfact, which builds it once, and takes the diffusion ratio from the shared tkdratio.
 */
#include "precipitation/core/spherical_growth_factor.hpp"

#include <cmath>

#include "precipitation/core/diffusion_matrix.hpp"

namespace vn {

namespace {

constexpr double kSqrtPi = 1.7724538509055152;

// exp(x^2) erfc(x) for x >= 0: directly while erfc keeps its precision,
// from the asymptotic series beyond (where exp(x^2) would overflow).
double scaled_erfc(double x) {
  if (x < 6.0) return std::exp(x * x) * std::erfc(x);
  const double u = 1.0 / (2.0 * x * x);
  double term = 1.0;
  double sum = 1.0;
  // At x = 6 successive terms have the ratio (2k - 1) / 72, at most 57 / 72 within this loop, so
  // they still shrink; at a much smaller x this divergent series would start to grow.
  for (int k = 1; k < 30; ++k) {
    term *= -(2.0 * k - 1.0) * u;
    sum += term;
    if (std::abs(term) < 1e-17) break;
  }
  return sum / (kSqrtPi * x);
}

// 2 lambda^2 (1 - sqrt(pi) lambda exp(lambda^2) erfc(lambda)), which rises
// from 0 to 1 as lambda goes from 0 to infinity.
double supersaturation(double lambda) {
  return 2.0 * lambda * lambda * (1.0 - kSqrtPi * lambda * scaled_erfc(lambda));
}

// lambda for omega in (0, 1) by bisection.
double solve_lambda(double omega) {
  double lo = 0.0;
  // Doubling hi until it brackets the root relies on omega < 1, since the function only approaches
  // 1.
  double hi = 1.0;
  while (supersaturation(hi) < omega) hi *= 2.0;
  for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (supersaturation(mid) < omega ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

RealBlock<kGrowthTableEntries> make_table() {
  RealBlock<kGrowthTableEntries> t;
  for (i64 i = 2; i < kGrowthTableEntries; ++i) t[i] = solve_lambda(double(i) / 1000.0);
  t[1] = std::sqrt(0.001 / 2.0);
  t[kGrowthTableEntries] = std::sqrt(3.0 / (2.0 * (1.0 - 0.999)));
  return t;
}

}  // namespace

const RealBlock<kGrowthTableEntries>& tkfact() {
  static const RealBlock<kGrowthTableEntries> table = make_table();
  return table;
}

double funlo(double lambda, double omega) { return supersaturation(lambda) - omega; }

// Takes one argument, so it needs a two-argument wrapper to serve as a NewtonFunction.
double dfunlo(double lambda) {
  const double l2 = lambda * lambda;
  return 4.0 * (lambda + l2 * lambda) - (4.0 * l2 + 6.0) * l2 * kSqrtPi * scaled_erfc(lambda);
}

void rfactor(double& factor, double& omega) {
  omega = std::abs(omega);
  const double ratio = std::abs(tkdratio.ratio);
  if (omega == 0.0) {
    factor = 1.0 / ratio;
  } else if (omega >= 1.0) {
    factor = ratio;
  } else if (omega < 0.001) {
    factor = 1.0;
  } else if (omega >= 0.999) {
    factor = 3.0 / (omega * (1.0 - omega));
  } else {
    const RealBlock<kGrowthTableEntries>& table = tkfact();
    const double c = 1000.0 * omega;
    const i64 p = static_cast<i64>(c);
    const double pd = double(p);
    // The weight is linear from 0.2 to 0.8 and logarithmic outside, which suits the power law
    // lambda ~ sqrt(omega / 2) at small omega. At omega = 0.0015, c = 1.5, p = 1 and t = ln 1.5 /
    // ln 2 = 0.585.
    const double t = (omega >= 0.2 && omega < 0.8) ? c - pd : std::log(c / pd) / std::log((pd + 1.0) / pd);
    const double lambda = table[p] * std::pow(table[p + 1] / table[p], t);
    factor = 2.0 * lambda * lambda / omega;
  }
}

void rfactor1(double& factor, double omega) {
  if (omega <= 0.0) {
    factor = 1e-6;
  } else if (omega <= 0.01) {
    factor = 1.0;
  } else if (omega >= 1.0) {
    factor = 1e6;
  } else {
    factor = 2.0 * std::pow(omega / (1.0 - omega), 1.1) / omega;
  }
}

void newrapx(NewtonFunction f, NewtonFunction df, double p, double x, double& x_new, double x_tol,
             double f_tol, i64 limit, double& f_out, i64& status, i64& count) {
  status = 0;
  count = 0;
  double fx = f(x, p);
  x_new = x;
  while (status == 0 && count <= limit) {
    const double d = df(x, p);
    if (d == 0.0) {
      // No step can be taken from here.
      x_new = x;
      status = 1;
      f_out = fx;
      return;
    }
    const double delta = fx / d;
    x_new = x - delta;
    fx = f(x_new, p);
    f_out = fx;
    if (std::abs(delta) / (std::abs(x_new) + 1e-20) < x_tol) status = 2;
    if (std::abs(fx) < f_tol) status = 3;
    // Tested after the tolerances, so a converged point outside the window still returns status 2
    // or 3. x is the previous iterate, so the upper bound moves with the iteration, and the step
    // that leaves is not counted.
    if (x_new < 1e-20 || x_new > 10.0 * x) return;
    x = x_new;
    ++count;
  }
}

}  // namespace vn
