// The listing frame of the region and condition listings: where the
// listing goes, the header of a list file, the calls of the region list
// routine, and the condition listing itself.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diffusion/console/listing_frame.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// One call of the region list routine as the recorder saw it: flag is the first-call word on
// entry, before the recorder clears it. The comparison lets whole call lists be checked at once,
// order included.
struct Call {
  i64 link, definition, flag, unit;
  bool operator==(const Call&) const = default;
};
// The recorder is a plain function and has no object to keep its calls in, so they collect here.
// The list outlives a test, hence the clearing in the fixture's set-up.
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
// Records its calls, writes one line on the listing's unit and clears the
// first-call flag as a region list routine does.
void recorder(std::string&, i64&, i64 link, i64 definition, Ws, Ws, Ws, Ws, i64& first_call,
              i64 unit, i64) {
  calls().push_back({link, definition, first_call, unit});
  unit_write_line(unit, " REGION LINE");
  first_call = 0;
}

// A day and an hour of one digit and a minute below ten show the padding: the header prints them
// as " 5", " 9" and "07".
ListingTime fixed_time() { return {2026, 3, 5, 9, 7}; }

// Calls the listing routine directly on a hand-made cell, with the recorder in place of a real
// region list routine. The tests can then check which links and regions are handed over, and on
// which unit, apart from what a region listing would print.
class ListingFrame : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    calls().clear();
    set_listing_clock(fixed_time);
    ASSERT_EQ(command("!"), 0) << message();
    const Ws w = iw();
    lts_ = first_time_step(w, 1);
    cell_ = add_cell(w, lts_, 1);
    for (const char* name : {"LEFT", "MIDDLE", "RIGHT"}) {
      const i64 link = add_link(w, cell_, 0.0);
      regions_.push_back(add_region(w, link, name));
      links_.push_back(link);
    }
    // Three regions need four links: each region hangs on the link to its left, and this last link
    // without a region closes the cell on the right.
    links_.push_back(add_link(w, cell_, 0.0));
  }
  void TearDown() override {
    // The clock is a setting of the program and not of the fixture, so the fixed time must be
    // withdrawn or it would stay in force after this test.
    set_listing_clock(nullptr);
    MonitorSession::TearDown();
  }
  // Puts the answers at the start of a blank-padded line whose width equals the length passed
  // last. The line and the position are members, so a test can see afterwards how much was read.
  void list(const std::string& answers, i64 cell) {
    line_ = fixed_width(answers, 2048);
    pos_ = 0;
    dlstll(line_, pos_, cell, iw(), rez(), p3(), ws2(), recorder, 2048);
  }
  static std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  i64 lts_ = 0, cell_ = 0, pos_ = 0;
  std::string line_;
  std::vector<i64> regions_, links_;
};

// The expected start of a list file at the fixed time. The blanks within the date line count,
// since the text is compared exactly.
constexpr const char* kHeader =
    " ==================================================================\n"
    "       OUTPUT FROM VOLKEN   March  5, 2026 at  9:07 hr\n"
    " ==================================================================\n";

// A zero cell and a cell without links are treated alike: one note, no error, and a position still
// at 0, so the answers on the line stay unread.
TEST_F(ListingFrame, ACellWithoutRegionsAsksNothing) {
  UnitCapture out(output_unit());
  const i64 empty = add_cell(iw(), lts_, 2);
  for (const i64 cell : {i64{0}, empty}) {
    list("SCREEN ALL", cell);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(pos_, 0);
  }
  EXPECT_EQ(out.text(), " NO REGIONS\n NO REGIONS\n");
  EXPECT_TRUE(calls().empty());
}

TEST_F(ListingFrame, AllRegionsOnTheScreenAndOneRegionTwice) {
  UnitCapture out(output_unit());
  list("screen ALL", cell_);
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 unit = output_unit();
  // The routine is called once per region and once more for the closing link with definition 0.
  // The flag is -1 on the first call and 0 afterwards because the recorder clears it and the frame
  // passes the same word on.
  EXPECT_EQ(calls(), (std::vector<Call>{{links_[0], regions_[0], -1, unit},
                                        {links_[1], regions_[1], 0, unit},
                                        {links_[2], regions_[2], 0, unit},
                                        {links_[3], 0, 0, unit}}));
  EXPECT_EQ(out.text().find("====="), std::string::npos) << out.text();
  calls().clear();
  // MID is enough to find MIDDLE. The closing call goes to the next link, again with definition 0,
  // although region RIGHT hangs on that link.
  list("SCREENS MID", cell_);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(calls(), (std::vector<Call>{{links_[1], regions_[1], -1, unit},
                                        {links_[2], 0, 0, unit}}));
  calls().clear();
  // A name that matches no region ends with an error before the list routine is called, so nothing
  // is half listed.
  list("SCREEN NOWHERE", cell_);
  EXPECT_EQ(fel1.code, 1802);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ListingFrame, AFileGetsTheHeaderAndIsReplaced) {
  const std::filesystem::path file = folder_ / "regions.lis";
  // The old text is there to be lost: if the file were added to or opened without being emptied,
  // some of it would show up in the exact comparison below.
  std::ofstream(file) << "an older listing that is longer than the new one\n"
                         "and has a second line\n";
  list(file.string() + " ALL", cell_);
  ASSERT_EQ(fel1.code, 0) << message();
  std::string expected = kHeader;
  for (int k = 0; k < 4; ++k) expected += " REGION LINE\n";
  EXPECT_EQ(file_text(file), expected);
  // The file has a unit of its own, and that unit must be closed again once the listing returns.
  EXPECT_NE(calls().front().unit, output_unit());
  EXPECT_FALSE(unit_is_open(calls().front().unit));
  // "SCR" names a file.
  calls().clear();
  // SCR is too short to be taken for the screen and becomes a relative file name. The working
  // directory is moved so that the file lands in the test's folder.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  list("SCR RIGHT", cell_);
  // Restored before the assertion, because a failing ASSERT leaves the test at once and the
  // directory would stay changed for the tests that follow.
  std::filesystem::current_path(here);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(file_text(folder_ / "SCR").substr(0, std::string(kHeader).size()), kHeader);
}

TEST_F(ListingFrame, AFileThatCannotBeOpenedEndsTheListing) {
  list((folder_ / "no_such_folder" / "x.lis").string() + " ALL", cell_);
  // The code is the system's own error number for a missing directory, while the message is the
  // general one for file errors.
  EXPECT_EQ(fel1.code, ENOENT);
  EXPECT_EQ(trim_blanks(fel2.name), "DLSTLL");
  EXPECT_EQ(message(), "FILE SYSTEM ERROR");
  EXPECT_TRUE(calls().empty());
}

TEST_F(ListingFrame, TheHeaderWithABlankTitle) {
  UnitCapture out(output_unit());
  dlsthd("  ", output_unit());
  // A blank title is cut to nothing: the one blank before it and the three after it remain, which
  // makes the four blanks between FROM and March.
  EXPECT_NE(out.text().find("\n       OUTPUT FROM    March  5, 2026 at  9:07 hr\n"),
            std::string::npos)
      << out.text();
}

// LIST_CONDITIONS on the screen over boundary-side records laid out by
// hand; the functions are left unentered, so that each listed entry shows
// as one " NO FUNCTION ENTERED FOR " line under its label.
class ConditionListing : public ListingFrame {
 protected:
  void SetUp() override {
    ListingFrame::SetUp();
    // Empties the function list, so that the part for global conditions prints its heading alone
    // and the boundary listings can be compared exactly.
    iw()[dws::kFunctions] = 0;  // the pressure the start-up enters
    ASSERT_FALSE(dcma2("A", a_, rez()));
    ASSERT_FALSE(dcma2("B", b_, rez()));
  }
  // A side record of `kind` over elements A, B, A (the first n).
  i64 side(i64 kind, i64 n, const std::vector<double>& reals = {},
           const std::vector<std::string>& texts = {}) {
    const Ws w = iw();
    const i64 s = take_record(w, condrec::kWords);
    w[s + condrec::kType] = kind;
    w[s + condrec::kCount] = n;
    // Words 1 to n are used and word 0 is left alone, hence n + 1 words. Odd places hold A and
    // even ones B, so four elements are A, B, A, B.
    const i64 elements = take_record(w, n + 1);
    for (i64 i = 1; i <= n; ++i) w[elements + i] = i % 2 == 1 ? a_ : b_;
    w[s + condrec::kElements] = elements;
    // The function words are never filled in, and that is what makes the listing say that no
    // function was entered.
    w[s + condrec::kFunctions] = take_record(w, n + 1);
    w[s + condrec::kActivityFunctions] = take_record(w, n + 1);
    const i64 values = take_record(w, n + 1);
    for (std::size_t i = 0; i < reals.size(); ++i) storr(values + 1 + static_cast<i64>(i), w, reals[i]);
    w[s + condrec::kValues] = values;
    if (!texts.empty()) {
      // A text takes 48 characters, which is 6 words of 8. The first starts at word 1, the second
      // at word 7 and the third at word 13.
      const i64 t = take_record(w, 6 * n + 1);
      for (std::size_t i = 0; i < texts.size(); ++i)
        storc(48, w.at(t + 6 * static_cast<i64>(i) + 1), fixed_width(texts[i], 48));
      w[s + condrec::kTexts] = t;
    }
    return s;
  }
  // A cell condition entry with the two sides (no pair record when both
  // are -1).
  void entry(i64 lower, i64 upper) {
    const Ws w = iw();
    const i64 e = take_record(w, glist::kWords);
    append_record(w, dws::kGlobalList, e);
    // Leaves the entry without a pair record, which the listing reports differently from a pair
    // whose two sides are both 0.
    if (lower < 0) return;
    const i64 pair = take_record(w, glist::kBoundaryWords);
    w[pair + glist::kLower] = lower;
    w[pair + glist::kUpper] = upper;
    w[e + glist::kBoundaries] = pair;
  }
  // Each call lists afresh from position 0. The region list routine is passed along but must not
  // be called, since conditions are not listed region by region.
  std::string listing() {
    UnitCapture out(output_unit());
    line_ = fixed_width("SCREEN", 2048);
    pos_ = 0;
    liscon(line_, pos_, 0, iw(), rez(), p3(), ws2(), recorder, 2048);
    EXPECT_TRUE(calls().empty());
    return out.text();
  }
  i64 a_ = 0, b_ = 0;
};

constexpr const char* kHeadings =
    "\n GLOBAL CONDITIONS \n __________________\n\n";
constexpr const char* kBoundaryHeading = "\n BOUNDARY CONDITIONS\n -------------------\n";

TEST_F(ConditionListing, HeadingsAloneAndTheClosedSystemNotes) {
  EXPECT_EQ(listing(), std::string(kHeadings) + kBoundaryHeading);
  // The two entries are listed in the order they were added: the one without a pair gives a single
  // note for the whole system, and the one with two zero sides gives a note for each boundary.
  entry(-1, -1);
  entry(0, 0);
  EXPECT_EQ(listing(),
            std::string(kHeadings) + kBoundaryHeading +
                "\n NO BOUNDARY CONDITIONS ENTERED  ASSUMING A CLOSED SYSTEM\n\n"
                "\n NO BOUNDARY CONDITIONS ENTERED FOR LOWER BOUNDARY\n"
                " ASSUMING A CLOSED SYSTEM AT LOWER BOUNDARY\n\n"
                "\n NO BOUNDARY CONDITIONS ENTERED FOR UPPER BOUNDARY\n"
                " ASSUMING A CLOSED SYSTEM AT UPPER BOUNDARY\n\n");
}

TEST_F(ConditionListing, TheEntriesEachKindLists) {
  const auto none = [](const std::string& label) {
    return " NO FUNCTION ENTERED FOR " + label + "\n";
  };
  struct Case {
    i64 kind, n;
    std::vector<double> reals;
    std::vector<std::string> texts;
    std::string lines;  // after the type line
  };
  // Kinds 1, 3, 6 and 8 leave out the last element, so three elements under kind 1 list J(A) and
  // J(B), and one lists nothing. In kinds 6 and 8 the element's value chooses the label: 3 gives
  // ACR and 0 gives no line, while 1.9 still gives J. Kind 9 includes the last element, with 1 for
  // J, 2 for ACR and no line for 3. Kind 2 skips empty texts but numbers by place, so the third
  // text is still # 3.
  const std::vector<Case> cases = {
      {1, 3, {}, {}, none("J(A)") + none("J(B)")},
      {1, 1, {}, {}, ""},
      {5, 3, {}, {}, ""},
      {6, 1, {1}, {}, ""},
      {8, 1, {1}, {}, ""},
      {6, 4, {1.9, 3, 0}, {}, none("J(A)") + none("ACR(B)")},
      {8, 3, {0, 3}, {}, none("ACR(B)")},
      {9, 3, {1, 2, 3}, {}, none("J(A)") + none("ACR(B)")},
      {9, 1, {2}, {}, none("ACR(A)")},
      {2, 3, {}, {"T=1000", "", "ACR(B)=0.5"}, " State variable expression #  1   T=1000\n"
                                              " State variable expression #  3   ACR(B)=0.5\n"},
      {2, 2, {}, {"", ""}, ""},
      {3, 2, {2.0}, {},
       " FUNCTION DEFINED AS:\n"
       "                                N\n"
       "   J  = f (variables)*(POTENTIAL -g (variables))\n"
       "    k    k                      k  k\n" +
           none("f(A)") + " N = 2.000000\n" + none("g(A)")},
      {4, 1, {}, {},
       " FUNCTION DEFINED AS:\n"
       "                               N\n"
       "   J  = f (variables)*(ACTIVITY -g (variables))\n"
       "    k    k                     k  k\n"},
      {7, 1, {}, {},
       " FUNCTION DEFINED AS:\n"
       "                               N\n"
       "   J  = f (variables)*(ACTIVITY -g (variables))\n"
       "    k    k                     k  k\n"},
  };
  // Indexed by the kind itself; kinds start at 1, so place 0 is a filler.
  static const char* kNames[] = {"",
                                 "FIX_FLUX_VALUE",
                                 "STATE_VARIABLE_VALUE",
                                 "POTENTIAL_FLUX_FUNCTION",
                                 "ACTIVITY_FLUX_FUNCTION",
                                 "CLOSED_SYSTEM",
                                 "MIXED_ZERO_FLUX_AND_ACTIVITY",
                                 "ITERATIVE_ACTIVITY_FLUX_FUNCTION",
                                 "UFR_FLUX",
                                 "GAS_INTERFACE"};
  for (const Case& c : cases) {
    // Unhooks the entry of the case before, so that each listing shows a single entry. The upper
    // side is 0 throughout, which is why the same closing note ends every expected text.
    iw()[dws::kGlobalList] = 0;
    entry(side(c.kind, c.n, c.reals, c.texts), 0);
    const std::string text = listing();
    const std::string type = std::string("\n LOWER BOUNDARY CONDITIONS OF TYPE: ") + kNames[c.kind] + "\n";
    EXPECT_EQ(text, std::string(kHeadings) + kBoundaryHeading + type + c.lines +
                        "\n NO BOUNDARY CONDITIONS ENTERED FOR UPPER BOUNDARY\n"
                        " ASSUMING A CLOSED SYSTEM AT UPPER BOUNDARY\n\n")
        << "kind " << c.kind << " n " << c.n;
  }
}

TEST_F(ConditionListing, GlobalConditionsByTheirFirstLetter) {
  temperature_function(1000.0);
  // The stored name is replaced by a longer one that fills its 8 characters. The heading must
  // still read T, which shows that the first letter alone decides.
  storc(8, iw().at(iw()[dws::kFunctions] + funcrec::kName), "TEMPERAT");
  const std::string text = listing();
  EXPECT_NE(text.find(" __________________\n\n FUNCTION FOR T IN TIME INTERVAL "), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n   T = 1000"), std::string::npos) << text;
}

}  // namespace
}  // namespace vn::testing
