// After a COMPUTE_EQUILIBRIUM that failed, SHOW_VALUE shows no value as if
// it were a result: it reports that no equilibrium is calculated, until a
// calculation succeeds again. Two fixed phases with no tie-line between
// them fail, never ending as the same pure component. An oxide database
// whose grid once overflowed the grid-point count computes without ending
// the session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

const std::string kShared = VN_SHARED_TDB_DIR;

using FailedCalculation = ConsoleHost;

// The text of the run from the first occurrence of a marker on.
std::string after(const std::string& out, const std::string& marker) {
  const std::size_t at = out.find(marker);
  return at == std::string::npos ? std::string() : out.substr(at);
}

// Cu-Ni read and set at 1000 K without its composition: one condition
// short, so that the calculation fails.
std::string cu_ni_one_condition_short() {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared +
         "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
         "GOTO_MODULE ROVA3\nSET_CONDITION P=101325 N=1 T=1000\n";
}

TEST_F(FailedCalculation, ShowValueReportsThatNoEquilibriumIsCalculated) {
  const RunResult r = vn(cu_ni_one_condition_short() +
                         "COMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nSHOW_VALUE NP(*)\n"
                         "SET_CONDITION X(NI)=0.4\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The failure (one condition short), then the two values refused.
  const std::string failed = after(r.out, " *** ERROR  2003 IN QMJBSV: Degrees of freedom not zero");
  ASSERT_FALSE(failed.empty()) << r.out;
  const std::string before_success = failed.substr(0, failed.find("Using global minimization"));
  EXPECT_EQ(count_of(before_success, " *** ERROR  1692 IN QBQUIM: No equilibrium calculated"), 2u)
      << r.out;
  EXPECT_FALSE(has(before_success, "GM=")) << r.out;
  EXPECT_FALSE(has(before_success, "NP(")) << r.out;
  // A calculation that succeeds shows its values again: the one fcc
  // solution of Cu-Ni at x(Ni) = 0.4, 1000 K.
  const std::size_t at = failed.find(" GM=");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::strtod(failed.c_str() + at + 4, nullptr), -48606.574, 0.005) << r.out;
}

// LIST_EQUILIBRIUM after the failed calculation lists nothing as a result:
// no amounts, no activities, no potentials; after a calculation that
// succeeds it lists the equilibrium again.
TEST_F(FailedCalculation, ListEquilibriumReportsThatNoEquilibriumIsCalculated) {
  const RunResult r = vn(cu_ni_one_condition_short() +
                         "COMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN\n"
                         "SET_CONDITION X(NI)=0.4\nCOMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string failed = after(r.out, " *** ERROR  2003 IN QMJBSV: Degrees of freedom not zero");
  ASSERT_FALSE(failed.empty()) << r.out;
  const std::string before_success = failed.substr(0, failed.find("Using global minimization"));
  EXPECT_EQ(count_of(before_success, " *** ERROR  1692 IN QBQUIM: No equilibrium calculated"), 1u)
      << r.out;
  EXPECT_FALSE(has(before_success, "Number of moles of components")) << r.out;
  EXPECT_FALSE(has(before_success, "Activity")) << r.out;
  const std::string computed = after(failed, "Using global minimization");
  EXPECT_TRUE(has(computed, "Number of moles of components")) << r.out;
}

// An ideal lens: A melts at 1200 K and B at 1600 K, both with an entropy
// of fusion of 10 J/mol/K. Below 1600 K the tie-line has a closed form:
// the equal potentials of A and B give (1 - x_s)/(1 - x_l) =
// exp((12000 - 10 T)/RT) = a and x_s/x_l = exp((16000 - 10 T)/RT) = b, so
// x_l = (1 - a)/(b - a) and x_s = b x_l (x the fraction of B). Above 1600 K
// there is none: with both phases fixed the calculation fails, also when it
// starts from a tie-line found before (where it once ended with x(B) = 1 in
// both phases, their Gibbs energies 1000 J/mol apart, reported as a
// result).
TEST_F(FailedCalculation, FixedPhasesWithoutATieLineFail) {
  std::ofstream(dir_ / "lens.tdb") << " ELEMENT /-   ELECTRON_GAS   0.0 0.0 0.0 !\n"
                                      " ELEMENT VA   VACUUM         0.0 0.0 0.0 !\n"
                                      " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
                                      " ELEMENT B    FCC_A1        10.0 0.0 0.0 !\n"
                                      " TYPE_DEFINITION % SEQ * !\n"
                                      " PHASE LIQUID %  1  1.0 !\n"
                                      " CONSTITUENT LIQUID :A,B : !\n"
                                      " PHASE FCC_A1 %  1  1.0 !\n"
                                      " CONSTITUENT FCC_A1 :A,B : !\n"
                                      " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
                                      " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
                                      " PARAMETER G(LIQUID,A;0) 298.15 12000-10*T; 6000 N !\n"
                                      " PARAMETER G(LIQUID,B;0) 298.15 16000-10*T; 6000 N !\n";
  // The temperatures in the order computed; above 1600 K there is no
  // tie-line.
  const std::vector<double> temperatures = {1700, 1400, 1700, 1650, 1250, 1700, 1400};
  std::string session = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + (dir_ / "lens.tdb").string() +
                        "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\n"
                        "CHANGE_STATUS PHASE LIQUID FCC_A1=FIX 1\nSET_CONDITION P=101325\n";
  for (double t : temperatures) {
    session += "SET_CONDITION T=" + std::to_string(t) +
               "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE X(LIQUID,B) X(FCC_A1,B)\n";
  }
  const RunResult r = vn(session + "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "X(LIQUID,B)=1.")) << r.out;
  std::size_t at = r.out.find("GOTO_MODULE ROVA3");
  at = r.out.find("ZUVO:", at == std::string::npos ? 0 : at);
  for (double t : temperatures) {
    // The output of one COMPUTE_EQUILIBRIUM and its SHOW_VALUE.
    const std::size_t shown = r.out.find(t > 1600 ? "No equilibrium calculated" : " X(FCC_A1,B)=", at);
    ASSERT_NE(shown, std::string::npos) << "at " << t << " K\n" << r.out;
    const std::string part = r.out.substr(at, shown - at);
    if (t > 1600) {
      // Stuck at the edge, or never settling.
      EXPECT_TRUE(has(part, " *** ERROR  1614 IN QEQUIL: CONDITIONS CAN NOT BE FULLFILLED") ||
                  has(part, " *** ERROR  1611 IN QTHISS: TOO MANY ITERATIONS"))
          << part;
      EXPECT_FALSE(has(part, " X(LIQUID,B)=")) << part;
    } else {
      EXPECT_FALSE(has(part, "*** ERROR")) << part;
      const double rt = 8.31451 * t;
      const double a = std::exp((12000 - 10 * t) / rt);
      const double b = std::exp((16000 - 10 * t) / rt);
      const double liquid = (1 - a) / (b - a);
      const std::size_t l = part.find(" X(LIQUID,B)=");
      ASSERT_NE(l, std::string::npos) << part;
      EXPECT_NEAR(std::strtod(part.c_str() + l + 13, nullptr), liquid, 1e-6) << "at " << t << " K";
      EXPECT_NEAR(std::strtod(r.out.c_str() + shown + 13, nullptr), b * liquid, 1e-6) << "at " << t << " K";
    }
    at = shown + 1;
  }
}

// alfeo_pyc.tdb (ionic liquid, spinel, corundum) at 1500 K: the grid of
// its largest phases once overflowed the point count and ended the process.
// Now the calculation runs; it does not converge here, which is reported,
// SHOW_VALUE shows no value, and the session goes on.
TEST_F(FailedCalculation, OxideDatabaseComputesWithoutEndingTheSession) {
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared +
                         "/alfeo_pyc.tdb\nDEFINE_ELEMENTS AL FE O\nGET_DATA\n"
                         "GOTO_MODULE ROVA3\nSET_CONDITION P=101325 N=1 T=1500 X(FE)=0.142857 "
                         "X(AL)=0.285714\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\n"
                         "GOTO_MODULE SYS\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "runtime error")) << r.out;
  EXPECT_FALSE(has(r.out, "max_size")) << r.out;
  const std::string computed = after(r.out, "grid points in");
  ASSERT_FALSE(computed.empty()) << r.out;
  const std::size_t gm = computed.find(" GM=");
  if (gm != std::string::npos) {
    // An independent program's value for this state.
    EXPECT_NEAR(std::strtod(computed.c_str() + gm + 4, nullptr), -333304.3, 0.05) << r.out;
  } else {
    EXPECT_TRUE(has(computed, " *** ERROR ")) << r.out;
    EXPECT_TRUE(has(computed, " *** ERROR  1692 IN QBQUIM: No equilibrium calculated")) << r.out;
  }
  // The session went on to the next module.
  EXPECT_TRUE(has(computed, "SYS:")) << r.out;
}

}  // namespace
}  // namespace vn::testing
