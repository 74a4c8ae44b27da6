// The files of a Scheil run on Pb-Sn of the shared database: the
// equilibrium solidification curve with its save and read-back of the
// workspace, the result store, the checks on the names that go into quoted
// command lines, and the help of the Scheil plot variables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diri_entry_doubles.hpp"
#include "modules/modules.hpp"
#include "modules/scheil/scheil.hpp"
#include "rez/data/composition_sets.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn::testing {
namespace {

// In K. The curve's temperature axis ends 0.1 above the liquidus it is given.
constexpr double kLiquidus = 542.5055;

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// Command lines sent by the code under test are recorded by two doubles, one for the console and
// one for the plotting part. Both are global, so they are cleared before and after each test.
class ScheilResultFiles : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    diri_entry_double() = DiriEntryDouble{};
    scratch_.assign(400'000, 0);
    // The workspace carries its own length in word 1, which must be set before it is used.
    scratch_[1] = static_cast<i64>(scratch_.size());
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char pattern[] = "/tmp/vn_scheil_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    home_ = here;
    load(shared_tdb("pbsn.tdb"), "PB SN");
    send("SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3");
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    liquid_ = phase_index("LIQUID");
    cscheil_text.exp_name = folder_ + "/curve.exp";
    cscheil.scheil_on = kTrue;
    // Drops the lines that the set-up itself has sent, so that a test finds only its own.
    scheil_doubles().lines.clear();
  }
  void TearDown() override {
    scheil_doubles().clear();
    diri_entry_double() = DiriEntryDouble{};
    cscheil.scheil_on = kFalse;
    cscheil_text.exp_name.assign(256, ' ');
    (void)::chdir(home_.c_str());
    // The working directory has been set back by now; one test moves into this folder, which is
    // about to be deleted.
    std::filesystem::remove_all(folder_);
    EquilibriumTest::TearDown();
  }
  // Adds the " !" that ends a command and starts reading at position 0.
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, scratch(), w, static_cast<i64>(line.size()));
  }
  void curve(double liquidus, double step, const std::string& file) {
    i64 post[8] = {};
    i64 console[8] = {};
    scheil_calculate_eq_curve(liquidus, step, file, true, liquid_, z, scratch(), w, Ws(post),
                              Ws(console));
  }
  // The first recorded line with this beginning, or an empty text if there is none, which a test
  // can use to show that a command was not sent.
  std::string line_beginning(const std::string& head) {
    for (const auto& l : scheil_doubles().lines) {
      if (starts_with(l, head)) return l;
    }
    return "";
  }
  i64 symbols() { return z[r3h::kSymbolCount]; }
  Ws scratch() { return Ws(scratch_.data()); }
  std::vector<i64> scratch_;
  std::string folder_;
  std::string home_;
  i64 liquid_ = 0;
};

TEST_F(ScheilResultFiles, EquilibriumCurveOfPbSn) {
  // The liquidus search leaves T just above the liquidus.
  send("SET_CONDITION T=542.5955");
  scheil_doubles().lines.clear();
  const i64 symbols_before = symbols();
  const std::string saved = folder_ + "/before.ROVA3";
  // The Scheil mode as each line finds it.
  std::vector<std::pair<std::string, i64>> modes;
  // Called for each line. True lets the line go on; the other tests return false to skip a line or
  // to make it fail.
  scheil_doubles().on_line = [&modes](const std::string& l) {
    modes.emplace_back(l, cscheil.scheil_on);
    return true;
  };
  UnitCapture out(output_unit());
  curve(kLiquidus, 10.0, saved);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(cscheil.scheil_on, kTrue);

  const auto& lines = scheil_doubles().lines;
  // Stops the test here if lines are missing, since the checks below index them directly.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ADD -1 ; SAVE_WORKSPACES \"" + saved + "\" Y; !");
  EXPECT_EQ(lines[1], "ENT_SYMB FUNC LIQSUM=NP(LIQUID);");
  EXPECT_EQ(lines[2], "ADV_O B_C LIQSUM<1E-5; !");
  // The upper end is 542.5055 + 0.1 = 542.6055, which keeps the start temperature 542.5955 inside
  // the axis.
  EXPECT_EQ(lines[3], "SET-AXIS-VARIABLE 1 T   300  542.6055  10; !");
  EXPECT_EQ(lines[4], "STEP,,,; !");
  EXPECT_EQ(lines[5], "READ \"" + saved + "\" Y; !");
  for (const auto& [l, mode] : modes) EXPECT_EQ(mode, l == "STEP,,,; !" ? kFalse : kTrue) << l;

  const DiriEntryDouble& diri = diri_entry_double();
  // exp_name may be padded with blanks, so the expected MAKE line takes it only up to the first
  // blank.
  EXPECT_EQ(diri.lines, (std::vector<std::string>{
                            "REINITIATE_PLOT_SETTINGS", "ENT FUN FS=1-NPM(LIQUID);",
                            "SET_DIAGRAM-AXIS X FS", "SET_DIAGRAM-AXIS Y T-C",
                            "MAKE \"" + cscheil_text.exp_name.substr(0, cscheil_text.exp_name.find(' ')) +
                                "\" Y"}));
  EXPECT_EQ(diri.flags, (std::vector<i64>{1, 0, 0, 0, 0}));
  const std::string log = out.text();
  EXPECT_NE(log.find(" An EXP file " + folder_ + "/curve.exp"), std::string::npos) << log;
  EXPECT_NE(log.find("has been created to store the equilibrium solidification results."),
            std::string::npos);

  // The user's workspace is back: no LIQSUM, T as it was.
  EXPECT_TRUE(std::filesystem::exists(saved));
  // LIQSUM was entered after the save, so reading the saved workspace removes it again.
  EXPECT_EQ(symbols(), symbols_before);
  EXPECT_NEAR(value("T"), 542.5955, 1e-9);
}

TEST_F(ScheilResultFiles, CurveAxisAndTwoLiquidSets) {
  // With a second set of the liquid, both functions must sum over the sets and name each with its
  // number; a single set is written without one.
  i64 set = 2;
  newcs(liquid_, set, w);
  ASSERT_EQ(code(), 0) << message();
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  // Only the lines are looked at: the STEP is not run.
  scheil_doubles().on_line = [](const std::string& l) { return l != "STEP,,,; !"; };
  curve(250.0, 1.0, folder_ + "/low.ROVA3");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(line_beginning("ENT_SYMB"), "ENT_SYMB FUNC LIQSUM=NP(LIQUID#1)+NP(LIQUID#2);");
  // 250 + 0.1 = 250.1 at the upper end. The usual lower end of 300 would lie above it, so the axis
  // starts at 1.
  EXPECT_EQ(line_beginning("SET-AXIS"), "SET-AXIS-VARIABLE 1 T   1  250.1  1; !");
  ASSERT_GE(diri_entry_double().lines.size(), 2u);
  EXPECT_EQ(diri_entry_double().lines[1], "ENT FUN FS=1-NPM(LIQUID#1)-NPM(LIQUID#2);");
}

// A line that fails after the save: the workspace is read back and the
// Scheil mode is on again, the error stays.
TEST_F(ScheilResultFiles, FailingCurveLineRestoresTheWorkspace) {
  const i64 symbols_before = symbols();
  // The failure comes after LIQSUM has been entered, so the workspace differs from the saved one
  // and the count of symbols shows whether it was read back.
  scheil_doubles().on_line = [](const std::string& l) {
    if (!starts_with(l, "SET-AXIS")) return true;
    st2err(9999, "TEST", "scripted failure");
    return false;
  };
  const std::string saved = folder_ + "/before.ROVA3";
  curve(kLiquidus, 1.0, saved);
  EXPECT_EQ(code(), 9999);
  EXPECT_EQ(message(), "scripted failure");
  // Code and message are checked first, as this clears them.
  reserr();
  EXPECT_EQ(cscheil.scheil_on, kTrue);
  EXPECT_EQ(line_beginning("STEP"), "");
  // READ is the last line sent, and it is sent although an error is pending. No STEP and no
  // plotting line follow the failure.
  EXPECT_EQ(scheil_doubles().lines.back(), "READ \"" + saved + "\" Y; !");
  EXPECT_EQ(symbols(), symbols_before);
  EXPECT_TRUE(diri_entry_double().lines.empty());
}

// Names that would end the quoted text, the command or the line.
TEST_F(ScheilResultFiles, NamesThatCannotBeQuotedAreRefused) {
  const std::string good = folder_ + "/ok.ROVA3";
  struct Case {
    std::string file, exp;
  };
  // A quote, a semicolon and an exclamation mark are each refused, in the file for the workspace
  // as well as in the name of the EXP file.
  const Case cases[] = {
      {folder_ + "/a\"b", good},
      {folder_ + "/a;b", good},
      {folder_ + "/a!b", good},
      {good, folder_ + "/c\"; SET_CONDITION T=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.exp);
    cscheil_text.exp_name = c.exp;
    curve(kLiquidus, 1.0, c.file);
    EXPECT_EQ(code(), 1000);
    EXPECT_NE(message().find("ILLEGAL CHARACTER IN FILE NAME"), std::string::npos);
    reserr();
    scheil_prepare_zuvo_file(c.file, false, w, z, scratch());
    // This call looks only at the name it is given, so the last case, where just the EXP name is
    // bad, goes through.
    EXPECT_EQ(code(), c.file == good ? 0 : 1000) << message();
    reserr();
  }
  // The only line of all four cases is the save by that one good call. curve() refuses a name
  // before it sends anything.
  EXPECT_EQ(scheil_doubles().lines, (std::vector<std::string>{"SAVE_WORKSPACES \"" + good + "\" Y; !"}));
  EXPECT_TRUE(diri_entry_double().lines.empty());
}

TEST_F(ScheilResultFiles, StoreFileEntries) {
  // The store gets a bare name, so it is created in the working directory; the test moves into its
  // own folder to keep it there.
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  sstfil.current = "SCHEIL_STORE";
  sstfil.current.resize(256, ' ');
  qdtyp.kind = 0;
  const i64 phases[1] = {phase_index("FCC_A1")};
  const i64 sets[1] = {1};
  scheil_final_phases::set_final_stable_phases(1, phases, sets);
  std::vector<i64> store(50'000, 0);
  store[1] = static_cast<i64>(store.size());
  scheil_init_store_file(z, w, Ws(store.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(qdtyp.kind, -100);
  const std::string full = folder_ + "/SCHEIL_STORE";
  // The bare name has been replaced by the full path, so the file is found again after a change of
  // directory.
  EXPECT_EQ(std::string(trim_blanks(sstfil.current)), full);
  EXPECT_EQ(std::string(trim_blanks(sstfil.default_name)), full);
  EXPECT_TRUE(std::filesystem::exists(full));

  // Counts the entries of one list in the store file. The unit is opened and closed within each
  // call, so the saves between the counts find it free.
  const auto entries = [&](i64 list) {
    fsopen(istfil.unit, full, istfil.file_type);
    EXPECT_EQ(code(), 0) << message();
    std::vector<i64> copy;
    i64 used = 0;
    i64 n = 0;
    if (read_first_entry_copy(istfil.unit, list, 500'000, copy, used)) {
      ++n;
      while (read_next_entry_copy(istfil.unit, list, 500'000, copy, used)) ++n;
    }
    EXPECT_EQ(code(), 0) << message();
    unit_close(istfil.unit);
    return n;
  };
  EXPECT_EQ(entries(1), 1);
  EXPECT_GE(entries(2), 1);
  // List 3 takes the stepping workspaces: empty after the set-up, and one entry longer with each
  // save, so an earlier one is not overwritten.
  EXPECT_EQ(entries(3), 0);
  scheil_save_stepping_workspace(Ws(store.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(entries(3), 1);
  scheil_save_stepping_workspace(Ws(store.data()));
  EXPECT_EQ(entries(3), 2);
}

TEST(ScheilPlotInfo, VariablesWithTheDashesInOneColumn) {
  UnitCapture out(output_unit());
  std::string rest;
  scheil_plot_info("VARIABLE :", rest);
  std::vector<std::string> lines;
  std::istringstream in(out.text());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 32u);
  // The text is framed by the same line of dots above and below.
  EXPECT_EQ(lines.front(), lines.back());
  EXPECT_EQ(lines.front().find_first_not_of(". "), std::string::npos);
  EXPECT_EQ(lines[1], " The following axis variables are available");
  EXPECT_EQ(lines[2], " ");
  std::size_t dash = 0;
  i64 variables = 0;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.front(), ' ') << l;
    const std::size_t at = l.find(" - ");
    if (at == std::string::npos) continue;
    ++variables;
    // The first variable found fixes the column, with 0 standing for none yet; the others must
    // match it.
    if (dash == 0) dash = at;
    EXPECT_EQ(at, dash) << l;
  }
  EXPECT_EQ(variables, 24);
  // The names are set flush right. ELRS/ELRS(ph) has 13 characters and follows one blank, so T
  // needs 13 blanks to end in the same column.
  EXPECT_NE(out.text().find("\n" + std::string(13, ' ') + "T - Temperature in Celsius\n"),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("\n ELRS/ELRS(ph) - Electrical resistivity of the system or a phase\n"),
            std::string::npos);
  EXPECT_NE(out.text().find(" \n \"el\" and \"ph\" are name of element and phase, respectively\n"
                            " \"*\" can be used as a wild character for \"el\" and \"ph\"\n \n"),
            std::string::npos);
}

}  // namespace
}  // namespace vn::testing
