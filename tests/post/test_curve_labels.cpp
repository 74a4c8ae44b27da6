// Curve labels: the tidied phase lists and column descriptions, the label
// point, the texts of the options, the numbering through the label list in
// EXP lines, and the drawn labels on a PostScript page.
#include <filesystem>

#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

class CurveLabels : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    for (int k = 0; k < 10; ++k) {
      xs_[k] = k + 1.0;
      ys_[k] = 10.0 * (k + 1);
    }
  }
  // A block text record holding `text`.
  i64 text_record(const std::string& text) {
    i64 at = 0;
    wtake(at, 1 + (static_cast<i64>(text.size()) + 7) / 8, post());
    post()[at] = static_cast<i64>(text.size());
    storc(static_cast<i64>(text.size()), post().at(at + 1), text);
    return at;
  }
  CurveLabelCall call(i64 option, i64 counter, i64 n = 10) {
    CurveLabelCall c;
    c.unit = output_unit();
    c.mode = 2;
    c.n = n;
    c.option = option;
    c.label_counter = counter;
    c.x = xs_;
    c.y = ys_;
    c.x_length = 15.0;
    c.y_length = 10.0;
    c.origin_x = 2.0;
    c.origin_y = 2.0;
    c.x_min = 1.0;
    c.x_max = 10.0;
    c.y_min = 10.0;
    c.y_max = 100.0;
    c.char_size = 0.4;
    c.x_name = "T";
    c.y_name = "NP(LIQUID)";
    return c;
  }
  std::string written(const CurveLabelCall& c, i64& texts) {
    UnitCapture out(output_unit());
    pstlbc(c, texts, post(), rova3(), rez());
    return out.text();
  }
  double xs_[10] = {}, ys_[10] = {};
};

TEST_F(CurveLabels, PhaseListsAndColumnDescriptions) {
  std::string text = "@$E LIQUID@$F0 FCC_A1";
  pstrms(text);
  EXPECT_EQ(trim_blanks(text), "*FCC_A1 LIQUID");
  text = "@$F+ BCC_A2@$E LIQUID";
  pstrms(text);
  EXPECT_EQ(text, " F+ BCC_A2 LIQUID");  // one blank is left of the leading run
  std::string d;
  const std::string columns = "$ X-AXIS: col-1=NP(LIQUID)@col-2=NP(FCC_A1)@col-12=NP(X)";
  psttsr(2, columns, d);
  EXPECT_EQ(d, " NP(FCC_A1)");
  psttsr(12, columns, d);
  EXPECT_EQ(d, " NP(X)");
  psttsr(3, columns, d);
  EXPECT_EQ(d, "col-3");
}

TEST_F(CurveLabels, TheMarkMovesAlongTheCurveWithTheNumber) {
  struct Case {
    i64 number;
    const char* mark;
  };
  for (const Case& c : {Case{1, "6.000E+00"}, Case{4, "9.000E+00"}, Case{5, "1.000E+00"}}) {
    i64 texts = 0;
    const std::string out = written(call(3, c.number), texts);
    EXPECT_TRUE(has(out, concat({" ", c.mark, " "}))) << c.number << "\n" << out;
    EXPECT_TRUE(has(out, concat({" MWA'", std::to_string(c.number)}))) << out;
  }
}

TEST_F(CurveLabels, ColumnOptionNamesThePhaseArgument) {
  struct Case {
    const char* y;
    const char* label;
  };
  for (const Case& c : {Case{"W(FCC_A1,CR)", "  1:FCC_A1"}, Case{"NP(LIQUID)", "  1:T,NP(LIQUID)"}}) {
    CurveLabelCall l = call(3, 1);
    l.y_name = c.y;
    i64 texts = 0;
    const std::string out = written(l, texts);
    EXPECT_TRUE(has(out, concat({" MVA'", c.label, "\n"}))) << out;
  }
}

TEST_F(CurveLabels, EqualKeysShareANumberAndOneText) {
  const i64 k1 = text_record("$ BLOCK #1 1 FOR:@$E K1"), k2 = text_record("$ BLOCK #1 2 FOR:@$E K2");
  i64 texts = 0;
  std::string out;
  for (i64 counter = 1; counter <= 3; ++counter) {
    CurveLabelCall c = call(2, counter);
    c.block_text = counter == 2 ? k2 : k1;
    out += written(c, texts);
  }
  EXPECT_EQ(texts, 2);
  const std::vector<std::string> lines = lines_of(out);
  std::vector<std::string> marks, shown;
  for (const std::string& l : lines) {
    if (has(l, " MWA'")) marks.push_back(l.substr(l.find("MWA'") + 4));
    if (has(l, " MVA'")) shown.push_back(l);
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"1", "2", "1"})) << out;
  ASSERT_EQ(shown.size(), 2U) << out;
  // yt = 10 + 2 + 2 s, then 10 + 2 + 0.75 s, s = 0.4.
  EXPECT_EQ(shown[0], concat({" ", fmt_e(17.8, 10, 3, 1), " ", fmt_e(12.8, 10, 3, 1), " MVA'  1: K1"}));
  EXPECT_EQ(shown[1], concat({" ", fmt_e(17.8, 10, 3, 1), " ", fmt_e(12.3, 10, 3, 1), " MVA'  2: K2"}));
  // Option A: the block tag follows the phases.
  CurveLabelCall a = call(1, 1);
  a.block_text = text_record("$ BLOCK #3 2 FOR:@$E LIQUID@$F0 FCC_A1");
  texts = 0;
  EXPECT_TRUE(has(written(a, texts), "MVA'  1:*FCC_A1 LIQUID (3 ,2 )")) << out;
}

TEST_F(CurveLabels, ThousandIsAsterisks) {
  i64 texts = 0;
  CurveLabelCall c = call(2, 2);
  c.block_text = text_record("$ BLOCK #1 1 FOR:@$E NEW");
  pstlab.given = 999;
  const std::string out = written(c, texts);
  EXPECT_TRUE(has(out, " MWA'***")) << out;
  EXPECT_TRUE(has(out, " MVA'***: NEW")) << out;
}

TEST_F(CurveLabels, WithoutRoomForARecordTheNumberIsZeroAndTheTextShownEachTime) {
  CurveLabelCall c = call(2, 2);
  c.block_text = text_record("$ BLOCK #1 1 FOR:@$E NEW");
  for (i64 rest = 0; !error_pending();) wtake(rest, 2, post());
  reserr();
  i64 texts = 0;
  std::string out = written(c, texts);
  c.label_counter = 3;
  out += written(c, texts);
  EXPECT_EQ(count_of(out, " MWA'0\n"), 2U) << out;
  EXPECT_EQ(count_of(out, " MVA'  0: NEW"), 2U) << out;
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(post()[psth::kLabelChain], 0);
  EXPECT_FALSE(error_pending());
}

// Draw mode on the recording device with hardware text: the texts are
// the runs of character calls the driver receives, the first of a run
// opening it; nothing for a curve that lies wholly outside the axis
// limits.
class DrawnLabels : public CurveLabels {
 protected:
  // The lengths of the texts drawn.
  std::vector<std::size_t> drawn(const CurveLabelCall& c, i64& texts) {
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    EXPECT_EQ(status, 0);
    bgnplt();
    postps.text_mode = 1;
    pltsiz = PltsizBlock{2.0, 2.0, 15.0, 10.0};
    pltcom = PltcomBlock{};
    pltcom.x0 = 1.0;
    pltcom.x_range = 9.0;
    pltcom.y0 = 10.0;
    pltcom.y_range = 90.0;
    zsqclp(false);
    post_recorder.calls.clear();
    pstlbc(c, texts, post(), rova3(), rez());
    std::vector<std::size_t> lengths;
    for (const PenCall& call : post_recorder.calls) {
      if (call.operation != 11) continue;
      if (call.x == 1.0) lengths.push_back(1);
      else if (call.x == 0.0 && !lengths.empty()) ++lengths.back();
    }
    postps.text_mode = 0;
    rlsdev();
    return lengths;
  }
};

TEST_F(DrawnLabels, LongTextIsCutAndACurveOutsideGetsNothing) {
  const std::string phases = "PHASE_ONE PHASE_TWO PHASE_THREE PHASE_FOUR PHASE_FIVE PHASE_SIX PHASE_SEVEN END";
  ASSERT_GT(phases.size(), 75U);
  CurveLabelCall c = call(1, 1);
  c.mode = 1;
  c.block_text = text_record("$ BLOCK #1 1 FOR:@$E " + phases);
  i64 texts = 0;
  // The number "1", then " ", three columns, ":" and 75 characters.
  EXPECT_EQ(drawn(c, texts), (std::vector<std::size_t>{1, 80}));
  EXPECT_EQ(texts, 1);
  // The same curve far above the axis limits: no mark, no text when drawn.
  for (double& y : ys_) y += 1000.0;
  texts = 0;
  EXPECT_TRUE(drawn(c, texts).empty());
  EXPECT_EQ(texts, 0);
  // Written, it still gets its mark and text, whole.
  c.mode = 2;
  const std::string out = written(c, texts);
  EXPECT_TRUE(has(out, " MWA'1")) << out;
  EXPECT_TRUE(has(out, "MVA'  1: " + phases)) << out;
}

}  // namespace
}  // namespace vn::testing
