// STEP_WITH_OPTIONS PARAEQUILIBRIUM at the `vn` prompt on Fe-Ni-C: one line
// per point in both directions from the start point, the store file, the
// conditions afterwards, and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/fe_ni_c_fixture.hpp"

namespace vn::testing {
namespace {

class ParaequilibriumHost : public ConsoleHost {
 protected:
  std::string start() {
    const std::filesystem::path tdb = dir_ / "fenic.tdb";
    std::ofstream(tdb) << kFeNiCTdb;
    return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb.string() +
           "\nDEFINE_ELEMENTS FE NI C VA\nGET_DATA\nGOTO_MODULE ROVA3\n"
           "SET_CONDITION T=1000 P=101325 N=1 X(C)=0.01 X(NI)=0.02\nCOMPUTE_EQUILIBRIUM\n";
  }
};

// The point lines: axis value, two phase fractions, the carbon u-fraction
// in each phase and LNAC(C).
std::vector<std::string> point_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.size() == 15 + 18 + 45 && line.find('E') == 11) lines.push_back(line);
  }
  return lines;
}

// Down from 1000 K to 950 K, then up again from the start point: the
// upward direction starts with the same point as the downward one (the
// conditions of the start equilibrium are the same again), and afterwards
// the amount conditions are those from before the command.
TEST_F(ParaequilibriumHost, StepsBothWaysFromTheStartPoint) {
  const RunResult run = vn(start() +
                           "SET_AXIS_VARIABLE 1 T 950 1050 25\n"
                           "STEP_WITH_OPTIONS PARAEQUILIBRIUM FCC_A1 BCC_A2 C NONE\n"
                           "LIST_CONDITIONS\nLIST_STATUS COMPONENT\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, " Output during stepping is:\n"
                       " axis value, phase amounts, u-fractions of interstitial(s) in phase 1 and 2,\n"
                       " and LNACR value(s) of interstitial(s)\n"))
      << out;
  EXPECT_TRUE(has(out, " *** Buffer savend on file ")) << out;
  const std::vector<std::string> lines = point_lines(out);
  ASSERT_EQ(lines.size(), 6u) << out;
  EXPECT_EQ(lines[0].substr(0, 15), "   1.000000E+03");
  EXPECT_EQ(lines[3], lines[0]);
  EXPECT_EQ(lines[2].substr(0, 15), "   9.500000E+02");
  EXPECT_EQ(lines[5].substr(0, 15), "   1.050000E+03");
  EXPECT_TRUE(has(out, "X(C)=1E-2, X(NI)=2E-2\n")) << out;
  EXPECT_FALSE(has(out, "SPECIAL")) << out;
}

TEST_F(ParaequilibriumHost, Refusals) {
  struct Case {
    const char* axes;
    const char* error;
  };
  const Case cases[] = {
      {"SET_AXIS_VARIABLE 1 X(C) 0.005 0.02 0.005\n",
       "Axis variable must not be fraction of fast diffusing component"},
      {"SET_AXIS_VARIABLE 1 T 950 1050 25\nSET_AXIS_VARIABLE 2 X(NI) 0.01 0.03 0.01\n",
       "One axis must be defined"},
      {"SET_AXIS_VARIABLE 1 T 1100 1200 25\n", "Initial equilibrium outside limits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const RunResult run = vn(start() + c.axes +
                             "STEP_WITH_OPTIONS PARAEQUILIBRIUM FCC_A1 BCC_A2 C NONE\n"
                             "LIST_CONDITIONS\nEXIT\n");
    EXPECT_TRUE(has(run.out, c.error)) << run.out;
    EXPECT_FALSE(has(run.out, "Buffer savend")) << run.out;
    EXPECT_TRUE(has(run.out, "X(C)=1E-2")) << run.out;
  }
}

}  // namespace
}  // namespace vn::testing
