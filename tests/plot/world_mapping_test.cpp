// The world-to-plot mapping and saving and restoring it.
#include <algorithm>
#include <cmath>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

class MappingTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    pltsiz = PltsizBlock{2, 3, 10, 8};
    pltcom = PltcomBlock{0, 100, 0, 50, kFalse, kFalse, kFalse, kFalse, kFalse};
  }
  void TearDown() override {
    pltsiz = {};
    pltcom = {};
    pltclp = {};
    PlotTest::TearDown();
  }
};

TEST_F(MappingTest, LinearAxesScaleIntoTheFrame) {
  double px = 0, py = 0;
  for (double y : {-20.0, 0.0, 25.0}) {
    dscle(50, y, px, py);
    EXPECT_DOUBLE_EQ(px, 7.0);
    EXPECT_DOUBLE_EQ(py, 3.0 + y * 8.0 / 50.0);
  }
  pltcom.x0 = 100;
  pltcom.x_range = -100;  // reversed axis
  dscle(25, 0, px, py);
  EXPECT_DOUBLE_EQ(px, 2.0 + 7.5);
}

TEST_F(MappingTest, LogarithmicAndReciprocalAxes) {
  pltcom.x_log = kTrue;
  pltcom.x0 = -1;
  pltcom.x_range = 3;  // decades -1 to 2
  double px = 0, py = 0;
  dscle(10, 0, px, py);
  EXPECT_DOUBLE_EQ(px, 2.0 + 2.0 * 10.0 / 3.0);
  for (double x : {0.0, -5.0}) {  // no logarithm: decade -100
    dscle(x, 0, px, py);
    EXPECT_DOUBLE_EQ(px, 2.0 + (-100.0 + 1.0) * 10.0 / 3.0) << x;
  }
  pltcom.x_reciprocal = kTrue;  // with both switches the reciprocal wins
  pltcom.x0 = 0;
  pltcom.x_range = 1;
  dscle(4, 0, px, py);
  EXPECT_DOUBLE_EQ(px, 2.0 + 0.25 * 10.0);
  pltcom.y_reciprocal = 1;  // only the lowest bit is read
  dscle(4, 5, px, py);
  EXPECT_DOUBLE_EQ(py, 3.0 + 0.2 * 8.0 / 50.0);
}

TEST_F(MappingTest, TriangularDiagramInclinesTheYAxis) {
  pltcom.triangular = kTrue;
  double px = 0, py = 0;
  dscle(30, 0, px, py);  // on the base: as in a rectangular frame
  EXPECT_DOUBLE_EQ(px, 5.0);
  EXPECT_DOUBLE_EQ(py, 3.0);
  dscle(30, 50, px, py);  // top of the y range
  EXPECT_DOUBLE_EQ(px, 5.0 + 0.5 * 8.0);
  EXPECT_DOUBLE_EQ(py, 3.0 + 0.8660254 * 8.0);
}

TEST_F(MappingTest, RestoreBringsBackAllButTheTriangularSwitch) {
  pltclp = PltclpBlock{1, 2, 3, 4};
  pltcom.x_log = kTrue;
  pltcom.y_reciprocal = kTrue;
  pltcom.triangular = kFalse;
  double record[16] = {};
  savmap(record);
  EXPECT_EQ(record[8], 1.0);
  EXPECT_EQ(record[9], 0.0);
  EXPECT_EQ(record[15], 1.0);
  EXPECT_EQ(record[10], 2.0);
  EXPECT_EQ(record[5], 100.0);

  pltsiz = PltsizBlock{9, 9, 9, 9};
  pltcom = PltcomBlock{7, 7, 7, 7, kFalse, kTrue, kTrue, kTrue, kFalse};
  pltclp = {};
  rstmap(record);
  EXPECT_EQ(pltclp.x_first, 1.0);
  EXPECT_EQ(pltclp.x_second, 2.0);
  EXPECT_EQ(pltclp.y_first, 3.0);
  EXPECT_EQ(pltclp.y_second, 4.0);
  EXPECT_EQ(pltsiz.left, 2.0);
  EXPECT_EQ(pltsiz.height, 8.0);
  EXPECT_EQ(pltcom.x_range, 100.0);
  EXPECT_EQ(pltcom.y_range, 50.0);
  EXPECT_EQ(pltcom.x_log, kTrue);
  EXPECT_EQ(pltcom.y_log, kFalse);
  EXPECT_EQ(pltcom.x_reciprocal, kFalse);
  EXPECT_EQ(pltcom.y_reciprocal, kTrue);
  EXPECT_EQ(pltcom.triangular, kTrue);  // left as it was before the restore
}

TEST_F(MappingTest, AxisCharacterSize) {
  pltprm = PltprmBlock{0.2, 0.35, -0.1};
  EXPECT_EQ(cszmap(), 0.35);
  pltprm = {};
}

// Plot points back to world values: every kind of axis, by hand-picked
// world points that dscle maps and virt2world must give back.
TEST_F(MappingTest, PlotPointsMapBackToTheWorldValuesOfEveryAxisKind) {
  struct Case {
    const char* name;
    PltcomBlock scaling;
    double x, y;
  };
  const Case cases[] = {
      {"linear", {0, 100, 0, 50, kFalse, kFalse, kFalse, kFalse, kFalse}, 37.5, -12.0},
      {"reversed", {100, -100, 0, 50, kFalse, kFalse, kFalse, kFalse, kFalse}, 25.0, 40.0},
      {"logarithmic", {-1, 3, -6, 4, kTrue, kTrue, kFalse, kFalse, kFalse}, 35.0, 2.5e-4},
      {"reciprocal", {0.001, 0.002, 0, 1, kFalse, kFalse, kFalse, kTrue, kTrue}, 500.0, 4.0},
      {"triangular", {0, 1, 0, 1, kFalse, kFalse, kTrue, kFalse, kFalse}, 0.3, 0.45},
  };
  for (const Case& c : cases) {
    pltcom = c.scaling;
    double px = 0, py = 0, wx = 0, wy = 0;
    dscle(c.x, c.y, px, py);
    virt2world(px, py, wx, wy);
    EXPECT_NEAR(wx, c.x, 1e-12 * std::max(1.0, std::fabs(c.x))) << c.name;
    EXPECT_NEAR(wy, c.y, 1e-12 * std::max(1.0, std::fabs(c.y))) << c.name;
  }
  // The top corner of a triangular diagram lies half its height to the right.
  pltcom = PltcomBlock{0, 1, 0, 1, kFalse, kFalse, kTrue, kFalse, kFalse};
  double wx = 0, wy = 0;
  virt2world(2.0 + 0.5 * 8.0, 3.0 + 8.0 * 0.8660254, wx, wy);
  EXPECT_NEAR(wx, 0.0, 1e-12);
  EXPECT_NEAR(wy, 1.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
