// The output of collected plot data: EXP text with its header, one block a
// line and the points from the first complete one, tie-lines in pairs, and
// table rows of the independent variable and its columns.
#include <sstream>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion_plot_fixture.hpp"
#include "diffusion/post/curve_output.hpp"

namespace vn::testing {
namespace {

constexpr double kNo = -1.0e-37;
constexpr i64 kUnit = 61;

class CurveOutput : public DiffusionPlotTest {
 protected:
  void SetUp() override {
    DiffusionPlotTest::SetUp();
    saved_digits_ = makeexp.digits;
    makeexp.digits = 10;
  }
  void TearDown() override {
    makeexp.digits = saved_digits_;
    DiffusionPlotTest::TearDown();
  }
  std::vector<std::string> run(i64 mode, bool header = true) {
    UnitCapture out(kUnit);
    write_collected_curves(post(), mode, kUnit, header);
    std::vector<std::string> lines;
    std::istringstream in(out.text());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The numbers of a line.
  static std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    return v;
  }
  i64 saved_digits_ = 0;
};

TEST_F(CurveOutput, ExpFileHeaderBlocksAndPointLines) {
  storc(kPostTextChars, post().at(kX + paw::kText), fixed_width("DISTANCE", kPostTextChars));
  storc(kPostTextChars, post().at(kY + paw::kText), fixed_width("X(ALPHA,B)", kPostTextChars));
  post()[kY + paw::kType] = 1;
  storc(kPostTextChars, post().at(kPlot + plw::kTitle), fixed_width("PROFILE", kPostTextChars));
  pstv5.x_min = 0.0;
  pstv5.x_max = 1e-4;
  pstv5.y_min = 0.1;
  pstv5.y_max = 0.3;
  pstcel.cell = 1;
  names(pstv4.x_names, {"DISTANCE"});
  names(pstv4.y_names, {"X(ALPHA,B)"});
  // The first point has no Y: the block starts at the second.
  line(1, {{0.0, 5e-5, 1e-4}}, {{kNo, 0.1, 0.3}});
  // A line with one usable point: its block has no point lines.
  line(2, {{0.0, 1e-4}}, {{kNo, 0.2}});

  const std::vector<std::string> out = run(kCurveExpMode);
  ASSERT_EQ(fel1.code, 0);
  ASSERT_GE(out.size(), 20U);
  EXPECT_EQ(out[0], "PROLOG 1");
  EXPECT_EQ(out[1].substr(0, 8), " XSCALE ");
  EXPECT_EQ(numbers(out[1].substr(8)), std::vector<double>({0.0, 1e-4}));
  EXPECT_EQ(out[2].substr(0, 8), " YSCALE ");
  EXPECT_EQ(numbers(out[2].substr(8)), std::vector<double>({0.1, 0.3}));
  const std::vector<std::string> rest(out.begin() + 3, out.begin() + 15);
  const std::vector<std::string> expected = {
      " XTEXT DISTANCE",
      " YTEXT X(ALPHA,B)",
      " XTYPE LINEAR",
      " YTYPE LOGARITHMIC",
      rest[4],
      rest[5],
      " TITLE  PROFILE",
      " DATASET 1",
      " CLIP OFF",
      "    0.00000    1.12000 NAM' TIME = 100",
      " 1.05 1.05 MNA' CELL #   1",
      " CLIP ON",
  };
  EXPECT_EQ(rest, expected);
  EXPECT_EQ(rest[4].substr(0, 9), " XLENGTH ");
  EXPECT_EQ(numbers(rest[4].substr(9)), std::vector<double>({15.0}));
  EXPECT_EQ(rest[5].substr(0, 9), " YLENGTH ");

  const std::vector<std::string> blocks(out.begin() + 15, out.end());
  ASSERT_EQ(blocks.size(), 8U);
  EXPECT_EQ(blocks[0], " $ X-AXIS = DISTANCE      Y-AXIS = X(ALPHA,B)");
  EXPECT_EQ(blocks[1], " BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
  // Numbers 17 wide with 10 decimals; the move line ends in "M".
  EXPECT_EQ(blocks[2], "   5.0000000000E-05   1.0000000000E-01   M");
  EXPECT_EQ(blocks[3], "   1.0000000000E-04   3.0000000000E-01");
  EXPECT_EQ(blocks[4], " BLOCKEND");
  EXPECT_EQ(blocks[6], " BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
  EXPECT_EQ(blocks[7], " BLOCKEND");

  // Later chunks of a dump carry no header.
  const std::vector<std::string> chunk = run(kCurveExpMode, false);
  ASSERT_FALSE(chunk.empty());
  EXPECT_EQ(chunk[0], blocks[0]);
}

TEST_F(CurveOutput, TieLinesAreWrittenInPairs) {
  condition(6, {0.0});
  line(1, {{0.1, 0.4, 0.2, 0.5, 0.9}}, {{1.0, 2.0, 3.0, 4.0, 5.0}});
  const std::vector<std::string> out = run(kCurveExpMode, false);
  std::vector<std::vector<double>> points;
  std::vector<bool> moves;
  for (const std::string& l : out) {
    if (l.rfind("  ", 0) != 0) continue;
    moves.push_back(l.back() == 'M');
    points.push_back(numbers(l.substr(0, 40)));
  }
  // Five points: two pairs, the fifth has no partner.
  EXPECT_EQ(moves, std::vector<bool>({true, false, true, false}));
  EXPECT_EQ(points, std::vector<std::vector<double>>({{0.1, 1.0}, {0.4, 2.0}, {0.2, 3.0}, {0.5, 4.0}}));
}

// A table row: the independent variable (the Y column) and then every X
// column of the point, each in 18 columns.
TEST_F(CurveOutput, TableRowsHoldTheIndependentVariableAndEveryColumn) {
  line(1, {{0.25, 0.5}, {0.75, 1.0}}, {{1e-5, 2e-5}});
  const std::vector<std::string> out = run(kCurveTableMode);
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(numbers(out[0]), std::vector<double>({1e-5, 0.25, 0.75}));
  EXPECT_EQ(numbers(out[1]), std::vector<double>({2e-5, 0.5, 1.0}));
  // Fields from columns 2, 20 and 38, numbers 17 wide at their right end.
  EXPECT_EQ(out[0].find("1.0000000000E-05"), 3U);
  EXPECT_EQ(out[0].find("2.5000000000E-01"), 21U);
  EXPECT_EQ(out[0].find("7.5000000000E-01"), 39U);
}

TEST_F(CurveOutput, NothingCollectedIsNoDataToPlot) {
  for (i64 mode : {kCurvePlotMode, kCurveExpMode, kCurveTableMode}) {
    EXPECT_TRUE(run(mode).empty());
    EXPECT_EQ(fel1.code, 1001) << mode;
    EXPECT_EQ(trim_blanks(fel2.message), "NO DATA TO PLOT");
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Z tics written as EXP lines along the diagonal of the EXP scale, Z from
// 0 to 10 over three points: one tic at each of the levels 1 to 10, each
// centred on the line where Z reaches its level, standing square to it
// with half-length 1.5 % of the window; the first tic is numbered 1. A Z
// range of 0 is reported.
TEST_F(CurveOutput, ZTicsStandAcrossTheLineAtEachLevel) {
  pstv5.x_min = 0.0, pstv5.x_max = 1.0, pstv5.y_min = 0.0, pstv5.y_max = 1.0;
  const double x[] = {0.0, 0.5, 1.0}, y[] = {0.0, 0.5, 1.0}, z[] = {0.0, 5.0, 10.0};
  UnitCapture out(kUnit);
  psticz(x, y, z, 3, 0.4, 0.0, 10.0, false, false, kUnit, true, post());
  std::vector<std::string> lines;
  std::istringstream in(out.text());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "% Z-axis tics");
  EXPECT_EQ(lines[1].substr(0, 10), " CHARSIZE ");
  std::vector<std::pair<std::vector<double>, std::vector<double>>> tics;
  std::vector<std::string> labels;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    if (lines[k].ends_with(" WAM") && k + 1 < lines.size() && lines[k + 1].ends_with(" WAD"))
      tics.push_back({numbers(lines[k]), numbers(lines[k + 1])});
    if (const std::size_t at = lines[k].find(" WAM' "); at != std::string::npos)
      labels.push_back(lines[k].substr(at + 6));
  }
  ASSERT_EQ(tics.size(), 10U) << out.text();
  for (std::size_t j = 0; j < tics.size(); ++j) {
    const auto& [a, b] = tics[j];
    ASSERT_EQ(a.size(), 2U);
    ASSERT_EQ(b.size(), 2U);
    const double level = 0.1 * static_cast<double>(j + 1);
    EXPECT_NEAR(0.5 * (a[0] + b[0]), level, 1e-4) << j;
    EXPECT_NEAR(0.5 * (a[1] + b[1]), level, 1e-4) << j;
    EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 0.03, 1e-4) << j;
    EXPECT_NEAR((b[0] - a[0]) + (b[1] - a[1]), 0.0, 1e-4) << j;  // across the diagonal
  }
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0], "1");
  EXPECT_EQ(lines.back().substr(0, 10), " CHARSIZE ");

  UnitCapture screen(output_unit());
  psticz(x, y, z, 3, 0.4, 2.0, 2.0, false, false, kUnit, true, post());
  EXPECT_NE(screen.text().find(" DZ = 0 IN PSTICZ "), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
