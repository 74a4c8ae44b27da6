// A system built by hand in the REZ module of the console host and
// calculated in ROVA3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using RezInTheHost = ConsoleHost;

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
  const double gm = std::stod(run.out.substr(at + 3));
  const double r = 8.31451;
  const double t = 1500.0;
  const double x = 0.3;
  const double expected = (1 - x) * (-1000 - 10 * t) + x * (-2000 - 12 * t) +
                          r * t * (x * std::log(x) + (1 - x) * std::log(1 - x)) +
                          x * (1 - x) * -8000.0;
  EXPECT_NEAR(gm, expected, 1e-2);
}

}  // namespace
}  // namespace vn::testing
