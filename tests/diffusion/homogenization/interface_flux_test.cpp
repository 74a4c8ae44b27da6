// Fluxes across a phase interface and its velocity: the side fluxes
// against the closed form of the hyperbolic-sine flux, the velocity
// cancelling the weighted flux imbalance, paraequilibrium with equal
// substitutional u-fractions and no substitutional diffusion, the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr double kRgas = 8.31451;

// Fe-Cr-C like: two substitutional elements and carbon; phase 1 on the
// lower side only, phase 2 on the upper side only; unit areas, no frame
// change, no ideal term, rule of mixtures.
struct Interface {
  i64 subst[3] = {1, 1, 0};
  i64 on_lo[2] = {1, 0}, on_up[2] = {0, 1};
  i64 classes[3] = {0, 0, 0};
  i64 included[2] = {1, 1};
  double mu_i[3] = {-40000.0, -50000.0, -20000.0};
  // Velocity weights with both numerators (H - U and S - I) positive, so
  // the velocity and the motion correction pick the same side values.
  double w[6] = {1.0, 2.0, 3.0, 1.0, 0.5, 1.0};
  double x[6] = {0.6, 0.3, 0.1, 0.8, 0.15, 0.05};
  double f[2] = {0.7, 0.3};
  double pm[6] = {1e-18, 2e-18, 1e-12, 3e-18, 4e-18, 2e-12};
  double mu_lo[3] = {-40100.0, -49900.0, -20300.0}, m_lo[3] = {2e-18, 1e-18, 4e-12};
  double u_lo[3] = {0.65, 0.35, 0.12};
  double mu_up[3] = {-39800.0, -50200.0, -19900.0}, m_up[3] = {5e-18, 3e-18, 1e-12};
  double u_up[3] = {0.82, 0.18, 0.04};
  double j_lo[3] = {}, j_up[3] = {}, h[3] = {}, i[3] = {}, c_lo[3] = {}, c_up[3] = {};
  InterfaceState s;
  InterfaceNeighbour lo, up;
  InterfaceFluxResult out;
  i64 error = 0;

  Interface() {
    s.n = 3;
    s.nph = 2;
    s.substitutional = subst;
    s.mu = mu_i;
    s.weights = w;
    s.phase_x = x;
    s.fractions = f;
    s.phase_mobility = pm;
    s.t = 1100.0;
    s.function = 5;
    s.included = included;
    s.keep_frame = 1;
    lo = {mu_lo, m_lo, u_lo, nullptr, nullptr, 1.0, 2e6, 1100.0, 1100.0, 0, classes, on_lo};
    up = {mu_up, m_up, u_up, nullptr, nullptr, 1.0, 3e6, 1100.0, 1100.0, 0, classes, on_up};
    out = {j_lo, j_up, h, i, c_lo, c_up};
  }
  void run() { mrxinterflux_proper(s, lo, up, out, error); }
};

// -2RT a b sqrt(M1 M2) sinh((mu1 - mu2)/2RT)
double sinh_flux(double t, double a, double b, double m1, double m2, double mu1, double mu2) {
  const double rt2 = 2.0 * kRgas * t;
  return -rt2 * a * b * std::sqrt(m1 * m2) * std::sinh((mu1 - mu2) / rt2);
}

TEST(InterfaceFlux, SideFluxesAndVelocityBalance) {
  Interface f;
  f.run();
  ASSERT_EQ(f.error, 0);
  // Interface u-fractions: each side holds one phase.
  EXPECT_DOUBLE_EQ(f.h[0], 0.6 / 0.9);
  EXPECT_DOUBLE_EQ(f.h[2], 0.1 / 0.9);
  EXPECT_DOUBLE_EQ(f.i[1], 0.15 / 0.95);
  const double v = f.out.velocity;
  ASSERT_NE(v, 0.0);
  const double* take_lo = v > 0.0 ? f.h : f.u_lo;
  const double* take_up = v > 0.0 ? f.u_up : f.i;
  double imbalance = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double want_lo =
        sinh_flux(1100.0, 2e6, 1.0, f.pm[k], f.m_lo[k], f.mu_i[k], f.mu_lo[k]);
    const double want_up =
        sinh_flux(1100.0, 3e6, 1.0, f.m_up[k], f.pm[3 + k], f.mu_up[k], f.mu_i[k]);
    EXPECT_NEAR(f.j_lo[k] + v * take_lo[k], want_lo, 1e-9 * std::abs(want_lo)) << k;
    EXPECT_NEAR(f.j_up[k] + v * take_up[k], want_up, 1e-9 * std::abs(want_up)) << k;
    // Phase 1 counts +1, phase 2 -1.
    imbalance += (f.j_lo[k] - f.j_up[k]) * (f.w[k] - f.w[3 + k]);
  }
  // The velocity carries exactly the weighted imbalance of the side fluxes.
  double scale = 0.0;
  for (int k = 0; k < 3; ++k) scale += std::abs(f.j_lo[k]) + std::abs(f.j_up[k]);
  EXPECT_NEAR(imbalance, 0.0, 1e-9 * scale);
  EXPECT_DOUBLE_EQ(f.out.lower_net, f.j_lo[0] + f.j_lo[1]);
  EXPECT_DOUBLE_EQ(f.out.upper_net, f.j_up[0] + f.j_up[1]);
}

TEST(InterfaceFlux, ParaequilibriumEqualizesTheSubstitutionalSides) {
  Interface f;
  f.s.paraequilibrium = 1;
  f.run();
  ASSERT_EQ(f.error, 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(f.h[k], f.i[k]) << k;
    EXPECT_DOUBLE_EQ(f.h[k], ((k == 0 ? 0.6 : 0.3) / 0.9 + (k == 0 ? 0.8 : 0.15) / 0.95) / 2.0) << k;
  }
  // Substitutional elements move only with the interface.
  const double v = f.out.velocity;
  const double* take_lo = v > 0.0 ? f.h : f.u_lo;
  const double* take_up = v > 0.0 ? f.u_up : f.i;
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(f.j_lo[k], -v * take_lo[k]) << k;
    EXPECT_DOUBLE_EQ(f.j_up[k], -v * take_up[k]) << k;
  }
  const double want_c = sinh_flux(1100.0, 2e6, 1.0, f.pm[2], f.m_lo[2], f.mu_i[2], f.mu_lo[2]);
  EXPECT_NEAR(f.j_lo[2] + v * take_lo[2], want_c, 1e-9 * std::abs(want_c));
}

TEST(InterfaceFlux, Failures) {
  const i64 unit = 3481;
  const i64 saved = sgteio[2];
  sgteio[2] = unit;
  struct Case {
    const char* name;
    void (*setup)(Interface&);
    const char* message;
  };
  const Case cases[] = {
      {"zero area", [](Interface& f) { f.up.area = 0.0; }, " Surface area is zero"},
      {"no velocity weights",
       [](Interface& f) {
         for (double& x : f.w) x = 0.0;
       },
       " ERROR. INTERFACIAL VELOCITY IS INFINITY"},
      {"two elements with H = U",
       [](Interface& f) {
         f.s.n = 2;
         f.subst[1] = 1;
         // Rows of two: phase 1 (0.6, 0.4), phase 2 (0.6, 0.4), upper volume 0.6.
         f.x[0] = 0.6, f.x[1] = 0.4, f.x[2] = 0.6, f.x[3] = 0.4;
         f.u_up[0] = 0.6;
         f.u_lo[0] = 0.5;
       },
       " INTERFACE VELOCITY IS INFINITY"},
  };
  for (const Case& cs : cases) {
    UnitCapture capture(unit);
    Interface f;
    cs.setup(f);
    f.run();
    EXPECT_EQ(f.error, 1) << cs.name;
    EXPECT_TRUE(has(capture.text(), cs.message)) << cs.name << ": " << capture.text();
  }
  sgteio[2] = saved;
}

}  // namespace
}  // namespace vn::testing
