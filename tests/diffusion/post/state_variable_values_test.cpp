// State variables at a grid point of the one-region run: the ideal binary
// ALPHA (A,B)1 with masses 10 and 20 at 1000 K, at the first point, where
// x(B) = 0.1. The caller's part (the constitution from the stored site
// fractions, T and P) is done by hand; the values are checked against
// closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/state_variable_values.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;
constexpr double kXB = 0.1;

class StateVariableValues : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    gspha("ALPHA", alpha_, rez());
    const std::array<double, 2> y = {1.0 - kXB, kXB};
    dgspyf(alpha_, 1, y.data(), rez());
    const double tp[2] = {kTemperature, 1e5};
    puttp(tp, rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // The value of the variable at grid point 1.
  double value(const std::string& text) {
    reserr();
    std::array<i64, stvdesc::kWords + 1> desc{};
    i64 pos = 1, code = 0;
    stvfnd(text, pos, code, desc.data(), rez(), p3());
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
    desc[stvdesc::kPoint] = 1;
    const auto before = desc;
    double v = 0.0;
    stvcal(lap_, lts_, code, desc.data(), v, rez(), iw(), p3());
    EXPECT_EQ(desc, before) << text << ": the caller's descriptor is left as it was";
    return v;
  }
  static double mixing_sum() { return kXB * std::log(kXB) + (1.0 - kXB) * std::log(1.0 - kXB); }

  i64 alpha_ = 0;
};

TEST_F(StateVariableValues, EnergiesFractionsAndConditionsAgreeWithClosedForms) {
  const double gm = kR * kTemperature * mixing_sum();
  const double mass_fraction = kXB * 20.0 / (kXB * 20.0 + (1.0 - kXB) * 10.0);  // 2/11
  const struct {
    const char* text;
    double expected;
    double tolerance;  // relative
  } cases[] = {
      {"GM", gm, 1e-8},
      {"GM(ALPHA)", gm, 1e-8},
      {"G(ALPHA)", gm, 1e-8},
      // Per mass: the formula unit weighs 0.9 * 10 + 0.1 * 20 = 11.
      {"GW(ALPHA)", gm / 11.0, 1e-8},
      {"GW", gm / 11.0, 1e-8},
      {"SM(ALPHA)", -kR * mixing_sum(), 1e-8},
      {"X(ALPHA,B)", kXB, 1e-12},
      {"X(B)", kXB, 1e-12},
      {"W(ALPHA,B)", mass_fraction, 1e-12},
      {"W(B)", mass_fraction, 1e-12},
      {"Y(ALPHA,B)", kXB, 1e-12},
      {"T", kTemperature, 1e-15},
      {"P", 1e5, 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double v = value(c.text);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(v, c.expected, c.tolerance * std::fabs(c.expected));
  }
}

TEST_F(StateVariableValues, ActivityWithAPhaseHasNoValue) {
  EXPECT_EQ(value("AC(ALPHA,B)"), kMissingReal);
}

TEST_F(StateVariableValues, CodeZeroIsAnError) {
  std::array<i64, stvdesc::kWords + 1> desc{};
  double v = 0.0;
  stvcal(lap_, lts_, 0, desc.data(), v, rez(), iw(), p3());
  EXPECT_EQ(v, kMissingReal);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "ERROR: INDEX NN = 0");
  reserr();
}

TEST_F(StateVariableValues, PendingErrorIsClearedOnEntry) {
  std::array<i64, stvdesc::kWords + 1> desc{};
  desc[stvdesc::kPhase] = kAllIndices;
  st2err(4321, "ELSEWHERE", "LEFT OVER");
  double v = 0.0;
  stvcal(lap_, lts_, 1, desc.data(), v, rez(), iw(), p3());
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(v, kTemperature);
}

}  // namespace
}  // namespace vn::testing
