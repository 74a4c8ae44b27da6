// The DIRI monitor's entries: the lay-out of the post workspace on the
// first entry, the one-command entry's module numbers and error handling,
// the commands refused on the graphical front end and the conditions text
// drawn on a diagram.
#include <filesystem>

#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

using MonitorEntry = PostTest;

// Going back at once is enough to lay out the workspace: the owner, layout and record words of the
// header are filled on entry, before a command needs them. The banner count reads the output of
// this first command, since out_ is renewed with each one; otherwise the check for no banner below
// would still see the old text.
TEST_F(MonitorEntry, FirstEntryLaysOutTheWorkspaceAndWritesTheBannerOnce) {
  EXPECT_EQ(command("BACK"), 0);
  EXPECT_EQ(post()[psth::kOwner], 1);
  EXPECT_EQ(post()[psth::kLayout], 32);
  // Each of these header words holds the address of a record, so a value above zero shows that the
  // record was taken.
  for (i64 h : {12, 13, 14, 15, 16, 18}) EXPECT_GT(post()[h], 0) << "header word " << h;
  EXPECT_EQ(count_of(out_, " POSTPROCESSOR VERSION 3.2"), 1U) << out_;
  // Settings survive the next entry, which writes no banner.
  EXPECT_EQ(command("SET_AXIS_TYPE X LOG"), 0);
  EXPECT_FALSE(has(out_, "VERSION 3.2")) << out_;
  EXPECT_EQ(x_axis(paw::kType), 1);
  EXPECT_EQ(command("BACK"), 0);
  // Read again after one more entry: type 1, left by LOG, would be back at 0 if the entry reset
  // the records.
  EXPECT_EQ(x_axis(paw::kType), 1);
}

// Minus one is the return value of EXIT; a caller gets 0 from BACK, from a command that did its
// work and from an unknown name, which just writes a message.
TEST_F(MonitorEntry, ExitGivesMinusOneAndEveryOtherCommandZero) {
  EXPECT_EQ(command("EXIT"), -1);
  EXPECT_EQ(command("BACK"), 0);
  EXPECT_EQ(command("LIST_PLOT_SETTINGS"), 0);
  EXPECT_EQ(cmninc.state, 0);
  EXPECT_EQ(command("NO_SUCH_THING"), 0);
  EXPECT_TRUE(has(out_, " No such command, use HELP")) << out_;
}

// The error code is already zero when the command returns, so a failure shows in the error text
// and in the unchanged setting. QUAD leaves the axis at type 0; XY is refused as an axis name,
// before LOG matters.
TEST_F(MonitorEntry, ErrorOfTheCommandIsReportedAndClearedBeforeTheReturn) {
  command("BACK");
  EXPECT_EQ(command("SET_AXIS_TYPE X QUAD"), 0);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_TRUE(has(err_, "NO SUCH AXIS TYPE")) << err_;
  EXPECT_EQ(x_axis(paw::kType), 0);
  command("SET_AXIS_TYPE XY LOG");
  EXPECT_TRUE(has(err_, " 3005 IN PSTGAX: NO SUCH AXIS")) << err_;
}

TEST_F(MonitorEntry, AShellWordInAHandedInLineRunsNothing) {
  // The process number in the name keeps runs side by side apart, and removing the file first
  // keeps one left from an earlier run from failing the check.
  const std::filesystem::path marker =
      std::filesystem::temp_directory_path() / ("vn_post_marker_" + std::to_string(::getpid()));
  std::filesystem::remove(marker);
  EXPECT_EQ(command("@touch " + marker.string()), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(MonitorEntry, FrontEndRefusesSetFont) {
  command("BACK");
  // The device is written straight into the plot record, the one the command looks at, because the
  // workspace was already laid out with the test device.
  post()[post()[psth::kPlotRecord] + plw::kDevice] = 22;
  const i64 font = plot(plw::kFont);
  command("SET_FONT 3");
  EXPECT_TRUE(has(out_, " COMMAND NOT SUPPORTED IN THIS PLOT DRIVER")) << out_;
  EXPECT_EQ(plot(plw::kFont), font);
}

// Both settings are moved off their defaults first, the header to 0 and the axis type to 1, and
// the keep flag is on. The command must bring back 1 and 0 in spite of it.
TEST_F(MonitorEntry, ReinitiateRestoresTheDefaultsDespiteTheKeepSettingsFlag) {
  command("BACK");
  command("SET_PLOT_OPTIONS N N N N N 0 0.1 Y Y Y N");
  EXPECT_TRUE(post_monitor_state().keep_settings);
  EXPECT_EQ(plot(plw::kHeader), 0);
  command("SET_AXIS_TYPE X LOG");
  command("REINITIATE_PLOT_SETTINGS");
  EXPECT_EQ(plot(plw::kHeader), 1);
  EXPECT_EQ(x_axis(paw::kType), 0);
}

TEST_F(MonitorEntry, HelpFileHasAnEntryForEveryCommandThatHelpOffers) {
  const std::string text = read_file(std::filesystem::path(VN_SOURCE_DIR) / "help" / "post.hlp");
  const std::vector<std::string> records = lines_of(text);
  ASSERT_FALSE(records.empty());
  // Records have a fixed width of 80 characters, trailing blanks included, so an editor that
  // strips blanks breaks the file.
  for (const std::string& r : records) EXPECT_EQ(r.size(), 80U) << r;
  const auto& table = diri_command_table();
  for (std::size_t k = 0; k < 46; ++k) {
    const std::string name(trim_blanks(table[k]));
    if (name.empty()) continue;
    bool found = false;
    // Searching backwards from position 0 can match at the start of the record alone, so a name
    // mentioned inside a help text does not count as its entry.
    for (const std::string& r : records) found = found || r.rfind(name, 0) == 0;
    EXPECT_TRUE(found) << name;
  }
}

// The axis goes into the first of three axis names, the others staying blank. The drawn text is
// written without its closing semicolon and is compared when the flag is 1.
struct ConditionsCase {
  const char* written;
  const char* axis;
  const char* drawn;
  i64 flag;
};

// With T on an axis, "T=1000,@P=100000,@N=1" is drawn as "P=100000, N=1": the axis condition goes
// wherever it stands, each ",@" becomes a comma and a blank, and the degrees of freedom are cut
// off. If T was the sole condition nothing is left, and the flag is 0.
TEST(DiagramConditions, AxisConditionsLeaveTheDrawnText) {
  const ConditionsCase cases[] = {
      {"T=1000,@P=100000,@N=1,@X(NI)=0.5 @DEGREES OF FREEDOM 0", "T", "P=100000, N=1, X(NI)=0.5", 1},
      {"T=1000,@P=100000,@N=1,@X(NI)=0.5,@@DEGREES OF FREEDOM 0", "T", "P=100000, N=1, X(NI)=0.5", 1},
      {"P=100000,@T=1000,@N=1,@X(NI)=0.5 @DEGREES OF FREEDOM 0", "T", "P=100000, N=1, X(NI)=0.5", 1},
      {"T=1000 @DEGREES OF FREEDOM 2", "T", "", 0},
  };
  for (const ConditionsCase& c : cases) {
    std::string text = fixed_width(c.written, 500);
    const std::array<std::string, 3> axes = {fixed_width(c.axis, 32), std::string(32, ' '),
                                             std::string(32, ' ')};
    EXPECT_EQ(diagram_conditions(text, axes), c.flag) << c.written;
    if (c.flag == 1) {
      // The text is changed in place in a buffer of 500 characters; a null character marks where
      // the drawn part ends.
      const std::size_t nul = text.find('\0');
      ASSERT_NE(nul, std::string::npos) << text;
      EXPECT_EQ(text.substr(0, nul), std::string(c.drawn) + ";") << c.written;
    }
  }
}

TEST(DiagramConditions, LongTextsBreakBeforeColumnEighty) {
  std::string written;
  // Each condition takes 22 characters, so eight give 176, well past one line of 80. The dollar
  // sign is the line break put in, and no "@" may remain.
  for (int k = 1; k <= 8; ++k) written += "X(COMPONENT" + std::to_string(k) + ")=0.0125,@";
  written += "@DEGREES OF FREEDOM 0";
  std::string text = fixed_width(written, 500);
  EXPECT_EQ(diagram_conditions(text, {std::string(32, ' '), std::string(32, ' '), std::string(32, ' ')}), 1);
  const std::size_t dollar = text.find('$');
  ASSERT_NE(dollar, std::string::npos) << text;
  EXPECT_LT(dollar, 79U);
  EXPECT_EQ(text.find('@'), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
