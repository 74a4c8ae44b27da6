// The line finder: the point-on-curve test, the answer composed from the
// four nearest lines, the host entry's refusals, FIND_LINE's questions,
// and the phases suspended in plots on the Cu-Ni system.
#include <algorithm>
#include <utility>

#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

using LineFinder = PostTest;

// The tolerance of 20/75 is about 0.267 on both axes. At x = 5 the slanted segment runs through y
// = 5, so 5.2 is 0.2 above it and counts as on the curve, while 5.4 is 0.4 above it and does not.
// The point (10.2, 15) is only 0.2 beside the vertical segment but 5 away from both of its ends,
// and it is expected to be off.
TEST_F(LineFinder, PointOnTheCurveWithinAHundredAndFiftiethOfTheRanges) {
  const double xs[3] = {0.0, 10.0, 10.0}, ys[3] = {0.0, 10.0, 20.0};
  struct Case {
    double x, y;
    bool on;
  };
  // u = v = 20/75 for ranges of 20: the slanted segment by its line, the
  // vertical one by its end point.
  for (const Case& c : {Case{5.0, 5.2, true}, Case{5.0, 5.4, false}, Case{0.1, -0.2, true},
                        Case{10.2, 20.2, true}, Case{10.2, 15.0, false}}) {
    EXPECT_EQ(ispiar(c.x, c.y, 0.0, 20.0, 0.0, 20.0, 3, xs, 1, 1, ys, 1, 1), c.on) << c.x << " " << c.y;
  }
  // The point asked for is the curve's own first point in both calls, so distance cannot be what
  // makes the answer false. Here the curve has one point and therefore no segment.
  EXPECT_FALSE(ispiar(0.0, 0.0, 0.0, 20.0, 0.0, 20.0, 1, xs, 1, 1, ys, 1, 1));
  EXPECT_FALSE(ispiar(0.0, 0.0, 0.0, 20.0, 0.0, 20.0, 3, xs, 2, 1, ys, 1, 1));
}

// One run of p3sdtp: the texts found in the four directions, the answer the caller already holds,
// and the trimmed answer expected back.
struct ComposerCase {
  const char* name;
  std::array<const char*, 4> texts;  // above, right, below, left; "" none
  const char* before;                // the caller's answer
  const char* answer;
};

TEST_F(LineFinder, AnswerFromTheNearestLines) {
  // With two block texts the answer keeps the phases named in both, so BCC_A2 drops out, and the
  // block and line numbers are added only when both texts share them, as in (3 ,2 ). Two identical
  // texts blank even an answer given beforehand. A single text adds its numbers to the caller's
  // answer, and none leaves that answer alone. Two tie-lines that name the same pair in opposite
  // order supply the names, and a block text beside them supplies the numbers.
  const ComposerCase cases[] = {
      {"different blocks", {"$ BLOCK #1 4 FOR:@$E LIQUID@$E FCC_A1", "", "$ BLOCK #2 1 FOR:@$E LIQUID@$E FCC_A1@$E BCC_A2", ""}, "", "FCC_A1+LIQUID"},
      {"one block and line", {"$ BLOCK #3 2 FOR:@$E LIQUID@$E FCC_A1", "", "$ BLOCK #3 2 FOR:@$E LIQUID@$F0 FCC_A1@$E BCC_A2", ""}, "", "FCC_A1+LIQUID (3 ,2 )"},
      {"same text twice", {"$ BLOCK #1 1 FOR:@$E LIQUID@$E FCC_A1", "", "$ BLOCK #1 1 FOR:@$E LIQUID@$E FCC_A1", ""}, "X", ""},
      {"one slot", {"", "$ BLOCK #1 1 FOR:@$E LIQUID", "", ""}, "NP(LIQUID)", "NP(LIQUID) (1 ,1 )"},
      {"no slot", {"", "", "", ""}, "NP(LIQUID)", "NP(LIQUID)"},
      {"two tie-lines", {"FOR: LIQUID FCC_A1", "$ BLOCK #5 1 FOR:@$E LIQUID", "FOR: FCC_A1 LIQUID", ""}, "", " LIQUID FCC_A1 (5 ,1 )"},
      {"tie-lines of a second set", {"FOR: FCC_A1 FCC_A1#2", "", "FOR: FCC_A1#2 FCC_A1", ""}, "", " FCC_A1 FCC_A1#2"},
  };
  for (const ComposerCase& c : cases) {
    SCOPED_TRACE(c.name);
    NearestLines nearest;
    for (int s = 0; s < 4; ++s) {
      // A direction without a text keeps the NearestLines defaults, which is how the composer is
      // given an empty slot.
      if (std::string_view(c.texts[static_cast<std::size_t>(s)]).empty()) continue;
      // The distances rise with the slot, from 0.1 above to 0.4 on the left, so no two filled
      // slots tie.
      nearest.distance[s] = 0.1 * (s + 1);
      nearest.text[s] = fixed_width(c.texts[static_cast<std::size_t>(s)], 256);
    }
    const std::string names[2] = {std::string(256, ' '), std::string(256, ' ')};
    // The answer goes in as well as out: it must hold the caller's text at full width before the
    // call, and the width must still be 256 afterwards.
    std::string answer = fixed_width(c.before, 256);
    p3sdtp(nearest, names, answer, rova3(), rez());
    EXPECT_EQ(answer.size(), 256U);
    EXPECT_EQ(trim_blanks(answer), c.answer);
  }
}

// More names than a list holds are cut, never written past it.
TEST_F(LineFinder, LongPhaseListsStayWithinTheirLists) {
  std::string many = "$ BLOCK #1 1 FOR:";
  // The text reaches 17 + 10 * 6 + 20 * 7 = 217 characters, and 226 with EXTRA, so the padding to
  // 256 cuts no name and the composer really receives 30 and 31 of them.
  for (int k = 0; k < 30; ++k) many += "@$E P" + std::to_string(k);
  NearestLines nearest;
  nearest.distance[0] = 0.1;
  nearest.distance[2] = 0.2;
  nearest.text[0] = fixed_width(many, 256);
  // The extra name keeps the two texts different, because identical texts would give a blank
  // answer.
  nearest.text[2] = fixed_width(many + "@$E EXTRA", 256);
  const std::string names[2] = {std::string(256, ' '), std::string(256, ' ')};
  std::string answer(256, ' ');
  p3sdtp(nearest, names, answer, rova3(), rez());
  EXPECT_EQ(answer.size(), 256U);
  // Only the start of the list is pinned down; where the names are cut is left open.
  EXPECT_NE(trim_blanks(answer).find("P0+P1"), std::string::npos) << answer;
}

TEST_F(LineFinder, HostEntryRefusesWhileDisabled) {
  // The flag is global, so it is put back at the end for the tests that follow.
  const i64 kept = p3dtl.flag;
  p3dtl.flag = 4711;
  p3glin(0.5, 500.0);
  EXPECT_EQ(trim_blanks(fpcmn.text), "function disabled");
  EXPECT_FALSE(error_pending());
  p3dtl.flag = kept;
}

class FindLineCommand : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    // A first command makes the monitor lay out its records; the axis offsets read below come from
    // that layout.
    command("BACK");
    // The last point asked for lives in global state and would otherwise carry over from an
    // earlier test.
    post_monitor_state().find_x = 0.0;
    post_monitor_state().find_y = 0.0;
    const i64 xa = post()[psth::kXAxis], ya = post()[psth::kYAxis];
    storr(xa + paw::kCalcMin, post(), 0.0);
    storr(xa + paw::kCalcMax, post(), 1.0);
    storr(ya + paw::kCalcMin, post(), 300.0);
    storr(ya + paw::kCalcMax, post(), 700.0);
  }
};

// A comma accepts the value offered. The first offer is the middle of the axis ranges, (0 + 1) / 2
// = 0.5 and (300 + 700) / 2 = 500; after an explicit point, that point is offered instead.
TEST_F(FindLineCommand, OffersTheMiddleFirstAndThenTheLastPoint) {
  command("FIND_LINE , ,");
  EXPECT_DOUBLE_EQ(post_monitor_state().find_x, 0.5);
  EXPECT_DOUBLE_EQ(post_monitor_state().find_y, 500.0);
  command("FIND_LINE 0.25 400");
  command("FIND_LINE , ,");
  EXPECT_DOUBLE_EQ(post_monitor_state().find_x, 0.25);
  EXPECT_DOUBLE_EQ(post_monitor_state().find_y, 400.0);
}

TEST_F(FindLineCommand, DisabledOrLogarithmicAsksNothing) {
  post()[post()[psth::kPlotRecord] + plw::kFindLine] = 0;
  command("FIND_LINE 0.3 450");
  EXPECT_TRUE(out_.find_first_not_of(" \n") == std::string::npos) << out_;
  EXPECT_DOUBLE_EQ(post_monitor_state().find_x, 0.0);
  // Enabled again, so that the second refusal can come only from the logarithmic axis.
  post()[post()[psth::kPlotRecord] + plw::kFindLine] = 1;
  command("SET_AXIS_TYPE Y LOG");
  command("FIND_LINE 0.3 450");
  EXPECT_TRUE(has(err_, " 1234 IN LPOSTP: unable to detect with logarithmic axis")) << err_;
  EXPECT_DOUBLE_EQ(post_monitor_state().find_x, 0.0);
}

// The phases suspended in plots on Cu-Ni, FCC_A1 with two composition sets.
class SuspendedPhases : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    qsusph = QsusphBlock{};
    post_.assign(40000, 0);
    Ws(post_.data())[psth::kSize] = 40000;
    gspha("FCC_A1", fcc_, w);
    // The second composition set has to exist before a test can name FCC_A1#2.
    i64 set = 0;
    newcs(fcc_, set, w);
    ASSERT_EQ(set, 2);
    gspha("LIQUID", liquid_, w);
    for (i64 d = 1; d <= kDeviceCount; ++d) drivers_.push_back(set_device_driver(d, post_recording_driver));
    post_recorder = PostRecorder{};
  }
  void TearDown() override {
    // The device is released while the recording driver is still installed; the former drivers go
    // back afterwards.
    rlsdev();
    for (i64 d = 1; d <= kDeviceCount; ++d) set_device_driver(d, drivers_[static_cast<std::size_t>(d - 1)]);
    qsusph = QsusphBlock{};
    StepMapTest::TearDown();
  }
  std::vector<PlotDriver> drivers_;
  std::string diri(const std::string& line, Ws store = Ws(), i64 store_flag = 0) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(line, Ws(post_.data()), Ws(), z, store, w, module, store_flag);
    return out.text();
  }
  std::vector<i64> post_;
  i64 fcc_ = 0, liquid_ = 0;
};

TEST_F(SuspendedPhases, EntriesAreKeptInOrderAndRemovedByPhaseAndSet) {
  std::string out = diri("RESTORE_PHASE_IN_PLOT LIQUID");
  EXPECT_TRUE(has(out, "NO PHASES SUSPENDED IN PLOT")) << out;
  // Set 2 is suspended before set 1 to show that entries keep the order of the commands and are
  // not sorted. A phase given without a set, like LIQ below, is stored with set 0.
  diri("SUSPEND_PHASE_IN_PLOT FCC_A1#2");
  diri("SUSPEND_PHASE_IN_PLOT FCC_A1 1");
  diri("SUSPEND_PHASE_IN_PLOT LIQ");
  ASSERT_EQ(qsusph.count, 3);
  EXPECT_EQ(qsusph.phase(1), fcc_);
  EXPECT_EQ(qsusph.composition_set(1), 2);
  EXPECT_EQ(qsusph.phase(2), fcc_);
  EXPECT_EQ(qsusph.composition_set(2), 1);
  EXPECT_EQ(qsusph.phase(3), liquid_);
  EXPECT_EQ(qsusph.composition_set(3), 0);
  out = diri("SUSPEND_PHASE_IN_PLOT FCC_A1 1");
  EXPECT_TRUE(has(out, "PHASE ALREADY SUSPENDED")) << out;
  out = diri("SUSPEND_PHASE_IN_PLOT FCC_A1 3");
  EXPECT_TRUE(has(out, "NO SUCH COMPOSITION SET")) << out;
  EXPECT_EQ(qsusph.count, 3);
  itzzc.curves_ready = 1;
  // Removing the first entry moves the other two up and clears the freed third slot.
  diri("RESTORE_PHASE_IN_PLOT FCC_A1#2");
  ASSERT_EQ(qsusph.count, 2);
  EXPECT_EQ(qsusph.phase(1), fcc_);
  EXPECT_EQ(qsusph.composition_set(1), 1);
  EXPECT_EQ(qsusph.phase(2), liquid_);
  EXPECT_EQ(qsusph.phase(3), 0);
  EXPECT_EQ(qsusph.composition_set(3), 0);
  // FCC_A1 is still listed with set 1, so the refusal shows that phase and set must both match.
  out = diri("RESTORE_PHASE_IN_PLOT FCC_A1#2");
  EXPECT_TRUE(has(out, "PHASE NOT SUSPENDED IN PLOT")) << out;
}

TEST_F(SuspendedPhases, AnEleventhAsksForNoPhase) {
  diri("BACK");  // the first entry lays the plot settings out, list empty
  qsusph.count = 10;
  // Without a phase on the line a question would fail with its own error.
  const std::string out = diri("SUSPEND_PHASE_IN_PLOT");
  EXPECT_TRUE(has(out, "TOO MANY PHASES ALREADY SUSPENDED")) << out;
  EXPECT_FALSE(has(out, "MISSING")) << out;
  EXPECT_EQ(qsusph.count, 10);
}

// NP(*) on the Y axis of stored Cu-Ni lines: a suspended phase's column
// is left out of the curves, and fewer segments reach the recording device.
TEST_F(SuspendedPhases, SuspendedPhaseLeavesTheNextPlot) {
  const i64 kept_file = istfil.in_use;
  istfil.in_use = 0;
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  Ws s = new_store(20000);
  for (int l = 0; l < 2; ++l) {
    qbsave(0, 5, z, w, s);
    for (int p = 0; p < 3; ++p) qbsave(0, -1, z, w, s);
  }
  ASSERT_EQ(code(), 0) << message();
  diri("SET_DIAGRAM_AXIS X T", s, 1);
  diri("SET_DIAGRAM_AXIS Y NP(*)", s, 1);
  Ws post(post_.data());
  // Collects the curves, then draws them in a frame of 1 cm by 1 cm, and returns the Y columns of
  // the first stored line with the number of pen draws.
  const auto plotted = [&] {
    ExtractionCall collect;
    lp3tva(z, w, s, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, collect);
    EXPECT_FALSE(error_pending()) << fel2.message;
    const i64 columns = post[post[psth::kYColumnCounts] + 1];
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    bgnplt();
    pltsiz = PltsizBlock{0.0, 0.0, 1.0, 1.0};
    pltcom = PltcomBlock{};
    pltcom.x0 = 1000.0;
    pltcom.x_range = 1000.0;
    pltcom.y0 = 0.0;
    pltcom.y_range = 1.0;
    // Pen calls made while the device and frame were set up must not be counted as curve segments.
    post_recorder.calls.clear();
    ExtractionCall draw;
    draw.mode = 1;
    lp3tva(z, w, s, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, draw);
    const auto draws = std::count_if(post_recorder.calls.begin(), post_recorder.calls.end(),
                                     [](const PenCall& c) { return c.operation == 4; });
    rlsdev();
    return std::make_pair(columns, static_cast<i64>(draws));
  };
  const auto [columns, draws] = plotted();
  // At least two columns are needed so that something is left to plot once LIQUID is gone.
  ASSERT_GE(columns, 2);
  diri("SUSPEND_PHASE_IN_PLOT LIQUID", s, 1);
  EXPECT_EQ(itzzc.curves_ready, 0);
  const auto [fewer_columns, fewer_draws] = plotted();
  EXPECT_EQ(fewer_columns, columns - 1);
  EXPECT_LT(fewer_draws, draws);
  istfil.in_use = kept_file;
}

}  // namespace
}  // namespace vn::testing
