// MAP as the user of `vn` meets it on the public databases: the store file
// is started, the start points of the tracer are made and the lines of the
// diagram are traced.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/rounding_compare.hpp"

namespace vn::testing {
namespace {

using MapHost = ConsoleHost;

TEST_F(MapHost, MapStartsTheStoreFileAndMakesStartPoints) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/cuni_nims.tdb\n"
                            "DEFINE_ELEMENTS CU NI\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n"
                            "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 500 2000 10\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t initiated = out.find("INITIATED WORKSPACES ON FILE ");
  const std::size_t organizing = out.find(" Organizing start points");
  const std::size_t generating = out.find(" Generating start point   1");
  ASSERT_NE(initiated, std::string::npos) << out;
  ASSERT_NE(organizing, std::string::npos) << out;
  ASSERT_NE(generating, std::string::npos) << out;
  EXPECT_LT(initiated, organizing);
  EXPECT_LT(organizing, generating);
  EXPECT_TRUE(has(out, " Version S mapping is selected")) << out;
  EXPECT_LT(generating, out.find("CPU time for mapping")) << out;
}

TEST_F(MapHost, MapTracesTheLeadTinDiagram) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/pbsn.tdb\n"
                            "DEFINE_ELEMENTS PB SN\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
                            "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 300 650 5\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, " Phase region boundary")) << out;
  // One boundary lists the three phases of the eutectic.
  bool eutectic = false;
  for (std::size_t at = out.find(" Phase region boundary"); at != std::string::npos;
       at = out.find(" Phase region boundary", at + 1)) {
    const std::string block = out.substr(at, 200);
    const std::size_t end = block.find(" Phase region boundary", 1);
    const std::string one = block.substr(0, end);
    if (has(one, "LIQUID") && has(one, "FCC_A1") && has(one, "BCT_A5")) eutectic = true;
  }
  EXPECT_TRUE(eutectic) << out;
  EXPECT_TRUE(has(out, "*** BUFFER SAVED ON FILE: ")) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
}

// The lead-tin session of the test above with the given MAP commands.
std::string lead_tin(const std::string& maps) {
  return std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
         "/pbsn.tdb\n"
         "DEFINE_ELEMENTS PB SN\n"
         "GET_DATA\n"
         "GOTO_MODULE ROVA3\n"
         "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
         "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\n"
         "SET_AXIS_VARIABLE 2 T 300 650 5\n" +
         maps + "EXIT\n";
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(MapHost, OldMapModeTracesTheLeadTinDiagram) {
  const RunResult run = vn(lead_tin("MAP -\n"));
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  for (const char* line : {" Version R mapping is selected", "Terminating at diagram limit",
                           "*** LAST BUFFER SAVED ON FILE: ", "CPU time for mapping"}) {
    EXPECT_TRUE(has(out, line)) << line << "\n" << out;
  }
  // " CALCULATED " with the count in five places.
  const std::size_t at = out.find(" CALCULATED ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string count = out.substr(at + 12, 5);
  EXPECT_EQ(count.find_first_not_of(" 0123456789"), std::string::npos) << count;
  EXPECT_EQ(out.substr(at + 17, 11), " EQUILIBRIA") << out;
}

// "MAP -" on conditions never calculated: the map answers that no initial
// equilibrium was added, the console calculates one at the user's
// conditions, and the whole diagram is traced from it: the eutectic is
// reached and no line is given up.
TEST_F(MapHost, OldMapModeFromTheConsoleStartTracesTheWholeDiagram) {
  const RunResult run = vn(lead_tin("MAP -\n"));
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, "NO INITIAL EQUILIBRIUM ADDED, TRYING TO FIX ONE")) << out;
  EXPECT_FALSE(has(out, "SORRY CANNOT CONTINUE")) << out;
  bool eutectic = false;
  for (std::size_t at = out.find(" Phase region boundary"); at != std::string::npos;
       at = out.find(" Phase region boundary", at + 1)) {
    const std::string block = out.substr(at, out.find(" Phase region boundary", at + 1) - at);
    if (has(block, "4.546E+02") && has(block, "LIQUID") && has(block, "FCC_A1") && has(block, "BCT_A5")) {
      eutectic = true;
    }
  }
  EXPECT_TRUE(eutectic) << out;
  EXPECT_GE(count_of(out, "Terminating at diagram limit"), 3u) << out;
}

// "MAP -" moves its lines along by switching conditions and fixing phases;
// afterwards the session's conditions are those typed before it, and a
// second MAP traces the diagram from them.
TEST_F(MapHost, OldMapModeLeavesTheTypedConditions) {
  const RunResult run = vn(lead_tin("LIST_CONDITIONS\nMAP -\nLIST_CONDITIONS\nMAP\n"));
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::string typed = "T=500, P=101325, N=1, X(SN)=0.3\n";
  const std::size_t before = out.find(typed);
  ASSERT_NE(before, std::string::npos) << out;
  const std::size_t classic_end = out.find("*** LAST BUFFER SAVED ON FILE: ");
  ASSERT_NE(classic_end, std::string::npos) << out;
  const std::size_t after = out.find(typed, classic_end);
  ASSERT_NE(after, std::string::npos) << out.substr(classic_end);
  const std::string second = out.substr(after);
  for (const char* error : {"Degrees of freedom not zero", "1674", "1673", "FIX"}) {
    EXPECT_FALSE(has(second, error)) << error << "\n" << second;
  }
  EXPECT_TRUE(has(second, " Version S mapping is selected")) << second;
  EXPECT_TRUE(has(second, " Phase region boundary")) << second;
  EXPECT_TRUE(has(second, "CPU time for mapping")) << second;
}

// A MAP after a STEP appends to the store file the STEP started, whose
// first entry is the STEP's workspace: at its end the session is as the
// MAP began (both axes, the typed conditions), not as the STEP began, and
// a second MAP traces again.
TEST_F(MapHost, MapAfterStepKeepsItsOwnAxesAndConditions) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                            "/pbsn.tdb\n"
                            "DEFINE_ELEMENTS PB SN\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
                            "SET_AXIS_VARIABLE 1 T 300 650 5\n"
                            "STEP_WITH_OPTIONS NORMAL\n"
                            "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 300 650 5\n"
                            "MAP\nLIST_AXIS_VARIABLE\nLIST_CONDITIONS\nMAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t first = out.find("CPU time for mapping");
  ASSERT_NE(first, std::string::npos) << out;
  const std::string after = out.substr(first);
  EXPECT_TRUE(has(after, "Axis No 1: X(SN)=0.3")) << after;
  EXPECT_TRUE(has(after, "Axis No 2: T=500")) << after;
  EXPECT_TRUE(has(after, "T=500, P=101325, N=1")) << after;
  EXPECT_TRUE(has(after, ", X(SN)=0.3\n")) << after;
  const std::size_t second = after.find(" Version S mapping is selected");
  ASSERT_NE(second, std::string::npos) << after;
  EXPECT_TRUE(has(after.substr(second), " Phase region boundary")) << after;
  EXPECT_FALSE(has(after, "TWO AXIS MUST BE DEFIND")) << after;
}

// Each MAP starts with an empty node list: a classic map after a tie-line
// map meets its nodes exactly as a classic map alone does.
TEST_F(MapHost, ClassicMapAfterTieLineMapStartsWithoutNodes) {
  const std::string alone = vn(lead_tin("MAP -\n")).out;
  const RunResult both = vn(lead_tin("MAP\nMAP -\n"));
  EXPECT_EQ(both.status, 0) << both.out;
  const std::size_t second = both.out.find(" Version R mapping is selected");
  ASSERT_NE(second, std::string::npos) << both.out;
  const std::string after = both.out.substr(second);
  const std::string known = " Terminating at known equilibrium";
  EXPECT_EQ(count_of(after, known), count_of(alone, known)) << after;
  EXPECT_EQ(count_of(after, " CALCULATED "), count_of(alone, " CALCULATED ")) << after;
  EXPECT_TRUE(has(after, "*** LAST BUFFER SAVED ON FILE: ")) << after;
}

// The boundary lines that one MAP printed: each " Phase region boundary"
// line with the phase lines under it.
std::vector<std::string> boundaries(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream in(out);
  std::string line;
  bool in_block = false;
  while (std::getline(in, line)) {
    if (line.rfind(" Phase region boundary", 0) == 0) {
      found.push_back(line);
      in_block = true;
    } else if (in_block && (line.rfind("     ", 0) == 0 || line.rfind("  ** ", 0) == 0)) {
      found.back() += "|" + line;
    } else {
      in_block = false;
    }
  }
  return found;
}

// Al-Zn mapped nine times in one session: every MAP prints the boundary
// lines of the first, and none needs a composition set beyond the first
// MAP's (FCC_A1#2 for the gap).
TEST_F(MapHost, NineMapsInOneSessionTraceTheSameDiagram) {
  std::string maps;
  for (int k = 0; k < 9; ++k) maps += "MAP\n";
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                           "/alzn_mey.tdb\n"
                           "DEFINE_ELEMENTS AL ZN\n"
                           "GET_DATA\n"
                           "GOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=700 P=101325 N=1 X(ZN)=0.3\n"
                           "SET_AXIS_VARIABLE 1 X(ZN) 0 1 0.02\n"
                           "SET_AXIS_VARIABLE 2 T 400 1000 10\n" +
                           maps + "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  std::vector<std::string> runs;
  std::size_t from = 0;
  for (std::size_t at = out.find("CPU time for mapping"); at != std::string::npos;
       at = out.find("CPU time for mapping", at + 1)) {
    runs.push_back(out.substr(from, at - from));
    from = at + 1;
  }
  ASSERT_EQ(runs.size(), 9u) << out;
  const std::vector<std::string> first = boundaries(runs.front());
  ASSERT_FALSE(first.empty()) << out;
  for (std::size_t k = 1; k < runs.size(); ++k) {
    EXPECT_EQ(boundaries(runs[k]), first) << "MAP " << k + 1;
  }
  EXPECT_FALSE(has(out, "FCC_A1#3")) << out;
}

// The composition set that a MAP's lines show stays when the MAP ends, so
// that a table of the MAP's results can name it: Cu-Ni mapped down to
// 300 K creates FCC_A1#2 in the fcc miscibility gap, and a table of both
// sets lists the gap, whose boundary passes X(NI) = 0.5 near 631 K.
TEST_F(MapHost, ATableNamesTheCompositionSetTheMapShowed) {
  const std::string table = (dir_ / "gap.txt").string();
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                           "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
                           "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.02\nSET_AXIS_VARIABLE 2 T 300 2000 10\n"
                           "MAP\nENTER_SYMBOL TABLE GAP=T X(FCC_A1#1,NI) X(FCC_A1#2,NI);\n"
                           "TABULATE GAP " + table + "\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, "Creating a new composition set FCC_A1#2")) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  const std::string text = read_file(table);
  const std::size_t gap = text.find(" Phase Region for:\n     FCC_A1#1\n     FCC_A1#2\n");
  ASSERT_NE(gap, std::string::npos) << text << out;
  // The rows of the gap: T, then the Ni fractions of the two sets.
  std::istringstream rows(text.substr(text.find('\n', text.find("col-1", gap)) + 1));
  double t = 0.0, x1 = 0.0, x2 = 0.0, below = 0.0, above = 0.0;
  double t_below = 0.0, t_above = 0.0;
  std::size_t count = 0;
  while (rows >> t >> x1 >> x2) {
    ++count;
    EXPECT_LT(t, 650.0) << text;
    // The Ni-poor set's boundary rises through X(NI) = 0.5.
    const double poor = std::min(x1, x2);
    if (poor <= 0.5) {
      below = poor;
      t_below = t;
    } else if (above == 0.0) {
      above = poor;
      t_above = t;
    }
  }
  ASSERT_GT(count, 10u) << text;
  ASSERT_GT(above, 0.0) << text;
  const double t_half = t_below + (0.5 - below) * (t_above - t_below) / (above - below);
  EXPECT_NEAR(t_half, 631.0, 3.0) << text;
}

// Three axes (two fractions and T of a ternary) are traced by the classic
// tracer: its start points are found and its lines stored, not ended by a
// fatal error.
TEST_F(MapHost, ThreeAxesAreTracedByTheClassicTracer) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                            "/crtiv_ghosh.tdb\n"
                            "DEFINE_ELEMENTS CR TI V\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1500 P=101325 N=1 X(TI)=0.4 X(V)=0.1\n"
                            "SET_AXIS_VARIABLE 1 X(TI) 0 1 0.02\n"
                            "SET_AXIS_VARIABLE 2 X(V) 0 1 0.02\n"
                            "SET_AXIS_VARIABLE 3 T 800 2300 25\n"
                            "COMPUTE_EQUILIBRIUM\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  for (const char* line : {" Version R mapping is selected", " Generating start point   1", " Phase region boundary",
                           " CALCULATED ", "*** LAST BUFFER SAVED ON FILE: ", "CPU time for mapping"}) {
    EXPECT_TRUE(has(out, line)) << line << "\n" << out;
  }
  EXPECT_FALSE(has(out, "FATAL ERROR DURING MAPPING")) << out;
}

// Three axes on which no start point can be found (a binary whose phases
// do not depend on P, with P as the third axis): the map ends with the
// cause written before its fatal code.
TEST_F(MapHost, ThreeAxesWithoutStartPointsSayWhy) {
  const RunResult run = vn(lead_tin("SET_AXIS_VARIABLE 3 P 1E5 2E5 1E4\nMAP\n"));
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t cause = out.find("FAILED TO GENERATE START POINTS");
  const std::size_t fatal = out.find("FATAL ERROR DURING MAPPING");
  ASSERT_NE(cause, std::string::npos) << out;
  ASSERT_NE(fatal, std::string::npos) << out;
  EXPECT_LT(cause, fatal) << out;
}

// The start equilibria of the mesh at X(NI) = 0.99 in the one-phase rows
// (T = 1010, 1336.67 and 1990 K) walk down X(NI) in steps of 0.01 without
// meeting a boundary; the 100th step lands just below 0 by round-off,
// outside the axis: the walk ends there without asking for an equilibrium
// at a negative fraction, and the start points and lines stay those of the
// diagram.
TEST_F(MapHost, StartPointWalksStopAtTheCompositionAxisEnds) {
  const RunResult run = vn(
      "GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
      "SET_CONDITION P=101325 N=1 T=1500 X(NI)=0.5\nCOMPUTE_EQUILIBRIUM\n"
      "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 1000 2000 10\nMAP\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "Failed one start equilibrium")) << out;
  EXPECT_TRUE(has(out, " Generating start point  20\n")) << out;
  EXPECT_FALSE(has(out, " Generating start point  21\n")) << out;
  EXPECT_TRUE(has(out, " Phase region boundary   2 at:")) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
}

// The README's session: after MAP the current state is the last point
// traced, but DIRI and BACK leave the axis conditions as they were typed,
// so the next calculation is the one of the typed conditions (GM of Cu-Ni
// at 1000 K and X(NI)=0.5 as the README gives it), however often repeated.
TEST_F(MapHost, DiriAfterMapKeepsTheTypedAxisConditions) {
  const std::string map_and_diri =
      "SET_CONDITION T=1500\n"
      "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.02\n"
      "SET_AXIS_VARIABLE 2 T 1000 2000 10\n"
      "MAP\nDIRI\nBACK\n"
      "LIST_CONDITIONS\n"
      "SET_CONDITION T=1000\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\n";
  const std::string input = std::string("GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
                                        "GOTO_MODULE ROVA3\n"
                                        "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n") +
                            map_and_diri + map_and_diri + "EXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  std::size_t listed = 0;
  for (std::size_t at = out.find("T=1500, P=101325, N=1, X(NI)="); at != std::string::npos;
       at = out.find("T=1500, P=101325, N=1, X(NI)=", at + 1)) {
    EXPECT_EQ(out.substr(at, 33), "T=1500, P=101325, N=1, X(NI)=0.5\n") << out;
    ++listed;
  }
  EXPECT_EQ(listed, 2u) << out;
  std::size_t gm = 0;
  for (std::size_t at = out.find("GM="); at != std::string::npos; at = out.find("GM=", at + 1))
    ++gm;
  EXPECT_EQ(gm, 2u) << out;
  EXPECT_EQ(vn_test::lines_holding(out, "GM=-48456.949"), 2u) << out;
}

// Cu-O with its ionic liquid, gas and the two oxides: the start points of
// the mesh fall in the fields of Cu2O with CuO (two phases of fixed
// composition) and of Cu2O with Cu; the MAP makes its start points there
// and traces the diagram through the monotectic and the melting of the
// oxides without an error.
TEST_F(MapHost, CopperOxygenMapRunsThroughTheOxideFields) {
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                           "/cuo_pyc.tdb\nDEFINE_ELEMENTS VA /- CU O\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION P=101325 N=1 T=1300 X(O)=0.3\n"
                           "SET_AXIS_VARIABLE 1 X(O) 0 0.5 0.01\nSET_AXIS_VARIABLE 2 T 1000 1800 10\n"
                           "MAP\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  for (const char* bad : {"ERROR", "not suitable", "Failed to find start points"}) {
    EXPECT_FALSE(has(out, bad)) << bad << "\n" << out;
  }
  // The two oxides' field and the three-phase lines on both sides of it.
  for (const char* set : {"     CU2O\n  ** CUO\n", "  ** IONIC_LIQ#2\n     CU2O\n  ** CUO\n"}) {
    EXPECT_TRUE(has(out, set)) << set << "\n" << out;
  }
  EXPECT_GE(count_of(out, " Phase region boundary"), 10u) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
}

// An isothermal section of Cr-Ti-V at 2000 K: two start equilibria of the
// mesh cannot be calculated and are dropped with a notice; the MAP itself
// succeeds and writes no error line.
TEST_F(MapHost, DroppedStartEquilibriaOfATernaryAreNoError) {
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                           "/crtiv_ghosh.tdb\nDEFINE_ELEMENTS CR TI V\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION P=101325 N=1 T=2000 X(TI)=0.1 X(CR)=0.1\n"
                           "SET_AXIS_VARIABLE 1 X(TI) 0 1 0.05\nSET_AXIS_VARIABLE 2 X(CR) 0 1 0.05\n"
                           "MAP\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, "Failed one start equilibrium, trying next\n")) << out;
  EXPECT_TRUE(has(out, " Phase region boundary   1 at:")) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
}

}  // namespace
}  // namespace vn::testing
