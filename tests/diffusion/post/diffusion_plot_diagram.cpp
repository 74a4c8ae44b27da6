// The diffusion post-processor's current diagram built as an in-memory
// diagram: curves of the usable points, their number labels and legend
// entries, the title and cell labels, tie-line pairs, the data range, and
// counts that reach beyond the plot-data blocks or the plot-condition
// record.
#include "diffusion/diffusion_plot_fixture.hpp"
#include "plot/plot.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

// Missing-value marker for the point columns; a point carrying it in X or in Y is left out of its
// curve.
constexpr double kNo = -1.0e-37;

// Each test starts from a fresh global root record. build() hangs curves and labels on it, and the
// static helpers read them back in list order.
class DiffusionPlotDiagram : public DiffusionPlotTest {
 protected:
  // Tests also call this in mid-body to start a second diagram, so the earlier root is released
  // before a new one replaces it. Pointers taken from curves() or labels() before such a call must
  // not be used after it.
  void SetUp() override {
    DiffusionPlotTest::SetUp();
    deallocate_precord(root);
    root = new precord{};
  }
  void TearDown() override {
    deallocate_precord(root);
    DiffusionPlotTest::TearDown();
  }
  // The whole input comes from the post workspace and the global plot blocks; the other workspaces
  // are passed empty. The result is read from root, not returned.
  void build() { vok_post_make_structure(Ws(), Ws(), Ws(), post(), Ws()); }

  // The pointers stay owned by root.
  static std::vector<plot_data*> curves() {
    std::vector<plot_data*> out;
    for (plot_data* c = root->first; c != nullptr; c = c->next) out.push_back(c);
    return out;
  }
  static std::vector<label_data*> labels() {
    std::vector<label_data*> out;
    for (label_data* l = root->labels; l != nullptr; l = l->next) out.push_back(l);
    return out;
  }
  // Reads up to the first NUL, so the blanks that pad the rest of the text field do not show in
  // comparisons.
  static std::string text_of(const label_data* l) { return std::string(l->label_text); }
  // The null check comes before the extent is read, so a curve without Z values gives an empty
  // vector.
  static std::vector<double> values_of(const parray* p) {
    const double* v = elements<const double>(p);
    return v == nullptr ? std::vector<double>{} : std::vector<double>(v, v + p->extent);
  }
  static std::vector<i64> kinds() {
    std::vector<i64> out;
    for (const label_data* l : labels()) out.push_back(l->label_kind);
    return out;
  }
};

TEST_F(DiffusionPlotDiagram, CurveOfTheUsablePointsWithItsLabelsTitleAndCell) {
  set(kX, "LADLOK", 4711);
  // Words 4 and 10 behind LADCOL come back as x_index[0] and x_item_type of the curve.
  post()[kX + inp3gp("LADCOL") + 4] = 3;
  post()[kX + inp3gp("LADCOL") + 10] = 9;
  set(kY, "LADLOK", 102);
  pstcel.cell = 2;
  // Limits wide enough for all seven points, so the number label keeps its first choice of point
  // instead of moving as in the next test.
  pstv5.x_min = 0;
  pstv5.x_max = 100;
  pstv5.y_min = 0;
  pstv5.y_max = 100;
  line(1, {{1, 2, 3, 4, 5, 6, 7}}, {{10, 20, kNo, 40, 50, 60, 70}});
  build();

  ASSERT_EQ(curves().size(), 1U);
  const plot_data& c = *curves()[0];
  // Seven points less the third, whose Y is missing.
  EXPECT_EQ(c.capacity, 6);
  EXPECT_EQ(values_of(c.x_values), std::vector<double>({1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(values_of(c.y_values), std::vector<double>({10, 20, 40, 50, 60, 70}));
  EXPECT_EQ(c.z_values, nullptr);
  EXPECT_EQ(c.block_start, -1);
  EXPECT_EQ(c.color, 1);
  EXPECT_EQ(c.line_type, 1);
  EXPECT_EQ(c.line_number, 1);
  EXPECT_EQ(c.x_code, 4711);
  EXPECT_EQ(c.x_index[0], 3);
  EXPECT_EQ(c.x_item_type, 9);
  EXPECT_EQ(c.y_code, 102);
  EXPECT_EQ(c.z_code, 0);
  EXPECT_EQ(c.tie_lines, 0);
  EXPECT_EQ(c.phase_numbers, nullptr);

  EXPECT_EQ(kinds(), std::vector<i64>({1, 2, 3, 4}));
  const auto ls = labels();
  // (7 / 2 + 1) mod 7 = 4: the fourth stored point.
  EXPECT_EQ(text_of(ls[0]), "1");
  // The stored X values are 1, 2, 4, 5, 6, 7, so the fourth is 5. Counting the dropped point as
  // well would give 4.
  EXPECT_EQ(ls[0]->label_x, 5.0);
  EXPECT_EQ(ls[0]->label_y, 50.0);
  EXPECT_EQ(ls[0]->label_number, 1);
  EXPECT_EQ(ls[0]->label_line, 1);
  EXPECT_EQ(ls[0]->label_system, 0);
  EXPECT_EQ(ls[0]->label_font, 3);
  EXPECT_EQ(ls[0]->label_size, 0.4);
  // One X and one Y column: the legend shows the condition.
  EXPECT_EQ(text_of(ls[1]), "1:  TIME=100");
  // Offsets go by the label size 0.4: the legend lies at 17 + 1.2 = 18.2 and 18 - 0.4 = 17.6, the
  // title at height 18 + 0.8 = 18.8.
  EXPECT_DOUBLE_EQ(ls[1]->label_x, 2.0 + 15.0 + 3 * 0.4);
  EXPECT_DOUBLE_EQ(ls[1]->label_y, 3.0 + 15.0 - 0.4);
  EXPECT_EQ(text_of(ls[2]), "TIME = 100");
  EXPECT_EQ(ls[2]->label_system, 1);
  EXPECT_DOUBLE_EQ(ls[2]->label_y, 3.0 + 15.0 + 2 * 0.4);
  EXPECT_EQ(text_of(ls[3]), "CELL #2");
  EXPECT_EQ(ls[3]->label_number, 0);
  // The seven characters are followed by a NUL at index 7, and blanks fill the field to its last
  // checked character.
  EXPECT_EQ(ls[3]->label_text[7], '\0');
  EXPECT_EQ(ls[3]->label_text[511], ' ');

  // The range is written back to the axis descriptors from the stored points. Had the marker
  // counted, the Y minimum would be -1e-37 instead of 10.
  EXPECT_EQ(real_of(kX, "LADAMN"), 1.0);
  EXPECT_EQ(real_of(kX, "LADAMX"), 7.0);
  EXPECT_EQ(real_of(kY, "LADAMN"), 10.0);
  EXPECT_EQ(real_of(kY, "LADAMX"), 70.0);
}

TEST_F(DiffusionPlotDiagram, LabelOutsideTheAxisRangeMovesToTheMiddleVisiblePoint) {
  set(kY, "LADASC", 0);
  real(kY, "LADMIN", 0.0);
  // Y up to 45 leaves points 1 to 4 visible, so the preferred fourth point can keep the label.
  real(kY, "LADMAX", 45.0);
  pstv5.x_max = 100;
  line(1, {{1, 2, 3, 4, 5, 6, 7}}, {{10, 20, 30, 40, 50, 60, 70}});
  build();
  // Point 4 (y 40) lies inside; make the label point lie above ymax instead.
  const auto first = labels();
  EXPECT_EQ(first[0]->label_y, 40.0);
  SetUp();
  set(kY, "LADASC", 0);
  real(kY, "LADMIN", 0.0);
  // Y up to 35 hides the preferred fourth point at 40.
  real(kY, "LADMAX", 35.0);
  pstv5.x_max = 100;
  line(1, {{1, 2, 3, 4, 5, 6, 7}}, {{10, 20, 30, 40, 50, 60, 70}});
  build();
  // Points 1 to 3 are inside: (1 + 3) / 2 = point 2.
  EXPECT_EQ(labels()[0]->label_y, 20.0);
}

// With two X columns and one Y column the X name tells the lines apart, so neither the Y name nor
// the condition appears. The 21-letter name is cut to 16 characters, or to 14 when the Z axis is
// on.
TEST_F(DiffusionPlotDiagram, LegendPartsAndTheirCuts) {
  struct Case {
    bool z_on;
    std::string expected;
  };
  const Case cases[] = {
      {false, "1:  ABCDEFGHIJKLMNOP"},
      {true, "1:  ABCDEFGHIJKLMN"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.z_on) set(kZ, "LADSTS", 1);
    names(pstv4.x_names, {"ABCDEFGHIJKLMNOPQRSTU", "W(FE)"});
    names(pstv4.y_names, {"X(C)"});
    names(pstv4.z_names, {"T"});
    // The single Y column serves both X columns, which gives two curves.
    line(1, {{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}}, {{11, 12, 13}});
    build();
    ASSERT_EQ(curves().size(), 2U) << c.z_on;
    // Each curve adds its number label and then its legend, so the legends are at 1 and 3.
    EXPECT_EQ(text_of(labels()[1]), c.expected) << c.z_on;
    EXPECT_EQ(text_of(labels()[3]), "2:  W(FE)") << c.z_on;
    const plot_data& first = *curves()[0];
    EXPECT_EQ(values_of(first.z_values), c.z_on ? std::vector<double>({11, 12, 13}) : std::vector<double>{});
    EXPECT_EQ(first.z_index[0], 0);
  }
}

TEST_F(DiffusionPlotDiagram, InterfaceConditionTextAndLegendCutAt128) {
  interface(0, "AUSTENITE");
  line(1, {{1, 2}}, {{3, 4}});
  build();
  EXPECT_EQ(text_of(labels()[1]), "1:  AT UPPER INTERFACE OF REGION AUSTENITE");

  // Local distances that differ within the group, and X and Y names that
  // differ: every part is shown and the whole is cut at 128 characters.
  SetUp();
  // The parts before the region take 4 + 16 + 2 + 16 + 2 + 15 = 55 characters, so 73 of the 80
  // letters fit within 128 and the value "=1" is lost.
  const std::string region(80, 'R');
  condition(3, {1.0, 2.0}, region);
  names(pstv4.x_names, {"XXXXXXXXXXXXXXXX", "X2"});
  names(pstv4.y_names, {"YYYYYYYYYYYYYYYY", "Y2"});
  // Both lines go into group 1, so the two distances differ inside one group.
  line(1, {{1, 2}, {1, 2}}, {{3, 4}, {3, 4}});
  line(1, {{1, 2}, {1, 2}}, {{3, 4}, {3, 4}});
  build();
  const std::string full = "1:  XXXXXXXXXXXXXXXX  YYYYYYYYYYYYYYYY  DISTANCE LOCAL " + region + "=1";
  EXPECT_EQ(text_of(labels()[1]), full.substr(0, 128));
}

// Curve numbers run on from 1 to 6, while the index into the distances starts again at the first
// value in each group. Times behave differently: their index runs on across groups.
TEST_F(DiffusionPlotDiagram, DistancesRestartInEveryGroup) {
  condition(2, {0.5, 1.5});
  for (i64 g = 1; g <= 3; ++g) {
    line(g, {{1, 2}}, {{3, 4}});
    line(g, {{1, 2}}, {{3, 4}});
  }
  build();
  std::vector<std::string> legends;
  for (const label_data* l : labels())
    if (l->label_kind == 2) legends.push_back(text_of(l));
  EXPECT_EQ(legends, std::vector<std::string>({"1:  DISTANCE GLOBAL=.5", "2:  DISTANCE GLOBAL=1.5",
                                               "3:  DISTANCE GLOBAL=.5", "4:  DISTANCE GLOBAL=1.5",
                                               "5:  DISTANCE GLOBAL=.5", "6:  DISTANCE GLOBAL=1.5"}));
}

TEST_F(DiffusionPlotDiagram, TieLinePairsAndNoUsableCurve) {
  condition(6, {1.0});
  // Neighbouring points form the two ends of a tie-line: odd ones go to the first curve, even ones
  // to the second. Nine points make 9 / 2 = 4 pairs, and the ninth is dropped for want of a
  // partner.
  line(1, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {{11, 12, 13, 14, 15, 16, 17, 18, 19}});
  build();
  ASSERT_EQ(curves().size(), 2U);
  const plot_data& a = *curves()[0];
  const plot_data& b = *curves()[1];
  EXPECT_EQ(values_of(a.x_values), std::vector<double>({1, 3, 5, 7}));
  EXPECT_EQ(values_of(b.x_values), std::vector<double>({2, 4, 6, 8}));
  EXPECT_EQ(values_of(b.y_values), std::vector<double>({12, 14, 16, 18}));
  EXPECT_EQ(std::vector<i64>({a.tie_lines, b.tie_lines, a.capacity, b.capacity}),
            std::vector<i64>({-1, -1, 4, 4}));
  // The second curve of the pair differs from the first in having block start 0 and color 0.
  EXPECT_EQ(std::vector<i64>({a.block_start, a.color, b.block_start, b.color, b.line_type, b.line_number}),
            std::vector<i64>({-1, 1, 0, 0, 0, 1}));
  // Tie-lines get no number label and no legend, just the title and the cell label.
  EXPECT_EQ(kinds(), std::vector<i64>({3, 4}));
  EXPECT_EQ(text_of(labels()[0]), "TIE-LINES");
  // Tie-line points do not widen the data range, which keeps its inverted start limits.
  EXPECT_EQ(real_of(kX, "LADAMN"), 1e36);
  EXPECT_EQ(real_of(kY, "LADAMX"), -1e36);

  // Lines without points or with one usable point make no curve.
  SetUp();
  // Point 1 lacks Y and point 2 lacks X, so one complete point is left, too few for a curve.
  line(1, {{1, kNo, 3}}, {{kNo, 2, 3}});
  line(1, {{}}, {{}});
  build();
  EXPECT_TRUE(curves().empty());
  EXPECT_EQ(kinds(), std::vector<i64>({3, 4}));
  EXPECT_EQ(real_of(kX, "LADAMN"), 1e36);
  EXPECT_EQ(real_of(kX, "LADAMX"), -1e36);
  EXPECT_EQ(real_of(kY, "LADAMN"), 1e36);
  EXPECT_EQ(real_of(kY, "LADAMX"), -1e36);
}

// Axis type 1 is the logarithmic one (2 is inverse).
TEST_F(DiffusionPlotDiagram, LogarithmicSwitchesOfThePlottingLibrary) {
  // Each pair sets one axis logarithmic and gives the other a different type, so an inverse axis
  // is shown not to count as logarithmic.
  const std::pair<i64, i64> types[] = {{1, 2}, {0, 1}};
  for (const auto& [x, y] : types) {
    SetUp();
    set(kX, "LADTYP", x);
    set(kY, "LADTYP", y);
    line(1, {{1, 2}}, {{3, 4}});
    build();
    EXPECT_EQ(pltcom.x_log, x == 1 ? -1 : 0);
    EXPECT_EQ(pltcom.y_log, y == 1 ? -1 : 0);
  }
  // These switches are global, so they are put back for the tests that follow.
  pltcom.x_log = pltcom.y_log = 0;
}

TEST_F(DiffusionPlotDiagram, DifferenceQuotientsAreBuiltAndTheirRangeComputed) {
  set(kPlot, "LPDDPT", 1);
  // The quotients are (1 - 0) / 1 = 1 and (4 - 1) / 1 = 3; the first point, having no predecessor,
  // takes the same value as the second. The range must then be 1 to 3, not the 0 to 4 of the
  // input.
  line(1, {{0, 1, 2}}, {{0, 1, 4}});
  build();
  ASSERT_EQ(curves().size(), 1U);
  EXPECT_EQ(values_of(curves()[0]->y_values), std::vector<double>({1, 1, 3}));
  EXPECT_EQ(real_of(kY, "LADAMN"), 1.0);
  EXPECT_EQ(real_of(kY, "LADAMX"), 3.0);
}

// Five full groups of lines: the running value number passes the 50 values of
// the plot-condition record, whose words end the workspace, and the group
// count passes the blocks. Nothing outside them is read (ASan would say so);
// lines beyond the values show no value.
TEST_F(DiffusionPlotDiagram, NothingBeyondTheBlocksOrTheConditionRecordIsRead) {
  times({1, 2, 3});
  for (i64 g = 1; g <= 5; ++g)
    for (i64 l = 1; l <= kPlotLinesPerGroup; ++l) line(g, {{1, 2}}, {{3, 4}});
  // Raised after the lines are entered, so the count claims far more groups than were filled.
  pstv3.groups = 100000;
  build();
  const std::size_t lines = 5 * kPlotLinesPerGroup;
  EXPECT_EQ(curves().size(), lines);
  std::vector<std::string> legends;
  for (const label_data* l : labels())
    if (l->label_kind == 2) legends.push_back(text_of(l));
  ASSERT_EQ(legends.size(), lines);
  EXPECT_EQ(legends[1], "2:  TIME=2");
  // The last line's number lies far behind the three times given, so its legend ends after the
  // equals sign.
  EXPECT_EQ(legends[lines - 1], std::to_string(lines) + ":  TIME=");
}

}  // namespace
}  // namespace vn::testing
