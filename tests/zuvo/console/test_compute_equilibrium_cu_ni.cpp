// COMPUTE_EQUILIBRIUM on handed-in lines over Cu-Ni of the public
// database, through the global minimiser and without it: results that meet
// their conditions (also traces below the smallest site fraction), that
// follow every change of the temperature, and that `why` finds nothing to
// explain in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

class CuNiCompute : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_global_ = roptim2.mode;
    roptim2.mode = 0;
    load(std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb", "CU NI");
    rova3_console_state().kgsama = -1;
    run("");  // the console's start-up for the new system
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    roptim2.mode = saved_global_;
    DriverTest::TearDown();
  }
  // One handed-in command line; the error code it leaves.
  i64 run(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    return code();
  }
  // The output of why on the current equilibrium.
  std::string why_text() {
    UnitCapture out(output_unit());
    why(z, w);
    EXPECT_EQ(code(), 0) << message();
    return out.text();
  }

  std::vector<i64> store_ = std::vector<i64>(1000, 0);
  i64 saved_global_ = 0;
};

// A trace of Ni far below the smallest site fraction (1E-12) is met as
// prescribed, through the global minimiser and without it. In so dilute a
// solution Henry's law holds: between two traces the chemical potential of
// Ni changes by RT ln of their ratio.
TEST_F(CuNiCompute, TraceBelowTheSmallestFractionIsMet) {
  const double rt = R * 1000.0;
  for (const char* command : {"COMPUTE_EQUILIBRIUM", "COMPUTE_EQUILIBRIUM -"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=1E-13"), 0) << message();
    ASSERT_EQ(run(command), 0) << message();
    EXPECT_NEAR(value("X(NI)") / 1e-13, 1.0, 1e-5);
    const double mu13 = value("MU(NI)");
    ASSERT_EQ(run("SET_CONDITION X(NI)=1E-20"), 0) << message();
    ASSERT_EQ(run(command), 0) << message();
    EXPECT_NEAR(value("X(NI)") / 1e-20, 1.0, 1e-5);
    EXPECT_NEAR(value("X(FCC_A1,NI)") / 1e-20, 1.0, 1e-5);
    EXPECT_NEAR(value("MU(NI)") - mu13, rt * std::log(1e-7), 1e-3);
    EXPECT_EQ(status("FCC_A1"), 1);
    // The limit followed the condition for these calculations only.
    EXPECT_EQ(loadr(r3h::kSmallestFraction, z), 1e-12);
    EXPECT_EQ(why_text(), "");
  }
}

// A trace that cannot be reached (below the lowest smallest site fraction
// of 1E-30) ends the command with the error of conditions that cannot be
// met, naming the condition, instead of a result held at the limit.
TEST_F(CuNiCompute, TraceThatCannotBeReachedIsAnError) {
  for (const char* command : {"COMPUTE_EQUILIBRIUM", "COMPUTE_EQUILIBRIUM -"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=1E-40"), 0) << message();
    EXPECT_EQ(run(command), 1614);
    EXPECT_EQ(message(), "CONDITIONS CAN NOT BE FULLFILLED: X(NI)=1E-40");
    reserr();
  }
}

// A change of T far below what puttp counts (a relative 1E-9) reaches the
// calculation: the finite difference of G over it is -S.
TEST_F(CuNiCompute, SmallChangeOfTemperatureIsCalculated) {
  const double dt = 2e-7;
  for (const char* command : {"COMPUTE_EQUILIBRIUM", "COMPUTE_EQUILIBRIUM -"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5"), 0) << message();
    ASSERT_EQ(run(command), 0) << message();
    const double g0 = value("GM");
    const double s0 = value("SM");
    EXPECT_NEAR(g0, -48456.865, 0.05);
    ASSERT_EQ(run("SET_CONDITION T=1000.0000002"), 0) << message();
    ASSERT_EQ(run(command), 0) << message();
    EXPECT_EQ(value("T"), 1000.0000002);
    const double g1 = value("GM");
    EXPECT_NEAR(-(g1 - g0) / dt, s0, 1e-3 * std::fabs(s0));
  }
}

// After a success through the global minimiser, why has nothing to say,
// also once derivatives were asked for: they re-solve the equilibrium in
// the records that why reads (in one phase and in two, where the site
// fractions move with T).
TEST_F(CuNiCompute, WhyIsSilentAfterAGlobalSuccess) {
  for (const char* t : {"T=1000", "T=1500"}) {
    SCOPED_TRACE(t);
    ASSERT_EQ(run(std::string("SET_CONDITION P=101325 N=2 X(NI)=0.3 ") + t), 0) << message();
    // As at the console's prompt: composition sets keep their numbers.
    setb(14, z.at(r3h::kOptions));
    probe().on = true;
    ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
    ASSERT_FALSE(probe().global_modes.empty());
    EXPECT_EQ(probe().global_modes.front(), 0);
    probe().on = false;
    EXPECT_NEAR(value("N"), 2.0, 1e-9);
    EXPECT_EQ(why_text(), "");
    for (const char* derivative : {"SHOW_VALUE HM.T", "SHOW_VALUE X(FCC_A1,NI).T NP(FCC_A1).T"}) {
      ASSERT_EQ(run(derivative), 0) << message();
      EXPECT_EQ(why_text(), "") << derivative;
    }
  }
  EXPECT_GT(value("NP(LIQUID)"), 0.1);  // the second point lies in the two-phase field
  EXPECT_GT(value("NP(FCC_A1)"), 0.1);
}

// Symbols over a computed equilibrium: a function of the Gibbs energies of
// two phases and a variable written by EVALUATE_FUNCTIONS, and a function
// of a derivative that matches a finite difference of HM.
TEST_F(CuNiCompute, SymbolsOfAComputedEquilibrium) {
  ASSERT_EQ(run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5"), 0) << message();
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  ASSERT_EQ(run("ENTER_SYMBOL FUNCTION GD=GM(LIQUID)-GM(FCC_A1);"), 0) << message();
  ASSERT_EQ(run("ENTER_SYMBOL VARIABLE V1=T*2;"), 0) << message();
  ASSERT_EQ(run("ENTER_SYMBOL FUNCTION CP=HM.T;"), 0) << message();
  const double gd = value("GM(LIQUID)") - value("GM(FCC_A1)");
  std::string written;
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(run("EVALUATE_FUNCTIONS GD V1 CP"), 0) << message();
    written = out.text();
  }
  EXPECT_TRUE(has(written, " V1=2000\n")) << written;
  EXPECT_TRUE(has(written, " GD=")) << written;
  double symbol = 0.0;
  qgvalf("GD", symbol, z, w);
  EXPECT_NEAR(symbol, gd, 1e-9 * std::fabs(gd));
  double cp = 0.0;
  qgvalf("CP", cp, z, w);
  ASSERT_EQ(code(), 0) << message();

  ASSERT_EQ(run("SET_CONDITION T=1000.01"), 0) << message();
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  const double above = value("HM");
  ASSERT_EQ(run("SET_CONDITION T=999.99"), 0) << message();
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  const double below = value("HM");
  const double difference = (above - below) / 0.02;
  EXPECT_NEAR(cp, difference, 1e-3 * std::fabs(difference));
}

}  // namespace
}  // namespace vn::testing
