// After a COMPUTE_EQUILIBRIUM that failed, SHOW_VALUE shows no value as if
// it were a result: it reports that no equilibrium is calculated, until a
// calculation succeeds again. An oxide database whose grid once overflowed
// the grid-point count computes without ending the session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST_F(FailedCalculation, ShowValueReportsThatNoEquilibriumIsCalculated) {
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared +
                         "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
                         "GOTO_MODULE ROVA3\nSET_CONDITION P=101325 N=1 T=1000\n"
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
