// A system built by hand in the REZ module of the console host and
// calculated in ROVA3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using RezInTheHost = ConsoleHost;

// Compares GM with the closed form of a binary solution. At 1500 K and X(NI) = 0.3 the end members
// give -11200 - 6000, ideal mixing about -7618.6 and the interaction 0.21 * -8000 = -1680,
// together about -26498.6.
TEST_F(RezInTheHost, HandBuiltLiquidGivesTheMolarGibbsEnergy) {
  const RunResult run = vn(
      "GOTO_MODULE REZ\n"
      "ENTER_ELEMENT CU NI\n"
      "ENTER_PHASE LIQUID L 1 CU NI ; N N\n"
      "ENTER_PARAMETER G(LIQUID,CU;0) 298.15 -1000-10*T; 6000 N\n"
      "ENTER_PARAMETER G(LIQUID,NI;0) 298.15 -2000-12*T; 6000 N\n"
      "ENTER_PARAMETER L(LIQUID,CU,NI;0) 298.15 -8000; 6000 N\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1500 P=1E5 N=1 X(NI)=0.3\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE GM\n"
      "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::size_t at = run.out.find("GM=");
  ASSERT_NE(at, std::string::npos) << run.out;
  // Skips the three characters of "GM="; stod stops at the first character that is not part of the
  // number.
  const double gm = std::stod(run.out.substr(at + 3));
  // Has to match the program's constant: with 8.31446 the ideal term would shift by about 0.05,
  // more than the tolerance of 0.01.
  const double r = 8.31451;
  const double t = 1500.0;
  const double x = 0.3;
  const double expected = (1 - x) * (-1000 - 10 * t) + x * (-2000 - 12 * t) +
                          r * t * (x * std::log(x) + (1 - x) * std::log(1 - x)) +
                          x * (1 - x) * -8000.0;
  EXPECT_NEAR(gm, expected, 1e-2);
}

// A missing value gives 0.0, which fails the comparison in the caller instead of making stod
// throw.
double value_after(const std::string& out, std::size_t from) {
  const std::size_t at = out.find("GM=", from);
  return at == std::string::npos ? 0.0 : std::stod(out.substr(at + 3));
}

TEST_F(RezInTheHost, KohlerExtrapolationChangesTheTernaryLiquid) {
  // Run twice in one session, so the amendment between the runs is the only difference in the
  // model.
  const std::string calculate =
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=2000 P=1E5 N=1 X(CR)=0.2 X(FE)=0.3\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE GM\n";
  // Only first-degree parameters are entered: a term of degree 0 has no x_i - x_j and would be the
  // same under both extrapolations. Without G parameters the end members add nothing.
  const RunResult run = vn(
      "GOTO_MODULE REZ\n"
      "ENTER_ELEMENT AL CR FE\n"
      "ENTER_PHASE LIQUID L 1 AL CR FE ; N N\n"
      "ENTER_PARAMETER L(LIQUID,AL,CR;1) 298.15 -9000; 6000 N\n"
      "ENTER_PARAMETER L(LIQUID,AL,FE;1) 298.15 5000; 6000 N\n"
      "ENTER_PARAMETER L(LIQUID,CR,FE;1) 298.15 -3000; 6000 N\n" +
      calculate +
      "GOTO_MODULE REZ\n"
      "AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL AL CR FE\n" +
      calculate + "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::size_t first = run.out.find("GM=");
  ASSERT_NE(first, std::string::npos) << run.out;
  const double muggianu = value_after(run.out, first);
  // Starting past the first "GM=" makes the search find the second calculation.
  const double kohler = value_after(run.out, first + 3);
  const double r = 8.31451;
  const double t = 2000.0;
  // The balance to one: 1 - 0.2 - 0.3.
  const double al = 0.5;
  const double cr = 0.2;
  const double fe = 0.3;
  const double ideal = r * t * (al * std::log(al) + cr * std::log(cr) + fe * std::log(fe));
  // First-degree Redlich-Kister terms: x_i x_j L1 (x_i - x_j), after Kohler
  // with x_i - x_j divided by x_i + x_j.
  const double expected_muggianu = ideal + al * cr * -9000.0 * (al - cr) +
                                   al * fe * 5000.0 * (al - fe) + cr * fe * -3000.0 * (cr - fe);
  // The excess changes from -270 + 150 + 18 = -102 to about -385.7 + 187.5 + 36 = -162.2, far more
  // than the tolerance, so an amendment without effect cannot pass.
  const double expected_kohler = ideal + al * cr * -9000.0 * (al - cr) / (al + cr) +
                                 al * fe * 5000.0 * (al - fe) / (al + fe) +
                                 cr * fe * -3000.0 * (cr - fe) / (cr + fe);
  EXPECT_NEAR(muggianu, expected_muggianu, 1e-2);
  EXPECT_NEAR(kohler, expected_kohler, 1e-2);
}

}  // namespace
}  // namespace vn::testing
