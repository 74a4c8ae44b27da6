// The DIRI setting commands answered from the command line: axis lengths,
// true manual scaling, corner texts, the curve-label option, the legend
// suffix, tie-lines on an isopleth, the label release of SET_DIAGRAM_AXIS
// and the keep-settings question.
#include "post/post_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// Sends whole command lines through the monitor. The first BACK lays out the workspace, so that
// the record addresses read from the header are there before a test uses them.
class SettingCommands : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    command("BACK");
  }
  // Goes through the header on each call, as the address of the curve-label record is not fixed.
  i64 labels(i64 word) { return post()[post()[psth::kCurveLabels] + word]; }
  double length(i64 record) { return loadr(record + paw::kLength, post()); }
  std::string corner(i64 header) {
    const i64 at = post()[header];
    // A header word of zero means that no text record exists. It is given as "(none)" to keep a
    // removed text apart from a blank one.
    return at > 0 ? std::string(trim_blanks(loadc(kPostTextChars, post().at(at)))) : std::string("(none)");
  }
};

TEST_F(SettingCommands, AxisLengthRefusesANegativeValueAndStoresZero) {
  const i64 x = post()[psth::kXAxis];
  command("SET_AXIS_LENGTH X 15");
  EXPECT_DOUBLE_EQ(length(x), 15.0);
  command("SET_AXIS_LENGTH X -5");
  EXPECT_TRUE(has(err_, " 3008 IN LPOSTP:  SIZE MUST BE GREATER THAN 0")) << err_;
  // The refused value leaves the 15 of the first command in place, while the zero further down is
  // accepted and stored.
  EXPECT_DOUBLE_EQ(length(x), 15.0);
  command("SET_AXIS_LENGTH X2 0");  // the upper X axis is the X record
  EXPECT_DOUBLE_EQ(length(x), 0.0);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(SettingCommands, TrueManualScalingToggles) {
  const i64 y = post()[psth::kYAxis];
  // The starting value is kept because the command takes no yes or no: it flips the flag, so two
  // calls must end where they began.
  const i64 before = post()[y + paw::kTrueManual];
  command("SET_TRUE_MANUAL_SCALING Y");
  EXPECT_TRUE(has(out_, " TRUE MANUAL SCALING SET FOR Y-AXIS")) << out_;
  command("SET_TRUE_MANUAL_SCALING Y");
  EXPECT_TRUE(has(out_, " SEMI-MANUAL SCALING SET FOR Y-AXIS")) << out_;
  EXPECT_EQ(post()[y + paw::kTrueManual], before);
  command("SET_TRUE_MANUAL_SCALING X2");
  // The upper X axis has no flag of its own; the message names the X axis.
  EXPECT_TRUE(has(out_, "SCALING SET FOR X-AXIS")) << out_;
}

TEST_F(SettingCommands, CornerTextsShareTheUpperRightWordAndAnEmptyTextRemovesOne) {
  command("SET_CORNER_TEXT UPPER_RIGHT first text");
  // Header word 24 serves both the upper right corner and the top of a triangle, so the second
  // text replaces the first. Word 22 is the lower left corner.
  EXPECT_EQ(corner(24), "first text");
  command("SET_CORNER_TEXT TOP_OF_TRIANGLE second");
  EXPECT_EQ(corner(24), "second");
  command("SET_CORNER_TEXT LOWER_L low");
  EXPECT_EQ(corner(22), "low");
  // With no text after the corner the record is released and its header word goes to zero; the
  // other corner is not touched.
  command("SET_CORNER_TEXT LOWER_LEFT");
  EXPECT_EQ(corner(22), "(none)");
  EXPECT_EQ(corner(24), "second");
  command("SET_CORNER_TEXT MIDDLE x");
  EXPECT_TRUE(has(err_, "NO SUCH CORNER")) << err_;
}

TEST_F(SettingCommands, LabelOptionExplainsAWrongLetterAndAsksAgain) {
  // G is not a letter of the list, so the meanings are written once and the next word of the line,
  // c, answers the repeated question. It is stored as 3, the place of C from A onwards; N is
  // stored as 0.
  command("SET_LABEL_CURVE_OPTION G c");
  EXPECT_EQ(labels(pclw::kOption), 3);
  for (const char* line :
       {" THE OPTIONS MEANS:", " A     LIST STABLE PHASES ALONG LINE",
        " B     AS A BUT CURVES WITH SAME FIX PHASE HAVE SAME NUMBER", " C     LIST AXIS QUANTITIES",
        " D     AS C BUT CURVES WITH SAME QUANTITIES HAVE SAME NUMBER", " E     AS B WITH CHANGING COLORS",
        " F     AS D WITH CHANGING COLORS", " N     NO LABELS"})
    EXPECT_EQ(count_of(out_, line), 1U) << line << "\n" << out_;
  command("SET_LABEL_CURVE_OPTION ,");  // the default is the current letter
  EXPECT_EQ(labels(pclw::kOption), 3);
  command("SET_LABEL_CURVE_OPTION N");
  EXPECT_EQ(labels(pclw::kOption), 0);
}

TEST_F(SettingCommands, LegendSuffixByName) {
  struct Case {
    const char* line;
    i64 stored;
  };
  // The order matters: an unknown name stores 0, and the comma takes the current value as its
  // default, so it finds the 3 that CONST left.
  for (const Case& c : {Case{"CHANGE_LEGEND USER", 5}, Case{"CHANGE_LEGEND XYZ", 0},
                        Case{"CHANGE_LEGEND CONST", 3}, Case{"CHANGE_LEGEND ,", 3},
                        Case{"CHANGE_LEGEND NONE", 1}}) {
    command(c.line);
    EXPECT_EQ(labels(pclw::kLegend), c.stored) << c.line;
  }
  // The same comma with nothing chosen before: the default for a stored 0 must lead back to 0
  // without an error.
  post()[post()[psth::kCurveLabels] + pclw::kLegend] = 0;
  command("CHANGE_LEGEND ,");
  EXPECT_EQ(labels(pclw::kLegend), 0);
  EXPECT_FALSE(has(err_, "ERROR")) << err_;
}

// An isopleth: two axes, T and X, with two fixed fractions.
TEST_F(SettingCommands, TieLinesAreRefusedOnAnIsopleth) {
  // Builds by hand the few records that ip3iso reads, at addresses far enough apart not to
  // overlap. The current equilibrium points to an axis list, whose table holds two axes, and to a
  // chain of two conditions.
  Ws w = rova3();
  const i64 eq = 100, list = 200, table = 300;
  w[r3h::kCurrent] = eq;
  w[eq + eqw::kAxes] = list;
  w[list + axl::kTable] = table;
  w[list + axl::kSlots] = 5;
  const i64 codes[] = {1, 102};
  for (i64 s = 0; s < 2; ++s) {
    // The table entries start one word after its address. Two of the five slots are filled and the
    // rest stay empty.
    w[table + 1 + s] = 400 + 10 * s;
    w[400 + 10 * s + axw::kCondition] = 999;
    w[400 + 10 * s + axw::kCode] = codes[s];
  }
  w[eq + eqw::kConditions] = 600;
  // The first word of a condition links to the next one, so 600 leads to 612, where the chain
  // ends.
  w[600] = 612;
  for (i64 c : {600, 612}) {
    w[c + cnw::kCode] = 102;
    w[c + cnw::kStatus] = 1;
  }
  // Makes sure the records do read as an isopleth; otherwise the refusal below could have another
  // cause.
  ASSERT_EQ(ip3iso(w), 1);
  // Differs from the 2 in the answer, so an interval stored in spite of the error would show.
  qptie.interval = 4;
  std::string line = fixed_width(" 2", 80);
  i64 pos = 0;
  // Called without the monitor so that the code and message can still be read. The result is true
  // although the command failed: it says that the number was handled, not that it succeeded.
  EXPECT_TRUE(run_setting_command(11, line, pos, post(), rova3(), rez()));
  EXPECT_EQ(fel1.code, 3005);
  EXPECT_EQ(trim_blanks(fel2.message), "TIELINES NOT IN THE PLANE");
  EXPECT_EQ(qptie.interval, 4);
  reserr();
  rova3()[r3h::kCurrent] = 0;  // no calculation: the interval is set
  command("SET_TIELINE_STATUS 3");
  EXPECT_EQ(qptie.interval, 3);
  // The interval is kept in two places, the global block and the plot record, and both must follow
  // the command.
  EXPECT_EQ(plot(plw::kTielineInterval), 3);
}

TEST_F(SettingCommands, DiagramAxisReleasesTheLabelsEvenWhenTheVariableFails) {
  // Two labels with texts, chained from header word 34.
  i64 previous = psth::kLabels;
  for (int k = 0; k < 2; ++k) {
    i64 label = 0, text = 0;
    // The first word of a label links to the next one and word 8 holds its text. Starting with the
    // header word as the previous link lets one assignment serve the first label and the later
    // ones.
    wtake(label, 42, post());
    wtake(text, 3, post());
    post()[text] = 12;
    post()[label + 8] = text;
    post()[previous] = label;
    previous = label;
  }
  ASSERT_EQ(fel1.code, 0);
  command("SET_DIAGRAM_AXIS Y NOSUCHTHING");
  // The labels are gone although the variable was refused, so a failed command still costs the
  // user the labels of the old diagram.
  EXPECT_EQ(post()[psth::kLabels], 0);
  EXPECT_TRUE(has(err_, "ERROR")) << err_;
}

TEST_F(SettingCommands, TypeTitleRasterSizeAndDigits) {
  // Y stores type 3 and N type 4. The later answers fill the third-axis words: the first N means
  // not drawn, and in "Y Y N" it is drawn but not clipped.
  command("SET_DIAGRAM_TYPE Y N");
  EXPECT_EQ(plot(plw::kDiagramType), 3);
  EXPECT_EQ(plot(plw::kThirdAxisPlot), 0);
  command("SET_DIAGRAM_TYPE Y Y N");
  EXPECT_EQ(plot(plw::kThirdAxisPlot), 1);
  EXPECT_EQ(plot(plw::kThirdAxisClip), 0);
  command("SET_DIAGRAM_TYPE N Y");
  EXPECT_EQ(plot(plw::kDiagramType), 4);
  command("SET_TITLE  A title with blanks");
  // The title starts at the first word of the plot record, so no offset is added; the blanks
  // inside it are kept.
  EXPECT_EQ(trim_blanks(loadc(kPostTextChars, post().at(post()[psth::kPlotRecord]))), "A title with blanks");
  command("SET_RASTER_STATUS Y");
  EXPECT_EQ(plot(plw::kRaster), 1);
  command("SET_AXIS_PLOT_STATUS N");
  EXPECT_EQ(plot(plw::kAxisPlot), 0);
  command("SET_PLOT_SIZE 0.5");
  EXPECT_DOUBLE_EQ(loadr(post()[psth::kPlotRecord] + plw::kGlobalSize, post()), 0.5);
  // The number of digits is global and outlives the test, hence the copy that is put back.
  const i64 digits = makeexp.digits;
  command("SET_EXP_FILE_FORMAT 6");
  EXPECT_EQ(makeexp.digits, 6);
  makeexp.digits = digits;
  // N declines the automatic text, and the rest of the line is the text itself, blanks included.
  command("SET_AXIS_TEXT_STATUS Y N My text");
  const i64 y = post()[psth::kYAxis];
  EXPECT_EQ(post()[y + paw::kTextAuto], 0);
  EXPECT_EQ(trim_blanks(loadc(kPostTextChars, post().at(y + paw::kText))), "My text");
  command("SET_AXIS_TEXT_STATUS Y2 Y");
  // Y2 uses the Y record, but with a flag of its own, so its automatic text does not undo the one
  // written for Y.
  EXPECT_EQ(post()[y + paw::kText2Auto], 1);
}

TEST_F(SettingCommands, FrontEndHearsOfTitleAndGridAndRefusesLengths) {
  const i64 kept = postck.default_device;
  // The default device and the one in the plot record are both changed, as the workspace was
  // already laid out in SetUp.
  postck.default_device = 22;
  post()[post()[psth::kPlotRecord] + plw::kDevice] = 22;
  command("SET_TITLE My plot");
  EXPECT_TRUE(has(out_, " VN_KELDO_SET_PLOT_TITLE My plot\n")) << out_;
  command("SET_RASTER_STATUS Y");
  EXPECT_TRUE(has(out_, " VN_KELDO_SET_PLOT_SHOW_GRID ")) << out_;
  const double before = loadr(post()[psth::kXAxis] + paw::kLength, post());
  command("SET_AXIS_LENGTH X 3");
  EXPECT_TRUE(has(out_, " COMMAND NOT SUPPORTED IN THIS PLOT DRIVER")) << out_;
  // A refused command must leave the length alone, not just write the message.
  EXPECT_DOUBLE_EQ(loadr(post()[psth::kXAxis] + paw::kLength, post()), before);
  command("SET_DIAGRAM_TYPE Y");  // the third axis drawn and clipped unasked
  EXPECT_EQ(plot(plw::kThirdAxisPlot), 1);
  EXPECT_EQ(plot(plw::kThirdAxisClip), 1);
  postck.default_device = kept;
}

// The two lines differ in their last two answers: Y N gives kept settings and no solid lines, n y
// the reverse. Small letters count as well. The solid-lines switch is global and is set back to 0
// at the end.
TEST_F(SettingCommands, KeepSettingsFollowsTheReEntryAnswer) {
  command("SET_PLOT_OPTIONS N N N N N 0 0.1 Y Y Y N");
  EXPECT_TRUE(post_monitor_state().keep_settings);
  EXPECT_EQ(metltyp.solid_lines, 0);
  command("SET_PLOT_OPTIONS N N N N N 0 0.1 Y Y n y");
  EXPECT_FALSE(post_monitor_state().keep_settings);
  EXPECT_EQ(metltyp.solid_lines, 1);
  metltyp.solid_lines = 0;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Runs monitor lines on the equilibrium of the step and map fixture, with a post workspace of its
// own.
class ReferenceStates : public StepMapTest {
 protected:
  std::string diri(const std::string& line) {
    UnitCapture out(output_unit());
    i64 module = 99;
    // Each call starts from zeros, so every line is a first entry and no setting carries over. The
    // view is made after this step because assigning may move the storage, and the size word must
    // be set before the entry uses the workspace.
    post_.assign(40000, 0);
    Ws post(post_.data());
    post[psth::kSize] = 40000;
    cpostp(line, post, Ws(), z, Ws(), w, module, 0);
    return out.text();
  }
  std::vector<i64> post_;
};

TEST_F(ReferenceStates, SerNeedsNoTemperatureOrPressure) {
  std::string out = diri("SET_REFERENCE_STATE cu FCC_A1 * 1E5");
  EXPECT_TRUE(has(out, " You should set-diagram-axis for the activity/potential after this!")) << out;
  i64 fcc = 0, set = 0;
  qpname("FCC_A1", fcc, set, z, w);
  // Records that the loop met a matching component. Without it the test would pass if no component
  // had the phase as its reference.
  bool seen = false;
  // Components form a chain through their first word, ending at zero.
  for (i64 c = z[eq() + eqw::kComponents]; c > 0; c = z[c]) {
    if (z[c + cmw::kReferencePhase] != fcc) continue;
    seen = true;
    // The star in place of a temperature is stored as the missing value, not as a number.
    EXPECT_EQ(loadr(c + cmw::kReferenceT, z), kMissingReal);
  }
  EXPECT_TRUE(seen);
  // The next word of the line is no temperature: SER asks nothing more.
  out = diri("SET_REFERENCE_STATE * SER 500");
  EXPECT_TRUE(has(out, "after this!")) << out;
  for (i64 c = z[eq() + eqw::kComponents]; c > 0; c = z[c]) {
    if (z[c + cmw::kElement] < 0) continue;
    EXPECT_EQ(z[c + cmw::kReferencePhase], 0);
  }
  // No component has this name, so the command must stop before the advice that follows a
  // successful change.
  out = diri("SET_REFERENCE_STATE ZZ SER");
  EXPECT_FALSE(has(out, "after this!")) << out;
}

}  // namespace
}  // namespace vn::testing
