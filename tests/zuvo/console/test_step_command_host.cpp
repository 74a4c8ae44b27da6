// STEP_WITH_OPTIONS as the user of `vn` meets it on Cu-Ni of the public
// database: the start point made from the current equilibrium, the two
// exact phase boundaries, the store file, and the errors that end the
// command before any stepping. Then STEP in T through compounds: a
// congruent melting and a peritectic at a compound's own composition, and
// a liquid miscibility gap with its monotectic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

class StepHost : public ConsoleHost {
 protected:
  // The amount of a phase in a single equilibrium of the session `system`
  // (its database read, at the equilibrium module) at temperature t and
  // the composition condition `x`.
  double amount_at(const std::string& system, double t, const std::string& x,
                   const std::string& phase) {
    const RunResult r = vn(system + "SET_CONDITION P=101325 N=1 T=" + std::to_string(t) + " " +
                           x + "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE NP(" + phase + ")\nEXIT\n");
    const std::optional<ShownValue> v = shown_value(r.out, "NP(" + phase + ")");
    return v ? v->value : std::nan("");
  }
};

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

// The phase regions a STEP wrote: the axis value of each " Phase Region
// from " line and the phases listed under it.
struct Region {
  double from = 0.0;
  std::vector<std::string> phases;
};

std::vector<Region> regions(const std::string& out) {
  const std::string key = " Phase Region from ";
  std::vector<Region> found;
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    Region r;
    r.from = std::strtod(out.c_str() + at + key.size(), nullptr);
    for (std::size_t line = out.find('\n', at); line != std::string::npos; line = out.find('\n', line + 1)) {
      const std::string text = out.substr(line + 1, out.find('\n', line + 1) - line - 1);
      if (text.rfind("     ", 0) != 0 || text.size() < 6 || text[5] == ' ') break;
      r.phases.push_back(text.substr(5));
    }
    found.push_back(r);
  }
  return found;
}

std::string listed(const std::vector<Region>& rs) {
  std::string text;
  for (const Region& r : rs) {
    text += std::to_string(r.from) + ":";
    for (const std::string& p : r.phases) text += " " + p;
    text += "\n";
  }
  return text;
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

// Nothing in a STEP's output tells of a failure.
void expect_no_failure(const std::string& out) {
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_FALSE(has(out, "*** Error")) << out;
  EXPECT_FALSE(has(out, "Sorry cannot continue")) << out;
}

// A compound AB and a liquid of A and B. At X(B) = 0.5, the compound's own
// composition, AB melts congruently: the amount of AB goes from 1 to 0 and
// the liquid's from 0 to 1 at one temperature, where the Gibbs energy of AB
// per mole of atoms, (-30000 + 5T)/2, equals the liquid's at x = 0.5,
// -10T + RT ln 0.5 - 20000/4. The STEP ends the AB line there and the
// liquid's line starts there.
TEST_F(StepHost, CongruentMeltingAtTheCompoundsComposition) {
  const std::filesystem::path tdb = dir_ / "ab.tdb";
  {
    std::ofstream f(tdb);
    f << "ELEMENT VA VACUUM 0 0 0 !\n"
         "ELEMENT A  BLANK 10 0 0 !\n"
         "ELEMENT B  BLANK 10 0 0 !\n"
         "TYPE_DEFINITION % SEQ * !\n"
         "PHASE LIQUID % 1 1 !\n"
         "CONSTITUENT LIQUID : A,B : !\n"
         "PARAMETER G(LIQUID,A;0) 1 -10*T; 6000 N !\n"
         "PARAMETER G(LIQUID,B;0) 1 -10*T; 6000 N !\n"
         "PARAMETER G(LIQUID,A,B;0) 1 -20000; 6000 N !\n"
         "PHASE AB % 2 1 1 !\n"
         "CONSTITUENT AB : A : B : !\n"
         "PARAMETER G(AB,A:B;0) 1 -30000+5*T; 6000 N !\n"
         "PHASE AB2 % 2 1 2 !\n"
         "CONSTITUENT AB2 : A : B : !\n"
         "PARAMETER G(AB2,A:B;0) 1 -42000+7.5*T; 6000 N !\n";
  }
  // The melting point by bisection (R as the engine takes it).
  const double r = 8.31451;
  const auto difference = [r](double t) {
    const double ab = (-30000.0 + 5.0 * t) / 2.0;
    const double liquid = -10.0 * t + r * t * std::log(0.5) + 0.25 * -20000.0;
    return ab - liquid;
  };
  double lo = 300.0;
  double hi = 800.0;
  ASSERT_LT(difference(lo), 0.0);
  ASSERT_GT(difference(hi), 0.0);
  for (int k = 0; k < 100; ++k) {
    const double mid = 0.5 * (lo + hi);
    (difference(mid) < 0.0 ? lo : hi) = mid;
  }
  const double melting = 0.5 * (lo + hi);

  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb.string() +
                           "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION P=101325 N=1 T=300 X(B)=0.5\n"
                           "SET_AXIS_VARIABLE 1 T 300 800 10\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  expect_no_failure(out);
  const std::vector<Region> rs = regions(out);
  ASSERT_EQ(rs.size(), 2u) << listed(rs) << out;
  EXPECT_NEAR(rs[0].from, 300.0, 1e-6);
  EXPECT_EQ(rs[0].phases.front(), "AB") << listed(rs);
  EXPECT_NEAR(rs[1].from, melting, 1e-3) << listed(rs);
  EXPECT_EQ(rs[1].phases, std::vector<std::string>{"LIQUID"}) << listed(rs);
  EXPECT_TRUE(has(out, " Terminating at      800.000000\n")) << out;
}

// Cu-O at X(O) = 0.3 from 1300 K: Cu2O + FCC up to the eutectic, then
// Cu2O with the Cu-rich liquid up to the monotectic, where the O-rich
// liquid appears and Cu2O leaves at one temperature; the two liquids, and
// the O-rich one alone up to the axis end.
TEST_F(StepHost, CopperOxygenPassesTheMonotecticToTheAxisEnd) {
  const RunResult run =
      vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
         "/cuo_pyc.tdb\nDEFINE_ELEMENTS VA /- CU O\nGET_DATA\nGOTO_MODULE ROVA3\n"
         "SET_CONDITION P=101325 N=1 T=1300 X(O)=0.3\n"
         "SET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  expect_no_failure(out);
  const std::vector<Region> rs = regions(out);
  const std::vector<std::vector<std::string>> sequence = {
      {"CU2O", "FCC_A1"},
      {"IONIC_LIQ", "CU2O", "FCC_A1"},
      {"IONIC_LIQ", "CU2O"},
      {"IONIC_LIQ#1", "IONIC_LIQ#2", "CU2O"},
      {"IONIC_LIQ#1", "IONIC_LIQ#2"},
      {"IONIC_LIQ#2"},
      {"CU2O", "FCC_A1"},
  };
  ASSERT_EQ(rs.size(), sequence.size()) << listed(rs);
  for (std::size_t k = 0; k < rs.size(); ++k) EXPECT_EQ(rs[k].phases, sequence[k]) << k << listed(rs);
  EXPECT_NEAR(rs[1].from, rs[2].from, 1e-6);
  // The monotectic: both of its lines start at one temperature near 1497 K.
  EXPECT_NEAR(rs[3].from, 1497.0, 5.0) << listed(rs);
  EXPECT_NEAR(rs[4].from, rs[3].from, 1e-6) << listed(rs);
  EXPECT_TRUE(has(out, " Terminating at     1800.000000\n")) << out;
  EXPECT_TRUE(has(out, " Terminating at     1000.000000\n")) << out;
}

// The same monotectic from 1400 K, where the step of 10 K lands just above
// it: the extrapolated Cu-rich liquid with Cu2O still converges at the first
// point beyond, then fails, and the last accepted point is tested before any
// forced search, so that the O-rich liquid is located at the monotectic
// (the forced search put the change 10 K too high, or stopped there).
TEST_F(StepHost, CopperOxygenFromAboveTheEutecticFindsTheMonotectic) {
  for (const char* x : {"0.2", "0.3"}) {
    SCOPED_TRACE(x);
    const RunResult run =
        vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
           "/cuo_pyc.tdb\nDEFINE_ELEMENTS VA /- CU O\nGET_DATA\nGOTO_MODULE ROVA3\n"
           "SET_CONDITION P=101325 N=1 T=1400 X(O)=" + x +
           "\nSET_AXIS_VARIABLE 1 T 1000 1800 10\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    expect_no_failure(out);
    const std::vector<Region> rs = regions(out);
    const auto starts = [&](const std::vector<std::string>& phases) {
      for (const Region& r : rs) {
        if (r.phases == phases) return r.from;
      }
      return -1.0;
    };
    const double three = starts({"IONIC_LIQ#1", "IONIC_LIQ#2", "CU2O"});
    EXPECT_NEAR(three, 1497.0, 5.0) << listed(rs);
    EXPECT_NEAR(starts({"IONIC_LIQ#1", "IONIC_LIQ#2"}), three, 1e-6) << listed(rs);
    EXPECT_TRUE(has(out, " Terminating at     1800.000000\n")) << out;
    EXPECT_TRUE(has(out, " Terminating at     1000.000000\n")) << out;
  }
}

// Cu-O at X(O) = 0.33 by 2 K: above the monotectic Cu2O leaves the O-rich
// liquid within 3.3 K, where the step's extrapolated start fails though the
// point has the set of the last one. The point is then calculated from the
// conditions and the line goes on; Cu2O leaves where single equilibria
// say it does.
TEST_F(StepHost, CopperOxygenStepThatFailsWithinARegionGoesOn) {
  const std::string system = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                             VN_SHARED_TDB_DIR +
                             "/cuo_pyc.tdb\nDEFINE_ELEMENTS VA /- CU O\nGET_DATA\nGOTO_MODULE ROVA3\n";
  const RunResult run = vn(system +
                           "SET_CONDITION P=101325 N=1 T=1200 X(O)=0.33\n"
                           "SET_AXIS_VARIABLE 1 T 1000 1800 2\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  expect_no_failure(out);
  EXPECT_TRUE(has(out, " Terminating at     1800.000000\n")) << out;
  const std::vector<Region> rs = regions(out);
  double melted = -1.0;
  for (std::size_t k = 1; k < rs.size(); ++k) {
    if (rs[k].phases == std::vector<std::string>{"IONIC_LIQ#2"} &&
        rs[k - 1].phases == std::vector<std::string>{"IONIC_LIQ#2", "CU2O"})
      melted = rs[k].from;
  }
  ASSERT_GT(melted, 1497.0) << listed(rs);
  EXPECT_GT(amount_at(system, melted - 0.2, "X(O)=0.33", "CU2O"), 1e-3) << melted;
  EXPECT_EQ(amount_at(system, melted + 0.2, "X(O)=0.33", "CU2O"), 0.0) << melted;
}

// Pb-Sn at X(SN) = 0.1 stepped down from the liquid by 10 K: Sn (BCT_A5)
// comes out of the lead-rich FCC_A1 below the solvus, between two global
// tests, so that only the test at the axis end shows it. The STEP locates
// it, and single equilibria 1 K either side of its boundary agree.
TEST_F(StepHost, SolvusAfterTheLastGlobalTestIsFound) {
  const std::string system = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                             VN_SHARED_TDB_DIR +
                             "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE ROVA3\n";
  const RunResult run = vn(system +
                           "SET_CONDITION P=101325 N=1 T=600 X(SN)=0.1\n"
                           "SET_AXIS_VARIABLE 1 T 300 800 10\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  expect_no_failure(out);
  const std::vector<Region> rs = regions(out);
  ASSERT_FALSE(rs.empty()) << out;
  EXPECT_EQ(rs.back().phases, (std::vector<std::string>{"BCT_A5", "FCC_A1"})) << listed(rs);
  const double solvus = rs.back().from;
  ASSERT_GT(solvus, 300.0) << listed(rs);
  ASSERT_LT(solvus, 560.0) << listed(rs);
  EXPECT_GT(amount_at(system, solvus - 1.0, "X(SN)=0.1", "BCT_A5"), 1e-4) << solvus;
  EXPECT_EQ(amount_at(system, solvus + 1.0, "X(SN)=0.1", "BCT_A5"), 0.0) << solvus;
  EXPECT_TRUE(has(out, " Terminating at      300.000000\n")) << out;
}

// Cu-Ti at the compositions of CuTi2 and Cu4Ti3: each compound leaves at
// its peritectic, where the liquid appears, and the STEP goes on above it
// with the liquid to the axis end instead of starting line after line at
// the peritectic.
TEST_F(StepHost, PeritecticAtTheCompoundsCompositionIsPassed) {
  struct Case {
    const char* x;
    const char* compound;
    double peritectic;  // where the liquid appears, to 0.01 K
  };
  const Case cases[] = {{"0.666666667", "C11B_CUTI2", 1262.876}, {"0.428571429", "CU4TI3", 1205.62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compound);
    const RunResult run =
        vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
           "/cuti_kawin.tdb\nDEFINE_ELEMENTS CU TI\nGET_DATA\nGOTO_MODULE ROVA3\n"
           "SET_CONDITION P=101325 N=1 T=1100 X(TI)=" + c.x +
           "\nSET_AXIS_VARIABLE 1 T 1100 1400 5\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    expect_no_failure(out);
    EXPECT_FALSE(has(out, "Too many lines")) << out;
    const std::vector<Region> rs = regions(out);
    ASSERT_GE(rs.size(), 3u) << listed(rs);
    ASSERT_LE(rs.size(), 8u) << listed(rs);
    // The line that starts at the peritectic after the three-phase point
    // holds the liquid and not the compound.
    std::size_t at = 0;
    while (at < rs.size() && std::fabs(rs[at].from - c.peritectic) > 0.01) ++at;
    ASSERT_LT(at + 1, rs.size()) << listed(rs);
    EXPECT_EQ(rs[at].phases.size(), 3u) << listed(rs);
    EXPECT_NEAR(rs[at + 1].from, rs[at].from, 1e-6) << listed(rs);
    const std::vector<std::string>& above = rs[at + 1].phases;
    EXPECT_EQ(above.front(), "LIQUID") << listed(rs);
    EXPECT_EQ(std::count(above.begin(), above.end(), std::string(c.compound)), 0) << listed(rs);
    for (std::size_t k = at + 2; k < rs.size(); ++k) EXPECT_GT(rs[k].from, rs[at].from) << listed(rs);
    EXPECT_EQ(rs.back().phases, std::vector<std::string>{"LIQUID"}) << listed(rs);
    EXPECT_TRUE(has(out, " Terminating at     1400.000000\n")) << out;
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
