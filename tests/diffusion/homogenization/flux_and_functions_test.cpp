// The face flux formula and the homogenization functions against values
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

struct Side {
  std::vector<double> mu, m, u;
};

// Fluxes of two elements with a = b = 1 at T = 1000 K, no thermal terms.
std::vector<double> flux(const Side& one, const Side& two, std::vector<i64> immobile = {0, 0},
                         i64 correction = 0, i64 ideal = 0, std::vector<i64> subst = {1, 1},
                         i64 keep_frame = 0) {
  const i64 n = static_cast<i64>(one.mu.size());
  std::vector<double> j(n), zeros(n, 0.0), phase(8, 0.0);
  mrxnfluxes2(n, 1, ideal, correction, immobile.data(), 0, keep_frame, 0, subst.data(), 1.0, 1.0,
              1000.0, 0.01, 0.0, one.mu.data(), one.m.data(), one.u.data(), two.mu.data(),
              two.m.data(), two.u.data(), j.data(), 0, 1000.0, 1000.0, zeros.data(), zeros.data(),
              zeros.data(), zeros.data(), phase.data(), phase.data());
  return j;
}

TEST(FaceFlux, EqualPotentialsGiveNoFluxAndAHigherFirstSideANegativeOne) {
  const Side s{{-1000.0, -2000.0}, {1e-18, 2e-18}, {0.5, 0.5}};
  EXPECT_EQ(flux(s, s), (std::vector<double>{0.0, 0.0}));
  // Element 2 interstitial: no frame term from it, J2 = -2RT sinh(ΔMU/2RT).
  Side upper = s;
  upper.mu[1] += 500.0;
  const auto j = flux(upper, s, {0, 0}, 0, 0, {1, 0});
  const double rt2 = 16.62902 * 1000.0;
  EXPECT_LT(j[1], 0.0);
  EXPECT_NEAR(j[1], -rt2 * 2e-18 * std::sinh(500.0 / rt2), 1e-30);
  EXPECT_EQ(j[0], 0.0);
}

TEST(FaceFlux, IdealTermSkipsAZeroFractionAndImmobileElementsEndAtZero) {
  Side one{{0.0, 0.0}, {1.0, 1.0}, {0.0, 0.6}};
  Side two{{0.0, 0.0}, {1.0, 1.0}, {0.3, 0.4}};
  // Element 1 has u = 0 on one side: no ideal term (no division by 0);
  // element 2 gets -R T eps (0.6 - 0.4)/sqrt(0.24); keep the frame.
  auto j = flux(one, two, {0, 0}, 0, 1, {1, 1}, 1);
  EXPECT_EQ(j[0], 0.0);
  EXPECT_NEAR(j[1], -8.31451 * 1000.0 * 0.01 * 0.2 / std::sqrt(0.24), 1e-12);
  // Under G != 0 an immobile element ends at 0 although its ideal term
  // applied before the frame step.
  one.u = {0.2, 0.6};
  j = flux(one, two, {1, 0}, 1, 1);
  EXPECT_EQ(j[0], 0.0);
  EXPECT_TRUE(std::isfinite(j[1]));
}

TEST(FaceFlux, PotentialCorrection) {
  const std::vector<double> u1 = {0.5, 0.5}, u2 = {0.5, 0.5}, mu1 = {0.0, 10.0}, mu2 = {0.0, 30.0};
  double c = -1.0;
  // All immobile: 0.
  mrxmurcorr(2, std::vector<i64>{1, 1}.data(), u1.data(), u2.data(), mu1.data(), mu2.data(), c);
  EXPECT_EQ(c, 0.0);
  // Element 2 immobile: w = 0.5, num = 0.5·20, den = 0.5: c = -20.
  mrxmurcorr(2, std::vector<i64>{0, 1}.data(), u1.data(), u2.data(), mu1.data(), mu2.data(), c);
  EXPECT_DOUBLE_EQ(c, -20.0);
  // The immobile element carries every fraction: den = 0 gives 0.
  const std::vector<double> only = {0.0, 1.0};
  mrxmurcorr(2, std::vector<i64>{0, 1}.data(), only.data(), only.data(), mu1.data(), mu2.data(), c);
  EXPECT_EQ(c, 0.0);
}

constexpr i64 kOut = 3463;

class HomogenizationFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
  }
  // One element, phases with weights w and values v.
  double eval(i64 f, std::vector<double> w, std::vector<double> v, i64& error,
              std::vector<i64> in = {}, i64 parameter = 1) {
    if (in.empty()) in.assign(w.size(), 1);
    double r = -99.0;
    mrxeffmob(f, parameter, in.data(), static_cast<i64>(w.size()), 1, error, w.data(), v.data(),
              &r);
    return r;
  }
  std::string out() { return capture_->text(); }

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(HomogenizationFunctions, WienerBoundsAndTheFunctionsThatEqualThem) {
  i64 e = -1;
  EXPECT_DOUBLE_EQ(eval(5, {0.5, 0.5}, {1, 4}, e), 2.5);
  EXPECT_EQ(e, 0);
  EXPECT_DOUBLE_EQ(eval(6, {0.5, 0.5}, {1, 4}, e), 1.6);
  EXPECT_DOUBLE_EQ(eval(17, {0.3, 0.7}, {2, 5}, e), eval(5, {0.3, 0.7}, {2, 5}, e));
  const double f3 = eval(3, {0.3, 0.7}, {2, 5}, e, {1, 1}, 2);
  EXPECT_EQ(eval(11, {0.3, 0.7}, {2, 5}, e, {0, 1}, 2), f3);
  EXPECT_EQ(eval(11, {0.3, 0.7}, {2, 5}, e, {1, 0}, 2), f3);
  // HS with r = 2: a = 1/15, A = 0.3/(1/(2-5) + 1/15) = -1.125,
  // V* = 5 - 1.125/(1 + 0.075).
  EXPECT_NEAR(f3, 5.0 - 1.125 / 1.075, 1e-12);
}

TEST_F(HomogenizationFunctions, ReferencePhaseChoices) {
  i64 e = -1;
  // One phase with all weight: every HS function returns its value, also
  // when a weight-0 phase (function 1: the smaller value) is the reference.
  EXPECT_NEAR(eval(1, {1.0, 0.0}, {3.0, 2.0}, e), 3.0, 1e-12);
  EXPECT_NEAR(eval(2, {0.0, 1.0}, {3.0, 2.0}, e), 2.0, 1e-12);
  EXPECT_NEAR(eval(4, {0.0, 1.0}, {3.0, 2.0}, e), 2.0, 1e-12);
  // Ties keep the earlier phase: function 4 with equal weights takes phase
  // 1 as reference (r = 1 gives V* = 1 + A/(1 - A/3) with A = 0.5/(1/3 +
  // 1/3) = 0.75, r = 2 another value).
  EXPECT_NEAR(eval(4, {0.5, 0.5}, {1.0, 4.0}, e), 1.0 + 0.75 / 0.75, 1e-12);
  // Function 15: all values at or below 1e-30 give 1.
  EXPECT_EQ(eval(15, {0.5, 0.5}, {1e-30, 0.0}, e), 1.0);
  // 9, 10, 12 with no included weighted phase: 0, no error.
  for (i64 f : {9, 10, 12}) {
    EXPECT_EQ(eval(f, {0.0, 1.0}, {2.0, 3.0}, e, {1, 0}), 0.0) << f;
    EXPECT_EQ(e, 0) << f;
  }
  // 16 and numbers outside 1..17 leave the result.
  for (i64 f : {16, 0, 18}) {
    EXPECT_EQ(eval(f, {1.0}, {2.0}, e), -99.0) << f;
    EXPECT_EQ(e, 0);
  }
}

TEST_F(HomogenizationFunctions, FailuresAndTheirMessages) {
  i64 e = 0;
  eval(1, {0.5, 0.5}, {0.0, 1.0}, e);
  EXPECT_EQ(e, 1);
  eval(6, {0.5, 0.0}, {1.0, 0.0}, e);
  EXPECT_EQ(e, 1);
  eval(14, {0.5, 0.5}, {1.0, 0.0}, e);
  EXPECT_EQ(e, 1);
  const auto lines = lines_of(out());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " DIFFUSION NONE PHASE PRESENT. CHOOSE ANOTHER HOMOGENIZATION FUNCTION");
  EXPECT_EQ(lines[1], " DIVISION BY ZERO");
  EXPECT_EQ(lines[2], " CHOOSE ANOTHER HOMOGENIZATION FUNCTION");
  EXPECT_EQ(lines[3], " DIVSION BY ZERO.");  // the trailing blank is not written
  EXPECT_EQ(lines[4], " CHOOSE ANOTHER HOMOGENIZATION FUNCTION");
  // The guarded cases: a zero reference for 4 and 12, an empty sum for 6
  // and 14, flag the error instead of a non-finite result.
  EXPECT_EQ(eval(4, {1.0, 0.0}, {0.0, 2.0}, e), -99.0);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(eval(12, {1.0, 0.0}, {0.0, 2.0}, e), -99.0);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(eval(14, {1.0, 0.0}, {2.0, 2.0}, e, {0, 0}), -99.0);
  EXPECT_EQ(e, 1);
  double r = -99.0;
  mrxeffmob(6, 0, nullptr, 0, 1, e, nullptr, nullptr, &r);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(r, -99.0);
}

}  // namespace
}  // namespace vn::testing
