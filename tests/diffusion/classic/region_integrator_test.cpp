// The region integrator on the one-region couple's workspaces, with end
// conditions chosen by the test and, where a closed form is compared, a
// phase definition that answers a constant diffusion coefficient: the
// input checks and early returns, the steady profile between two fixed
// values and its end fluxes, closed ends in the three geometries, a
// prescribed inflow at either end, and the error-function spreading of a
// step with the engine's own phase definition.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/phase_definition_double.hpp"

namespace vn::testing {
namespace {

// The conditions the test's boundary routine returns.
struct Ends {
  i64 kind[2] = {kFluxCondition, kFluxCondition};
  double value[2] = {0.0, 0.0};
  bool fail_mode1 = false;  // report an error when asked in mode 1
};
Ends ends;

void test_boundary(i64 n, i64, double, const double*, i64 side, double* g, double* a, double*,
                   i64* kind, i64 mode, const double* s, i64, i64, i64, Ws, Ws, Ws) {
  if (ends.fail_mode1 && mode == 1) {
    st2err(1234, "BNDY", "ERROR IN BOUNDARY CONDITION");
    return;
  }
  for (i64 k = 0; k < n; ++k) {
    kind[k] = ends.kind[side];
    if (mode != 2) g[k] = ends.value[side];
    if (mode != 1) {
      for (i64 j = 0; j < n; ++j) a[j * n + k] = 0.0;
      if (kind[k] == kValueCondition) a[k * n + k] = s[k];
    }
  }
}

std::vector<double> grid_of(int points, double width, double start = 0.0) {
  std::vector<double> x(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) x[static_cast<std::size_t>(i)] = start + width * i / (points - 1);
  return x;
}

// ∫ u·x^m dx of the piecewise linear profile u on x (Simpson's rule is
// exact on each interval for m ≤ 2).
double content(const std::vector<double>& u, const std::vector<double>& x, int m) {
  double s = 0.0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const double h = x[i + 1] - x[i];
    const double xm = 0.5 * (x[i] + x[i + 1]);
    const double um = 0.5 * (u[i] + u[i + 1]);
    s += h / 6.0 * (u[i] * std::pow(x[i], m) + 4.0 * um * std::pow(xm, m) + u[i + 1] * std::pow(x[i + 1], m));
  }
  return s;
}

struct Result {
  i64 ifail = 0;
  i64 iterations = 0;
  std::vector<double> flux = std::vector<double>(2, 0.0);
};

class RegionIntegrator : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    ends = Ends{};
    word(mainrec::kCurrentPhase) = lap_;
    word(mainrec::kAssembledPhases) = lap_;
    word(mainrec::kSecondMatrix) = 0;
    word(mainrec::kStiffnessMatrix) = 1;
  }
  void TearDown() override {
    phase_definition_reaction() = nullptr;
    OneRegionRun::TearDown();
  }
  // The phase definition answers d on the diagonal and a factor of 1.
  static void constant_d(double d) {
    phase_definition_reaction() = [d](i64, i64 n, const double*, i64, double* g, double* c) {
      reserr();
      for (i64 k = 0; k < n; ++k) {
        c[k] = 1.0;
        for (i64 j = 0; j < n; ++j) g[j * n + k] = j == k ? d : 0.0;
      }
    };
  }
  // One call over [t0, t1]; flux starts as `flux_in`.
  Result integrate(std::vector<double>& u, const std::vector<double>& x, i64 geometry, double t0,
                   double t1, double theta, std::vector<double> flux_in = {0.0, 0.0},
                   i64 lw = -1) {
    const i64 nx = static_cast<i64>(x.size());
    const i64 nc = static_cast<i64>(u.size()) / nx;
    std::vector<double> w(static_cast<std::size_t>(zuzavo_work_length(nc, nx)), 0.0);
    if (lw < 0) lw = static_cast<i64>(w.size());
    Result r;
    r.flux = flux_in;
    r.flux.resize(static_cast<std::size_t>(2 * nc), 0.0);
    const double shape[2] = {0.0, 0.0};
    double rout[2] = {0.0, 0.0};
    zuzavo(nc, geometry, shape, nullptr, test_boundary, t0, t1, u.data(), nc, nx, x.data(), theta,
           1e-8, 1e-16, 1, nullptr, 2, rout, w.data(), lw, -1, r.iterations, r.ifail,
           r.flux.data(), cell_, links_[0], lap_, false, true, rez(), iw(), p3());
    return r;
  }
};

TEST_F(RegionIntegrator, RefusesBadGridsAndShortWorkArrays) {
  struct Case {
    std::vector<double> x;
    i64 geometry;
    i64 ifail;
  };
  const Case cases[] = {
      {{0.0, 1e-6}, 0, zuzavo_fail::kTooFewPoints},
      {{0.0, 1e-6, 1e-6, 2e-6}, 0, zuzavo_fail::kNotIncreasing},
      {{0.0, 2e-6, 1e-6, 3e-6}, 0, zuzavo_fail::kNotIncreasing},
      {{-1.0, 0.0, 1.0}, 1, zuzavo_fail::kNegativeStart},
      {{-1.0, 0.0, 1.0}, 0, 0},
  };
  constant_d(1e-14);
  for (const Case& c : cases) {
    std::vector<double> u(c.x.size(), 0.2);
    EXPECT_EQ(integrate(u, c.x, c.geometry, 0.0, 1.0, 1.0).ifail, c.ifail) << c.x.size();
    EXPECT_EQ(fel1.code, 0) << message();
  }
  const std::vector<double> x = grid_of(5, 1e-6);
  std::vector<double> u(5, 0.2);
  const i64 need = zuzavo_work_length(1, 5);
  EXPECT_EQ(need, 9 * 5 + 7 * 5 + 5 * 5 + 3 + 10);
  EXPECT_EQ(integrate(u, x, 0, 0.0, 1.0, 1.0, {0.0, 0.0}, need - 1).ifail, need);
  // A non-zero code on entry returns at once.
  std::vector<double> w(static_cast<std::size_t>(need), 0.0);
  i64 its = 7, ifail = 5;
  double flux[2] = {3.0, 4.0};
  zuzavo(1, 0, nullptr, nullptr, test_boundary, 0.0, 1.0, u.data(), 1, 5, x.data(), 1.0, 0, 0, 1,
         nullptr, 2, nullptr, w.data(), need, -1, its, ifail, flux, cell_, links_[0], lap_, false,
         true, rez(), iw(), p3());
  EXPECT_EQ(ifail, 5);
  EXPECT_EQ(its, 7);
  EXPECT_EQ(flux[0], 3.0);
  // More than twenty components.
  zuzavo(21, 0, nullptr, nullptr, test_boundary, 0.0, 1.0, u.data(), 21, 5, x.data(), 1.0, 0, 0,
         1, nullptr, 2, nullptr, w.data(), need, -1, its, ifail = 0, flux, cell_, links_[0], lap_,
         false, true, rez(), iw(), p3());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(ifail, 0);
  reserr();
}

TEST_F(RegionIntegrator, EmptyOrNegativeIntervalsKeepTheProfileAndScaleTheCallersFluxes) {
  constant_d(1e-14);
  const std::vector<double> x = grid_of(11, 10e-6);
  std::vector<double> u(11);
  for (std::size_t j = 0; j < 11; ++j) u[j] = 0.1 + 0.01 * static_cast<double>(j);
  const std::vector<double> before = u;
  Result r = integrate(u, x, 0, 5.0, 5.0, 0.5, {2.0, 3.0});
  EXPECT_EQ(r.ifail, 0);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_EQ(u, before);
  EXPECT_EQ(r.flux, (std::vector<double>{1.0, -1.5}));
  r = integrate(u, x, 0, 5.0, 4.0, 0.5, {2.0, 3.0});
  EXPECT_EQ(r.ifail, zuzavo_fail::kNegativeInterval);
  EXPECT_EQ(u, before);
  EXPECT_EQ(r.flux, (std::vector<double>{1.0, -1.5}));
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(RegionIntegrator, ABoundaryErrorAtTheStartTimeReturnsWithTheErrorAndNothingTouched) {
  constant_d(1e-14);
  ends.fail_mode1 = true;
  const std::vector<double> x = grid_of(11, 10e-6);
  std::vector<double> u(11, 0.2);
  u[3] = 0.4;
  const std::vector<double> before = u;
  const Result r = integrate(u, x, 0, 0.0, 1.0, 0.5, {2.0, 3.0});
  EXPECT_EQ(r.ifail, 0);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(u, before);
  EXPECT_EQ(r.flux, (std::vector<double>{2.0, 3.0}));
  reserr();
}

TEST_F(RegionIntegrator, FixedEndValuesGiveTheLinearProfileAndItsFluxAtBothEnds) {
  const double d = 1e-14;
  const double length = 100e-6;
  constant_d(d);
  ends.kind[0] = ends.kind[1] = kValueCondition;
  ends.value[0] = 1.0;
  ends.value[1] = 0.0;
  const std::vector<double> x = grid_of(11, length);
  std::vector<double> u(11, 0.5);
  // Backward Euler over a time far beyond L²/D: the steady state.
  const Result r = integrate(u, x, 0, 0.0, 1e12 * length * length / d, 1.0);
  ASSERT_EQ(r.ifail, 0);
  EXPECT_EQ(fel1.code, 0) << message();
  for (std::size_t j = 0; j < 11; ++j) EXPECT_NEAR(u[j], 1.0 - x[j] / length, 1e-10) << j;
  // Towards larger x at both ends.
  EXPECT_NEAR(r.flux[0], d / length, 1e-10 * d / length);
  EXPECT_NEAR(r.flux[1], d / length, 1e-10 * d / length);
}

TEST_F(RegionIntegrator, ClosedEndsKeepAUniformProfileInEveryGeometry) {
  constant_d(1e-14);
  const std::vector<double> x = grid_of(21, 100e-6, 1e-6);
  for (const i64 geometry : {0, 1, 2}) {
    std::vector<double> u(21, 0.25);
    const Result r = integrate(u, x, geometry, 0.0, 1e3, 0.5);
    ASSERT_EQ(r.ifail, 0) << geometry;
    for (const double v : u) EXPECT_NEAR(v, 0.25, 1e-14) << geometry;
    // Zero to the rounding of the end equations (D/L here is 1e-10).
    EXPECT_NEAR(r.flux[0], 0.0, 1e-20);
    EXPECT_NEAR(r.flux[1], 0.0, 1e-20);
  }
}

TEST_F(RegionIntegrator, APrescribedInflowRaisesTheAmountAtEitherEnd) {
  // Kind 1: the value is the flux into the region at either end; the
  // amount changes by it times the interval, and the recovered flux is
  // that inflow, positive towards larger x.
  const double d = 1e-14;
  const double inflow = 1e-12;
  const double dt = 100.0;
  constant_d(d);
  const std::vector<double> x = grid_of(21, 100e-6);
  for (const i64 side : {0, 1}) {
    ends = Ends{};
    ends.value[side] = inflow;
    std::vector<double> u(21, 0.2);
    const double start = content(u, x, 0);
    const Result r = integrate(u, x, 0, 0.0, dt, 0.5);
    ASSERT_EQ(r.ifail, 0) << side;
    EXPECT_NEAR(content(u, x, 0) - start, inflow * dt, 1e-9 * inflow * dt) << side;
    EXPECT_NEAR(r.flux[static_cast<std::size_t>(side)], side == 0 ? inflow : -inflow, 1e-9 * inflow);
    EXPECT_NEAR(r.flux[static_cast<std::size_t>(1 - side)], 0.0, 1e-9 * inflow);
  }
}

TEST_F(RegionIntegrator, AStepSpreadsAsTheErrorFunctionAndKeepsItsAmount) {
  // The engine's own phase definition: D0 at every composition.
  const std::vector<double> x = grid_of(101, 100e-6);
  const double root = std::sqrt(kD0 * kEndTime);
  for (const double theta : {0.5, 1.0}) {
    std::vector<double> u(101);
    for (int i = 0; i < 101; ++i) u[static_cast<std::size_t>(i)] = i < 50 ? 0.1 : i > 50 ? 0.3 : 0.2;
    const double start = content(u, x, 0);
    const int steps = 50;
    for (int k = 0; k < steps; ++k) {
      const Result r = integrate(u, x, 0, kEndTime * k / steps, kEndTime * (k + 1) / steps, theta);
      ASSERT_EQ(r.ifail, 0) << k;
      ASSERT_EQ(fel1.code, 0) << message();
    }
    for (int i = 0; i < 101; ++i) {
      const double exact = 0.2 + 0.1 * std::erf((x[static_cast<std::size_t>(i)] - 50e-6) / (2.0 * root));
      EXPECT_NEAR(u[static_cast<std::size_t>(i)], exact, 0.01 * 0.2) << theta << " " << i;
    }
    EXPECT_NEAR(content(u, x, 0), start, 1e-12 * start);
  }
}

}  // namespace
}  // namespace vn::testing
