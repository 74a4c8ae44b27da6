// The diffusion post-processor's console on a store file written by the
// test: the one-command entry and the interactive monitor, the layout of
// the post workspace, the commands refused without data or on the
// graphical front end, and the plot condition and independent variable
// that the diagrams follow.
#include "diffusion/post/stored_steps_fixture.hpp"

#include "common/test_helpers.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "post/curve_blocks.hpp"
#include "post/post_records.hpp"
#include "support/console_units.hpp"

namespace vn::testing {
namespace {

// Each test gets a reset console, the standard store file and two zeroed workspaces. The tests
// inspect diri_, the post workspace, while other_ backs all the remaining workspace arguments at
// once. Commands go in through line() or interactive(), and what they did is read back from the
// words of diri_ or from the captured output.
class PostConsole : public StoredStepsTest {
 protected:
  // The workspaces are refilled with zeros for every test, so no layout marks or plot settings
  // carry over. The first command a test runs therefore lays out the post workspace, and the
  // helpers that follow its header words rely on that.
  void SetUp() override {
    StoredStepsTest::SetUp();
    reset_post_processor_console();
    standard_store();
    live({0, 2, 4});
    diri_.assign(40'000, 0);
    other_.assign(4'000, 0);
  }
  void TearDown() override {
    reset_post_processor_console();
    StoredStepsTest::TearDown();
  }
  // Runs one command through the one-command entry. The result starts at 99, which no test
  // expects, so a 0 or -1 shows that the console set it.
  i64 line(const std::string& text) {
    std::string l = fixed_width(text, 256);
    i64 next = 99;
    cvokps(l, other(), diri(), other(), iw(), other(), Ws(), 0, Ws(), Ws(), next);
    return next;
  }
  // Runs the monitor on a script. The input unit is global, so it is swapped only for the call and
  // put back before returning. The script has to end with a command that leaves the monitor, such
  // as EXIT or BACK.
  i64 interactive(const std::string& input) {
    UnitInput feed(kIn, input);
    const i64 saved = sgteio.input();
    sgteio.input() = kIn;
    i64 next = 99;
    vokpst(next, other(), diri(), other(), iw(), other(), Ws(), 0, Ws(), Ws());
    sgteio.input() = saved;
    return next;
  }
  Ws diri() { return Ws(diri_.data()); }
  Ws other() { return Ws(other_.data()); }
  // Two steps: the header word gives the index of the record, and the argument is the offset
  // inside it. Before the layout that index is 0, and the read would land in the header words
  // themselves.
  i64 condition(i64 word) { return diri()[diri()[psth::kCurveLabels] + word]; }
  // Condition values count from 1 and are doubles kept in integer words, hence the conversion. An
  // interface condition keeps a plain integer in the same first word, so those tests read it with
  // condition() instead.
  double value(i64 k) { return loadr1(condition(pcond::kFirstValue + k - 1)); }
  // A tie-line condition is read with its own name length, which the caller passes in place of the
  // default.
  std::string condition_region(i64 chars = pcond::kRegionChars) {
    return std::string(trim_blanks(loadc(chars, diri().at(diri()[psth::kCurveLabels] + pcond::kRegion))));
  }
  // Needs a laid-out workspace: with a plot record index of 0 the device code would overwrite a
  // header word. Tests run a command first.
  void front_end_device() { diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 22; }

  static constexpr i64 kIn = 3472;
  std::vector<i64> diri_, other_;
};

TEST_F(PostConsole, LineEntryRunsTheFirstCommandOnly) {
  EXPECT_EQ(line("LIST_PLOT_SETTINGS"), 0);
  EXPECT_FALSE(error_pending());  // reported before the return
  // The EXIT behind the first command is not carried out, otherwise the result would be -1 as it
  // is for EXIT alone.
  EXPECT_EQ(line("VODIZAZ EXIT"), 0);
  EXPECT_EQ(count_of(out(), " ##  NOT IMPLEMENTED YET  ##"), 1u);
  // The store unit is opened by hand so that its closing by EXIT can be observed.
  ASSERT_TRUE(unit_open(vokfil.unit, std::string(trim_blanks(vokfil.store_file)), UnitAccess::read));
  EXPECT_EQ(line("EXIT"), -1);
  EXPECT_FALSE(unit_is_open(vokfil.unit));
  EXPECT_EQ(line("BACK"), 0);
  // No banner from the line entry, and no "@" escape.
  EXPECT_FALSE(has(out(), "DIRI PROCESSOR VERSION"));
  line("@echo hello");
  EXPECT_TRUE(has(out(), " No such command, use HELP"));
}

TEST_F(PostConsole, HelpListsTheFirstFortyFiveCommandsButAllAreAccepted) {
  line("HELP");
  EXPECT_TRUE(has(out(), "SET_PREFIX_SCALING")) << out();
  EXPECT_TRUE(has(out(), "INTEGRATE_VALUES"));
  for (const char* later : {"GENERATE_CONTOUR_DATA", "VODIZAZ", "SET_EXP_FILE_FORMAT"})
    EXPECT_FALSE(has(out(), later)) << later;
  line("SET_EXP_FILE_FORMAT 7");
  EXPECT_EQ(makeexp.digits, 7);
  line("TIMESTEP");
  EXPECT_FALSE(error_pending());
}

TEST_F(PostConsole, MonitorBannerPromptAndScalingToggle) {
  // The same command twice is a toggle: the first switches true manual scaling on, the second back
  // to semi-manual. The text positions compared below prove that order.
  EXPECT_EQ(interactive("SET_TRUE_MANUAL_SCALING X\nSET_TRUE_MANUAL_SCALING X\nEXIT\n"), -1);
  const std::string text = out();
  EXPECT_TRUE(has(text, " DIRI PROCESSOR VERSION   1.7")) << text;
  EXPECT_TRUE(has(text, "DIRI-1:"));
  const std::size_t on = text.find(" TRUE MANUAL SCALING SET FOR X-AXIS");
  const std::size_t off = text.find(" SEMI-MANUAL SCALING SET FOR X-AXIS");
  ASSERT_NE(on, std::string::npos) << text;
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  EXPECT_EQ(interactive("BACK\n"), 0);
}

TEST_F(PostConsole, WithoutAStoreFileThereIsNoData) {
  vokfil.store_file = fixed_width("NONE", 256);
  // Both commands before EXIT need data, which makes two refusals, and the condition kind stays 0
  // because nothing was stored.
  interactive("SET_PLOT_CONDITION TIME 5\nSET_DIAGRAM_AXIS X TIME\nEXIT\n");
  EXPECT_TRUE(has(out(), "DIRI:"));
  EXPECT_FALSE(has(out(), "DIRI-"));
  EXPECT_EQ(count_of(out(), " ##  N O   D A T A  ##"), 2u);
  EXPECT_EQ(condition(pcond::kKind), 0);
  EXPECT_EQ(pstcel.cell, -1);
}

TEST_F(PostConsole, FrontEndDeviceRefusesDrawingCommandsAndTalksToTheFrontEnd) {
  // Any command will do here; it creates the plot record that the device code is written into.
  line("LIST_PLOT_SETTINGS");
  front_end_device();
  const i64 p = diri()[psth::kPlotRecord];
  const i64 font = diri()[p + plw::kFont];
  line("SET_FONT 3");
  EXPECT_TRUE(has(out(), " COMMAND NOT SUPPORTED IN THIS PLOT DRIVER"));
  EXPECT_EQ(diri()[p + plw::kFont], font);
  line("SELECT_PLOT N");
  line("SELECT_PLOT 3");
  EXPECT_TRUE(has(out(), "VN_KELDO_SELECT_PLOT N\n")) << out();
  EXPECT_TRUE(has(out(), "VN_KELDO_SELECT_PLOT 3\n"));
}

TEST_F(PostConsole, PostWorkspaceOfTheDiriModuleIsLaidOutAgain) {
  diri()[psth::kOwner] = psth::kDiriOwner;
  diri()[psth::kLayout] = psth::kDiriLayout;
  // 777 is a marker index: if it survives the next command, the workspace was not laid out again.
  diri()[psth::kXAxis] = 777;
  line("TIMESTEP");
  EXPECT_EQ(diri()[psth::kOwner], 3);
  EXPECT_EQ(diri()[psth::kLayout], 2);
  for (i64 h : {psth::kPlotRecord, psth::kXAxis, psth::kYAxis, psth::kZAxis, psth::kTextRecord,
                psth::kCurveLabels, i64{20}, psth::kExpFiles})
    EXPECT_GT(diri()[h], psth::kReservedWords) << h;
  EXPECT_NE(diri()[psth::kXAxis], 777);
  // Kept while the marks stay.
  const i64 x = diri()[psth::kXAxis];
  // The flag set here must still be 1 after another command, since a new layout would have cleared
  // it or moved the axis record.
  line("SET_TRUE_MANUAL_SCALING X");
  line("TIMESTEP");
  EXPECT_EQ(diri()[psth::kXAxis], x);
  EXPECT_EQ(diri()[x + paw::kTrueManual], 1);
}

TEST_F(PostConsole, AxisLengthZeroIsAcceptedNegativeRefused) {
  line("SET_AXIS_LENGTH X 0");
  const i64 x = diri()[psth::kXAxis];
  EXPECT_EQ(loadr(x + paw::kLength, diri()), 0.0);
  // The refused length leaves the stored 0 in place.
  line("SET_AXIS_LENGTH X -1");
  EXPECT_TRUE(has(out(), "SIZE MUST BE GREATER THAN 0"));
  EXPECT_EQ(loadr(x + paw::kLength, diri()), 0.0);
}

TEST_F(PostConsole, TimeConditionValues) {
  line("SET_PLOT_CONDITION TIME=100");
  EXPECT_EQ(condition(pcond::kKind), 1);
  EXPECT_EQ(condition(pcond::kCount), 1);
  EXPECT_EQ(value(1), 100.0);
  line("SET_PLOT_CONDITION TIME 10 100 1000");
  EXPECT_EQ(condition(pcond::kCount), 3);
  EXPECT_EQ(std::vector<double>({value(1), value(2), value(3)}), std::vector<double>({10, 100, 1000}));
  line("SET_PLOT_CONDITION TIME LAST");
  EXPECT_EQ(condition(pcond::kCount), 1);
  EXPECT_EQ(value(1), 10.0);
  // Steps can be picked by number: #2 is the step at time 2 and #5 the one at time 10, the same
  // time that LAST gave. The refusals below must leave these two values untouched.
  line("SET_PLOT_CONDITION TIME #2#5");
  EXPECT_EQ(condition(pcond::kCount), 2);
  EXPECT_EQ(value(1), 2.0);
  EXPECT_EQ(value(2), 10.0);
  line("SET_PLOT_CONDITION TIME #9");
  EXPECT_TRUE(has(out(), "NO SUCH TIMESTEP"));
  EXPECT_EQ(condition(pcond::kCount), 2);
  // A 51st value would run into the region name: refused, nothing changed.
  std::string many = "SET_PLOT_CONDITION TIME";
  for (int k = 1; k <= 51; ++k) {
    many += ' ';
    many += std::to_string(k);
  }
  line(many);
  EXPECT_TRUE(has(out(), "TOO MANY CONDITION VALUES"));
  EXPECT_EQ(condition(pcond::kCount), 2);
  EXPECT_EQ(value(1), 2.0);
}

// The conditions build on each other, so the order of the commands matters. A completed distance
// condition moves the independent variable from 2 to 0, and an interface condition moves it to 1.
TEST_F(PostConsole, DistanceInterfaceAndTieLineConditions) {
  line("SET_INDEPENDENT_VARIABLE DISTANCE GLOBAL");
  EXPECT_EQ(condition(pcond::kIndependent), 2);
  line("SET_PLOT_CONDITION DISTANCE LOCAL $");
  EXPECT_EQ(condition(pcond::kKind), 2);
  EXPECT_EQ(condition(pcond::kIndependent), 2);  // the command ended before the values
  line("SET_PLOT_CONDITION DISTANCE LOCAL ALPHA 0.5");
  EXPECT_EQ(condition(pcond::kKind), 3);
  EXPECT_EQ(condition_region(), "ALPHA#1");
  EXPECT_EQ(value(1), 0.5);
  EXPECT_EQ(condition(pcond::kIndependent), 0);
  std::string text(100, ' ');
  plctxt(text, diri());
  // The number is written without a leading zero, and the text ends at a null character inside the
  // blank-filled buffer.
  EXPECT_EQ(text.substr(0, text.find('\0')), "DISTANCE (ALPHA#1) = .5");
  line("SET_PLOT_CONDITION INTERFACE ALPHA UPPER");
  EXPECT_EQ(condition(pcond::kKind), 4);
  EXPECT_EQ(condition(pcond::kFirstValue), 1);
  EXPECT_EQ(condition(pcond::kIndependent), 1);
  // BE is enough to find BETA#1. The side is stored as -1 for LOWER and 1 for UPPER, while FIRST
  // gives 0.
  line("SET_PLOT_CONDITION INTERFACE BE LOWER");
  EXPECT_EQ(condition(pcond::kFirstValue), -1);
  EXPECT_EQ(condition_region(), "BETA#1");
  line("SET_PLOT_CONDITION INTERFACE FIRST");
  EXPECT_EQ(condition(pcond::kFirstValue), 0);
  line("SET_PLOT_CONDITION INTERFACE LAST");
  EXPECT_EQ(condition(pcond::kFirstValue), 1);
  line("SET_PLOT_CONDITION TIE_LINE ALPHA");
  EXPECT_EQ(condition(pcond::kKind), 6);
  EXPECT_EQ(condition_region(pcond::kTieLineRegionChars), "ALPHA#1");
  line("SET_PLOT_CONDITION INTEGRAL");
  EXPECT_EQ(condition(pcond::kKind), 5);
  line("SET_PLOT_CONDITION T");  // TIME and TIE_LINE
  EXPECT_TRUE(has(out(), " Ambiguous command use HELP"));
}

TEST_F(PostConsole, IndependentVariable) {
  line("SET_INDEPENDENT_VARIABLE DISTANCE LOCAL ALPHA");
  EXPECT_EQ(condition(pcond::kIndependent), 3);
  EXPECT_EQ(condition_region(), "ALPHA#1");
  // Cutting the command short before the region is named does not keep the earlier choice: the
  // variable drops from 3 to 0.
  line("SET_INDEPENDENT_VARIABLE DISTANCE LOCAL $");
  EXPECT_EQ(condition(pcond::kIndependent), 0);
  line("SET_INDEPENDENT_VARIABLE TIME");
  EXPECT_EQ(condition(pcond::kIndependent), 1);
}

TEST_F(PostConsole, RegionNamesAndCells) {
  line("LIST_REGION_NAMES");
  EXPECT_TRUE(has(out(), " ** R E G I O N   N A M E S **"));
  EXPECT_TRUE(has(out(), "\n      ALPHA#1\n      BETA#1\n")) << out();
  line("SELECT_CELL 1");
  EXPECT_TRUE(has(out(), " CELL   1 SELECTED "));
  // The selected cell is also recorded in the plot record, not only reported.
  EXPECT_EQ(diri()[diri()[psth::kPlotRecord] + kPlotCellWord], 1);
}

// SET_INTERACTIVE_MODE returns to the default input and output units.
TEST_F(PostConsole, InteractiveModeTakesTheDefaultUnits) {
  // The block is global, so it is copied whole and restored at the end, as is the input unit.
  const Allbl2Block saved = allbl2;
  allbl2.default_output = kOut;  // the captured unit stays the output
  const i64 input = sgteio.input();
  // A unit number that differs from the default, so the check below can see it replaced.
  sgteio.input() = 3999;
  line("SET_INTERACTIVE_MODE");
  EXPECT_EQ(sgteio.input(), allbl2.default_input);
  EXPECT_EQ(output_unit(), kOut);
  EXPECT_TRUE(has(out(), "--OK---"));
  allbl2 = saved;
  sgteio.input() = input;
}

// Symbols and axes through the console: ENTER_SYMBOL asks the kind,
// LIST_SYMBOLS lists them, SET_DIAGRAM_AXIS stores the axis variable.
TEST_F(PostConsole, SymbolsAndAxesThroughTheConsole) {
  line("LIST_SYMBOLS *");
  EXPECT_TRUE(has(out(), " NO SYMBOLS DEFINED"));
  // The answers follow on the same line: the kind, the symbol's name, then the two columns of the
  // table. GD is not defined as a symbol here, yet it is accepted.
  line("ENTER_SYMBOL TABLE TB TIME GD");
  EXPECT_FALSE(error_pending());
  line("LIST_SYMBOLS *");
  EXPECT_TRUE(has(out(), " ** D E F I N E D   S Y M B O L S **")) << out();
  EXPECT_TRUE(has(out(), "TB = TIME, GD")) << out();
  line("SET_DIAGRAM_AXIS Y GD");
  const i64 y = diri()[psth::kYAxis];
  EXPECT_EQ(diri()[y + paw::kVariableCode], 1002);
  EXPECT_EQ(diri()[y + paw::kInUse], 1);
}

}  // namespace
}  // namespace vn::testing
