// The phase line and the axis line of a curve, with the legend suffixes of
// its phases, on a Cr-Fe-Ni system.
#include "post/export_texts_fixture.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

class ExportCurveLines : public ExportTextsTest {
 protected:
  void SetUp() override {
    ExportTextsTest::SetUp();
    if (HasFatalFailure()) return;
    fcc_ = phase("FCC_A1");
    liquid_ = phase("LIQUID");
    curve_ = new plot_data{};
    root->first = curve_;
    pdata = curve_;
    legend(1);
  }
  // Fixed phase -FCC_A1 and entered LIQUID, each with its three texts.
  void phases() {
    curve_->nfixed = 1;
    fill(curve_->fixed_phases, {-fcc_});
    fill(curve_->fixed_sets, {1});
    curve_->nentered = 1;
    fill(curve_->entered_phases, {liquid_});
    fill(curve_->entered_sets, {1});
    for (carray_array* list : {&curve_->fixed_orderings, &curve_->fixed_constitutions, &curve_->fixed_names,
                               &curve_->entered_orderings, &curve_->entered_constitutions,
                               &curve_->entered_names})
      allocate_carray_array(1, *list);
    put_text(holders(curve_->fixed_orderings)[0], "B2");
    put_text(holders(curve_->fixed_constitutions)[0], "(FE,NI:VA)");
    put_text(holders(curve_->fixed_names)[0], "AUST");
    put_text(holders(curve_->entered_constitutions)[0], "(CR,FE)");
  }
  std::string phase_line(i64 mode, std::size_t length = 60) {
    std::string text(length, 'x');
    create_phase_line(mode, text, rova3(), rez(), post());
    return text;
  }
  void axes(const std::string& x, i64 x_item, const std::string& y, i64 y_item) {
    variable(x, curve_->x_code, curve_->x_index);
    variable(y, curve_->y_code, curve_->y_index);
    curve_->x_item_type = x_item;
    curve_->y_item_type = y_item;
  }
  std::string axis_line(i64 mode, bool tie_lines = false, std::string text = std::string(60, ' ')) {
    create_axis_line(mode, text, tie_lines, rova3(), rez(), post());
    return std::string(trim_blanks(text));
  }

  i64 fcc_ = 0, liquid_ = 0;
  plot_data* curve_ = nullptr;
};

TEST_F(ExportCurveLines, PhaseLinesOfEveryMode) {
  phases();
  const std::pair<i64, std::string> cases[] = {
      {0, "$F0 FCC_A1   E LIQUID"}, {1, "*FCC_A1 LIQUID"}, {2, "FCC_A1"}, {3, "FCC_A1"}, {-1, ""},
  };
  for (const auto& [mode, expected] : cases) {
    const std::string text = phase_line(mode);
    EXPECT_EQ(text, expected + std::string(60 - expected.size(), ' ')) << mode;
  }
  // A fixed phase of positive number, and a text shorter than the line.
  fill(curve_->fixed_phases, {fcc_});
  EXPECT_EQ(phase_line(0), "$F+ FCC_A1   E LIQUID" + std::string(39, ' '));
  EXPECT_EQ(phase_line(0, 12), "$F+ FCC_A1  ");
}

TEST_F(ExportCurveLines, CurveWithoutPhasesHasABlankPhaseLine) {
  for (i64 mode : {0, 1, 2, 3}) EXPECT_EQ(phase_line(mode), std::string(60, ' ')) << mode;
}

TEST_F(ExportCurveLines, LegendSuffixesByOption) {
  phases();
  // Each suffix text leaves one blank behind it, and the phase line one more.
  const std::pair<i64, std::string> cases[] = {
      {1, "*FCC_A1 LIQUID"},
      {4, "*FCC_A1 B2   LIQUID"},
      {3, "*FCC_A1(FE,NI:VA)  LIQUID(CR,FE)"},
      {5, "*FCC_A1AUST  LIQUID"},
      {2, "*FCC_A1 B2  (FE,NI:VA) AUST  LIQUID  (CR,FE)"},
      {0, "*FCC_A1 LIQUID"},
  };
  for (const auto& [option, expected] : cases) {
    legend(option);
    EXPECT_EQ(std::string(trim_blanks(phase_line(1))), expected) << option;
  }
  // Ordering B2 (extent 3): a blank, B2, a blank: five characters on.
  legend(4);
  std::string text(20, ' ');
  i64 pos = 1;
  qphtxt(text, pos, fcc_, 1, rova3(), post());
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(text.substr(0, 5), " B2  ");
  // A phase that is not the curve's, and a holder without storage.
  pos = 1;
  qphtxt(text, pos, fcc_, 2, rova3(), post());
  EXPECT_EQ(pos, 1);
  carray empty{};
  qphadd(text, pos, &empty);
  qphadd(text, pos, nullptr);
  EXPECT_EQ(pos, 1);
}

TEST_F(ExportCurveLines, QuantitiesThatNameOnlyThePhase) {
  const std::tuple<i64, i64, bool> cases[] = {
      {1, 141, true}, {2, 164, true}, {113, 29, true}, {1, 106, false}, {106, 141, false},
  };
  for (const auto& [x, y, expected] : cases) EXPECT_EQ(listonlyphasesinlegend(x, y), expected) << x << " " << y;
}

TEST_F(ExportCurveLines, AxisLinesInLabelAndExpForm) {
  axes("T", 5, "X(LIQUID,CR)", 0);
  EXPECT_EQ(axis_line(1), "$ X=T-273.15  Y=X(LIQUID,CR)");
  EXPECT_EQ(axis_line(0), "T-273.15, X(LIQUID,CR)");

  axes("X(LIQUID,FE)", 9, "X(LIQUID,CR)", 9);
  EXPECT_EQ(axis_line(1), "$ X=UF(LIQUID,FE)  Y=UF(LIQUID,CR)");
  EXPECT_EQ(axis_line(0), "X(LIQUID,FE), X(LIQUID,CR)");

  axes("T", 0, "NP(LIQUID)", 0);
  EXPECT_EQ(axis_line(1), " LIQUID");
}

TEST_F(ExportCurveLines, TieLineFormNamesOnePhase) {
  axes("X(LIQUID,CR)", 0, "T", 0);
  EXPECT_EQ(axis_line(1, true), "LIQUID");
  axes("T", 0, "X(FCC_A1,NI)", 0);
  EXPECT_EQ(axis_line(1, true), "FCC_A1");
  // Neither quantity names a phase (in X(CR) index 1 is the component): the
  // caller's text stays.
  axes("T", 0, "X(CR)", 0);
  EXPECT_EQ(axis_line(1, true, "as it was" + std::string(51, ' ')), "as it was");
}

TEST_F(ExportCurveLines, PendingErrorIsReportedAndClearedFirst) {
  axes("T", 0, "X(CR)", 0);
  st2err(4711, "TESTER", "LEFT OVER");
  EXPECT_EQ(axis_line(1), "$ X=T  Y=X(CR)");
  EXPECT_EQ(fel1.code, 0);
}

}  // namespace
}  // namespace vn::testing
