// The two-phase couple of planar parabolic growth: a 1 um ALPHA layer at
// its interface composition grows into BETA supersaturated in B. ALPHA has
// nothing to diffuse, so BETA's problem is that of an interface starting
// at s0 with BETA uniform at x0 beyond it: s - s0 = k sqrt(t), k fixed by
// the flux balance at the interface,
// (xa - xb) k/2 = sqrt(D/pi) (x0 - xb) exp(-k^2/4D) / erfc(k/2 sqrt(D)).
#pragma once

#include <cmath>
#include <numbers>

#include "diffusion/classic/couple_fixture.hpp"

namespace vn::testing {

inline constexpr double kStart = 1e-6;       // ALPHA's width s0, m
inline constexpr double kSupersaturated = 0.35;  // x_B of BETA far from the interface

// The growth constant k (m/sqrt(s)) of the flux balance, by bisection: the
// balance's left side less its right side rises from negative at small k
// to positive.
inline double growth_constant(const TieLine& tie, double x0, double d) {
  const auto balance = [&](double k) {
    const double z = k / (2.0 * std::sqrt(d));
    return (tie.alpha - tie.beta) * k / 2.0 -
           std::sqrt(d / std::numbers::pi) * (x0 - tie.beta) * std::exp(-z * z) / std::erfc(z);
  };
  double lo = 0.0, hi = 10.0 * std::sqrt(d);
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (balance(mid) < 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// BETA's grid is fine at the interface (the first steps' diffusion layer is
// a fraction of a micrometre wide) and coarse towards the far end, which
// the diffusion field never reaches in the run.
class ParabolicGrowth : public TwoPhaseCouple {
 protected:
  CoupleLayout layout() const override {
    CoupleLayout l;
    l.alpha_grid = spread_grid(kStart, 11);
    l.beta_grid = spread_grid(100e-6, 101, 1.06);
    l.alpha_b = hand_tie_line().alpha;
    l.beta_b = kSupersaturated;
    return l;
  }
};

}  // namespace vn::testing
