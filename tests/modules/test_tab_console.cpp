// The TAB module at the `vn` prompt on the bundled Cu-Ni database: the
// substance table against the closed forms of the database's functions,
// its temperature rows, calorie mode, the function column, table files and
// the small commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "modules/copper_functions.hpp"
#include "modules/tab/tab.hpp"

namespace vn::testing {
namespace {

struct Row {
  double t = 0;
  std::vector<double> values;  // Cp, H, S, G[, function]
};

// The table rows: lines that begin with the temperature in F8.2 followed by
// numbers only.
std::vector<Row> rows_of(const std::string& text) {
  std::vector<Row> rows;
  for (const std::string& line : lines_of(text)) {
    if (line.size() < 8 + 14 * 4 || line[5] != '.') continue;
    std::istringstream in(line);
    Row row;
    if (!(in >> row.t)) continue;
    double v;
    while (in >> v) row.values.push_back(v);
    if (in.eof() && row.values.size() >= 4) rows.push_back(row);
  }
  return rows;
}

void expect_near_relative(double got, double want, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-5 * std::max(1.0, std::abs(want))) << what;
}

const std::string kCopperTable =
    "GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
    "TABULATE_SUBSTANCE CU CUNI 101325 298.15 2000 100 SCREEN\n";

TEST_F(ConsoleHost, CopperTableMatchesTheDatabaseFunctions) {
  const RunResult r = vn(kCopperTable + "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " Phase : FCC_A1                     Pressure :      101325.00")) << r.out;
  EXPECT_TRUE(has(r.out, " Specie: CU")) << r.out;
  EXPECT_TRUE(has(r.out, "   (K)    (Joule/K)      (Joule)      (Joule/K)      (Joule)")) << r.out;
  const std::vector<Row> rows = rows_of(r.out);
  std::vector<double> want_t = {298.15};
  for (double t = 300; t <= 2000; t += 100) want_t.push_back(t);
  ASSERT_EQ(rows.size(), want_t.size()) << r.out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double t = want_t[k];
    EXPECT_DOUBLE_EQ(rows[k].t, t);
    const Thermo want = t < 1357.77 ? fcc_copper(t) : liquid_copper(t);
    const std::string at = "T=" + std::to_string(t);
    expect_near_relative(rows[k].values[0], want.cp, "Cp " + at);
    expect_near_relative(rows[k].values[1], want.h, "H " + at);
    expect_near_relative(rows[k].values[2], want.s, "S " + at);
    expect_near_relative(rows[k].values[3], want.g, "G " + at);
  }
  // The melting is reported once, between the 1300 and the 1400 row.
  EXPECT_EQ(count_of(r.out, "$ Stable phase is LIQUID"), 1u) << r.out;
  const auto melt = r.out.find("$ Stable phase is LIQUID");
  EXPECT_LT(r.out.find(" 1300.00 "), melt);
  EXPECT_GT(r.out.find(" 1400.00 "), melt);
}

TEST_F(ConsoleHost, CalorieModeAndFunctionColumn) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\nSET_ENERGY_UNIT C\n"
                         "ENTER_FUNCTION HMG H-G;\n"
                         "TABULATE_SUBSTANCE CU CUNI 101325 298.15 1000 100 SCREEN\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "\n Column 6: HMG      H-G\n")) << r.out;
  EXPECT_TRUE(has(r.out, "   (K)     (Cal/K)        (Cal)        (Cal/K)        (Cal)")) << r.out;
  const std::vector<Row> rows = rows_of(r.out);
  ASSERT_EQ(rows.size(), 9u) << r.out;
  for (const Row& row : rows) {
    ASSERT_EQ(row.values.size(), 5u);
    const Thermo want = fcc_copper(row.t);
    const std::string at = "T=" + std::to_string(row.t);
    expect_near_relative(row.values[0], want.cp / 4.184, "Cp " + at);
    expect_near_relative(row.values[1], want.h / 4.184, "H " + at);
    expect_near_relative(row.values[2], want.s / 4.184, "S " + at);
    expect_near_relative(row.values[3], want.g / 4.184, "G " + at);
    expect_near_relative(row.values[4], row.t * want.s / 4.184, "H-G " + at);
  }
}

TEST(TabTemperatureSequence, RowsOfATable) {
  struct Case {
    double low, high, step;
    std::vector<double> rows;
  };
  std::vector<double> from_299_5;
  for (double t = 299.5; t < 2000; t += 100) from_299_5.push_back(t);
  const std::vector<Case> cases = {
      {298.15, 299, 100, {298.15, 299}},
      {299.5, 2000, 100, from_299_5},  // 2099.5 is not below 2099: no row at 2000
      {500, 400, 100, {500}},
      {450, 420, 100, {450}},
      {300, 1000, 300, {300, 600, 900, 1000}},
  };
  for (const Case& c : cases) {
    TemperatureSequence seq(c.low, c.high, c.step);
    std::vector<double> got = {seq.first()};
    double t = seq.first();
    while (seq.next(t) && got.size() < 100) got.push_back(t);
    ASSERT_EQ(got.size(), c.rows.size()) << c.low << " " << c.high;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], c.rows[k]);
  }
}

// A step must change every temperature of the range and make a table of
// at most a million rows.
TEST(TemperatureSequence, StepFitsOnlyWhenTheTableEnds) {
  EXPECT_TRUE(TemperatureSequence::step_fits(298.15, 2000, 100));
  EXPECT_TRUE(TemperatureSequence::step_fits(2000, 298.15, 1e-300));  // one row
  EXPECT_TRUE(TemperatureSequence::step_fits(0, 1e6, 1));
  EXPECT_FALSE(TemperatureSequence::step_fits(298.15, 2000, 0));
  EXPECT_FALSE(TemperatureSequence::step_fits(298.15, 2000, 1e-300));
  EXPECT_FALSE(TemperatureSequence::step_fits(298.15, 2000, 1e-5));
  EXPECT_FALSE(TemperatureSequence::step_fits(1e20, 2e20, 1));
}

TEST_F(ConsoleHost, StepNotPositiveIsRefusedBeforeAnyRow) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                         "TABULATE_SUBSTANCE CU CUNI 101325 298.15 2000 0 SCREEN\nBACK\nEXIT\n");
  EXPECT_TRUE(rows_of(r.out).empty()) << r.out;
  EXPECT_TRUE(has(r.out, " ERROR 1000 RESET")) << r.out;
  const RunResult reaction = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                                "TABULATE_REACTION CU<LIQUID>=CU; CUNI 101325 298.15 2000 -100 SCREEN\n"
                                "BACK\nEXIT\n");
  EXPECT_TRUE(rows_of(reaction.out).empty()) << reaction.out;
  EXPECT_FALSE(has(reaction.out, "stable as")) << reaction.out;
  EXPECT_TRUE(has(reaction.out, " ERROR 1000 RESET")) << reaction.out;
}

// A step too small to change the temperature is refused like a step of
// 0; temperatures and pressures that are not above 0, and an energy unit
// that names neither unit, are told and asked once more. Every following
// command runs.
TEST_F(ConsoleHost, HostileNumbersAreRefusedAndTheSessionGoesOn) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                         "TABULATE_SUBSTANCE CU CUNI 101325 298.15 2000 1E-300 SCREEN\n"
                         "TABULATE_REACTION CU<LIQUID>=CU; CUNI 101325 298.15 2000 1E-300 SCREEN\n"
                         "SET_ENERGY_UNIT NaN\n"
                         "NaN\n"
                         "TABULATE_SUBSTANCE CU CUNI 101325 -1000 400 100 SCREEN\n"
                         "298.15 400 100 SCREEN\n"
                         "TABULATE_DERIVATIVES SCREEN LIQUID , -1000\n"
                         "-1\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "1000 IN TABSUB: STEP IN TEMPERATURE TOO SMALL"), 1U) << r.out;
  EXPECT_EQ(count_of(r.out, "1000 IN TABREA: STEP IN TEMPERATURE TOO SMALL"), 1U) << r.out;
  EXPECT_EQ(count_of(r.out, "1000 IN CHEMON: ENERGY UNIT MUST BE C OR J"), 2U) << r.out;
  EXPECT_EQ(count_of(r.out, "1000 IN CHEMON: TEMPERATURE MUST BE POSITIVE"), 3U) << r.out;
  // The calorie mode was not chosen: the table that followed is in joules,
  // with its rows from the limit given at the second asking.
  EXPECT_TRUE(has(r.out, "(Joule/K)")) << r.out;
  EXPECT_FALSE(has(r.out, "(Cal/K)")) << r.out;
  std::vector<double> rows;
  for (const Row& row : rows_of(r.out)) rows.push_back(row.t);
  EXPECT_EQ(rows, (std::vector<double>{298.15, 300, 400})) << r.out;
  EXPECT_FALSE(has(r.out, "Heat capacity at constant pressure")) << r.out;
}

TEST_F(ConsoleHost, TableFiles) {
  // A text file keeps the rows and is closed when the module is left.
  RunResult r = vn(kCopperTable.substr(0, kCopperTable.rfind("SCREEN")) + "cu N\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string text = read_file(dir_ / "cu.TAB");
  EXPECT_TRUE(has(text, "O U T P U T  F R O M  V A N T R E L")) << text;
  EXPECT_EQ(rows_of(text).size(), 19u) << text;
  EXPECT_EQ(count_of(text, "$ Stable phase is LIQUID"), 1u) << text;

  // A plot file: column 7 becomes 2, as does 6 without a function.
  for (const std::string column : {"7", "1", "6"}) {
    r = vn(kCopperTable.substr(0, kCopperTable.rfind("SCREEN")) + "cup Y " + column + "\nBACK\nEXIT\n");
    const std::string exp = read_file(dir_ / "cup.exp");
    EXPECT_TRUE(has(exp, "$ TABULAR OUTPUT  FROM  VANTREL ")) << exp;
    EXPECT_TRUE(has(exp, " BLOCK X=C1; Y=C2; GOC=C7,DAW; ")) << exp;
    EXPECT_TRUE(has(exp, " BLOCKEND")) << exp;
    EXPECT_FALSE(has(exp, " M\n")) << exp;
    EXPECT_EQ(has(r.out, " *** Warning: no function entered"), column == "6") << r.out;
  }

  // Names that would change DIRI's command line are refused before the table.
  for (const std::string name : {"a;b", "a!b", "a\"b", "@x"}) {
    r = vn(kCopperTable.substr(0, kCopperTable.rfind("SCREEN")) + name + " N\nBACK\nEXIT\n");
    EXPECT_TRUE(rows_of(r.out).empty()) << r.out;
    EXPECT_TRUE(has(r.out, " ERROR 1000 RESET")) << r.out;
  }
}

// An EXP table with a function: five values in E13.5 and the marker on
// the first row only; the table is handed to DIRI, whose prompt follows,
// and BACK there returns to TAB.
TEST_F(ConsoleHost, PlotFileWithAFunctionGoesToDiri) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\nENTER_FUNCTION HMG H-G;\n"
                         "TABULATE_SUBSTANCE CU CUNI 101325 298.15 400 100 cup Y 6\nBACK\n"
                         "SET_ENERGY_UNIT J\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string exp = read_file(dir_ / "cup.exp");
  EXPECT_TRUE(has(exp, "\n$Column 6: HMG      H-G\n")) << exp;
  EXPECT_TRUE(has(exp, "\n YSCALE  0.00000000E+00 ")) << exp;  // 1.1 min(T S, 0)
  EXPECT_EQ(count_of(exp, " M\n"), 1u) << exp;
  const std::vector<std::string> lines = lines_of(exp);
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.starts_with("  298.15"); });
  ASSERT_NE(first, lines.end()) << exp;
  EXPECT_EQ(first->size(), 8u + 5 * 13 + 2) << *first;
  EXPECT_TRUE(first->ends_with(" M")) << *first;
  const auto diri = r.out.find("DIRI:");
  ASSERT_NE(diri, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TAB:", diri), std::string::npos) << r.out;
  EXPECT_FALSE(has(r.out, " ERROR ")) << r.out;
}

// A plain table file stays open after its table (the unit's writes are
// buffered) and is closed when the module is left: its rows are in the
// file when the next module reads it. EXIT leaves the program.
TEST_F(ConsoleHost, LeavingClosesTheTableFileAndExitEnds) {
  RunResult r = vn(kCopperTable.substr(0, kCopperTable.rfind("SCREEN")) + "cu N\nBACK\n@cat cu.TAB\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto shown = r.out.rfind("O U T P U T  F R O M  V A N T R E L");
  ASSERT_NE(shown, std::string::npos) << r.out;
  EXPECT_EQ(count_of(r.out.substr(r.out.find("SYS:", r.out.find("TAB:"))), " 2000.00 "), 1u) << r.out;
  r = vn("GOTO_MODULE TAB\nEXIT\nGOTO_MODULE TDB\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "TDB:")) << r.out;
}

TEST_F(ConsoleHost, SmallCommandsAndListing) {
  const RunResult r = vn("GOTO_MODULE TAB\nFOO\n\nHELP SET_ENERGY_UNIT\nSWITCH_DATABASE CUNI\nLIST_SUBSTANCES *\n"
                         "LIST_SUBSTANCES FEE\nCU\nY\n"
                         "LIST_SUBSTANCES A B C D E F G H I J K\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "NO SUCH COMMAND, USE HELP *"), 1u) << r.out;
  EXPECT_TRUE(has(r.out, "One calorie is 4.184 joule.")) << r.out;  // the module's help file
  EXPECT_TRUE(has(r.out, "Illegal element FEE")) << r.out;
  EXPECT_TRUE(has(r.out, "AT MOST 10 ELEMENTS IN A SELECTION")) << r.out;
  EXPECT_GE(count_of(r.out, "SYS:"), 2u) << r.out;  // BACK returned to SYS
  bool all_three = false;
  for (const std::string& line : lines_of(r.out)) {
    if (has(line, "CU") && has(line, "NI") && has(line, "VA")) {
      all_three = true;
      EXPECT_FALSE(has(line, "/-")) << line;
    }
  }
  EXPECT_TRUE(all_three) << r.out;
  // With Y only the species of copper alone.
  const auto asked = r.out.find("Exclusivly with those elements?");
  ASSERT_NE(asked, std::string::npos) << r.out;
  const std::string exclusive = r.out.substr(asked, r.out.find("TAB:", asked) - asked);
  EXPECT_TRUE(has(exclusive, "CU")) << exclusive;
  EXPECT_FALSE(has(exclusive, "NI")) << exclusive;
}

TEST_F(ConsoleHost, ReactionOfTwoFixedPhases) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                         "TABULATE_REACTION CU<LIQUID>=CU<FCC_A1>; CUNI 101325 298.15 2000 100 SCREEN\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "Reaction:  CU<L>=CU<C>")) << r.out;
  EXPECT_FALSE(has(r.out, "becomes")) << r.out;
  const std::vector<Row> rows = rows_of(r.out);
  ASSERT_EQ(rows.size(), 19u) << r.out;
  for (const Row& row : rows) {
    const Thermo fcc = fcc_copper(row.t);
    const Thermo liq = liquid_copper(row.t);
    const std::string at = "T=" + std::to_string(row.t);
    EXPECT_NEAR(row.values[0], fcc.cp - liq.cp, 1e-5 * std::abs(fcc.cp) + 1e-9) << at;
    EXPECT_NEAR(row.values[1], fcc.h - liq.h, 1e-5 * std::abs(fcc.h - liq.h) + 1e-6) << at;
    EXPECT_NEAR(row.values[2], fcc.s - liq.s, 1e-5 * std::abs(fcc.s - liq.s) + 1e-9) << at;
    EXPECT_NEAR(row.values[3], fcc.g - liq.g, 1e-5 * std::abs(fcc.g - liq.g) + 1e-6) << at;
  }
  // A plot file: five values in every row, the first row marked.
  const RunResult plot = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                            "TABULATE_REACTION CU<LIQUID>=CU<FCC_A1>; CUNI 101325 298.15 500 100 rx Y 3\n"
                            "BACK\nEXIT\n");
  const std::string exp = read_file(dir_ / "rx.exp");
  EXPECT_TRUE(has(exp, "$ Reaction:  CU<L>=CU<C>")) << exp;
  EXPECT_TRUE(has(exp, " TITLE REACTION TABULATION")) << exp;
  EXPECT_TRUE(has(exp, " BLOCK X=C1; Y=C3; GOC=C7,DAW; ")) << exp;
  EXPECT_EQ(count_of(exp, " M\n"), 1u) << exp;
  EXPECT_TRUE(has(exp, "  298.15 ")) << exp;
  EXPECT_TRUE(has(exp, " BLOCKEND")) << exp;
  std::size_t five = 0;
  for (const std::string& line : lines_of(exp)) {
    if (line.size() > 8 && line[5] == '.' && line.substr(8, 13 * 5).find('E') != std::string::npos &&
        line.size() >= 8 + 13 * 5) {
      ++five;
    }
  }
  EXPECT_EQ(five, 4u) << exp;  // 298.15, 300, 400, 500
}

TEST_F(ConsoleHost, MeltingFoundBetweenTwoRows) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                         "TABULATE_REACTION CU<LIQUID>=CU; CUNI 101325 1300 1400 100 SCREEN\n"
                         "TABULATE_REACTION\nN\nCU<LIQUID>=CU<FCC_A1>; CUNI 101325 1300 1400 100 SCREEN\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The melting point by hand: GHSERCU = GLIQCU, by bisection.
  double lo = 1300, hi = 1400;
  for (int k = 0; k < 60; ++k) {
    const double mid = (lo + hi) / 2;
    (liquid_copper(mid).g < fcc_copper(mid).g ? hi : lo) = mid;
  }
  // The sixth probe of a search with a 100 K step: 1350, 1375, 1362.5,
  // 1356.25, 1359.375, 1357.8125.
  const double probe = 1357.8125;
  EXPECT_LT(std::abs(probe - lo), 1.6);
  const double dh = liquid_copper(probe).h - fcc_copper(probe).h;
  EXPECT_EQ(count_of(r.out, "becomes"), 1u) << r.out;
  const auto line_at = r.out.find(" 1358.   ---- CU becomes LIQUID ,delta-H =");
  ASSERT_NE(line_at, std::string::npos) << r.out;
  EXPECT_LT(line_at, r.out.find(" 1400.00 ")) << r.out;
  EXPECT_GT(line_at, r.out.find(" 1300.00 ")) << r.out;
  const double printed = std::stod(r.out.substr(r.out.find("delta-H =", line_at) + 9, 10));
  EXPECT_NEAR(printed, dh, 0.01) << r.out;
  // The second command asked whether to keep the reaction, then for a new one.
  EXPECT_EQ(count_of(r.out, "Same reaction?"), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, "Reaction: "), 3u) << r.out;  // the prompt and two tables
  EXPECT_TRUE(has(r.out, "Reaction:  CU<L>=CU<C>")) << r.out;
}

TEST_F(ConsoleHost, UnbalancedReactionAndStaleReaction) {
  const RunResult r = vn("GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
                         "TABULATE_REACTION H2=H;\nN\n"
                         "TABULATE_REACTION CU<LIQUID>=CU<FCC_A1>; CUNI 101325 298.15 299 100 SCREEN\n"
                         "TABULATE_SUBSTANCE NI CUNI 101325 298.15 299 100 SCREEN\n"
                         "TABULATE_REACTION\nCU<LIQUID>=CU<FCC_A1>; CUNI 101325 298.15 299 100 SCREEN\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Reported once, when the parse fails; the command loop only resets it.
  EXPECT_EQ(count_of(r.out, "FORMULA NOT BALANCED FOR ELEMENT "), 1u) << r.out;
  EXPECT_TRUE(has(r.out, "Do you want to amend the reaction ")) << r.out;
  EXPECT_TRUE(has(r.out, " ERROR 1355 RESET")) << r.out;
  // The substance table replaced the REZ data: no "Same reaction?".
  EXPECT_FALSE(has(r.out, "Same reaction?")) << r.out;
  EXPECT_EQ(count_of(r.out, "Reaction:  CU<L>=CU<C>"), 2u) << r.out;
}

// Species that all melt between the rows 1300 and 1400 (each at its own
// temperature, G(LIQ) - G(SOL) = 10 (Tm - T)): ten changes in one step
// are listed in increasing temperature before the 1400 row, an eleventh
// is an error before that row, and nothing is overrun.
TEST_F(ConsoleHost, PhaseChangesOfOneStep) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_TEST_DATA_DIR) +
                            "/tab_melting.tdb\nBACK\nGOTO_MODULE TAB\n";
  const RunResult r = vn(setup + "TABULATE_REACTION X+X2+X3+X4+X5+X6+X7+X8+X9=X45; USER 101325 1300 1400 100 SCREEN\n"
                         "TABULATE_REACTION N X+X2+X3+X4+X5+X6+X7+X8+X9+X10=X55; USER 101325 1300 1400 100 SCREEN\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::size_t split = r.out.find("Reaction:  X", r.out.find("Reaction:  X") + 1);
  ASSERT_NE(split, std::string::npos) << r.out;
  const std::string first = r.out.substr(0, split);
  // The species in the file's order (X, X2, ..., X10, X45, X55): the k-th
  // melts at 1310 + k with delta-H 10 Tm.
  const std::vector<std::string> names = {"X",  "X2", "X3", "X4",  "X5", "X6",
                                          "X7", "X8", "X9", "X10", "X45"};
  std::vector<double> at;
  for (const std::string& line : lines_of(first)) {
    const auto becomes = line.find(" becomes LIQ ,delta-H =");
    if (becomes == std::string::npos) continue;
    at.push_back(std::stod(line.substr(0, 6)));
    const std::string name = line.substr(14, becomes - 14);
    const auto k = std::find(names.begin(), names.end(), name) - names.begin();
    ASSERT_LT(k, 11) << line;
    const double tm = 1310.0 + static_cast<double>(k);
    EXPECT_LT(std::abs(at.back() - tm), 1.6) << line;
    EXPECT_NEAR(std::stod(line.substr(becomes + 23)), 10 * tm, 0.01) << line;
  }
  ASSERT_EQ(at.size(), 10u) << first;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << first;
  EXPECT_LT(first.find("becomes"), first.find(" 1400.00 ")) << first;
  EXPECT_GT(first.find("becomes"), first.find(" 1300.00 ")) << first;
  const std::string second = r.out.substr(split);
  EXPECT_TRUE(has(second, "TOO MANY PHASE CHANGES IN ONE STEP")) << second;
  EXPECT_TRUE(has(second, " 1300.00 ")) << second;
  EXPECT_FALSE(has(second, " 1400.00 ")) << second;
  EXPECT_FALSE(has(second, "becomes")) << second;
}

// The number after a label of the derivative listing.
double listed(const std::string& text, const std::string& label, std::size_t from = 0) {
  const auto at = text.find(label, from);
  if (at == std::string::npos) return NAN;
  return std::stod(text.substr(at + label.size(), 16));
}

TEST_F(ConsoleHost, DerivativesOfTheFccPhase) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
                            "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nGOTO_MODULE TAB\n";
  const RunResult r = vn(setup + "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1000 101325\n"
                                 "TABULATE_DERIVATIVES fcc FCC_A1 0 0.5 1000 101325\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const double g = listed(r.out, "Gibbs energy: ..................... ");
  EXPECT_NEAR(g, -48456.858, 0.1) << r.out;
  const double v = listed(r.out, "Molar volume: ..................... ");
  const double h = listed(r.out, "Enthalpy: ......................... ");
  EXPECT_NEAR(listed(r.out, "Helmholtz energy: ................. "), g - 101325 * v, 1e-3);
  EXPECT_NEAR(listed(r.out, "Internal energy: .................. "), h - 101325 * v, 1e-3);
  // The first list: CU and NI of the first sublattice, none for VA alone.
  const std::string screen = r.out.substr(0, r.out.find("\n Gibbs energy", r.out.find("\n Gibbs energy") + 1));
  EXPECT_EQ(count_of(screen, " First partial derivative with respect to CU in sublattice  1"), 1u)
      << screen;
  EXPECT_EQ(count_of(screen, " First partial derivative with respect to NI in sublattice  1"), 1u);
  EXPECT_EQ(count_of(screen, "First partial derivative with respect to VA"), 0u);
  EXPECT_EQ(count_of(screen, "       CU                       in  1: "), 1u) << screen;
  EXPECT_EQ(count_of(screen, "       NI                       in  1: "), 2u) << screen;
  // A file answer writes every line twice: in the file and on the terminal.
  const std::string file = read_file(dir_ / "fcc.dat");
  EXPECT_TRUE(has(file, "Gibbs energy: ..................... ")) << file;
  EXPECT_EQ(count_of(r.out, " First partial derivative with respect to CU"), 2u) << r.out;
}

// Temperatures far outside the ranges of the data give an error and no
// values: neither infinite ones nor huge ones; a state inside lists them
// again.
TEST_F(ConsoleHost, DerivativesOutsideTheDataAreRefused) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
                            "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nGOTO_MODULE TAB\n";
  const RunResult r = vn(setup + "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1E-300 101325\n"
                                 "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1E300 101325\n"
                                 "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1000 101325\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, " *** ERROR  1000 IN TABDER: "), 2u) << r.out;
  EXPECT_EQ(count_of(r.out, "Gibbs energy: ..................... "), 1u) << r.out;
  EXPECT_FALSE(has(r.out, "Infinity")) << r.out;
  EXPECT_FALSE(has(r.out, "NaN")) << r.out;
  EXPECT_NEAR(listed(r.out, "Gibbs energy: ..................... "), -48456.858, 0.1) << r.out;
}

// Temperatures outside the ranges of the functions, where the values are
// still finite numbers, are refused as TABULATE_SUBSTANCE refuses them.
TEST_F(ConsoleHost, DerivativesOutsideTheFunctionRangesAreRefused) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
                            "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nGOTO_MODULE TAB\n";
  const RunResult r = vn(setup + "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1E-20 101325\n"
                                 "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 1E100 101325\n"
                                 "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 250 101325\n"
                                 "TABULATE_DERIVATIVES SCREEN FCC_A1 0 0.5 2000 101325\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "Temperature range exceeded"), 3u) << r.out;
  EXPECT_EQ(count_of(r.out, " *** ERROR  1000 IN TABDER: "), 3u) << r.out;
  // Only the state inside the ranges is listed.
  EXPECT_EQ(count_of(r.out, "Gibbs energy: ..................... "), 1u) << r.out;
  EXPECT_FALSE(has(r.out, "+103")) << r.out;
}

// Along y(CU) + y(NI) = 1 the derivatives of the listing combine into the
// derivative of the listed integral values: a central difference of G, H,
// S between y(CU) = 0.5 - h and 0.5 + h (h = 0.001; 0.01 for the second
// derivative, where the printed digits limit a smaller step).
TEST_F(ConsoleHost, DerivativesAgreeWithDifferencesOfTheListedValues) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
                            "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nGOTO_MODULE TAB\n";
  const double h = 1e-3;
  const double h2 = 1e-2;
  const auto listing = [&](double y) {
    return "TABULATE_DERIVATIVES SCREEN FCC_A1 0 " + std::to_string(y) + " 1000 101325\n";
  };
  const RunResult r = vn(setup + listing(0.5) + listing(0.5 - h) + listing(0.5 + h) +
                         listing(0.5 - h2) + listing(0.5 + h2) + "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lists = [&](int k) {
    std::size_t at = 0;
    for (int n = 0; n <= k; ++n) at = r.out.find("\n Gibbs energy: ", at + 1);
    return at;
  };
  const std::size_t at0 = lists(0), below = lists(1), above = lists(2);
  const std::size_t below2 = lists(3), above2 = lists(4);
  ASSERT_NE(above2, std::string::npos) << r.out;
  const std::size_t cu = r.out.find("with respect to CU", at0);
  const std::size_t ni = r.out.find("with respect to NI", at0);
  struct Quantity {
    const char* integral;
    const char* derivative;
  };
  for (const Quantity q : {Quantity{"Gibbs energy: ..................... ", "   of Gibbs energy: ................  "},
                           Quantity{"Enthalpy: ......................... ", "   of enthalpy: ....................  "},
                           Quantity{"Entropy: .......................... ", "   of entropy: .....................  "}}) {
    const double difference =
        (listed(r.out, q.integral, above) - listed(r.out, q.integral, below)) / (2 * h);
    const double along = listed(r.out, q.derivative, cu) - listed(r.out, q.derivative, ni);
    EXPECT_NEAR(along, difference, 1e-3 * std::max(1.0, std::abs(difference))) << q.integral;
  }
  const double g0 = listed(r.out, "Gibbs energy: ..................... ", at0);
  const double second_difference = (listed(r.out, "Gibbs energy: ..................... ", above2) - 2 * g0 +
                                    listed(r.out, "Gibbs energy: ..................... ", below2)) /
                                   (h2 * h2);
  const std::string cu_cu = "       CU                       in  1: ";
  const std::string ni_any = "       NI                       in  1: ";
  const double d_cucu = listed(r.out, cu_cu, cu);
  const double d_cuni = listed(r.out, ni_any, cu);
  const double d_nini = listed(r.out, ni_any, ni);
  EXPECT_NEAR(d_cucu - 2 * d_cuni + d_nini, second_difference, 1e-3 * std::abs(second_difference));
}

// Water formed from the gas species of a small database beside this test
// (G of each species a + b T): the stored order, the listing and the
// species found by composition and isomer suffix.
TEST_F(ConsoleHost, ReactionStoreListingAndIsomers) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_TEST_DATA_DIR) +
                            "/tab_water.tdb\nBACK\nGOTO_MODULE TAB\n";
  const RunResult r = vn(setup +
                         "TABULATE_REACTION 2H2+O2=2H2O; USER 101325 298.15 299 100 SCREEN\n"
                         "TABULATE_REACTION\nN\nH2O_A=H2O; USER 101325 400 400 100 SCREEN\n"
                         "TABULATE_REACTION\nN\n2H2<G>+O2<G>=2H2O<G>; USER 101325 400 400 100 SCREEN\n"
                         "TABULATE_REACTION\nN\nH2O=H2+1/2O2; USER 101325 400 400 100 SCREEN\n"
                         "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "Reaction:  2H2+O2=2H2O\n")) << r.out;
  EXPECT_TRUE(has(r.out, "Reaction:  H2O_A=H2O\n")) << r.out;
  EXPECT_TRUE(has(r.out, "Reaction:  2H2<G>+O2<G>=2H2O<G>\n")) << r.out;
  const std::vector<Row> rows = rows_of(r.out);
  EXPECT_TRUE(has(r.out, "Reaction:  H2O=.5O2+H2\n")) << r.out;
  ASSERT_EQ(rows.size(), 5u) << r.out;
  // 2 H2O - 2 H2 - O2: dG = -496000 + 100 T, dS = -100, dH = -496000.
  for (std::size_t k : {0u, 1u}) {
    const double t = rows[k].t;
    expect_near_relative(rows[k].values[3], -496000 + 100 * t, "dG");
    expect_near_relative(rows[k].values[2], -100, "dS");
    expect_near_relative(rows[k].values[1], -496000, "dH");
  }
  // H2O - H2O_A: dG = -10000 - 10 T; the suffix found the isomer.
  expect_near_relative(rows[2].values[3], -10000 - 10 * 400.0, "isomer dG");
  expect_near_relative(rows[3].values[3], -496000 + 100 * 400.0, "fixed gas dG");
  // H2 + O2/2 - H2O: dG = 248000 - 50 T.
  expect_near_relative(rows[4].values[3], 248000 - 50 * 400.0, "decomposition dG");
}

TEST_F(ConsoleHost, ReactionErrorsLeaveNothingStored) {
  const std::string setup = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_TEST_DATA_DIR) +
                            "/tab_water.tdb\nBACK\nGOTO_MODULE TAB\n";
  // 21 species: more than a reaction holds.
  std::string many;
  for (int k = 0; k < 21; ++k) many += k ? "+H2" : "H2";
  // 12 species of two elements each: 24 element entries, more than 20.
  std::string waters;
  for (int k = 0; k < 11; ++k) waters += k ? "+H2O" : "H2O";
  const RunResult r = vn(setup + "TABULATE_REACTION " + many + "=" + std::to_string(21) + "H2;\nN\n"
                         "TABULATE_REACTION " + waters + "=11H2O;\nN\n"
                         "TABULATE_REACTION H2<LIQUID>=H2; USER 101325 400 400 100 SCREEN\n"
                         "TABULATE_REACTION\nBACK\nEXIT\n");
  EXPECT_EQ(count_of(r.out, "TOO MANY SPECIES OR ELEMENTS IN A REACTION"), 2u) << r.out;
  EXPECT_TRUE(has(r.out, "NO RECORD WITH THIS NAME")) << r.out;
  EXPECT_FALSE(has(r.out, "Same reaction?")) << r.out;
  EXPECT_TRUE(rows_of(r.out).empty()) << r.out;
}

}  // namespace
}  // namespace vn::testing
