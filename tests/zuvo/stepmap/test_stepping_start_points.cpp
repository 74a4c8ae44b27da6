// Start points of a STEP made from the initial equilibria, and the step that
// keeps every point of a line as an initial equilibrium.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class StartPoints : public StepMapTest {
 protected:
  // A T axis over [lo, hi] with increment h; returns its record.
  i64 t_axis(double lo, double hi, double h = 1.0) {
    return set_axis(1, condition_record(1), lo, hi, h, 1500.0, 1);
  }
  // An initial equilibrium at temperature t.
  void initial_at(double t) {
    condition("T", t);
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // Pops every start point (most recent first): its direction and T.
  std::vector<std::pair<i64, double>> pop_start_points(i64 axis) {
    std::vector<std::pair<i64, double>> points;
    for (int k = 0; k < 20; ++k) {
      i64 number = 0;
      i64 position = 0;
      qstloa(3, number, position, z, w);
      if (position == 0) break;
      points.emplace_back(z[axis + axw::kDirection], loadr(axis + axw::kValue, z));
      qstdel(3, 0, z);
    }
    return points;
  }
  i64 initial_count() {
    i64 n = 0;
    for (;;) {
      i64 number = 0;
      i64 position = 0;
      qstloa(2, number, position, z, w);
      if (position == 0) return n;
      ++n;
      qstdel(2, 0, z);
    }
  }
  void clear_error() { reserr(); }
};

TEST_F(StartPoints, PositionOnTheAxisGivesTheDirections) {
  struct Case {
    double t, lo, hi;
    bool local;
    std::vector<i64> directions;  // most recent first
  };
  const Case cases[] = {
      {1500.0, 1500.0, 1800.0, true, {1}},
      {1500.0, 1000.0, 1500.0, true, {-1}},
      {1500.0, 1000.0, 1800.0, true, {1, -1}},
      {1500.0 - 5e-9, 1500.0, 1800.0, true, {1}},  // within the tolerance: at the minimum
      {1500.0, 1000.0, 1800.0, false, {1, -1}},    // with global minimisation
  };
  for (const Case& c : cases) {
    const i64 axis = t_axis(c.lo, c.hi);
    initial_at(c.t);
    i64 mode = c.local ? 1 : 0;
    qstste(mode, z, z, w);
    ASSERT_EQ(code(), 0) << c.t << " " << message();
    if (c.local) {
      EXPECT_EQ(mode, 0);
    }
    EXPECT_NE(mode, 100);
    const auto points = pop_start_points(axis);
    std::vector<i64> directions;
    for (const auto& [d, t] : points) {
      directions.push_back(d);
      EXPECT_NEAR(t, c.t, 1e-12);
    }
    EXPECT_EQ(directions, c.directions) << c.t << " in " << c.lo << ".." << c.hi;
    EXPECT_EQ(initial_count(), 0);
    // The start point was calculated: one phase at 1500 K, X(NI) = 0.3.
    EXPECT_NEAR(value("T"), c.t, 1e-9);
  }
}

TEST_F(StartPoints, OutsideTheLimitsIsReportedAndSkipped) {
  const i64 axis = t_axis(1000.0, 1400.0);
  initial_at(1500.0);
  initial_at(1200.0);
  UnitCapture err(error_unit());
  i64 mode = 1;
  qstste(mode, z, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(pop_start_points(axis).size(), 2U);
  i64 outside_messages = 0;
  for (const auto& [c, text] : events_) outside_messages += c == 399 ? 1 : 0;
  EXPECT_EQ(outside_messages, 1);
  EXPECT_TRUE(has(err.text(), "Initial equilibrium outside limits"));
  EXPECT_EQ(initial_count(), 0);

  // All outside: no start point at all.
  initial_at(1500.0);
  initial_at(1600.0);
  qstste(mode, z, z, w);
  EXPECT_EQ(code(), 1699);
  EXPECT_EQ(message(), "No start points");
  EXPECT_EQ(initial_count(), 0);
}

TEST_F(StartPoints, MissingInitialEquilibriaAndAxes) {
  t_axis(1000.0, 1800.0);
  UnitCapture out(output_unit());
  i64 mode = 1;
  qstste(mode, z, z, w);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "Default intital equilibrium");
  EXPECT_TRUE(has(out.text(), "No initial equilibrium, using default"));
  clear_error();

  setb(10, &z[r3h::kOptions]);
  qstste(mode, z, z, w);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "User default intital equilibrium");
  clrb(10, &z[r3h::kOptions]);
  clear_error();

  qstster(z, z, w);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "No intital equilibrium");
  clear_error();

  // Two axes, then none.
  set_axis(2, condition_record(2), 1e4, 1e6, 1e3, 101325, 1);
  initial_at(1500.0);
  qstste(mode, z, z, w);
  EXPECT_EQ(code(), 1599);
  EXPECT_EQ(message(), "ONE AXIS MUST BE DEFINED");
  clear_error();
  const i64 list = z[eq() + eqw::kAxes];
  z[z[list + axl::kTable] + 1] = 0;
  z[z[list + axl::kTable] + 2] = 0;
  qstster(z, z, w);
  EXPECT_EQ(code(), 1599);
}

TEST_F(StartPoints, ExactPositionsWithoutGlobalMinimisation) {
  // Just below the minimum counts as inside the limits but, unlike the
  // global form, not as at the minimum: two start points.
  const i64 axis = t_axis(1500.0, 1800.0);
  initial_at(1500.0 - 5e-9);
  initial_at(1900.0);
  UnitCapture err(error_unit());
  qstster(z, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(err.text(), "INITIAL EQUILIBRIUM OUTSIDE LIMITS"));
  const auto points = pop_start_points(axis);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_EQ(points[0].first, 1);
  EXPECT_EQ(points[1].first, -1);
}

TEST_F(StartPoints, InitialEquilibriaStepKeepsEveryPoint) {
  t_axis(1500.0, 1503.0);
  initial_at(1500.0);
  UnitCapture out(output_unit());
  qststp(z, z, w);
  ASSERT_EQ(code(), 0) << message();
  std::vector<double> temperatures;
  for (int k = 0; k < 20; ++k) {
    i64 number = 0;
    i64 position = 0;
    qstloa(2, number, position, z, w);
    if (position == 0) break;
    temperatures.insert(temperatures.begin(), value("T"));
    qstdel(2, 0, z);
  }
  // The start point, a small start step, then the grid up to the limit.
  ASSERT_EQ(temperatures.size(), 5U);
  EXPECT_DOUBLE_EQ(temperatures[0], 1500.0);
  EXPECT_GT(temperatures[1], 1500.0);
  EXPECT_LT(temperatures[1], 1500.01);
  for (int k = 2; k < 5; ++k) EXPECT_NEAR(temperatures[k], 1499.0 + k, 1e-9);
}

}  // namespace
}  // namespace vn::testing
