// The plot page: the option word of the axes, the header line with date
// and title and the condition lines, an output that cannot be opened, and
// the front end's SELECT_PLOT and DUMP_DIAGRAM protocol.

#include <sstream>

#include "common/test_helpers.hpp"
#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

// Whether the text holds the pattern, "#" standing for any digit.
bool holds(const std::string& text, const std::string& pattern) {
  // Adding the pattern size to the position, not subtracting it from the text size, keeps the
  // unsigned numbers from wrapping when the pattern is longer than the text; the loop then does
  // not run and the answer is false.
  for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < pattern.size() && same; ++k) {
      const char c = text[at + k];
      same = pattern[k] == '#' ? (c >= '0' && c <= '9') : c == pattern[k];
    }
    if (same) return true;
  }
  return false;
}

// Gives the page tests a laid-out workspace with X and Y scaled by hand from 0 to 1, so that axes
// can be drawn without calculated data setting the range. p_ is the address of the plot record, to
// which the plw offsets are added.
class PlotPage : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    // The limits must be stored after this call, which puts back automatic scaling and a minimum
    // above the maximum.
    lpinit(post());
    p_ = post()[psth::kPlotRecord];
    for (i64 h : {psth::kXAxis, psth::kYAxis}) {
      const i64 a = post()[h];
      post()[a + paw::kScalingAuto] = 0;
      storr(a + paw::kMin, post(), 0.0);
      storr(a + paw::kMax, post(), 1.0);
    }
  }
  void TearDown() override {
    // The device and the conditions block are global, so both are put back here before the base
    // class ends; a condition text left behind would be drawn by a later test.
    rlsdev();
    ccond1 = Ccond1Block{};
    PostTest::TearDown();
  }
  i64 p_ = 0;
};

TEST_F(PlotPage, OptionWordOfTheAxes) {
  i64 unit = 0, status = 0;
  // A device is selected and a plot begun before the axes are asked for.
  seldef(kTestDevice, "SCREEN", unit, status);
  bgnplt();
  i64 option = 0;
  lpaxis(0.0, 1.0, 0.0, 1.0, option, post());
  EXPECT_EQ(option, 131264);
  post()[p_ + plw::kAxisPlot] = 0;
  lpaxis(0.0, 1.0, 0.0, 1.0, option, post());
  // Switching the axis plot off adds 1536 to the word, the bits 512 and 1024; the bits 64, 128 and
  // 131072 are set in both cases.
  EXPECT_EQ(option, 132800);
}

// Runs the whole page through the PostScript driver into a temporary file and reads the strings
// back. Device, file name, font and text mode must all be stored before lplot, which takes them
// from the plot record and the globals.
TEST_F(PlotPage, HeaderLineCarriesDateAndTitleAndConditionsTakeALineEach) {
  set_device_driver(5, gdpsp);
  const std::string file = own_temp_path("page_header.ps").string();
  post()[p_ + plw::kDevice] = 5;
  storc(kPostTextChars, post().at(p_ + plw::kPlotFile), file);
  post()[p_ + plw::kFont] = 9;
  postps.text_mode = 1;
  storc(kPostTextChars, post().at(p_ + plw::kTitle), "MY TITLE");
  ccond1.flag = 1;
  // The form that diagram_conditions leaves behind: a dollar sign between lines, a semicolon at
  // the end, then a null character. The three parts must come out as three strings.
  ccond1.text = fixed_width(std::string("T=500$P=101325$N=1;") + '\0', 500);
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lplot(1, post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, rova3(), rez(), store(), texts);
  // Stops before the file is read, so that a failed plot reports its own message and not a missing
  // page.
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::string page = read_file(file);
  std::filesystem::remove(file);
  // Date and time change from run to run, hence the digit marks. The backslashes belong to the
  // page itself, as PostScript escapes parentheses inside a string. On failure the last 2000
  // characters are shown.
  EXPECT_TRUE(holds(page, "( VANTREL \\(####.##.##:##.##\\) :MY TITLE)"))
      << page.substr(page.size() > 2000 ? page.size() - 2000 : 0);
  const std::size_t t = page.find("( T=500)"), pr = page.find("( P=101325)"), n = page.find("( N=1)");
  ASSERT_NE(t, std::string::npos);
  ASSERT_NE(pr, std::string::npos);
  ASSERT_NE(n, std::string::npos);
  // Rising offsets in the file show that the lines are drawn in the order of the conditions.
  EXPECT_LT(t, pr);
  EXPECT_LT(pr, n);
  EXPECT_NE(page.find("% * * *   START OF AXIS PLOTS   * * *"), std::string::npos);
}

// With experimental data appended and white-contoured characters, the
// layer passes its markers and the PostScript that strokes each character
// in white, and restores the state afterwards.
TEST_F(PlotPage, ExperimentalDataLayerPassesItsPostScriptInOrder) {
  set_device_driver(5, gdpsp);
  const std::string file = own_temp_path("page_exp.ps").string();
  post()[p_ + plw::kDevice] = 5;
  storc(kPostTextChars, post().at(p_ + plw::kPlotFile), file);
  post()[p_ + plw::kFont] = 9;
  postps.text_mode = 1;
  // The two switches this test adds to the set-up of the header test: one appends the experimental
  // data, the other asks for the white contour.
  post()[p_ + plw::kExpData] = 1;
  post()[p_ + plw::kWhiteChars] = 1;
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lplot(1, post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, rova3(), rez(), store(), texts);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::string page = read_file(file);
  std::filesystem::remove(file);
  std::size_t at = 0;
  for (const char* line : {"% * * *   START OF PLOTEXP FILE   * * *",
                           "/STATUSsave save def/show{/T$ ed GS 1 setgray ds 5.0",
                           "div slw T$ true charpath s GR T$ show}bd/sh{show}bd", "STATUSsave restore",
                           "% * * *   END OF PLOTEXP FILE   * * *"}) {
    // The newlines on both sides make this a match of a whole line, so a marker cannot be found
    // inside a longer one.
    const std::size_t next = page.find(std::string("\n") + line + "\n", at);
    ASSERT_NE(next, std::string::npos) << line << "\n" << page;
    // Moves on by one character, to the start of the line just found and not past its end. The
    // newline that closes it is then still there to open the next match, which matters when two
    // expected lines follow each other directly.
    at = next + 1;
  }
}

TEST_F(PlotPage, AnOutputThatCannotBeOpenedLeavesTheSettingsAsTheyWere) {
  set_device_driver(5, gdpsp);
  post()[p_ + plw::kDevice] = 5;
  // A file name that differs from the path in the answer, so that the last check can tell whether
  // the failed path was stored.
  storc(kPostTextChars, post().at(p_ + plw::kPlotFile), "SCREEN");
  std::string line = fixed_width("/no/such/folder/page.ps", 256);
  i64 pos = 0, ready = 1;
  lp3pd(line, pos, ready, 1, rova3(), rez(), store(), post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z);
  EXPECT_EQ(fel1.code, 3009);
  EXPECT_EQ(trim_blanks(fel2.name), "LPLOT");
  EXPECT_EQ(trim_blanks(fel2.message), " ERROR IN OPENING PLOT FILE");
  // The error is read first and then cleared by hand: lp3pd is called directly, without the
  // monitor that would report and clear it.
  reserr();
  EXPECT_EQ(plot(plw::kDevice), 5);
  EXPECT_EQ(trim_blanks(loadc(kPostTextChars, post().at(p_ + plw::kPlotFile))), "SCREEN");
}

class FrontEndPage : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    // Set before the first command, so that the workspace is laid out with the front end as its
    // device.
    postck.default_device = 22;
  }
};

TEST_F(FrontEndPage, SelectPlotSendsTheNumberOrNew) {
  command("SELECT_PLOT 3");
  EXPECT_NE(out_.find("VN_KELDO_SELECT_PLOT 3\n"), std::string::npos) << out_;
  // The word new is sent as the single letter N, a number as it was typed.
  command("SELECT_PLOT new");
  EXPECT_NE(out_.find("VN_KELDO_SELECT_PLOT N\n"), std::string::npos) << out_;
  // On the console the command says nothing.
  postck.default_device = kTestDevice;
  // The plot record has held the front end's number since the first command, so changing the
  // default alone would not bring the command back to the console.
  post()[post()[psth::kPlotRecord] + plw::kDevice] = kTestDevice;
  command("SELECT_PLOT 3");
  EXPECT_EQ(out_.find("VN_KELDO"), std::string::npos) << out_;
}

TEST_F(FrontEndPage, DumpDiagramAsksTheFrontEndAndWaitsForIt) {
  {
    // The first line is no ready message and must be read past. The block ends the replaced input
    // before the second part sets up its own.
    UnitInput in(5, "something else\nVN_KELDO_READY\n");
    command("DUMP_DIAGRAM svg HIGH picture");
  }
  EXPECT_FALSE(has(out_, "HIGH")) << out_;
  const std::size_t begin = out_.find("VN_KELDO_BEGIN_DUMP_DIAGRAM\n");
  ASSERT_NE(begin, std::string::npos) << out_;
  const std::string block = out_.substr(begin);
  std::vector<std::string> lines;
  std::istringstream in(block);
  // Four lines make up the request: begin, file, format and end. Anything written after them is
  // left out.
  for (std::string l; std::getline(in, l) && lines.size() < 4;) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4U) << block;
  // Only the last 11 characters, the length of "picture.svg", are compared, as a folder may stand
  // in front. The name also shows that HIGH was not taken for the file name.
  EXPECT_EQ(lines[1].size() >= 11 ? lines[1].substr(lines[1].size() - 11) : lines[1], "picture.svg") << block;
  EXPECT_EQ(lines[2], "svg") << block;
  EXPECT_EQ(lines[3], "VN_KELDO_END_DUMP_DIAGRAM") << block;
  EXPECT_FALSE(has(err_, "ERROR")) << err_;
  // The end of the input ends the wait with an error.
  {
    // Without a ready line the wait has to end when the input does, or the command would hang.
    UnitInput in(5, "");
    command("DUMP_DIAGRAM svg picture");
  }
  EXPECT_TRUE(has(err_, "END OF INPUT")) << err_;
}

}  // namespace
}  // namespace vn::testing
