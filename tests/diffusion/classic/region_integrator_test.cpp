// The region integrator against closed forms, with a constant diffusion
// matrix and end conditions chosen by the test: the error-function
// solution of a step, conservation in the three geometries, a fixed flux
// through one end, the steady profile between two fixed values, and the
// refusals of a bad grid or a short work array.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

// The conditions the test's boundary routine returns.
struct Ends {
  i64 kind[2] = {kFluxCondition, kFluxCondition};
  double value[2] = {0.0, 0.0};
  double d = 1e-14;     // diffusion coefficient of the test's matrix
  double slope = 0.0;   // d grows by d·slope·u with the first component
  bool alternate = false;  // d and 1000·d on alternate passes over the grid
  int passes = 0;
  int boundary_calls = 0;
};
Ends ends;

void constant_matrix(i64, i64& n, i64, i64 ip, double, const double* u, const double*, double* f,
                     double* g, double* c, const double*, i64, i64, i64, Ws, Ws, Ws) {
  if (ip == 1) ++ends.passes;
  double d = ends.d * (1.0 + ends.slope * u[0]);
  if (ends.alternate && ends.passes % 2 == 0) d *= 1000.0;
  for (i64 k = 0; k < n; ++k) {
    f[k] = 0.0;
    c[k] = 1.0;
    for (i64 j = 0; j < n; ++j) g[j * n + k] = k == j ? d : 0.0;
  }
}

void test_boundary(i64 n, i64, double, const double*, i64 side, double* g, double* a, double*,
                   i64* kind, i64 mode, const double* s, i64, i64, i64, Ws, Ws, Ws) {
  ++ends.boundary_calls;
  for (i64 k = 0; k < n; ++k) {
    kind[k] = ends.kind[side];
    if (mode != 2) g[k] = ends.value[side];
    if (mode != 1) {
      for (i64 j = 0; j < n; ++j) a[j * n + k] = 0.0;
      if (kind[k] == kValueCondition) a[k * n + k] = s[k];
    }
  }
}

struct Result {
  i64 ifail = 0;
  i64 iterations = 0;
  std::vector<double> flux = std::vector<double>(4, 0.0);
};

// Integrates u on grid x from 0 to t in `steps` equal steps.
Result integrate(std::vector<double>& u, const std::vector<double>& x, i64 geometry, double t,
                 int steps, double theta, i64 lw = -1, bool always = false) {
  const i64 np = static_cast<i64>(x.size());
  const i64 npde = static_cast<i64>(u.size()) / np;
  std::vector<double> w(static_cast<std::size_t>(zuzavo_work_length(npde, np)), 0.0);
  if (lw < 0) lw = static_cast<i64>(w.size());
  Result r;
  double shape[2] = {0.0, 0.0};
  double rout[2] = {0.0, 0.0};
  for (int k = 0; k < steps && r.ifail == 0; ++k) {
    const double t0 = t * k / steps;
    const double t1 = t * (k + 1) / steps;
    zuzavo(npde, geometry, shape, constant_matrix, test_boundary, t0, t1, u.data(), npde, np,
           x.data(), theta, 1e-8, 1e-16, 1, nullptr, 2, rout, w.data(), lw, -1, r.iterations,
           r.ifail, r.flux.data(), 0, 0, 0, false, always, Ws(), Ws(), Ws());
  }
  return r;
}

std::vector<double> uniform_grid(int points, double width, double start = 0.0) {
  std::vector<double> x(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) x[static_cast<std::size_t>(i)] = start + width * i / (points - 1);
  return x;
}

// Sum of the control-volume contents, the integral the scheme keeps.
double content(const std::vector<double>& u, const std::vector<double>& x, i64 m) {
  const auto n = x.size();
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double lo = i == 0 ? x[0] : 0.5 * (x[i - 1] + x[i]);
    const double hi = i + 1 == n ? x[n - 1] : 0.5 * (x[i] + x[i + 1]);
    s += u[i] * (std::pow(hi, m + 1) - std::pow(lo, m + 1)) / static_cast<double>(m + 1);
  }
  return s;
}

class RegionIntegrator : public ::testing::Test {
 protected:
  void SetUp() override {
    ends = Ends{};
    mdit.count = 0;
    veltst.trial = kSwitchSet;  // no progress lines
  }
  void TearDown() override { veltst.trial = 0; }
};

TEST_F(RegionIntegrator, StepProfileSpreadsAsTheErrorFunction) {
  const std::vector<double> x = uniform_grid(101, 100e-6);
  for (const double theta : {0.5, 1.0}) {
    std::vector<double> u(101);
    for (int i = 0; i < 101; ++i) u[static_cast<std::size_t>(i)] = i < 50 ? 0.1 : i > 50 ? 0.3 : 0.2;
    const double start = content(u, x, 0);
    const double t = 1e-10 / ends.d;  // sqrt(D t) = 10 um
    const Result r = integrate(u, x, 0, t, 200, theta);
    ASSERT_EQ(r.ifail, 0);
    for (int i = 0; i < 101; ++i) {
      const double exact = 0.2 + 0.1 * std::erf((x[static_cast<std::size_t>(i)] - 50e-6) / 20e-6);
      EXPECT_NEAR(u[static_cast<std::size_t>(i)], exact, 0.01 * 0.2) << "theta " << theta << " point " << i;
    }
    EXPECT_NEAR(content(u, x, 0), start, 1e-12 * start);
    EXPECT_NEAR(r.flux[0], 0.0, 1e-30);
    EXPECT_NEAR(r.flux[1], 0.0, 1e-30);
  }
  EXPECT_GT(mdit.count, 0);
}

TEST_F(RegionIntegrator, ClosedRegionsKeepTheirContentInEveryGeometry) {
  for (const i64 m : {0, 1, 2}) {
    const std::vector<double> x = uniform_grid(41, 40e-6, 10e-6);
    std::vector<double> u(2 * 41);
    for (int i = 0; i < 41; ++i) {
      u[static_cast<std::size_t>(i)] = i < 20 ? 0.05 : 0.4;
      u[static_cast<std::size_t>(41 + i)] = 0.1 + 0.002 * i;
    }
    const std::vector<double> first(u.begin(), u.begin() + 41);
    const std::vector<double> second(u.begin() + 41, u.end());
    const double c1 = content(first, x, m);
    const double c2 = content(second, x, m);
    ASSERT_EQ(integrate(u, x, m, 2e4, 20, 0.5).ifail, 0) << m;
    EXPECT_NEAR(content({u.begin(), u.begin() + 41}, x, m), c1, 1e-12 * c1) << m;
    EXPECT_NEAR(content({u.begin() + 41, u.end()}, x, m), c2, 1e-12 * c2) << m;
    // Long enough to flatten: every point near the mean.
    ASSERT_EQ(integrate(u, x, m, 1e7, 50, 1.0).ifail, 0) << m;
    const double mean = c1 / content(std::vector<double>(41, 1.0), x, m);
    EXPECT_NEAR(u[0], mean, 1e-6) << m;
    EXPECT_NEAR(u[40], mean, 1e-6) << m;
  }
}

TEST_F(RegionIntegrator, FixedFluxThroughTheLowerEndChangesTheContentByItsIntegral) {
  // A flux of J (towards larger x) enters through the lower end.
  const double j = 2e-12;
  ends.value[0] = j;
  const std::vector<double> x = uniform_grid(51, 50e-6);
  std::vector<double> u(51, 0.2);
  const double start = content(u, x, 0);
  const double t = 100.0;
  const Result r = integrate(u, x, 0, t, 10, 0.5);
  ASSERT_EQ(r.ifail, 0);
  EXPECT_NEAR(content(u, x, 0) - start, j * t, 1e-9 * j * t);
  EXPECT_DOUBLE_EQ(r.flux[0], j);
  EXPECT_DOUBLE_EQ(r.flux[1], 0.0);
  EXPECT_GT(u[0], u[50]);
}

TEST_F(RegionIntegrator, FixedValuesGiveTheLinearProfileAndItsFlux) {
  ends.kind[0] = ends.kind[1] = kValueCondition;
  ends.value[0] = 0.3;
  ends.value[1] = 0.1;
  const std::vector<double> x = uniform_grid(21, 20e-6);
  std::vector<double> u(21, 0.2);
  const Result r = integrate(u, x, 0, 1e6, 20, 1.0);
  ASSERT_EQ(r.ifail, 0);
  for (int i = 0; i < 21; ++i) EXPECT_NEAR(u[static_cast<std::size_t>(i)], 0.3 - 0.01 * i, 1e-9);
  // J = -D du/dx through both ends, positive towards larger x.
  const double expected = ends.d * 0.2 / 20e-6;
  EXPECT_NEAR(r.flux[0], expected, 1e-6 * expected);
  EXPECT_NEAR(r.flux[1], expected, 1e-6 * expected);
}

TEST_F(RegionIntegrator, CompositionDependentDiffusivityKeepsTheContent) {
  // D = D0·(1 + 20u): the step is iterated at the latest iterate when the
  // matrix is recomputed always, and lagged at the start profile else;
  // both keep the content and agree closely.
  ends.slope = 20.0;
  const std::vector<double> x = uniform_grid(51, 50e-6);
  std::vector<double> start(51);
  for (int i = 0; i < 51; ++i) start[static_cast<std::size_t>(i)] = i < 25 ? 0.1 : 0.3;
  std::vector<double> lagged = start;
  std::vector<double> iterated = start;
  const double c = content(start, x, 0);
  ASSERT_EQ(integrate(lagged, x, 0, 1e4, 100, 0.5, -1, false).ifail, 0);
  const Result r = integrate(iterated, x, 0, 1e4, 100, 0.5, -1, true);
  ASSERT_EQ(r.ifail, 0);
  EXPECT_GT(r.iterations, 2);
  EXPECT_NEAR(content(lagged, x, 0), c, 1e-12 * c);
  EXPECT_NEAR(content(iterated, x, 0), c, 1e-12 * c);
  for (int i = 0; i < 51; ++i) {
    EXPECT_NEAR(lagged[static_cast<std::size_t>(i)], iterated[static_cast<std::size_t>(i)], 2e-3) << i;
  }
  // The faster side spreads further: the profile is steeper left of the
  // middle than right of it.
  EXPECT_GT(iterated[20] - iterated[15], iterated[35] - iterated[30]);
}

TEST_F(RegionIntegrator, AnIterationThatCannotSettleFailsWithCodeThree) {
  ends.alternate = true;
  const std::vector<double> x = uniform_grid(11, 10e-6);
  std::vector<double> u(11, 0.2);
  u[0] = 0.5;
  EXPECT_EQ(integrate(u, x, 0, 1e4, 1, 0.5, -1, true).ifail, zuzavo_fail::kNoConvergence);
  // With the start profile's matrices the step does not iterate on them.
  std::vector<double> v(11, 0.2);
  v[0] = 0.5;
  EXPECT_EQ(integrate(v, x, 0, 1e4, 1, 0.5, -1, false).ifail, 0);
}

TEST_F(RegionIntegrator, RefusesBadGridsAndShortWork) {
  struct Case {
    std::vector<double> x;
    i64 geometry;
    i64 expected;
  };
  const std::vector<Case> cases = {
      {{-1e-6, 0.0, 1e-6, 2e-6}, 1, zuzavo_fail::kNegativeStart},
      {{-1e-6, 0.0, 1e-6, 2e-6}, 2, zuzavo_fail::kNegativeStart},
      {{0.0, 1e-6}, 0, zuzavo_fail::kTooFewPoints},
      {{0.0, 1e-6, 1e-6, 2e-6}, 0, zuzavo_fail::kNotIncreasing},
      {{0.0, 2e-6, 1e-6, 3e-6}, 0, zuzavo_fail::kNotIncreasing},
  };
  for (const Case& c : cases) {
    std::vector<double> u(c.x.size(), 0.2);
    const std::vector<double> before = u;
    EXPECT_EQ(integrate(u, c.x, c.geometry, 1.0, 1, 0.5).ifail, c.expected);
    EXPECT_EQ(u, before);
  }
  // A negative start is allowed in planar geometry.
  std::vector<double> u(4, 0.2);
  EXPECT_EQ(integrate(u, {-1e-6, 0.0, 1e-6, 2e-6}, 0, 1.0, 1, 0.5).ifail, 0);
  // Too short a work array: the length needed, nothing touched.
  const std::vector<double> x = uniform_grid(5, 4e-6);
  std::vector<double> v(5, 0.2);
  const i64 need = zuzavo_work_length(1, 5);
  EXPECT_EQ(integrate(v, x, 0, 1.0, 1, 0.5, need - 1).ifail, need);
  // A failure code on entry returns at once.
  ends.boundary_calls = 0;
  std::vector<double> w(static_cast<std::size_t>(need), 0.0);
  double flux[2], rout[2], shape[2] = {};
  i64 its = 0;
  i64 ifail = 3;
  zuzavo(1, 0, shape, constant_matrix, test_boundary, 0.0, 1.0, v.data(), 1, 5, x.data(), 0.5,
         1e-8, 1e-16, 1, nullptr, 2, rout, w.data(), need, -1, its, ifail, flux, 0, 0, 0, false,
         false, Ws(), Ws(), Ws());
  EXPECT_EQ(ifail, 3);
  EXPECT_EQ(ends.boundary_calls, 0);
}

}  // namespace
}  // namespace vn::testing
