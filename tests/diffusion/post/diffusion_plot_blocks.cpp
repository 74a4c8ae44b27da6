// The diffusion post-processor's collected plot data: the no-value test,
// difference quotients and running integrals in place, the data range, the
// plot-condition text, the collector's verdict on empty blocks and its
// output of a complete collection.
#include <sstream>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion_plot_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kNo = -1.0e-37;

using DiffusionPlotBlocks = DiffusionPlotTest;

TEST_F(DiffusionPlotBlocks, NoValueMarkerIsTheOnlyNoValue) {
  EXPECT_TRUE(qrnone(-1.0e-37));
  EXPECT_FALSE(qrnone(0.0));
  EXPECT_FALSE(qrnone(-1.0e-36));
  // The real missing-value marker's test takes the plot marker too.
  EXPECT_TRUE(drnone(-1.0e-36));
  EXPECT_TRUE(drnone(-1.0e-37));
  EXPECT_FALSE(drnone(0.0));
}

// Limits of one block: no-value points are skipped, a block without a
// complete point keeps the start limits, the restricted mode counts only
// points inside the manual ranges of the axes scaled by hand and gives
// such an axis its manual range.
TEST_F(DiffusionPlotBlocks, BlockLimitsSkipNoValuesAndKeepToManualRanges) {
  const double nv = kPlotNoValue;
  double l[6] = {};
  const std::vector<double> x = {nv, 1.0, 2.0, 3.0}, y = {5.0, nv, 4.0, 8.0};
  xyzmnx(4, false, post(), 0, kX, x.data(), l[0], l[1], kY, y.data(), l[2], l[3], kZ, nullptr, l[4], l[5]);
  EXPECT_EQ(std::vector<double>(l, l + 4), std::vector<double>({2.0, 3.0, 4.0, 8.0}));
  const std::vector<double> none = {nv, nv};
  xyzmnx(2, false, post(), 0, kX, none.data(), l[0], l[1], kY, none.data(), l[2], l[3], kZ, nullptr, l[4], l[5]);
  EXPECT_EQ(std::vector<double>(l, l + 4), std::vector<double>({1e14, -1e14, 1e14, -1e14}));
  EXPECT_EQ(fel1.code, 0);
  xyzmnx(0, false, post(), 0, kX, none.data(), l[0], l[1], kY, none.data(), l[2], l[3], kZ, nullptr, l[4], l[5]);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(trim_blanks(fel2.message), "NO VALUES");
  reserr();

  storr(kX + paw::kMin, post(), 0.0);
  storr(kX + paw::kMax, post(), 2.5);
  storr(kY + paw::kMin, post(), 0.0);
  storr(kY + paw::kMax, post(), 10.0);
  post()[kX + paw::kScalingAuto] = 1;
  post()[kY + paw::kScalingAuto] = 0;
  xyzmnx(4, false, post(), 1, kX, x.data(), l[0], l[1], kY, y.data(), l[2], l[3], kZ, nullptr, l[4], l[5]);
  EXPECT_EQ(std::vector<double>(l, l + 4), std::vector<double>({2.0, 3.0, 0.0, 10.0}));
  // X by hand, Y automatic with an empty range: only the point at x = 2
  // lies inside X's range, and Y spans it.
  post()[kX + paw::kScalingAuto] = 0;
  post()[kY + paw::kScalingAuto] = 1;
  storr(kY + paw::kMin, post(), 0.0);
  storr(kY + paw::kMax, post(), 0.0);
  xyzmnx(4, false, post(), 1, kX, x.data(), l[0], l[1], kY, y.data(), l[2], l[3], kZ, nullptr, l[4], l[5]);
  EXPECT_EQ(std::vector<double>(l, l + 4), std::vector<double>({0.0, 2.5, 4.0, 4.0}));
}

// Two groups, so that the second line's runs are found behind the first's;
// two Y columns, each transformed once against the line's X column.
TEST_F(DiffusionPlotBlocks, QuotientsAndIntegralsOfEveryYColumnInPlace) {
  struct Case {
    bool differentiate;
    std::vector<double> y, expected, second_column, second_line;
  };
  const Case cases[] = {
      {true, {0, 1, 4}, {1, 1, 3}, {0, 0, 0}, {2, 2}},
      {false, {1, 1, 1}, {1, 1, 2}, {2, 2, 4}, {4, 4}},
  };
  for (const Case& c : cases) {
    SetUp();
    line(1, {{0, 1, 2}}, {c.y, {2, 2, 2}});
    line(2, {{0, 2}}, {{0, 4}});
    if (c.differentiate) {
      psdpvl(kX, kY, kZ, post());
    } else {
      psipvl(kX, kY, kZ, post());
    }
    const std::vector<double> first = {pstv1.y[1], pstv1.y[2],
                                       pstv1.y[3]};
    EXPECT_EQ(first, c.expected) << c.differentiate;
    const std::vector<double> second = {pstv1.y[4], pstv1.y[5],
                                        pstv1.y[6]};
    EXPECT_EQ(second, c.second_column) << c.differentiate;
    const std::vector<double> third = {pstv1.y[7], pstv1.y[8]};
    EXPECT_EQ(third, c.second_line) << c.differentiate;
  }
}

TEST_F(DiffusionPlotBlocks, RangeSkipsNoValuesAndIsStoredUnlessAsked) {
  line(1, {{kNo, 1, 5}}, {{7, kNo, 9}});
  line(2, {{-3, 2}, {10, 4}}, {{0.5, 8}});
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  psmnmx(kX, xmin, xmax, kY, ymin, ymax, kZ, zmin, zmax, 1, post());
  EXPECT_EQ(std::vector<double>({xmin, xmax, ymin, ymax}), std::vector<double>({-3, 10, 0.5, 9}));
  EXPECT_EQ(real_of(kX, "LADAMN"), 0.0);
  psmnmx(kX, xmin, xmax, kY, ymin, ymax, kZ, zmin, zmax, 0, post());
  EXPECT_EQ(std::vector<double>({real_of(kX, "LADAMN"), real_of(kX, "LADAMX"), real_of(kY, "LADAMN"),
                                 real_of(kY, "LADAMX")}),
            std::vector<double>({-3, 10, 0.5, 9}));
  // The Z axis is off: its descriptor is left alone.
  EXPECT_EQ(real_of(kZ, "LADAMN"), 0.0);

  SetUp();
  line(1, {{kNo, kNo}}, {{1, 2}});
  psmnmx(kX, xmin, xmax, kY, ymin, ymax, kZ, zmin, zmax, 1, post());
  EXPECT_EQ(std::vector<double>({xmin, xmax, ymin, ymax}),
            std::vector<double>({1e14, -1e14, 1e14, -1e14}));
}

// Counts that reach beyond the blocks' sizes are held to them: nothing
// outside the blocks is read (a read past pstv1 or pstv3 is an ASan report).
TEST_F(DiffusionPlotBlocks, CountsBeyondTheBlocksAreNotFollowed) {
  line(1, {{1, 2}}, {{3, 4}});
  pstv3.groups = 100000;
  pstv3.lines[2] = 1000;
  pstv2.x_columns[2] = 1000;
  pstv2.y_columns[2] = 1;
  pstv3.points[kPlotLinesPerGroup + 1] = 19999;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  psmnmx(kX, xmin, xmax, kY, ymin, ymax, kZ, zmin, zmax, 1, post());
  EXPECT_EQ(std::vector<double>({xmin, xmax, ymin, ymax}), std::vector<double>({1, 2, 3, 4}));
  psdpvl(kX, kY, kZ, post());
  EXPECT_EQ(pstv1.y[2], 1.0);
}

TEST_F(DiffusionPlotBlocks, PlotConditionTexts) {
  struct Case {
    i64 kind;
    std::vector<double> values;
    std::string expected;
  };
  const Case cases[] = {
      {1, {100, 2.5, 1e4}, "TIME = 100,2.5,10000"},
      {2, {1e-6}, "DISTANCE (GLOBAL) = 1E-06"},
      {3, {0.25}, "DISTANCE (AUSTENITE) = .25"},
      {5, {1}, ""},
      {6, {1}, "TIE-LINES"},
  };
  for (const Case& c : cases) {
    condition(c.kind, c.values, "AUSTENITE");
    std::string text(80, 'x');
    plctxt(text, post());
    EXPECT_EQ(text, c.expected + '\0' + std::string(79 - c.expected.size(), ' ')) << c.kind;
  }
  const std::pair<i64, std::string> sides[] = {
      {-1, "LOWER INTERFACE OF REGION \"FERRITE\""},
      {1, "UPPER INTERFACE OF REGION \"FERRITE\""},
      {0, "\"FERRITE\" INTERFACE OF SYSTEM"},
      {7, ""},
  };
  for (const auto& [side, expected] : sides) {
    interface(side, "FERRITE");
    std::string text(80, ' ');
    plctxt(text, post());
    EXPECT_EQ(text.substr(0, text.find('\0')), expected) << side;
  }
}

TEST_F(DiffusionPlotBlocks, PlotConditionTextStopsAddingValuesAtItsLimitAndFitsTheCaller) {
  times(std::vector<double>(30, 123456.78));
  std::string text(120, ' ');
  plctxt(text, post());
  const std::string shown = text.substr(0, text.find('\0'));
  // "TIME = " and values of 9 characters each: the seventh value reaches 76,
  // and from 72 on no further value is added.
  EXPECT_EQ(shown, "TIME = " + std::string("123456.78") +
                       [] {
                         std::string s;
                         for (int k = 0; k < 6; ++k) s += ",123456.78";
                         return s;
                       }());
  EXPECT_EQ(text.find('\0'), 76U);

  std::string short_text(10, ' ');
  plctxt(short_text, post());
  EXPECT_EQ(short_text, std::string("TIME = 12") + '\0');
}

TEST_F(DiffusionPlotBlocks, CollectorWithoutCollectedValuesHasNoData) {
  i64 mode = 1, unit = 6, valid = 0;
  pstlcp(post(), Ws(), Ws(), Ws(), Ws(), mode, unit, valid);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(trim_blanks(fel2.name), "PSTLCP");
  EXPECT_EQ(trim_blanks(fel2.message), "NO DATA TO PLOT");
  EXPECT_EQ(valid, 0);

  // A complete collection goes straight to its output.
  reserr();
  line(1, {{1, 2}}, {{3, 7}});
  valid = 1;
  mode = 3;
  unit = 62;
  UnitCapture out(unit);
  pstlcp(post(), Ws(), Ws(), Ws(), Ws(), mode, unit, valid);
  EXPECT_EQ(fel1.code, 0);
  std::istringstream rows(out.text());
  std::vector<double> values;
  for (double v; rows >> v;) values.push_back(v);
  EXPECT_EQ(values, std::vector<double>({3, 1, 7, 2}));
}

}  // namespace
}  // namespace vn::testing
