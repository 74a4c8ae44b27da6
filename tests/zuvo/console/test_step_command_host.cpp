// STEP_WITH_OPTIONS as the user of `vn` meets it on Cu-Ni of the public
// database: the start point made from the current equilibrium, the two
// exact phase boundaries, the store file, and the errors that end the
// command before any stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using StepHost = ConsoleHost;

const std::string kCuNiStart = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                               VN_SHARED_TDB_DIR +
                               "/cuni_nims.tdb\n"
                               "DEFINE_ELEMENTS CU NI\n"
                               "GET_DATA\n"
                               "GOTO_MODULE ROVA3\n"
                               "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n";

// The number that follows `key`, for each place `key` occurs.
std::vector<double> numbers_after(const std::string& out, const std::string& key) {
  std::vector<double> values;
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    values.push_back(std::strtod(out.c_str() + at + key.size(), nullptr));
  }
  return values;
}

// The line after the first " Phase Region from " whose value lies within
// 0.01 of `t`; empty when there is none.
std::string line_after_region(const std::string& out, double t) {
  const std::string key = " Phase Region from ";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    if (std::abs(std::strtod(out.c_str() + at + key.size(), nullptr) - t) > 0.01) continue;
    const std::size_t next = out.find('\n', at);
    if (next == std::string::npos) return {};
    return out.substr(next + 1, out.find('\n', next + 1) - next - 1);
  }
  return {};
}

// Cu-Ni at x(NI) = 0.5 stepped in T from 1000 to 1800 without a stored
// initial equilibrium: the start point is made at 1700 K, FCC_A1 appears
// at the liquidus 1584.987 K (where LIQUID is the phase region's phase),
// LIQUID leaves at the solidus 1534.813 K (from there FCC_A1 alone), and
// the results go to the store file. The boundaries are those that a
// separate program finds for this database.
TEST_F(StepHost, NormalStepFindsTheTwoBoundariesOfCuNi) {
  const RunResult run =
      vn(kCuNiStart + "SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS NORMAL\n"
                      "SHOW_VALUE T\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  const auto start = numbers_after(out, " Step will start from axis value ");
  ASSERT_EQ(start.size(), 1u) << out;
  EXPECT_NEAR(start[0], 1700.0, 1e-6);
  EXPECT_EQ(line_after_region(out, 1584.987).substr(0, 11), "     LIQUID") << out;
  EXPECT_EQ(line_after_region(out, 1534.813).substr(0, 11), "     FCC_A1") << out;
  // The ends of the two lines at the axis limits, with six decimals.
  EXPECT_TRUE(has(out, " Terminating at     1800.000000\n")) << out;
  EXPECT_TRUE(has(out, " Terminating at     1000.000000\n")) << out;
  const auto counts = numbers_after(out, " Calculated ");
  ASSERT_FALSE(counts.empty()) << out;
  for (double n : counts) EXPECT_GT(n, 0.0);
  const auto saved = out.find("*** Buffer saved on file: ");
  ASSERT_NE(saved, std::string::npos) << out;
  const std::size_t name_at = saved + std::string("*** Buffer saved on file: ").size();
  const std::string name = out.substr(name_at, out.find('\n', name_at) - name_at);
  EXPECT_FALSE(name.empty());
  // The default store file lay in the process's private folder, which
  // went with it when the session ended.
  EXPECT_EQ(name.rfind("/tmp/vn-", 0), 0U) << name;
  EXPECT_FALSE(std::filesystem::exists(name)) << name;
  // The temperature condition is back at its value from before the step.
  EXPECT_TRUE(has(out, " T=1700\n")) << out;
}

// A STEP right after COMPUTE_EQUILIBRIUM starts from the state just
// computed: no complaint that there is no initial equilibrium, and the same
// boundaries as above.
TEST_F(StepHost, StepAfterComputeEquilibriumStartsFromItWithoutComplaint) {
  const RunResult run = vn(kCuNiStart +
                           "COMPUTE_EQUILIBRIUM\nSET_AXIS_VARIABLE 1 T 1000 1800 10\n"
                           "STEP_WITH_OPTIONS NORMAL\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "No initial equilibrium, using default")) << out;
  EXPECT_FALSE(has(out, "1673")) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_EQ(line_after_region(out, 1584.987).substr(0, 11), "     LIQUID") << out;
  EXPECT_EQ(line_after_region(out, 1534.813).substr(0, 11), "     FCC_A1") << out;
  EXPECT_TRUE(has(out, "*** Buffer saved on file: ")) << out;
}

// A STEP along T loads its start point and the stored points, whose
// amounts and fractions carry round-off: the conditions that are not the
// axis keep the values the user typed (N=1, not N=1.) in LIST_CONDITIONS.
TEST_F(StepHost, NormalStepLeavesTheOtherConditionsAsTyped) {
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                           "/pbsn.tdb\n"
                           "DEFINE_ELEMENTS PB SN\n"
                           "GET_DATA\n"
                           "GOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
                           "LIST_CONDITIONS\n"
                           "SET_AXIS_VARIABLE 1 T 300 650 5\n"
                           "STEP_WITH_OPTIONS NORMAL\n"
                           "LIST_CONDITIONS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::string typed = " T=500, P=101325, N=1, X(SN)=0.3\n";
  const std::size_t before = out.find(typed);
  ASSERT_NE(before, std::string::npos) << out;
  const std::size_t saved = out.find("*** Buffer saved on file: ", before);
  ASSERT_NE(saved, std::string::npos) << out;
  const std::string after = out.substr(saved);
  EXPECT_TRUE(has(after, typed)) << after;
  EXPECT_FALSE(has(after, "N=1., ")) << after;
}

// MIXED_SCHEIL as the first STEP of a session prepares the store file
// itself and saves its results there.
TEST_F(StepHost, MixedScheilAsTheFirstStepSavesItsResults) {
  const RunResult run = vn(kCuNiStart +
                           "COMPUTE_EQUILIBRIUM\nSET_AXIS_VARIABLE 1 T 1000 1800 10\n"
                           "STEP_WITH_OPTIONS MIXED_SCHEIL\n\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "1717")) << out;
  EXPECT_FALSE(has(out, "FILE DOES NOT EXIST")) << out;
  EXPECT_TRUE(has(out, "*** Buffer saved on file")) << out;
}

// The options that step one phase at a time: each makes its start point,
// steps and saves the store to the store file.
TEST_F(StepHost, OnePhaseOptionsSaveTheirBuffers) {
  for (const char* option : {"SEPARATE_PHASES", "ONE_PHASE_AT_TIME"}) {
    const RunResult run = vn(kCuNiStart + "SET_AXIS_VARIABLE 1 T 1000 1800 50\nSTEP_WITH_OPTIONS " +
                             option + "\nSHOW_VALUE T\nEXIT\n");
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << option << out;
    EXPECT_FALSE(has(out, "ERROR")) << option << out;
    const std::string key = "*** Buffer saved on file *** ";
    const auto saved = out.find(key);
    ASSERT_NE(saved, std::string::npos) << option << out;
    const std::string name = out.substr(saved + key.size(), out.find('\n', saved) - saved - key.size());
    EXPECT_FALSE(name.empty()) << option;
    // In the private folder, gone with the session.
    EXPECT_EQ(name.rfind("/tmp/vn-", 0), 0U) << option << " " << name;
    EXPECT_FALSE(std::filesystem::exists(name)) << option << " " << name;
    EXPECT_TRUE(has(out, " Phase Region from ")) << option << out;
    EXPECT_TRUE(has(out, " T=1700\n")) << option << out;
  }
}

// MIXED_SCHEIL answered on one line: the fast components before "&", the
// BCC question after it; a fast component without an amount condition is
// refused by the run.
TEST_F(StepHost, MixedScheilTakesItsAnswersFromTheLine) {
  const RunResult run =
      vn(kCuNiStart + "SET_AXIS_VARIABLE 1 T 1000 1800 10\n"
                      "STEP_WITH_OPTIONS MIXED_SCHEIL CU & N\nEXIT\n");
  EXPECT_TRUE(has(run.out, "No condition on amount of fast-diffusing component")) << run.out;
}

// Errors that end the command before it steps: an unknown option, a step
// without an axis and an unknown variable to evaluate. Neither writes a start point nor a store.
TEST_F(StepHost, CommandErrorsComeBeforeAnyStepping) {
  struct Case {
    const char* lines;
    const char* error;
  };
  const Case cases[] = {
      {"SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS FOO\n", "NO SUCH OPTION"},
      {"STEP_WITH_OPTIONS NORMAL\n", "NO STEP AXIS"},
      {"SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS EVALUATE NOSUCH\n",
       "NO SUCH VARIABLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const RunResult run = vn(kCuNiStart + c.lines + "EXIT\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(has(run.out, c.error)) << run.out;
    EXPECT_FALSE(has(run.out, " Step will start from axis value ")) << run.out;
    EXPECT_FALSE(has(run.out, "Buffer saved")) << run.out;
  }
}

// "?" lists the options with their descriptions and asks again; EVALUATE
// without names does not step.
TEST_F(StepHost, OptionListAndEmptyEvaluate) {
  const RunResult run = vn(kCuNiStart +
                           "SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS ?\nEVALUATE\n\n"
                           "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, " The following options are available:\n"
                           " NORMAL             Stepping with given conditions\n"))
      << run.out;
  EXPECT_TRUE(has(run.out, "\n ONE_PHASE_AT_TIME  One phase at a time\n")) << run.out;
  EXPECT_TRUE(has(run.out, " No values? Use option NORMAL instead.")) << run.out;
  EXPECT_FALSE(has(run.out, "Phase Region from")) << run.out;
}

// EVALUATE with a variable steps as NORMAL does, from a start point made
// for it, and keeps the variable on the evaluation list.
TEST_F(StepHost, EvaluateStepsWithTheVariable) {
  const RunResult run = vn(kCuNiStart +
                           "ENTER_SYMBOL VARIABLE V1=T*2;\n"
                           "SET_AXIS_VARIABLE 1 T 1000 1800 10\n"
                           "STEP_WITH_OPTIONS EVALUATE V1\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_EQ(numbers_after(out, " Step will start from axis value ").size(), 1u) << out;
  EXPECT_EQ(line_after_region(out, 1534.813).substr(0, 11), "     FCC_A1") << out;
  EXPECT_TRUE(has(out, " Terminating at     1000.000000\n")) << out;
  EXPECT_TRUE(has(out, "*** Buffer saved on file: ")) << out;
}

// The lines that STEP stored, listed at the prompt: one block with its
// regions, their phases and the axis range each was mapped over (the
// FCC_A1 + LIQUID region between the two boundaries, 6 digits), and the
// conditions other than the axis's.
TEST_F(StepHost, StoredLinesAreListedAfterTheStep) {
  const RunResult run =
      vn(kCuNiStart + "SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS NORMAL\n"
                      "AMEND_STORED_EQUILIBRIA L * SCREEN\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t block = out.find(" BLOCK #");
  ASSERT_NE(block, std::string::npos) << out;
  const std::string listing = out.substr(block);
  EXPECT_NE(listing.find("   REGION #"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" calculated steps"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  PHASES    :"), std::string::npos) << listing;
  EXPECT_NE(listing.find("     CONDITIONS:"), std::string::npos) << listing;
  // The two-phase region: its axis line maps from one boundary to the other.
  bool two_phase = false;
  for (std::size_t at = listing.find("  Axis No  "); at != std::string::npos;
       at = listing.find("  Axis No  ", at + 1)) {
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    ASSERT_GT(line.size(), 62u) << line;
    EXPECT_EQ(line.substr(35, 12), " mapped from") << line;
    EXPECT_EQ(line.substr(61, 4), " to ") << line;
    if (line.find("1584.99") != std::string::npos && line.find("1534.81") != std::string::npos) {
      two_phase = true;
    }
  }
  EXPECT_TRUE(two_phase) << listing;
  // The axis condition is not among the conditions listed.
  const std::size_t conditions = listing.find("     CONDITIONS:");
  const std::string rest = listing.substr(conditions, listing.find('\n', conditions) - conditions);
  EXPECT_EQ(rest.find("T="), std::string::npos) << rest;
}

// A STEP session whose log folder variable names a folder without its
// separator: the log lies inside that folder, and after EXIT neither the
// log (it held only its first line) nor the process's private folder with
// the default store file is left.
TEST_F(StepHost, NormalExitLeavesNoLogAndNoPrivateFolder) {
  const std::filesystem::path logs = dir_ / "logs";
  std::filesystem::create_directory(logs);
  Options options;
  options.env = {"VNTESTPATH=" + logs.string()};
  const RunResult run =
      vn(kCuNiStart + "SET_AXIS_VARIABLE 1 T 1500 1700 50\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n", options);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, " Log file: " + logs.string() + "/VNTEST_")) << out;
  const std::string key = "*** Buffer saved on file: ";
  const std::size_t saved = out.find(key);
  ASSERT_NE(saved, std::string::npos) << out;
  const std::size_t at = saved + key.size();
  const std::filesystem::path store = out.substr(at, out.find('\n', at) - at);
  EXPECT_EQ(store.parent_path().string().rfind("/tmp/vn-", 0), 0U) << store;
  EXPECT_FALSE(std::filesystem::exists(store.parent_path())) << store;
  EXPECT_TRUE(std::filesystem::is_empty(logs));
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    EXPECT_NE(e.path().filename().string().rfind("logsVNTEST_", 0), 0U) << e.path();
  }
}

// With no system read the engine has nothing to calculate: STEP, COMPUTE
// and MAP each end at once with the error that no elements are defined,
// and the session goes on to its next command (a STEP used to make a start
// point, be refused it and make it again without end).
TEST_F(StepHost, NothingToCalculateWithoutASystem) {
  const RunResult run = vn("GOTO_MODULE ROVA3\nSET_CONDITION T=1000\n"
                           "SET_AXIS_VARIABLE 1 T 1000 2000 10\nSTEP_WITH_OPTIONS NORMAL\n"
                           "COMPUTE_EQUILIBRIUM\n"
                           "SET_AXIS_VARIABLE 2 P 1E5 2E5 1E4\nMAP\nSHOW_VALUE T\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  for (const char* routine : {"QBQUIM", "QEQUIM", "QMBMAP"}) {
    EXPECT_EQ(count_of(out, std::string("*** ERROR  1001 IN ") + routine + ": NO ELEMENTS DEFINED IN REZ"), 1u)
        << routine << "\n" << out;
  }
  for (const char* wrong : {"1674", "2141", "1692", "Step will start", "calculated initial equilibrium"}) {
    EXPECT_FALSE(has(out, wrong)) << wrong << "\n" << out;
  }
  EXPECT_TRUE(has(out, "T=1000")) << out;
}

}  // namespace
}  // namespace vn::testing
