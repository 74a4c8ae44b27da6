// The cell region list: ENTER_INACTIVE_REGION's placement and phases, its
// refusals, and the tagging pass that matches, re-orders and numbers the
// entries.
#include <string>
#include <vector>

#include "diffusion/classic/region_records.hpp"
#include "diffusion/console/inactive_regions.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// The helpers follow the entry list of a cell from its head word through each entry's next word
// until a value of zero or less. They return names, one record or ordinals in list order, so a
// test can compare position and numbering separately.
class InactiveRegions : public MonitorSession {
 protected:
  // Takes a time step record and gives the first cell hanging on it. The regions that the commands
  // enter here go into that cell.
  static i64 cell_of(i64 lts) { return iw()[lts + tsrec::kFirstCell]; }
  static std::vector<std::string> names(i64 cell) {
    std::vector<std::string> n;
    for (i64 e = iw()[cell + cellrec::kDrivingForces]; e > 0; e = iw()[e + dfrec::kNext])
      n.emplace_back(trim_blanks(DrivingForceView(iw(), e).text(dfrec::kRegionName)));
    return n;
  }
  // The result is a word index into the workspace, and 0 stands for a name that is not listed.
  // Callers add a field offset to it directly, so ask for a name that is known to be in the list.
  static i64 entry(i64 cell, const std::string& name) {
    for (i64 e = iw()[cell + cellrec::kDrivingForces]; e > 0; e = iw()[e + dfrec::kNext])
      if (trim_blanks(DrivingForceView(iw(), e).text(dfrec::kRegionName)) == name) return e;
    return 0;
  }
  static std::vector<i64> ordinals(i64 cell) {
    std::vector<i64> o;
    for (i64 e = iw()[cell + cellrec::kDrivingForces]; e > 0; e = iw()[e + dfrec::kNext])
      o.push_back(iw()[e + dfrec::kBoundary]);
    return o;
  }
};

// YES puts the new entry after its neighbour and N puts it before, so R becomes R, P and then Q,
// R, P. The list order is the position in the cell, which is why whole name lists are compared.
TEST_F(InactiveRegions, TheSideAnswerPlacesTheEntryAboveOrBelowItsNeighbour) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 cell = cell_of(current());
  ASSERT_EQ(names(cell), std::vector<std::string>{"R"});
  ASSERT_EQ(command("ENTER_INACTIVE_REGION P R YES ALPHA,,,1E-4 CLOSED_SYSTEM"), 0) << message();
  EXPECT_EQ(names(cell), (std::vector<std::string>{"R", "P"}));
  // The extra comma stands where P had 1E-4, so the threshold is left to its default, which the
  // last check of this test finds to be 1E-5.
  ASSERT_EQ(command("ENTER_INACTIVE_REGION Q R N ALPHA,,,, CLOSED_SYSTEM"), 0) << message();
  EXPECT_EQ(names(cell), (std::vector<std::string>{"Q", "R", "P"}));
  const DrivingForceView p(iw(), entry(cell, "P"));
  EXPECT_EQ(p[dfrec::kPhaseCount], 1);
  // An entry straight from the command carries -1 both as its inactive mark and as its ordinal.
  // The ordinal gets a real value only when the tagging pass has run, and the best phase and set
  // are still the missing value.
  EXPECT_EQ(p[dfrec::kToEvaluate], -1);
  EXPECT_EQ(p[dfrec::kBoundary], -1);
  EXPECT_DOUBLE_EQ(p[dfrec::kRequiredForce], 1e-4);
  EXPECT_EQ(trim_blanks(p.text(dfrec::kNeighbourName)), "R");
  EXPECT_EQ(p[dfrec::kBestPhase], kMissingInt);
  EXPECT_EQ(p[dfrec::kBestSet], kMissingInt);
  EXPECT_GT(p[dfrec::kDependent], 0);
  EXPECT_DOUBLE_EQ(DrivingForceView(iw(), entry(cell, "Q"))[dfrec::kRequiredForce], 1e-5);
}

// Phase names are read until an answer gives none. The same phase twice counts as two, an empty
// first answer is an error, and eleven names are too many.
TEST_F(InactiveRegions, PhasesEndAtTheFirstFailingAnswer) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 cell = cell_of(current());
  ASSERT_EQ(command("ENTER_INACTIVE_REGION P R Y ALPHA ALPHA,,,, CLOSED_SYSTEM"), 0) << message();
  EXPECT_EQ(iw()[entry(cell, "P") + dfrec::kPhaseCount], 2);
  EXPECT_NE(command("ENTER_INACTIVE_REGION S R Y ,,,"), 0);
  EXPECT_EQ(trim_blanks(fel2.name), "DEINAC");
  EXPECT_EQ(message(), "NO PHASE");
  reserr();
  std::string eleven = "ENTER_INACTIVE_REGION S R Y";
  for (int k = 0; k < 11; ++k) eleven += " ALPHA";
  EXPECT_EQ(command(eleven + ",,,"), 1234);
  EXPECT_EQ(message(), "TOO MANY PHASES");
  reserr();
  // Neither refused command may leave a trace: S is absent although its name, neighbour and side
  // had been answered before the error arose.
  EXPECT_EQ(names(cell), (std::vector<std::string>{"R", "P"}));
}

TEST_F(InactiveRegions, Refusals) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  struct Case {
    const char* line;
    i64 code;
    const char* text;
  };
  // Only the start of the message is compared, up to the length of the case's text. The trailing
  // blank in the first text is therefore part of the comparison, and whatever follows it is left
  // open.
  for (const Case& c : {Case{"ENTER_INACTIVE_REGION R", 1701, "REGION ALREADY EXISTS "},
                        Case{"ENTER_INACTIVE_REGION P X", 1702, "NO SUCH REGION"}}) {
    EXPECT_EQ(command(c.line), c.code) << c.line;
    EXPECT_EQ(trim_blanks(fel2.name), "DEINAC") << c.line;
    EXPECT_EQ(std::string(fel2.message.substr(0, std::string_view(c.text).size())), c.text)
        << c.line;
    reserr();
  }
  // This refusal is reached by calling the routine directly with zero as its third argument. The
  // position must stay 0, which shows that the error comes before any answer is taken from the
  // line.
  std::string line = fixed_width("P R Y ALPHA", 80);
  i64 pos = 0;
  vok_enter_inactive(line, pos, 0, false, iw(), p3(), rez());
  EXPECT_EQ(fel1.code, 1756);
  EXPECT_EQ(message(), "MUST ENTER ACTIVE REGIONS FIRST");
  EXPECT_EQ(pos, 0);
  reserr();
  EXPECT_EQ(names(cell_of(current())), std::vector<std::string>{"R"});
}

// A cell of regions A and B, by hand, whose list the tests lay out.
class Tagging : public InactiveRegions {
 protected:
  // The phase index is borrowed from region R of the ordinary set-up, but the cell is built on a
  // time step record of its own, so R's cell is not touched. Two links carry regions A and B, and
  // a third without a region closes the cell; links_ holds just the first two.
  void SetUp() override {
    InactiveRegions::SetUp();
    set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
    alpha_ = iw()[iw()[region_of(current()) + regrec::kFirstPhase] + phrec::kPhase];
    const Ws w = iw();
    lts_ = take_record(w, tsrec::kWords);
    cell_ = add_cell(w, lts_, 1);
    for (const char* name : {"A", "B"}) {
      const i64 link = add_link(w, cell_, 0.0);
      add_matrix_phase(w, add_region(w, link, name), alpha_);
      links_.push_back(link);
    }
    add_link(w, cell_, 0.0);
  }
  // Lets a test choose the order of the list before tagging. The insert routine picks its own
  // place, so the entry is taken out again and appended, and the neighbour's name is written only
  // after that.
  i64 add_entry(const std::string& name, bool inactive, const std::string& attached) {
    const i64 e = vok_insert_region_in_list(cell_, name, "", false, iw());
    // At the end of the list, whatever the neighbour.
    i64* link = &iw()[cell_ + cellrec::kDrivingForces];
    while (*link != e) link = &iw()[*link + dfrec::kNext];
    *link = iw()[e + dfrec::kNext];
    // The next word must be cleared before the append. If the entry had been inserted ahead of A,
    // it would still point to A while A came to point to it, and every walk along the list would
    // go round for ever.
    iw()[e + dfrec::kNext] = 0;
    link = &iw()[cell_ + cellrec::kDrivingForces];
    while (*link != 0) link = &iw()[*link + dfrec::kNext];
    *link = e;
    DrivingForceView(iw(), e).set_text(dfrec::kNeighbourName, fixed_width(attached, 24));
    // The same word tells the two sorts of entry apart for the tagging pass: -1 is inactive, 0 is
    // active.
    iw()[e + dfrec::kToEvaluate] = inactive ? -1 : 0;
    return e;
  }
  i64 alpha_ = 0, lts_ = 0, cell_ = 0;
  std::vector<i64> links_;
};

// The list is laid out as A, B, R_ALPHA with R_ALPHA attached to A, so tagging has to move it to
// A's side. Its ordinal is one more than the active entries before it and uses up no number: A is
// 1, R_ALPHA is 2 and B is 2 as well.
TEST_F(Tagging, AnEntryBesideTheRegionItIsAttachedToAndTheOrdinals) {
  std::string inactive;
  dcrnrn(cell_, alpha_, 1, inactive, false, iw(), p3(), rez());
  EXPECT_EQ(inactive, "R_ALPHA");
  add_entry("A", false, "");
  add_entry("B", false, "A");
  const i64 i = add_entry(inactive, true, "A");
  // The inactive phase of region A's link, its elements and threshold.
  const i64 p = take_record(iw(), phrec::kWords);
  // The phase hangs on the link of region A, the region the entry names as its neighbour; tagging
  // copies the phase and the threshold 2E-3 from here into the entry.
  iw()[links_[0] + linkrec::kInterfacePhases] = p;
  iw()[p + phrec::kPhase] = alpha_;
  iw()[p + phrec::kSet] = 1;
  storr(p + phrec::kDrivingForce, iw(), 2e-3);
  const i64 header = lgwvok(rez());
  const i64 vacancy = header > 0 ? rez()[header + ddr::kVacancyElement] : -5;
  // These elements settle which one becomes dependent. Element 9 drops out through its role 1 and
  // the last one because it is the vacancy; of 7 and 8 the later is expected, so the answer is 8.
  for (const auto& [element, role] : {std::pair<i64, i64>{7, 0}, {8, 0}, {9, 1}, {vacancy, 0}}) {
    const i64 el = take_record(iw(), elrec::kWords);
    iw()[el + elrec::kElement] = element;
    iw()[el + elrec::kRole] = role;
    append_record(iw(), p + phrec::kElements, el);
  }
  vok_tag_inactive(lts_, iw(), p3(), rez());
  EXPECT_EQ(names(cell_), (std::vector<std::string>{"A", inactive, "B"}));
  EXPECT_EQ(ordinals(cell_), (std::vector<i64>{1, 2, 2}));
  const DrivingForceView e(iw(), i);
  EXPECT_EQ(e[dfrec::kToEvaluate], -1);
  EXPECT_EQ(e[dfrec::kPhases], alpha_);
  EXPECT_DOUBLE_EQ(e[dfrec::kRequiredForce], 2e-3);
  EXPECT_EQ(e[dfrec::kDependent], 8);
  // The active entry was added without phases, so the count and the phase found here come from
  // matching it with region A and its matrix phase.
  EXPECT_EQ(iw()[entry(cell_, "A") + dfrec::kPhaseCount], 1);
  EXPECT_EQ(iw()[entry(cell_, "A") + dfrec::kPhases], alpha_);

  UnitCapture out(output_unit());
  vok_list_inactive(lts_, iw(), p3(), rez());
  const std::string text = out.text();
  EXPECT_NE(text.find("  -1   2 R_ALPHA          ALPHA#1            1   1   8  0.20000E-02"), std::string::npos) << text;
}

// TOP has no interface phase on any link, yet it keeps its place and is numbered. Two active
// entries lie before it, so it gets 2 + 1 = 3.
TEST_F(Tagging, AnInactiveEntryOnTopCountsPastTheActiveOnes) {
  add_entry("A", false, "");
  add_entry("B", false, "A");
  add_entry("TOP", true, "B");
  vok_tag_inactive(lts_, iw(), p3(), rez());
  EXPECT_EQ(names(cell_), (std::vector<std::string>{"A", "B", "TOP"}));
  EXPECT_EQ(ordinals(cell_), (std::vector<i64>{1, 2, 3}));
}

}  // namespace
}  // namespace vn::testing
