// The equilibrium ladder against the recorder (start values, the two
// modes, global minimisation switched on and off), and the substitutional
// phase-fraction derivatives against a finite difference of w Sx / S.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"

namespace vn::testing {
namespace {

using Lines = std::vector<std::string>;

class EquilibriumFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    scheme_recorder = {};
    rova3_words_.assign(20, 0);
    rova3_ = Ws(rova3_words_.data(), 19);
    setb(7, rova3_.at(7));
    setb(8, rova3_.at(7));
  }
  void TearDown() override {
    scheme_recorder = {};
    reserr();
  }
  i64 run(i64 start_values, i64 keep_global, std::vector<i64> failing) {
    g_.iw[g_.s.system + hsys::kForcedStartValues.word] = start_values;
    g_.iw[g_.s.system + hsys::kGlobalMinimization.word] = keep_global;
    scheme_recorder.failing_equilibria = failing;
    i64 error = 0;
    mrxcomp_equil(g_.s.root, g_.iw, rova3_, Ws(), Ws(), error);
    i64 code = 0;
    EXPECT_FALSE(sg2err(code));
    return error;
  }
  bool bit(i64 b) { return (rova3_[7] >> (64 - b) & 1) != 0; }

  GridFixture g_{2};
  std::vector<i64> rova3_words_;
  Ws rova3_;
};

const char* kOn = "qequic ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!";
const char* kOff = "qequic ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!";

TEST_F(EquilibriumFallback, FirstSuccessTouchesNothingElse) {
  EXPECT_EQ(run(1, 0, {}), 0);
  EXPECT_EQ(scheme_recorder.log, (Lines{"qstart F 0 1 128", "qequil 0"}));
  EXPECT_TRUE(bit(7));
  scheme_recorder = {};
  EXPECT_EQ(run(0, 0, {1}), 0);
  EXPECT_EQ(scheme_recorder.log, (Lines{"qequil 0", "qequil 1"}));
  EXPECT_TRUE(bit(7));
}

TEST_F(EquilibriumFallback, GlobalMinimisationIsTheLastStep) {
  EXPECT_EQ(run(0, 0, {1, 2}), 0);
  EXPECT_EQ(scheme_recorder.log,
            (Lines{"qequil 0", "qequil 1", kOn, "qequic COMPUTE_EQUILIBRIUM;!", kOff}));
  EXPECT_FALSE(bit(7));
  EXPECT_TRUE(bit(8));
  scheme_recorder = {};
  EXPECT_EQ(run(0, 0, {1, 2, 3}), 1);
  EXPECT_EQ(scheme_recorder.log.back(), kOff);
  scheme_recorder = {};
  EXPECT_EQ(run(0, 1, {1, 2, 3}), 1);
  EXPECT_EQ(scheme_recorder.log.back(), "qequic COMPUTE_EQUILIBRIUM;!");
}

// Two elements (1 substitutional, 2 interstitial), two phases; the amount
// of element k in phase p is a_kp(n) linear in the amounts n, so that a
// finite difference of w Sx / S is exact up to rounding.
TEST(SubstitutionalFractionDerivatives, MatchAFiniteDifferenceAndSumToZero) {
  constexpr i64 n = 3, m = 2;
  const std::vector<i64> subst = {1, 1, 0};
  // a[p][k] = base + slope[j] n_j.
  const double base[m][n] = {{0.6, 0.2, 0.1}, {0.15, 0.5, 0.3}};
  const double slope[m][n][n] = {{{0.3, 0.1, 0.0}, {0.0, 0.4, 0.2}, {0.1, 0.0, 0.5}},
                                 {{0.2, 0.0, 0.1}, {0.1, 0.3, 0.0}, {0.0, 0.2, 0.3}}};
  const std::vector<double> n0 = {0.2, 0.3, 0.1};
  auto amounts = [&](const std::vector<double>& amount, i64 p, i64 k) {
    double a = base[p][k];
    for (i64 j = 0; j < n; ++j) a += slope[p][k][j] * amount[j];
    return a;
  };
  // Phase weights and compositions from the amounts: w(p) = sum a, X = a / w.
  auto state = [&](const std::vector<double>& amount, std::vector<double>& w,
                   std::vector<double>& x) {
    w.assign(m, 0.0);
    x.assign(n * m, 0.0);
    for (i64 p = 0; p < m; ++p) {
      for (i64 k = 0; k < n; ++k) w[p] += amounts(amount, p, k);
      for (i64 k = 0; k < n; ++k) x[p * n + k] = amounts(amount, p, k) / w[p];
    }
  };
  auto fraction = [&](const std::vector<double>& amount, i64 q) {
    std::vector<double> w, x;
    state(amount, w, x);
    double s = 0.0, gq = 0.0;
    for (i64 p = 0; p < m; ++p) {
      const double g = w[p] * (x[p * n] + x[p * n + 1]);
      s += g;
      if (p == q) gq = g;
    }
    return gq / s;
  };
  std::vector<double> w, x;
  state(n0, w, x);
  std::vector<double> d(n * n * m + m);
  for (i64 p = 0; p < m; ++p) {
    for (i64 k = 0; k < n; ++k) {
      for (i64 j = 0; j < n; ++j) d[j + k * n + p * n * n] = slope[p][k][j];
    }
    d[n * n * m + p] = w[p];
  }
  std::vector<double> work((n + 4) * m);
  mrxdfdn(n, m, subst.data(), d.data(), x.data(), work.data());
  constexpr double h = 1e-6;
  for (i64 j = 0; j < n; ++j) {
    double sum = 0.0;
    for (i64 q = 0; q < m; ++q) {
      std::vector<double> up = n0, down = n0;
      up[j] += h;
      down[j] -= h;
      const double fd = (fraction(up, q) - fraction(down, q)) / (2 * h);
      EXPECT_NEAR(d[q * n + j], fd, 1e-8) << q << " " << j;
      sum += d[q * n + j];
    }
    EXPECT_NEAR(sum, 0.0, 1e-15) << j;
  }
  // No substitutional content: zero derivatives.
  const std::vector<i64> none = {0, 0, 0};
  mrxdfdn(n, m, none.data(), d.data(), x.data(), work.data());
  for (i64 i = 0; i < n * m; ++i) EXPECT_EQ(d[i], 0.0);
}

}  // namespace
}  // namespace vn::testing
