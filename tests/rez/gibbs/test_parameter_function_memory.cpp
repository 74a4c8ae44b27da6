// The parameter values remembered while a grid's TpValueMemory is open:
// every change of what they depend on (T, P, the constitution, the function
// a parameter refers to, a new scope after a change) gives the value worked
// out by hand from the parameters, in the values-only and the full forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/data/tp_functions.hpp"
#include "rez/gibbs_fixture.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

class ParameterFunctionMemory : public GibbsTest {
 protected:
  // A regular solution FE-NI with a T-dependent L0 and a constant L1.
  i64 liquid(const std::string& l0) {
    const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
    param("G", "LIQ", {"FE"}, {}, {}, {"-1000-3*T"});
    param("G", "LIQ", {"NI"}, {}, {}, {"-2000"});
    param("L", "LIQ", {"FE"}, {1}, {"NI"}, {l0, "3000"});
    return rec;
  }
  // G/RT at T and fractions y1, y2 with L0 = a + b T.
  static double g_rt(double t, double y1, double y2, double a, double b) {
    const double l = a + b * t + 3000.0 * (y1 - y2);
    return (y1 * (-1000.0 - 3.0 * t) + y2 * -2000.0 + y1 * y2 * l) / (kR * t) +
           y1 * std::log(y1) + y2 * std::log(y2);
  }
  // d(G/RT)/dy1 with the fractions taken as independent.
  static double dg_dy1(double t, double y1, double y2, double a, double b) {
    const double l = a + b * t + 3000.0 * (y1 - y2);
    return (-1000.0 - 3.0 * t + y2 * l + y1 * y2 * 3000.0) / (kR * t) + std::log(y1) + 1.0;
  }
  double values_only_g(i64 rec) {
    i64 ics = 1;
    gzqall1(rec, ics, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
};

TEST_F(ParameterFunctionMemory, FollowsTemperatureConstitutionAndParameters) {
  const i64 rec = liquid("-8000+2*T");
  {
    const TpValueMemory grid;
    struct Step {
      double t;
      double y1;
    };
    // T changes back and forth, the constitution from point to point.
    for (const Step s : {Step{1000.0, 0.3}, Step{1000.0, 0.6}, Step{1200.0, 0.6},
                         Step{1000.0, 0.25}, Step{1200.0, 0.9}}) {
      SCOPED_TRACE(s.t);
      set_tp(s.t);
      fractions(rec, {s.y1, 1.0 - s.y1});
      EXPECT_NEAR(values_only_g(rec), g_rt(s.t, s.y1, 1.0 - s.y1, -8000.0, 2.0), 1e-12);
    }
    // The full form inside the same scope: the value and a derivative the
    // values-only form never formed.
    ASSERT_TRUE(calculate(rec));
    EXPECT_NEAR(gsq0(1, 1), g_rt(1200.0, 0.9, 0.1, -8000.0, 2.0), 1e-12);
    EXPECT_NEAR(gsq1(1, 1, 1), dg_dy1(1200.0, 0.9, 0.1, -8000.0, 2.0), 1e-11);
    // A parameter given another function while the scope is open.
    param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-5000+1*T"});
    EXPECT_NEAR(values_only_g(rec), g_rt(1200.0, 0.9, 0.1, -5000.0, 1.0), 1e-12);
  }
  // A new scope after the parameter changed again, at a T seen before; then
  // a change of P alone.
  param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-7000+0.001*P"});
  const TpValueMemory next_grid;
  set_tp(1000.0);
  fractions(rec, {0.3, 0.7});
  EXPECT_NEAR(values_only_g(rec), g_rt(1000.0, 0.3, 0.7, -6900.0, 0.0), 1e-12);
  set_tp(1000.0, 2.0e5);
  EXPECT_NEAR(values_only_g(rec), g_rt(1000.0, 0.3, 0.7, -6800.0, 0.0), 1e-12);
}

// Two phases calculated in turn inside one scope, as the grid of several
// phases or an equilibrium would: each calculation asks for another
// phase's parameters than the one before, and each must still get its own.
TEST_F(ParameterFunctionMemory, PhasesInTurnKeepTheirOwnValues) {
  const i64 liq = liquid("-8000+2*T");
  const i64 fcc = phase_rec("FCC", {1.0}, "FE NI");
  param("G", "FCC", {"FE"}, {}, {}, {"-500-4*T"});
  param("G", "FCC", {"NI"}, {}, {}, {"-2500+1*T"});
  param("L", "FCC", {"FE"}, {1}, {"NI"}, {"-6000", "1000-1*T"});
  // G/RT of the FCC phase, worked out from its parameters.
  const auto fcc_g_rt = [](double t, double y1) {
    const double y2 = 1.0 - y1;
    const double l = -6000.0 + (1000.0 - t) * (y1 - y2);
    return (y1 * (-500.0 - 4.0 * t) + y2 * (-2500.0 + t) + y1 * y2 * l) / (kR * t) +
           y1 * std::log(y1) + y2 * std::log(y2);
  };
  const TpValueMemory grid;
  struct Step {
    bool fcc;
    double t;
    double y1;
  };
  for (const Step s : {Step{false, 1000.0, 0.3}, Step{true, 1000.0, 0.3}, Step{true, 1000.0, 0.7},
                       Step{false, 1000.0, 0.8}, Step{true, 1300.0, 0.45},
                       Step{false, 1300.0, 0.45}, Step{false, 1300.0, 0.1}}) {
    SCOPED_TRACE(std::string(s.fcc ? "FCC " : "LIQ ") + std::to_string(s.t) + " " +
                 std::to_string(s.y1));
    set_tp(s.t);
    const i64 rec = s.fcc ? fcc : liq;
    fractions(rec, {s.y1, 1.0 - s.y1});
    const double want =
        s.fcc ? fcc_g_rt(s.t, s.y1) : g_rt(s.t, s.y1, 1.0 - s.y1, -8000.0, 2.0);
    EXPECT_NEAR(values_only_g(rec), want, 1e-12);
  }
}

// More phases in turn than the memory keeps lists for (64), so that phases take
// lists over from one another: every value still follows its own phase's
// parameters, in the values-only and the full form.
TEST_F(ParameterFunctionMemory, MorePhasesThanListsInTurn) {
  constexpr int kPhases = 70;
  std::vector<i64> recs;
  for (int i = 1; i <= kPhases; ++i) {
    const std::string name = concat({"P", std::to_string(i)});
    recs.push_back(phase_rec(name, {1.0}, "FE NI"));
    param("G", name, {"FE"}, {}, {}, {concat({"-", std::to_string(100 * i), "-1*T"})});
    param("G", name, {"NI"}, {}, {}, {concat({"-", std::to_string(50 * i)})});
    param("L", name, {"FE"}, {1}, {"NI"}, {concat({"-", std::to_string(1000 * i), "+1*T"})});
  }
  const auto want = [](int i, double t, double y1) {
    const double y2 = 1.0 - y1;
    const double l = -1000.0 * i + t;
    return (y1 * (-100.0 * i - t) + y2 * (-50.0 * i) + y1 * y2 * l) / (kR * t) + y1 * std::log(y1) +
           y2 * std::log(y2);
  };
  const TpValueMemory grid;
  for (const double t : {900.0, 900.0, 1100.0}) {
    set_tp(t);
    for (int i = 1; i <= kPhases; ++i) {
      SCOPED_TRACE(concat({std::to_string(i), " at ", std::to_string(t)}));
      const i64 rec = recs[static_cast<std::size_t>(i - 1)];
      const double y1 = 0.01 + 0.0125 * i;
      fractions(rec, {y1, 1.0 - y1});
      EXPECT_NEAR(values_only_g(rec), want(i, t, y1), 1e-12);
      ASSERT_TRUE(calculate(rec));
      EXPECT_NEAR(gsq0(1, 1), want(i, t, y1), 1e-12);
    }
  }
}

}  // namespace
}  // namespace vn::testing
