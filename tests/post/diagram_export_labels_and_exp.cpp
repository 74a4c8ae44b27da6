// Labels of the in-memory diagram and its EXP file, on hand-made curves in a
// post workspace laid out as DIRI does.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "post/diagram_export.hpp"
#include "post/diagram_export_fixture.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

// The writers and the capture in exp_lines must share this unit number, or the captured text would
// miss their lines.
constexpr i64 kUnit = 77;

// Each test adds curves through records_ or links labels by hand, then either calls make_labels
// and reads the list at root->labels, or calls exp_lines and checks the written text. The
// workspace has to be laid out before either path runs.
class DiagramOutput : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    // records_ is a plain member that gtest does not run as a test, so its set-up and tear-down
    // have to be called by hand.
    records_.SetUpRecords();
    // qispax is global and the tests overwrite its count, so the value is kept here and put back
    // in TearDown.
    saved_axes_ = qispax.count;
  }
  void TearDown() override {
    records_.TearDownRecords();
    qispax.count = saved_axes_;
    PostTest::TearDown();
  }
  // The workspace word at kCurveLabels holds the index of a record in the same workspace, and the
  // option is a word inside that record, hence the double lookup.
  void option(i64 o) { post()[post()[psth::kCurveLabels] + pclw::kOption] = o; }

  plot_data* curve(const std::vector<double>& x, const std::vector<double>& y, i64 ix = 1,
                   i64 invariant = 0, i64 tie_lines = 0) {
    return records_.add(x, y, ix, invariant, tie_lines);
  }
  // Kind 1 selects curve labels, 2 legend entries and 0 user labels. List order is kept, which the
  // indexed checks rely on. The pointers still belong to the list and dangle once it is
  // deallocated.
  std::vector<const label_data*> labels(i64 kind) const {
    std::vector<const label_data*> out;
    for (const label_data* l = root->labels; l != nullptr; l = l->next)
      if (l->label_kind == kind) out.push_back(l);
    return out;
  }
  // Both axes run from 0 to 10 here; the expected positions of the shifted labels depend on that
  // range.
  void make_labels() { post_make_labels(rova3(), rez(), post(), 0.0, 10.0, 0.0, 10.0); }
  // Header, labels and curves go to one unit in this order, and tests index the lines from the
  // top. Since getline drops the newline, a final newline adds no empty entry and lines.back() is
  // the last written line.
  std::vector<std::string> exp_lines() {
    UnitCapture out(kUnit);
    post_make_expfile_header(kUnit, 0.0, 1.0, 300.0, 600.0, rova3(), rez(), post());
    post_make_expfile_labels(kUnit);
    post_make_expfile(kUnit, 0.0, 1.0, 300.0, 600.0, rova3(), rez(), post());
    std::vector<std::string> lines;
    std::istringstream in(out.text());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static std::size_t count(const std::vector<std::string>& lines, std::string_view prefix) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      // Searching backwards from position 0 can match only at the start of the line, so an
      // indented keyword is not counted.
      return l.rfind(prefix, 0) == 0;
    }));
  }
  // The length test comes first because size() is unsigned: with four characters, size() - 5 would
  // wrap and substr would throw.
  static bool move(const std::string& l) { return l.size() > 4 && l.substr(l.size() - 5) == "    M"; }
  // A coordinate pair takes 17 + 19 = 36 characters, and a move adds the five of its suffix. A
  // draw is recognised by length alone.
  static bool draw(const std::string& l) { return l.size() == 36 && !move(l); }

  // The curve builders of the records fixture, reachable from here.
  struct Records : DiagramRecords {
    void SetUpRecords() { SetUp(); }
    void TearDownRecords() { TearDown(); }
    plot_data* add(const std::vector<double>& x, const std::vector<double>& y, i64 ix, i64 inv, i64 tie) {
      return curve(x, y, ix, 1, inv, tie);
    }
    // TestBody is pure virtual in gtest's Test class; the empty body lets Records be created as a
    // member.
    void TestBody() override {}
  } records_;
  i64 saved_axes_ = 0;
};

TEST_F(DiagramOutput, OptionNLabelsByTheNumberOfAxes) {
  struct Case {
    i64 axes;
    bool labelled;
    bool coloured;
  };
  for (const Case& c : {Case{1, true, true}, Case{2, true, true}, Case{3, false, false}}) {
    // Labels of the previous case would otherwise be found again. The loop does not clear the
    // curves, so the check asks whether there are labels, not how many.
    deallocate_label_data_list(root->labels);
    option(0);
    qispax.count = c.axes;
    plot_data* a = curve({1, 2, 3}, {1, 2, 3});
    a->color = 1;
    make_labels();
    EXPECT_EQ(!labels(1).empty(), c.labelled) << c.axes << " axes";
    // Options E and F colour the curve by its number: colour 1 for number 1.
    EXPECT_EQ(a->color, 1);
  }
}

TEST_F(DiagramOutput, OptionANumbersEveryCurveWithItsLegendEntry) {
  option(1);
  qispax.count = 1;
  curve({1, 2, 3}, {4, 5, 6});
  curve({1, 2, 3}, {5, 6, 7});
  curve({5}, {5});
  make_labels();
  const auto curves = labels(1), legends = labels(2);
  ASSERT_EQ(curves.size(), 3u);
  ASSERT_EQ(legends.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(curves[k]->label_number, k + 1);
    // The conversion stops at the NUL, so the blanks that fill the rest of the text do not take
    // part in the comparison.
    EXPECT_EQ(std::string(curves[k]->label_text), std::to_string(k + 1));
    EXPECT_EQ(curves[k]->label_system, 0);
    EXPECT_EQ(legends[k]->label_system, 1);
    EXPECT_DOUBLE_EQ(legends[k]->label_x, 1.05);
    // Entries step downwards by 0.04, so the third one (k = 2) stands at 0.92.
    EXPECT_NEAR(legends[k]->label_y, 1.0 - 0.04 * k, 1e-12);
    EXPECT_EQ(std::string(legends[k]->label_text).rfind(std::to_string(k + 1) + ":", 0), 0u);
  }
  // A label text is followed by one NUL and blanks to its full length.
  EXPECT_EQ(curves[0]->label_text[1], '\0');
  EXPECT_EQ(curves[0]->label_text[511], ' ');
  // A curve of one point has its label at that point.
  EXPECT_EQ(curves[2]->label_x, 5.0);
  EXPECT_EQ(curves[2]->label_y, 5.0);
}

TEST_F(DiagramOutput, OptionDSharesTheNumberOfEqualAxisTexts) {
  option(4);
  qispax.count = 1;
  curve({1, 2}, {1, 2});
  curve({1, 2}, {2, 3});
  make_labels();
  const auto curves = labels(1);
  ASSERT_EQ(curves.size(), 2u);
  // Both curves are built with the same default arguments and differ only in their points, so they
  // share one number and one legend entry.
  EXPECT_EQ(curves[0]->label_number, curves[1]->label_number);
  EXPECT_EQ(labels(2).size(), 1u);
}

TEST_F(DiagramOutput, ALabelOffTheRangeIsShiftedOnlyOnLogarithmicAxes) {
  // Every point lies right of the range 0..10, so the label stays at point
  // k = (3 div 2 + 1) mod 3 = 2, (30, 6); a logarithmic axis (type 1)
  // moves it by a hundredth of the range: Y to 6 - 0.1, X to the limit 10.
  struct Case {
    i64 x_type, y_type;
    double x, y;
  };
  option(1);
  qispax.count = 1;
  const i64 xa = post()[psth::kXAxis], ya = post()[psth::kYAxis];
  for (const Case& c : {Case{0, 0, 30.0, 6.0}, Case{0, 1, 30.0, 5.9}, Case{1, 0, 10.0, 6.0},
                        Case{1, 1, 10.0, 5.9}, Case{2, 2, 30.0, 6.0}}) {
    // Fresh records for each case keep the count at one curve label.
    records_.TearDownRecords();
    records_.SetUpRecords();
    post()[xa + paw::kType] = c.x_type;
    post()[ya + paw::kType] = c.y_type;
    curve({20, 30, 40}, {5, 6, 7});
    make_labels();
    const auto curves = labels(1);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_DOUBLE_EQ(curves[0]->label_x, c.x) << c.x_type << " " << c.y_type;
    EXPECT_DOUBLE_EQ(curves[0]->label_y, c.y) << c.x_type << " " << c.y_type;
  }
  post()[xa + paw::kType] = post()[ya + paw::kType] = 0;
}

TEST_F(DiagramOutput, AUserLabelWithoutTextGivesNoneAndTheNextIsStillMade) {
  option(1);
  qispax.count = 3;
  Ws p = post();
  i64 first = 0, second = 0, text = 0;
  wtake(first, lbw::kSize, p);
  wtake(second, lbw::kSize, p);
  wtake(text, 3, p);
  p[psth::kLabels] = first;
  // The first word of a label record links to the next one, and 0 ends the chain.
  p[first] = second;
  p[first + lbw::kText] = 0;
  p[second] = 0;
  p[second + lbw::kText] = text;
  p[second + lbw::kTyped] = 1;
  p[second + lbw::kFont] = 4;
  storr(second + lbw::kX, p, 0.25);
  storr(second + lbw::kY, p, 612.0);
  // The stored length decides where the text ends: 5 cuts the eight stored characters to LIQUI.
  p[text] = 5;
  storc(8, p.at(text + 1), "LIQUID  ");
  make_labels();
  const auto user = labels(0);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(std::string(user[0]->label_text), "LIQUI");
  EXPECT_EQ(user[0]->label_flag, 1);
  EXPECT_EQ(user[0]->label_font, 4);
  EXPECT_EQ(user[0]->label_x, 0.25);
  EXPECT_EQ(user[0]->label_y, 612.0);
}

TEST_F(DiagramOutput, TheExpFileOfCurvesTieLinesAndAnInvariant) {
  plot_data* single = curve({0.5}, {500});
  single->color = 0;
  // A tie-line pair whose partner has one point less.
  curve({0.1, 0.2, 0.3}, {400, 410, 420}, 1, 0, -1);
  curve({0.8, 0.9}, {400, 410}, 2, 0, -1);
  // Three corners of an invariant.
  curve({0.2}, {450}, 1, -1);
  curve({0.6}, {450}, 2, -1);
  curve({0.9}, {450}, 3, -1);
  const std::vector<std::string> lines = exp_lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "PROLOG 1");
  EXPECT_EQ(lines[1], "XSCALE  0.0000000000E+00   1.0000000000E+00");
  EXPECT_EQ(lines[3], "DATASET 1");
  EXPECT_EQ(count(lines, "CLIP"), 0u);  // no labels
  EXPECT_EQ(lines.back(), "COLOR 1");
  // The one-point curve: colour 0 written as colour 1, one move line.
  auto at = std::find(lines.begin(), lines.end(), "COLOR 1");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at[1], "LINETYPE   1");
  EXPECT_EQ(at[3], "BLOCK X=C1; Y=C2; GOC=C3,DWA;");
  EXPECT_TRUE(move(at[4]));
  EXPECT_EQ(at[4], " 5.0000000000E-01   5.0000000000E+02    M");
  EXPECT_EQ(at[5], "BLOCKEND");
  // The tie-line block: two tie-lines, then the curve block of its curve.
  auto tie = std::find(lines.begin(), lines.end(), "$TIELINES");
  ASSERT_NE(tie, lines.end());
  EXPECT_EQ(tie[1], "COLOR 3");
  EXPECT_EQ(tie[5], "BLOCK X=C1; Y=C2; GOC=C3,DWA;");
  // Curves of three and two points give two tie-lines, each a move and a draw; the third point has
  // no partner.
  EXPECT_TRUE(move(tie[6]) && draw(tie[7]) && move(tie[8]) && draw(tie[9]));
  // Three blanks here, so the exact search for the one-blank form above cannot stop at this line.
  EXPECT_EQ(tie[10], "COLOR   1");
  // The invariant comes last: move, two draws, the closing draw.
  auto inv = std::find(lines.begin(), lines.end(), "COLOR 2");
  ASSERT_NE(inv, lines.end());
  EXPECT_GT(inv - lines.begin(), tie - lines.begin());
  EXPECT_EQ(inv[3], "BLOCK X=C1; Y=C2; GOC=C3,DWA;");
  EXPECT_TRUE(move(inv[4]));
  EXPECT_TRUE(draw(inv[5]) && draw(inv[6]) && draw(inv[7]));
  // The closing draw returns to the first corner: the move line without its suffix.
  EXPECT_EQ(inv[7], inv[4].substr(0, 36));
  EXPECT_EQ(inv[8], "BLOCKEND");
}

TEST_F(DiagramOutput, LabelColoursAndTheTriangleLine) {
  auto* a = new label_data{};
  auto* b = new label_data{};
  auto* c = new label_data{};
  for (label_data* l : {a, b, c}) {
    set_fixed_text(l->label_text, kLabelTextChars, "1:FCC_A1");
    l->label_color = 4;
  }
  a->label_system = b->label_system = 1;
  c->label_system = 0;
  // The list order is c, a, b, yet the file is expected to hold both system 1 labels before the
  // system 0 one.
  root->labels = c;
  c->next = a;
  a->next = b;
  const i64 pd = post()[psth::kPlotRecord];
  post()[pd + plw::kDiagramType] = 3;
  post()[pd + plw::kThirdAxisPlot] = 1;
  post()[pd + plw::kThirdAxisClip] = 0;
  const std::vector<std::string> lines = exp_lines();
  EXPECT_EQ(lines[3], "DIAGRAM_TYPE TRIANGULAR YES NO");
  const auto clip = std::find(lines.begin(), lines.end(), "CLIP OFF");
  ASSERT_NE(clip, lines.end());
  // One colour line serves a and b, and the colour is written again when the system changes,
  // although it is still 4.
  const std::vector<std::string> expected = {"COLOR   4",
                                             "  1.000E+00  1.000E+00 MNA'1:FCC_A1",
                                             "  1.000E+00  1.000E+00 MNA'1:FCC_A1",
                                             "COLOR   4",
                                             "  1.000E+00  1.000E+00 MWA'1:FCC_A1",
                                             "COLOR   1",
                                             "CLIP ON"};
  for (label_data* l : {a, b, c}) l->label_x = l->label_y = 1.0;
  const std::vector<std::string> again = exp_lines();
  const auto clip2 = std::find(again.begin(), again.end(), "CLIP OFF");
  ASSERT_NE(clip2, again.end());
  // Compares the seven lines after CLIP OFF, up to and including CLIP ON.
  EXPECT_EQ(std::vector<std::string>(clip2 + 1, clip2 + 8), expected);
}

TEST(ExpReals, ThreeDigitExponentsReplaceTheLetter) {
  EXPECT_EQ(exp_real(1.0, 10, 17), " 1.0000000000E+00");
  // Dropping the E makes room for the third exponent digit, so the field stays 17 wide.
  EXPECT_EQ(exp_real(-2.5e-100, 10, 17), "-2.5000000000-100");
  EXPECT_EQ(exp_real(454.5621, 3, 10), " 4.546E+02");
}

}  // namespace
}  // namespace vn::testing
