// An ionic two-sublattice liquid computed through the global minimiser at
// the `vn` prompt: its grid points' amounts per formula unit come with the
// two site numbers of the liquid, and the equilibrium is the one the
// composition fixes, computed here from the file's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

double value_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}

using IonicLiquidGrid = ConsoleHost;

TEST_F(IonicLiquidGrid, EquilibriumOfTheOnlyPhaseIsTheOneTheCompositionFixes) {
  const std::string tdb = std::string(VN_TEST_DATA_DIR) + "/ionic_oxide_liquid.tdb";
  const RunResult run = vn("GOTO_MODULE TDB\n"
                           "SWITCH_DATABASE USER " + tdb + "\n"
                           "DEFINE_ELEMENTS CA NA O /- VA\n"
                           "GET_DATA\n"
                           "GOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=1500 P=1E5 N=1 X(CA)=0.3 X(NA)=0.3\n"
                           "COMPUTE_EQUILIBRIUM\n"
                           "SHOW_VALUE GM\n"
                           "SHOW_VALUE Y(IONIC_LIQ,O-2#2)\n"
                           "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("AddressSanitizer"), std::string::npos) << run.out;
  // Equal amounts of CA and NA: y(CA+2) = y(NA+1) = 1/2, Q = 3/2. With
  // P = 2 y(O-2) + Q y(VA) and X(O) = Q y(O-2)/(P + Q y(O-2)) = 0.4:
  // y(O-2) = 6/7.
  const double t = 1500.0, rt = 8.31451 * t;
  const double yca = 0.5, yna = 0.5, yo = 6.0 / 7.0, yva = 1.0 / 7.0;
  const double q = 2.0 * yca + yna, p = 2.0 * yo + q * yva;
  const double g = yca * yo * (-60000 + 10 * t) + yna * yo * -40000 +
                   q * yva * (yca * 5000 + yna * 2000) + yca * yna * yo * -8000 +
                   rt * (p * (yca * std::log(yca) + yna * std::log(yna)) +
                         q * (yo * std::log(yo) + yva * std::log(yva)));
  const double atoms = p + q * yo;
  EXPECT_NEAR(value_after(run.out, " GM="), g / atoms, 1e-3) << run.out;
  EXPECT_NEAR(value_after(run.out, "Y(IONIC_LIQ,O-2#2)="), yo, 1e-6) << run.out;
}

}  // namespace
}  // namespace vn::testing
