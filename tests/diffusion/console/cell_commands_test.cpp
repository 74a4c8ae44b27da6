// The monitor's cell and region commands: new cells, the distribution
// factor, the surface tension, deleting a region with its start values,
// and the paraequilibrium settings.
#include <string>
#include <vector>

#include "diffusion/console/cell_commands.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// Runs the cell and region commands, some through typed lines and some by calling the routine with
// a prepared line, and checks the records they leave in the integer workspace. The main record
// leads to the current time step, that to its first cell, and a cell to its links and their
// regions, so the checks follow offsets from record to record. RegionDeletion builds such a cell
// by hand with start values, and Paraequilibrium walks the chain of settings. An error stays in
// the shared fel1 until reserr() clears it, so tests that provoke one reset it before going on.
class CellCommands : public MonitorSession {
 protected:
  // Follows three offsets from the inside out. A time step must be current: with a zero there, the
  // last read would take a word near the start of the workspace for the cell.
  static i64 first_cell() { return iw()[iw()[iw()[dws::kMainRecord] + mainrec::kCurrentTimeStep] + tsrec::kFirstCell]; }
};

TEST_F(CellCommands, ANewCellIsMadeBehindTheLastAndSelected) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  UnitCapture out(output_unit());
  EXPECT_EQ(console("CREATE_NEW_CELL 1\nEXIT\n"), -1);
  const std::string text = out.text();
  EXPECT_NE(text.find(" CREATING NEW CELL, NUMBER:  2\n CELL   2 SELECTED \n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("VOK-2> "), std::string::npos) << text;
  EXPECT_EQ(word(mainrec::kCellSelected), 2);
  // The new cell is reached through the first cell's chain word, which shows that it was linked
  // and not just allocated.
  const i64 second = iw()[first_cell() + cellrec::kNext];
  ASSERT_GT(second, 0);
  EXPECT_EQ(iw()[second + cellrec::kNumber], 2);
  // The 1 typed behind the command name is the distribution factor, stored as a real and so read
  // with loadr.
  EXPECT_DOUBLE_EQ(loadr(second + cellrec::kWeight, iw()), 1.0);
  EXPECT_EQ(iw()[second + cellrec::kFirstLink], 0);
}

TEST_F(CellCommands, ANewCellNeedsDataInTheFirstAndTheCurrentCell) {
  EXPECT_EQ(command("CREATE_NEW_CELL"), 1234);
  EXPECT_EQ(trim_blanks(fel2.name), "DSELCL");
  EXPECT_EQ(message(), "ENTER DATA IN FIRST CELL FIRST");
  reserr();
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  // cell and number are both input and output: create_new_cell moves them to the cell it makes, so
  // the second call below starts from cell 2.
  i64 cell = first_cell();
  i64 number = 1;
  std::string line = fixed_width("2.5", 80);
  i64 pos = 0;
  create_new_cell(line, pos, cell, number, iw());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_DOUBLE_EQ(loadr(cell + cellrec::kWeight, iw()), 2.5);
  line = fixed_width("1", 80);
  pos = 0;
  // Cell 2 is current now and has no link yet, so this call is refused although the first cell has
  // data.
  create_new_cell(line, pos, cell, number, iw());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "ENTER DATA IN CURRENT CELL FIRST");
  // The refused call does not advance the number: it stays 2 and does not become 3.
  EXPECT_EQ(number, 2);
}

TEST_F(CellCommands, FromTheFirstOfThreeCellsTheNewOneGoesBehindTheThird) {
  EXPECT_EQ(command("!"), 0);
  const Ws w = iw();
  const i64 lts = first_time_step(w, 3);
  std::vector<i64> cells;
  for (i64 n = 1; n <= 3; ++n) {
    cells.push_back(add_cell(w, lts, n));
    // Gives the cell a link, because a current or first cell without data would be refused.
    add_link(w, cells.back(), 0.0);
  }
  // Starting at cell 1 tells the two possible rules apart: current number plus one would give 2,
  // the end of the chain gives 4.
  i64 cell = cells[0];
  i64 number = 1;
  std::string line = fixed_width("0.5", 80);
  i64 pos = 0;
  create_new_cell(line, pos, cell, number, w);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(number, 4);
  EXPECT_EQ(w[cells[2] + cellrec::kNext], cell);
  EXPECT_EQ(w[cell + cellrec::kNumber], 4);
  EXPECT_EQ(w[cells[0] + cellrec::kNext], cells[1]);
}

TEST_F(CellCommands, DistributionFactorAndSurfaceTension) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  ASSERT_EQ(command("AMEND_CELL_DISTRIBUTION 3.5"), 0) << message();
  EXPECT_DOUBLE_EQ(loadr(first_cell() + cellrec::kWeight, iw()), 3.5);
  UnitCapture out(output_unit());
  ASSERT_EQ(command("SET_SURFACE_TENSION 0.5*X+T;"), 0) << message();
  const std::string text = out.text();
  EXPECT_NE(text.find(" ENTERED FUNCTION :"), std::string::npos) << text;
  EXPECT_NE(text.find("T FOR CELL #1"), std::string::npos) << text;
  const i64 root = iw()[first_cell() + cellrec::kInterfaceProperties];
  ASSERT_GT(root, 0);
  // X reads the first value and T the last, so 0.5*2 + 10 = 11; swapped they would give 7.
  const std::vector<double> values = {2.0, 0.0, 0.0, 10.0};
  EXPECT_DOUBLE_EQ(evalf(root, values, iw()), 11.0);
  EXPECT_NE(command("SET_SURFACE_TENSION (X+T;"), 0);
  EXPECT_NE(message().find("UNBALANCED PARENTHESIS"), std::string::npos) << message();
  reserr();
  // A function that cannot be read leaves the earlier one in place, with the same root.
  EXPECT_EQ(iw()[first_cell() + cellrec::kInterfaceProperties], root);
}

TEST_F(CellCommands, TheMonitorListsConditionsAndDeletesRegions) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  commands({"ENTER_REGION S R YES", "ENTER_GRID_COORDINATES S 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE S MATRIX ALPHA",
            "ENTER_COMPOSITIONS S ALPHA A MOLE_FRACTION B LINEAR 0.2 0.2"});
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(command("LIST_CONDITIONS SCREEN"), 0) << message();
    EXPECT_NE(out.text().find(" GLOBAL CONDITIONS \n"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("   T = 1000"), std::string::npos) << out.text();
  }
  const i64 cell = first_cell();
  const i64 regions = iw()[cell + cellrec::kLastBoundary];
  ASSERT_EQ(command("DELETE_REGION R"), 0) << message();
  const i64 first = iw()[cell + cellrec::kFirstLink];
  // The link that is now first carries S, so R's link has left the chain and not just lost its
  // name.
  EXPECT_EQ(trim_blanks(RegionView(iw(), iw()[first + linkrec::kRegion]).text(regrec::kName)), "S");
  EXPECT_EQ(iw()[cell + cellrec::kLastBoundary], regions - 1);
  EXPECT_EQ(command("DELETE_REGION R"), 1700);
  reserr();
}

// A cell with regions A_ONE, A_TWO and B and the closing link, and start
// values of the time step for the regions' keys 1 to 3.
class RegionDeletion : public CellCommands {
 protected:
  void SetUp() override {
    CellCommands::SetUp();
    ASSERT_EQ(command("!"), 0) << message();
    const Ws w = iw();
    lts_ = first_time_step(w, 1);
    cell_ = add_cell(w, lts_, 1);
    for (const char* name : {"A_ONE", "A_TWO", "B"}) {
      const i64 link = add_link(w, cell_, 0.0);
      add_region(w, link, name);
      // Must come before the push_back: the size is still 0, 1, 2 here, which gives the keys 1, 2,
      // 3.
      w[link + linkrec::kBoundary] = static_cast<i64>(links_.size()) + 1;
      links_.push_back(link);
    }
    // The closing link gets neither region nor key; it is links_[3], behind B.
    links_.push_back(add_link(w, cell_, 0.0));
    w[cell_ + cellrec::kLastBoundary] = 3;
    const i64 start = take_record(w, startrec::kWords);
    w[lts_ + tsrec::kStartValues] = start;
    // Interface entries: keys 1, 2, 2 (cell 1), 2 (cell 2), 3.
    for (const auto& [key, cell] : {std::pair{1, 1}, {2, 1}, {2, 1}, {2, 2}, {3, 1}}) {
      const i64 r = take_record(w, startrec::kInterfaceWords);
      w[r + ifstart::kBoundary] = key;
      w[r + ifstart::kCell] = cell;
      append_record(w, start + startrec::kInterfaces, r);
    }
    // Keys 2, 2, 1, all in cell 1: the chain is not sorted by key, and region 3 has no entry.
    for (const auto& [key, cell] : {std::pair{2, 1}, {2, 1}, {1, 1}}) {
      const i64 r = take_record(w, startrec::kPotentialWords);
      w[r + potstart::kBoundary] = key;
      w[r + potstart::kCell] = cell;
      append_record(w, start + startrec::kPotentials, r);
    }
  }
  // Calls the routine directly with the fixture's own time step, cell and number. An error stays
  // in fel1 for the test to read.
  void remove(const std::string& answer) {
    std::string line = fixed_width(answer, 80);
    i64 pos = 0;
    delete_region(line, pos, lts_, cell_, number_, iw(), p3(), rez());
  }
  // Collects (key, cell) pairs in chain order. Word 1 of a record holds the next offset for both
  // kinds of entry, and 0 ends the chain.
  std::vector<std::pair<i64, i64>> left(IntWord<StartValueRecord> chain, i64 key_word,
                                        i64 cell_word) const {
    std::vector<std::pair<i64, i64>> keys;
    const Ws w = iw();
    for (i64 r = w[w[lts_ + tsrec::kStartValues] + chain]; r > 0; r = w[r + 1])
      keys.emplace_back(w[r + key_word], w[r + cell_word]);
    return keys;
  }
  i64 lts_ = 0, cell_ = 0, number_ = 0;
  std::vector<i64> links_;
};

TEST_F(RegionDeletion, TheFirstFittingRegionGoesWithItsStartValues) {
  // A lower-case abbreviation that fits both A_ONE and A_TWO; the first in the cell's order is
  // taken.
  remove("a");
  ASSERT_EQ(fel1.code, 0) << message();
  const Ws w = iw();
  EXPECT_EQ(w[cell_ + cellrec::kFirstLink], links_[1]);
  EXPECT_EQ(w[cell_ + cellrec::kLastBoundary], 2);
  EXPECT_EQ(number_, 1);
  remove("A");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(w[cell_ + cellrec::kFirstLink], links_[2]);
  // Both adjacent entries of key 2 and cell 1 go; cell 2's stays.
  EXPECT_EQ(left(startrec::kInterfaces, ifstart::kBoundary, ifstart::kCell),
            (std::vector<std::pair<i64, i64>>{{2, 2}, {3, 1}}));
  // Empty because this chain held keys 1 and 2 only, and both regions are gone.
  EXPECT_TRUE(left(startrec::kPotentials, potstart::kBoundary, potstart::kCell).empty());
}

TEST_F(RegionDeletion, AMiddleRegionLinksItsNeighbours) {
  // Long enough to fit A_TWO alone, which has key 2.
  remove("A_T");
  ASSERT_EQ(fel1.code, 0) << message();
  const Ws w = iw();
  EXPECT_EQ(w[links_[0] + linkrec::kNext], links_[2]);
  // The other entries keep their keys: B's stays 3 although a region before it is gone.
  EXPECT_EQ(left(startrec::kInterfaces, ifstart::kBoundary, ifstart::kCell),
            (std::vector<std::pair<i64, i64>>{{1, 1}, {2, 2}, {3, 1}}));
  EXPECT_EQ(left(startrec::kPotentials, potstart::kBoundary, potstart::kCell),
            (std::vector<std::pair<i64, i64>>{{1, 1}}));
}

TEST_F(RegionDeletion, NamesOfNoRegionAreRefused) {
  // None of these is the beginning of A_ONE, A_TWO or B.
  for (const char* answer : {"FIRST", "LASTING", "C", "FIRSTX"}) {
    remove(answer);
    EXPECT_EQ(fel1.code, 1700) << answer;
    EXPECT_EQ(trim_blanks(fel2.name), "VOKMON") << answer;
    EXPECT_EQ(message(), "ILLEGAL REGION NAME") << answer;
    reserr();
  }
  EXPECT_EQ(iw()[cell_ + cellrec::kFirstLink], links_[0]);
  EXPECT_EQ(iw()[cell_ + cellrec::kLastBoundary], 3);
}

class Paraequilibrium : public CellCommands {
 protected:
  struct Setting {
    i64 element, kind;
    double value;
    // Compares the reals exactly, which also lets kMissingReal stand for a setting without a
    // value.
    bool operator==(const Setting&) const = default;
  };
  static std::vector<Setting> settings() {
    std::vector<Setting> s;
    const Ws w = iw();
    for (i64 r = w[dws::kParaequilibrium]; r > 0; r = w[r + perec::kNext])
      s.push_back({w[r + perec::kElement], w[r + perec::kKind], loadr(r + perec::kParameter, w)});
    return s;
  }
  // The diffusion components that the command asks for.
  static std::vector<i64> components() {
    std::vector<i64> c;
    for (i64 e = dffc(rez()); e != kMissingInt; e = dfnc(e, rez()))
      if (!dczvcm(e, rez())) c.push_back(e);
    return c;
  }
};

TEST_F(Paraequilibrium, EachKindOfAnswerAndTheStartValuesDropped) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const std::vector<i64> asked = components();
  ASSERT_GE(asked.size(), 2u);
  // The form of the answer chooses the kind: a word gives 1, a percentage 2 with 5.0 kept as typed
  // and not as 0.05, a negative number 3 with its sign dropped, a positive one 4.
  const std::vector<std::string> answers = {"auto", "5%", "-0.02", "0.3"};
  const std::vector<Setting> expected_all = {
      {0, 1, kMissingReal}, {0, 2, 5.0}, {0, 3, 0.02}, {0, 4, 0.3}};
  // Every kind in turn on the first component, the others AUTO.
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const i64 lts = current();
    // A fresh start record in each round, since the command before has dropped the last one.
    const i64 start = take(startrec::kWords);
    iw()[lts + tsrec::kStartValues] = start;
    std::string line = "PARA_EQUILIBRIUM_MODEL YES " + answers[k];
    for (std::size_t c = 1; c < asked.size(); ++c) line += " AUTO";
    UnitCapture out(output_unit());
    ASSERT_EQ(command(line), 0) << line << ": " << message();
    const std::string text = out.text();
    // Equal first and last positions mean that the message came at most once; the next check rules
    // out that both are npos.
    EXPECT_EQ(text.find(" REALESING OLD STARTING VALUES"),
              text.rfind(" REALESING OLD STARTING VALUES"));
    EXPECT_NE(text.find(" REALESING OLD STARTING VALUES"), std::string::npos) << text;
    EXPECT_EQ(iw()[lts + tsrec::kStartValues], 0);
    const std::vector<Setting> got = settings();
    // The size stays the same from round to round, so new settings replace the old ones and are
    // not appended.
    ASSERT_EQ(got.size(), asked.size());
    EXPECT_EQ(got[0], (Setting{asked[0], expected_all[k].kind, expected_all[k].value}));
    for (std::size_t c = 1; c < asked.size(); ++c)
      EXPECT_EQ(got[c], (Setting{asked[c], 1, kMissingReal}));
  }
  // No: the settings go, the start values stay.
  const i64 start = take(startrec::kWords);
  iw()[current() + tsrec::kStartValues] = start;
  ASSERT_EQ(command("PARA_EQUILIBRIUM_MODEL NO"), 0) << message();
  EXPECT_EQ(iw()[dws::kParaequilibrium], 0);
  EXPECT_EQ(iw()[current() + tsrec::kStartValues], start);
}

TEST_F(Paraequilibrium, AnUnreadableFractionLeavesTheModelOff) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  // Begins like a number but is none. The YES before it must not leave a half-entered setting
  // behind.
  EXPECT_NE(command("PARA_EQUILIBRIUM_MODEL YES 1X2"), 0);
  reserr();
  EXPECT_EQ(iw()[dws::kParaequilibrium], 0);
  EXPECT_TRUE(settings().empty());
}

}  // namespace
}  // namespace vn::testing
