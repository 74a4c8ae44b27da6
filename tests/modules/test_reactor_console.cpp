// The REACTOR module at the `vn` prompt on the Cu-Ni database of the shared
// TDB files: designs of stage boxes, dividers and pipes, simulation passes
// against the equilibrium computed at the ROVA-3 prompt, output files, the
// workspace file, and the monitor's small commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/rounding_compare.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

// The Cu-Ni system read into REZ, then the REACTOR prompt.
std::string cuni_reactor() {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
         "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nGOTO_MODULE REACTOR\n";
}

// The answers that define one stage box after the "GIVE FOR STAGE BOX"
// line: name (default), type (default), control, temperature, initial
// amounts ended by an empty answer, the rest outlet.
std::string box(bool heat, const std::vector<std::string>& amounts, double t = 1500) {
  std::string s = "\n\n" + std::string(heat ? "Y" : "N") + "\n" + std::to_string(t) + "\n";
  for (const std::string& a : amounts) s += a + "\n";
  return s + "\nREST\n";
}

const std::vector<std::string> kCuNi = {"N(CU)=0.7", "N(NI)=0.3"};

// The value written after "name=" in each of the lines that carry it, in
// order.
std::vector<double> values_of(const std::string& text, const std::string& name) {
  std::vector<double> v;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind(name + "=", 0) == 0) v.push_back(std::stod(line.substr(name.size() + 1)));
  }
  return v;
}

// One box at 1500 K (N(CU)=0.7, N(NI)=0.3) whose rest outlet is piped into
// itself keeps the equilibrium that ROVA-3 computes for it: NP(LIQUID)
// 0.770578, NP(FCC_A1) 0.229422. Temperature-controlled it stays at 1500 K;
// heat-controlled, passes 2 and 3 are computed at the enthalpy that came
// back through the pipe, and find 1500 K again.
TEST_F(ConsoleHost, OneBoxPipedIntoItselfKeepsItsEquilibrium) {
  for (const bool heat : {false, true}) {
    SCOPED_TRACE(heat ? "heat controlled" : "temperature controlled");
    const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(heat, kCuNi) +
                           "CREATE_PIPES 1 1\n"
                           "START_SIMULATION 3 SCREEN N T NP(LIQUID) NP(FCC_A1)\nEXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<double> t = values_of(r.out, "T");
    const std::vector<double> liquid = values_of(r.out, "NP(LIQUID)");
    const std::vector<double> fcc = values_of(r.out, "NP(FCC_A1)");
    ASSERT_EQ(t.size(), 3u) << r.out;
    ASSERT_EQ(liquid.size(), 3u);
    ASSERT_EQ(fcc.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(t[k], 1500.0, 1e-4) << r.out;
      EXPECT_NEAR(liquid[k], 0.770578, 1e-4);
      EXPECT_NEAR(fcc[k], 0.229422, 1e-4);
    }
    EXPECT_EQ(count_of(r.out, "T= 1.500000E+03"), 3u) << r.out;
  }
}

// A divider share of 30 percent hands the next box 0.3 of the amounts and
// the enthalpy of the outlet it is fed by; two dividers in series with 50
// and 40 percent hand it 0.2. The receiving box is heat controlled: in
// pass 2 it is computed at the enthalpy it received and is at 1500 K.
TEST_F(ConsoleHost, DividerSharesCarryTheirPartOfAmountsAndEnthalpy) {
  struct Case {
    std::string dividers;  // CREATE_DIVIDERS and CREATE_PIPES of the design
    double factor;
  };
  // Records: 0 surroundings, 1 and 2 the boxes, 3 (and 4) the dividers.
  const std::vector<Case> cases = {
      {"CREATE_DIVIDERS 1 2 30\nCREATE_PIPES 1 3\nCREATE_PIPES 3 2 0\n", 0.3},
      {"CREATE_DIVIDERS 2 2 50 2 40\nCREATE_PIPES 1 3\nCREATE_PIPES 3 4 0\nCREATE_PIPES 4 2 0\n", 0.2},
  };
  // Box 1 at 1500 K is fed 0.7 Cu and 0.3 Ni from the surroundings in
  // every pass and hands all it holds to the dividers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 2\nN(CU)=0.7,1500\nN(NI)=0.3,1500\n\n" +
                           box(false, {}) + box(true, {}) + "CREATE_PIPES 0 1 1\n" + c.dividers +
                           "CREATE_PIPES 2 0\n" +
                           "START_SIMULATION 2 SCREEN N T N(CU) N(NI) H\nEXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<double> cu = values_of(r.out, "N(CU)");
    const std::vector<double> ni = values_of(r.out, "N(NI)");
    const std::vector<double> h = values_of(r.out, "H");
    const std::vector<double> t = values_of(r.out, "T");
    ASSERT_EQ(h.size(), 4u) << r.out;
    for (std::size_t pass = 0; pass < 2; ++pass) {
      EXPECT_NEAR(cu[2 * pass + 1], c.factor * 0.7, 1e-9) << r.out;
      EXPECT_NEAR(ni[2 * pass + 1], c.factor * 0.3, 1e-9);
      EXPECT_NEAR(h[2 * pass + 1], c.factor * h[2 * pass], 1e-4 * std::fabs(h[2 * pass]));
      EXPECT_NEAR(t[2 * pass + 1], 1500.0, 1e-4);
    }
  }
}

// A second START_SIMULATION adds no initial amounts: the box of the loop
// holds 0.7 and 0.3 again. EQUILIBRATE leaves the feeds of the
// surroundings out, while START_SIMULATION adds the feed to the box in
// every pass.
TEST_F(ConsoleHost, InitialAmountsEnterOnceAndEquilibrateIgnoresTheFeeds) {
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\nN(CU)=0.1,1500\n\n" + box(false, kCuNi) +
                         "CREATE_PIPES 1 1\nCREATE_PIPES 0 1\n"
                         "START_SIMULATION 2 SCREEN N N(CU) N(NI)\n"
                         "START_SIMULATION 1 SCREEN N N(CU) N(NI)\n"
                         "EQUILIBRATE\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<double> cu = values_of(r.out, "N(CU)");
  ASSERT_EQ(cu.size(), 3u) << r.out;
  EXPECT_NEAR(cu[0], 0.8, 1e-9) << r.out;
  EXPECT_NEAR(cu[1], 0.9, 1e-9);
  // The second run: what came back through the pipe and one feed more.
  EXPECT_NEAR(cu[2], 1.0, 1e-9);
  const std::string equilibrate = r.out.substr(r.out.find(" but with NO INPUT from the surroundings."));
  EXPECT_EQ(count_of(equilibrate, " >>> DATA AT ITERATION"), 10u) << equilibrate;
  // Its conditions: the amounts that came back, no feed added.
  EXPECT_EQ(count_of(equilibrate, "N(CU)=1"), 10u) << equilibrate;
  EXPECT_EQ(count_of(equilibrate, "T= 1.500000E+03"), 10u);
}

// The default CREATE_STAGE_BOXES on an empty design makes the surroundings
// (record 0) and SEGMENT_1 to SEGMENT_4; dividers are numbered from 5; a
// second call adds boxes and no second surroundings. Shares 30 and 50
// leave 20; 70 for the second share is refused and asked again. Feeds: a
// heat feed H=-5000 of amount 0, a species feed without its temperature
// asks for it. Every outlet that is not piped goes to record -1.
TEST_F(ConsoleHost, DesignCommandsNumberAndListTheirRecords) {
  std::string boxes = "CREATE_STAGE_BOXES\n\nH=-5000\nN(CU)=1\n\n\n";
  for (int k = 0; k < 4; ++k) boxes += "\n\n\n\n\n\n";
  const RunResult r = vn(cuni_reactor() + boxes +
                         "CREATE_DIVIDERS 1 3 30 70\n50\n"
                         "CREATE_STAGE_BOXES 1 BOX_B\n\n\n\n\n\n"
                         "LIST_RECORDS\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "YOU MUST FIRST DEFINE FEED FROM SURROUNDINGS!"), 1u) << r.out;
  EXPECT_TRUE(has(r.out, "Input temperature /298.15/:")) << r.out;
  EXPECT_TRUE(has(r.out, " Number:  0 name: SURROUNDINGS             stage box at: ")) << r.out;
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(has(r.out, " Number:  " + std::to_string(k) + " name: SEGMENT_" + std::to_string(k) + " "))
        << r.out;
  }
  EXPECT_TRUE(has(r.out, " Number:  6 name: BOX_B ")) << r.out;
  EXPECT_TRUE(has(r.out, ", H controlled")) << r.out;
  EXPECT_TRUE(has(r.out, " Feed of heat -5.0000E+03 J to record:    -1")) << r.out;
  EXPECT_TRUE(has(r.out, " Feed of CU                       with  1.0000E+00 mol to record:    -1")) << r.out;
  EXPECT_EQ(count_of(r.out, " Output for phase REST                     to record:   -1"), 5u) << r.out;
  // The divider: the second share is asked twice (70 does not leave 1 for
  // the last), the last gets 20.
  EXPECT_TRUE(has(r.out, " Number:   5 name: DIVIDER_5                divider at: ")) << r.out;
  EXPECT_EQ(count_of(r.out, "Percent of input to output 2: /70/:"), 1u) << r.out;
  EXPECT_TRUE(has(r.out, "   30 % of input to record:   -1\n   50 % of input to record:   -1\n"
                         "   20 % of input to record:   -1\n"))
      << r.out;
}

// Shares that cannot leave each later share 1 percent are refused: with 3
// outputs the first takes at most 98, and the question comes back.
TEST_F(ConsoleHost, DividerSharesLeaveOnePercentForEachLaterShare) {
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                         "CREATE_DIVIDERS 1 3 99 98 1\nCREATE_DIVIDERS 1 1 2 100 0 99\nLIST_RECORDS\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "   98 % of input to record:   -1\n    1 % of input to record:   -1\n"
                         "    1 % of input to record:   -1\n"))
      << r.out;
  // 2 outputs: 1 below 2 is asked again, then 100 and 0 are refused.
  EXPECT_TRUE(has(r.out, "   99 % of input to record:   -1\n    1 % of input to record:   -1\n")) << r.out;
}

// 10 passes over 4 boxes: 40 iteration lines, pass 1 stage 1 to pass 10
// stage 4, and 10 separators. An output file gets the three lines of the
// EXP dataset first and BLOCKEND last, while the console still shows the
// iteration lines. CONTINUE_SIMULATION of 1 pass runs nothing.
TEST_F(ConsoleHost, RunsWriteOneHeaderPerBoxAndPass) {
  std::string design = cuni_reactor() + "CREATE_STAGE_BOXES 4\n\n";
  for (int k = 0; k < 4; ++k) design += box(false, kCuNi);
  for (int k = 1; k <= 4; ++k) design += "CREATE_PIPES " + std::to_string(k) + " " + std::to_string(k) + "\n";
  const RunResult r = vn(design + "START_SIMULATION 10 RUN1 N T NP(LIQUID)\n"
                                  "CONTINUE_SIMULATION 1 SCREEN N T\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, " >>> DATA AT ITERATION"), 40u) << r.out;
  EXPECT_TRUE(has(r.out, " >>> DATA AT ITERATION    1 FROM STAGE    1\n"));
  EXPECT_TRUE(has(r.out, " >>> DATA AT ITERATION   10 FROM STAGE    4\n"));
  EXPECT_EQ(count_of(r.out, " " + std::string(32, '=') + " \n"), 10u);
  const std::vector<std::string> file = lines_of(read_file(dir_ / "RUN1.exp"));
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], " DATASET 1");
  EXPECT_EQ(file[1], "$");
  EXPECT_EQ(file[2], " BLOCK X=C1; Y=C2; GOC=C3,WADS1;");
  EXPECT_EQ(file.back(), " BLOCKEND");
  EXPECT_EQ(vn_test::lines_holding(read_file(dir_ / "RUN1.exp"), "NP(LIQUID)= 7.705784E-01"), 40u);
}

// The banner comes once per REZ system: after BACK the design is still
// there. "?" runs HELP, lines that begin with "@" and empty lines do
// nothing, an unknown word is refused.
TEST_F(ConsoleHost, MonitorKeepsTheDesignWhileTheSystemStays) {
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                         "BACK\nGOTO_MODULE REACTOR\nLIST_RECORDS\n?\n\n@\nFROBNICATE\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, " Vantrel REACTOR version 1.0"), 1u) << r.out;
  EXPECT_TRUE(has(r.out, " Number:  1 name: SEGMENT_1 ")) << r.out;
  EXPECT_TRUE(has(r.out, "CREATE_STAGE_BOXES")) << r.out;
  EXPECT_EQ(count_of(r.out, "No such command, use ?"), 1u) << r.out;
}

// Data read anew into REZ start an empty design with the banner again.
TEST_F(ConsoleHost, MonitorStartsAfreshOnNewData) {
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                         "GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE REACTOR\n"
                         "LIST_RECORDS\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, " Vantrel REACTOR version 1.0"), 2u) << r.out;
  EXPECT_FALSE(has(r.out, " Number:  0 name: SURROUNDINGS")) << r.out;
}

// Runs that cannot go on end with an error and the session goes on: more
// than 20 plain output variables, a SHOW item that would carry a second
// command, a stage whose equilibrium is gone.
TEST_F(ConsoleHost, RunsEndWithAnErrorWhereTheyCannotGoOn) {
  std::string many;
  for (int k = 0; k < 21; ++k) many += " T";
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                         "START_SIMULATION 1 SCREEN N" + many + "\n"
                         "START_SIMULATION 1 SCREEN N T NP($);LIST_STATUS\n"
                         "EXECUTE_ROVA3_COMMAND REINITIATE_MODULE\n"
                         "START_SIMULATION 1 SCREEN N T\nLIST_RECORDS\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "T= 1.500000E+03"), 20u + 1u) << r.out;
  EXPECT_TRUE(has(r.out, " IN RCLOG : RCLOG")) << r.out;
  EXPECT_TRUE(has(r.out, "ILLEGAL CHARACTER IN OUTPUT VARIABLE: NP($);LIST_STATUS")) << r.out;
  EXPECT_FALSE(has(r.out, "*** STATUS FOR ALL PHASES")) << r.out;
  EXPECT_TRUE(has(r.out, "Cannot find equilibrium 1001")) << r.out;
  EXPECT_TRUE(has(r.out, " Number:  1 name: SEGMENT_1 ")) << r.out;
}

// The byte offset of word k of record r (1-based) of a workspace file,
// walking the record markers.
std::size_t word_offset(const std::string& bytes, std::size_t record, std::int64_t word) {
  std::size_t at = 0;
  for (std::size_t r = 1; r < record; ++r) {
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    at += 8 + static_cast<std::size_t>(length);
  }
  return at + 4 + 8 * static_cast<std::size_t>(word);
}

std::vector<std::vector<std::int64_t>> records_of(const std::string& bytes) {
  std::vector<std::vector<std::int64_t>> records;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + at, 4);
    if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
    std::vector<std::int64_t> words(static_cast<std::size_t>(n) / 8);
    std::memcpy(words.data(), bytes.data() + at + 4, words.size() * 8);
    records.push_back(words);
    at += 8 + static_cast<std::size_t>(n);
  }
  return records;
}

// SAVE_WORKSPACE writes the version 10, then REZ, ROVA-3 and REACTOR as
// their counts followed by their words; READ_WORKSPACE in a new session
// gives the same listing and the same simulation.
TEST_F(ConsoleHost, WorkspaceFileCarriesTheDesignToANewSession) {
  const std::string design = cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(true, kCuNi) +
                             "CREATE_PIPES 1 1\nCREATE_DIVIDERS 1 2 40\n";
  const std::string run = "LIST_RECORDS\nSTART_SIMULATION 2 SCREEN N T NP(LIQUID)\n";
  const RunResult first = vn(design + "SAVE_WORKSPACE plant\n" + run + "EXIT\n");
  EXPECT_EQ(first.status, 0) << first.out;
  const std::vector<std::vector<std::int64_t>> records = records_of(read_file(dir_ / "plant.RCT"));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], std::vector<std::int64_t>{10});
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(records[k][0] + 1, static_cast<std::int64_t>(records[k].size()));
  }
  // The REACTOR workspace: its size of 50,000 words in word 2.
  EXPECT_EQ(records[3][2], 50000);

  const RunResult second = vn("GOTO_MODULE REACTOR\nREAD_WORKSPACE plant\n" + run + "EXIT\n");
  EXPECT_EQ(second.status, 0) << second.out;
  const auto from = [](const std::string& out) { return out.substr(out.find("\n Number:  0")); };
  EXPECT_EQ(from(second.out).substr(0, from(second.out).find("REACTOR:")),
            from(first.out).substr(0, from(first.out).find("REACTOR:")));
  EXPECT_EQ(values_of(second.out, "NP(LIQUID)"), values_of(first.out, "NP(LIQUID)")) << second.out;
  EXPECT_EQ(values_of(second.out, "NP(LIQUID)").size(), 2u) << second.out;
}

// A file of another version, or one whose counts do not fit, is refused
// with an error and the session goes on with its design unchanged.
TEST_F(ConsoleHost, WorkspaceFileOfAnotherVersionOrDamagedIsRefused) {
  const RunResult saved = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                             "SAVE_WORKSPACE plant\nEXIT\n");
  ASSERT_EQ(saved.status, 0) << saved.out;
  std::string bytes = read_file(dir_ / "plant.RCT");
  std::string old = bytes;
  old[4] = 9;
  std::ofstream(dir_ / "old.RCT", std::ios::binary) << old;
  // Changed words in each part of the file (record 2 REZ, 3 ROVA-3, 4
  // REACTOR; word 0 is the record's count, word k the workspace's word k),
  // and the file cut short.
  struct Change {
    int record;
    std::int64_t word;
    std::int64_t value;
  };
  const std::int64_t far = 1'000'000'000'000;
  const std::vector<std::vector<Change>> changes = {
      {{2, 0, 900'000'000}},                       // the REZ count beyond the REZ workspace
      {{2, 15, 1000}},                             // the REZ element count
      {{2, 14, far}},                              // the REZ element table
      {{2, 14, 3}, {2, 15, 40}, {2, 16, 7}, {2, 17, -5}, {2, 18, far}},  // five words of the header
      {{3, 15, far}},                              // the current equilibrium
      {{3, 0, 2}},                                 // a ROVA-3 count shorter than its record
      {{4, 10, far}},                              // the first stage box
      {{4, 10, 3}},                                // a stage box inside the reserved words
      {{4, 13, -far}, {4, 10, 25}},               // the record counter and a box off its record
  };
  const auto word_at = [&bytes](int record, std::int64_t word) {
    return word_offset(bytes, static_cast<std::size_t>(record), word);
  };
  std::string session = cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                        "READ_WORKSPACE old\n";
  for (std::size_t k = 0; k < changes.size(); ++k) {
    std::string damaged = bytes;
    for (const Change& c : changes[k]) std::memcpy(damaged.data() + word_at(c.record, c.word), &c.value, 8);
    const std::string name = "damaged" + std::to_string(k);
    std::ofstream(dir_ / (name + ".RCT"), std::ios::binary) << damaged;
    session += "READ_WORKSPACE " + name + "\n";
  }
  std::ofstream(dir_ / "cut.RCT", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  session += "READ_WORKSPACE cut\nLIST_RECORDS\nSTART_SIMULATION 1 SCREEN N T\nEXIT\n";
  const RunResult r = vn(session);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "WRONG VERSION")) << r.out;
  EXPECT_EQ(count_of(r.out, "1118 IN RCWSF : FILE SYSTEM ERROR"), changes.size() + 1) << r.out;
  // The design of the session stays, and runs.
  EXPECT_TRUE(has(r.out, " Number:  1 name: SEGMENT_1 ")) << r.out;
  EXPECT_EQ(values_of(r.out, "T").size(), 1u) << r.out;
  EXPECT_FALSE(has(r.out, "Sanitizer")) << r.out;
  EXPECT_FALSE(has(r.out, "runtime error")) << r.out;
}

// Workspace files with one word changed, drawn from a fixed seed in turn in
// the REZ, ROVA-3 and REACTOR records: one session reads them all, each
// refused with an error or read whole and then listed and run, never a
// signal or the fatal stop; the sound file then runs as before.
TEST_F(ConsoleHost, WorkspaceFilesWithARandomWordChangedAreRefusedOrRead) {
  const RunResult saved = vn(cuni_reactor() + "CREATE_STAGE_BOXES 1\n\n" + box(false, kCuNi) +
                             "SAVE_WORKSPACE plant\nEXIT\n");
  ASSERT_EQ(saved.status, 0) << saved.out;
  const std::string bytes = read_file(dir_ / "plant.RCT");
  const std::vector<std::vector<std::int64_t>> records = records_of(bytes);
  ASSERT_EQ(records.size(), 4u);
  const auto word_at = [&bytes](std::size_t record, std::int64_t word) {
    return word_offset(bytes, record, word);
  };
  std::mt19937_64 rng(203);
  constexpr int kFiles = 30;
  std::string session = "GOTO_MODULE REACTOR\n";
  for (int i = 0; i < kFiles; ++i) {
    const std::size_t record = 2 + static_cast<std::size_t>(i) % 3;
    const std::int64_t words = static_cast<std::int64_t>(records[record - 1].size()) - 1;
    const std::int64_t k = std::uniform_int_distribution<std::int64_t>(1, words)(rng);
    std::int64_t old = 0;
    std::memcpy(&old, bytes.data() + word_at(record, k), 8);
    const std::int64_t changed[] = {-1, 0, std::int64_t{1} << 40, old + 1, old + 600};
    const std::int64_t value = changed[std::uniform_int_distribution<int>(0, 4)(rng)];
    std::string damaged = bytes;
    std::memcpy(damaged.data() + word_at(record, k), &value, 8);
    const std::string name = "damaged" + std::to_string(i);
    std::ofstream(dir_ / (name + ".RCT"), std::ios::binary) << damaged;
    session += "READ_WORKSPACE " + name + "\nLIST_RECORDS\nSTART_SIMULATION 1 SCREEN N T\n";
  }
  session += "READ_WORKSPACE plant\nSTART_SIMULATION 1 SCREEN N T\nEXIT\n";
  const RunResult r = vn(session);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "DSTOP")) << r.out;
  EXPECT_FALSE(has(r.out, "Sanitizer")) << r.out;
  EXPECT_FALSE(has(r.out, "runtime error")) << r.out;
  // The sound file read last runs: its run writes the last temperature.
  EXPECT_FALSE(values_of(r.out, "T").empty()) << r.out;
}

// A negative number of boxes or dividers, a negative record to pipe from,
// and a box temperature that is no number or not above 0, are told and
// asked once more; a box whose dialogue ends there keeps the offered
// 1000 K, never 0. No answer to the record question ends CREATE_PIPES.
TEST_F(ConsoleHost, HostileNumbersOfTheDesignAreRefused) {
  const RunResult r = vn(cuni_reactor() + "CREATE_STAGE_BOXES -3\n-2\n"
                         "CREATE_STAGE_BOXES 1\nN(CU)=1,1500\n\nSEG1 EQUILIBRIUM N NaN\n-5\n"
                         "CREATE_DIVIDERS -1\n0\n"
                         "CREATE_PIPES -1 -1\n-2\nCREATE_PIPES -1\n\n"
                         "LIST_RECORDS\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "1122 IN RCCSTB: NUMBER OF RECORDS CANNOT BE NEGATIVE"), 2U) << r.out;
  EXPECT_EQ(count_of(r.out, "1122 IN RCCDIV: NUMBER OF RECORDS CANNOT BE NEGATIVE"), 1U) << r.out;
  EXPECT_TRUE(has(r.out, "IN GETREL: NO DIGIT")) << r.out;
  EXPECT_EQ(count_of(r.out, "1121 IN RCCSTB: TEMPERATURE MUST BE POSITIVE"), 1U) << r.out;
  EXPECT_EQ(count_of(r.out, "1123 IN RCCPIP: RECORD NUMBER CANNOT BE NEGATIVE"), 3U) << r.out;
  EXPECT_FALSE(has(r.out, "NO MORE OUTPUT RECORDS")) << r.out;
  EXPECT_EQ(count_of(r.out, " divider at: "), 0U) << r.out;
  EXPECT_TRUE(has(r.out, " Number:  1 name: SEG1")) << r.out;
}

}  // namespace
}  // namespace vn::testing
