// The look-up on a branch over x(NI) alone (T and P fixed) of the Cu-Ni
// system, with the point equilibrium and the value extraction standing in
// as analytic functions of x(NI): what is computed where, and what first-
// order interpolation from a grid point returns.
#include <gtest/gtest.h>

#include <vector>

#include "ips/scheme_fixture.hpp"
#include "ips/value_lookup.hpp"

namespace vn::testing {
namespace {

// GM(FCC_A1): x^2 + 3x; AC(*): 0.01 - x (CU) and 0.02 - 3x (NI).
double analytic(std::size_t f, std::size_t j, const double* point) {
  const double x = point[1];
  if (f == 0) return x * x + 3.0 * x;
  return j == 0 ? 0.01 - x : 0.02 - 3.0 * x;
}

class ValueLookup : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    const i64 axes[2] = {kFalse, kTrue};
    const double x_min[2] = {0.0, 0.0};
    const double x_max[2] = {1.0, 0.5};
    const i64 status[2] = {1, 1};
    const double amounts[2] = {1.0, 1.0};
    i64 err = 0;
    init_branch(rez(), rova3(), kTrue, kTrue, kTrue, kTrue, axes, 1, 100, status, 1000.0, 500.0,
                2000.0, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max, number_, err);
    ASSERT_EQ(err, 0) << fresh();
    init_function2(rez(), rova3(), kTrue, "GM(FCC_A1)", number_, err);
    init_function(rez(), rova3(), "AC(*)", number_, err);
    ASSERT_EQ(err, 0) << fresh();
    ASSERT_EQ(branch_record(number_).nr_of_axes, 1);
    ASSERT_EQ(branch_record(number_).nr_of_values, 1 + 2 * 1 * 1 + 2);
    analytic_values() = analytic;
    fresh();
  }

  // Values at x(NI) = x; the error flag.
  i64 look_up(double x, i64 mode, std::vector<double>& values, i64& hint) {
    const double point[4] = {1.0 - x, x, 1000.0, 1e5};
    values.assign(5, -99.0);
    i64 err = 0;
    get_value(rez(), rova3(), number_, mode, point, values.data(), err, hint);
    return err;
  }

  i64 computations() const { return static_cast<i64>(sc_ce_points().size()); }

  i64 number_ = 0;
};

TEST_F(ValueLookup, ModeOneComputesAtThePointInTheCompactLayout) {
  std::vector<double> v;
  i64 hint = 5;
  ASSERT_EQ(look_up(0.3, 1, v, hint), 0) << fresh();
  EXPECT_EQ(hint, 0);
  ASSERT_EQ(computations(), 1);
  EXPECT_DOUBLE_EQ(sc_ce_points()[0][1], 0.3);
  // GM, its (zero) quotients, AC(CU) and AC(NI) clamped at 0.
  EXPECT_DOUBLE_EQ(v[0], 0.3 * 0.3 + 0.9);
  EXPECT_EQ(std::vector<double>(v.begin() + 1, v.end()), std::vector<double>(4, 0.0));
}

TEST_F(ValueLookup, InterpolatesFromTheCellCentreWithOneSidedQuotients) {
  ips::Branch& b = branch_record(number_);
  const auto gm = [](double x) { return x * x + 3.0 * x; };
  std::vector<double> v;
  i64 hint = 0;
  // Below the first half cell: computed at the point.
  ASSERT_EQ(look_up(0.004, 0, v, hint), 0) << fresh();
  EXPECT_EQ(computations(), 1);
  EXPECT_DOUBLE_EQ(v[0], gm(0.004));
  ASSERT_DOUBLE_EQ(b.dy[0], 0.005);

  // A new cell: its grid point at 0.305 and both neighbours.
  sc_ce_points().clear();
  ASSERT_EQ(look_up(0.306, 0, v, hint), 0) << fresh();
  ASSERT_EQ(computations(), 3);
  EXPECT_NEAR(sc_ce_points()[0][1], 0.305, 1e-15);
  EXPECT_NEAR(sc_ce_points()[1][1], 0.315, 1e-15);
  EXPECT_NEAR(sc_ce_points()[2][1], 0.295, 1e-15);
  const double forward = (gm(0.315) - gm(0.305)) / 0.01;
  const double backward = (gm(0.305) - gm(0.295)) / 0.01;
  EXPECT_NEAR(v[0], gm(0.305) + forward * 0.001, 1e-13);
  // GM's quotients, backward then forward; AC interpolated exactly.
  EXPECT_NEAR(v[1], backward, 1e-11);
  EXPECT_NEAR(v[2], forward, 1e-11);
  EXPECT_EQ(v[3], 0.0);
  ASSERT_GT(hint, 0);
  const i64 grid_point = hint;

  // The same cell again, without and with the hint: nothing computed; on
  // the other side of the centre the backward quotient.
  sc_ce_points().clear();
  i64 none = 0;
  ASSERT_EQ(look_up(0.3045, 0, v, none), 0) << fresh();
  EXPECT_EQ(none, grid_point);
  EXPECT_NEAR(v[0], gm(0.305) - backward * 0.0005, 1e-13);
  ASSERT_EQ(look_up(0.309, 0, v, hint), 0) << fresh();
  EXPECT_EQ(computations(), 0);

  // Mode -1 with the hint: the grid point serves outside its cell.
  ASSERT_EQ(look_up(0.45, -1, v, hint), 0) << fresh();
  EXPECT_EQ(computations(), 0);
  EXPECT_NEAR(v[0], gm(0.305) + forward * 0.145, 1e-12);
}

TEST_F(ValueLookup, NonNegativeValuesInterpolatedBelowZeroComeBackAsZero) {
  std::vector<double> v;
  i64 hint = 0;
  // AC(CU) = 0.01 - x and AC(NI) = 0.02 - 3x, interpolated exactly.
  ASSERT_EQ(look_up(0.0051, 0, v, hint), 0) << fresh();
  EXPECT_NEAR(v[3], 0.01 - 0.0051, 1e-13);
  EXPECT_NEAR(v[4], 0.02 - 0.0153, 1e-13);
  ASSERT_EQ(look_up(0.0098, 0, v, hint), 0) << fresh();
  EXPECT_NEAR(v[3], 0.01 - 0.0098, 1e-13);
  EXPECT_EQ(v[4], 0.0);
}

TEST_F(ValueLookup, TheFirstCellTakesItsOnlyNeighboursQuotientForBothSides) {
  std::vector<double> v;
  i64 hint = 0;
  // Below 0.005 the cells fold onto the first one: no neighbour there.
  ASSERT_EQ(look_up(0.006, 0, v, hint), 0) << fresh();
  ASSERT_EQ(computations(), 2);
  const auto gm = [](double x) { return x * x + 3.0 * x; };
  const double forward = (gm(0.015) - gm(0.005)) / 0.01;
  EXPECT_NEAR(v[0], gm(0.005) + forward * 0.001, 1e-13);
  EXPECT_NEAR(v[1], forward, 1e-11);
  EXPECT_NEAR(v[2], forward, 1e-11);
  ASSERT_EQ(look_up(0.0051, 0, v, hint), 0) << fresh();
  EXPECT_EQ(computations(), 2);
}

TEST_F(ValueLookup, APointAboveTheUpperLimitWidensItAndVoidsTheGrid) {
  ips::Branch& b = branch_record(number_);
  std::vector<double> v;
  i64 hint = 0;
  ASSERT_EQ(look_up(0.3, 0, v, hint), 0) << fresh();
  const i64 first = hint;
  sc_ce_points().clear();
  ASSERT_EQ(look_up(0.6, 0, v, hint), 0) << fresh();
  EXPECT_DOUBLE_EQ(b.x_max[1], 0.75);
  // The old grid point is gone: a request in its cell computes anew.
  EXPECT_EQ(computations(), 3);
  EXPECT_EQ(b.slot(first).owner, 0);
  EXPECT_FALSE(b.slot(first).complete);
  sc_ce_points().clear();
  i64 again = 0;
  ASSERT_EQ(look_up(0.3, 0, v, again), 0) << fresh();
  EXPECT_EQ(computations(), 3);
}

TEST_F(ValueLookup, ANewCellOfTwoAxesCostsItsGridPointAndFourNeighbours) {
  const i64 axes[2] = {kFalse, kTrue};
  const double x_min[2] = {0.0, 0.0};
  const double x_max[2] = {1.0, 0.5};
  const i64 status[2] = {1, 1};
  const double amounts[2] = {1.0, 1.0};
  i64 err = 0;
  i64 b = 0;
  // x(NI) and T (cells of 0.01 x 20 K).
  init_branch(rez(), rova3(), kTrue, kFalse, kTrue, kTrue, axes, 1, 100, status, 1000.0, 500.0,
              2000.0, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max, b, err);
  init_function(rez(), rova3(), "GM(FCC_A1)", b, err);
  ASSERT_EQ(err, 0) << fresh();
  ASSERT_EQ(branch_record(b).nr_of_axes, 2);
  const auto request = [&](double x, double t) {
    const double point[4] = {1.0 - x, x, t, 1e5};
    double v = 0.0;
    i64 hint = 0;
    i64 e = 0;
    sc_ce_points().clear();
    get_value(rez(), rova3(), b, 0, point, &v, e, hint);
    EXPECT_EQ(e, 0) << fresh();
    return computations();
  };
  EXPECT_EQ(request(0.306, 1013.0), 5);
  EXPECT_EQ(request(0.309, 1004.0), 0);
  // In the cell of the upper x neighbour: its own grid point and the three
  // neighbours that are no grid point of the branch.
  EXPECT_EQ(request(0.316, 1013.0), 4);
}

TEST_F(ValueLookup, TAndPAboveTheirLimitsWidenThem) {
  const i64 axes[2] = {kFalse, kTrue};
  const double x_min[2] = {0.0, 0.0};
  const double x_max[2] = {1.0, 1.0};
  const i64 status[2] = {1, 1};
  const double amounts[2] = {1.0, 1.0};
  i64 err = 0;
  i64 b = 0;
  init_branch(rez(), rova3(), kTrue, kFalse, kTrue, kFalse, axes, 1, 100, status, 800.0, 500.0,
              1000.0, 1e5, 1e4, 1e5, 1e-9, amounts, x_min, x_max, b, err);
  init_function(rez(), rova3(), "GM(FCC_A1)", b, err);
  ASSERT_EQ(err, 0) << fresh();
  const double point[4] = {0.7, 0.3, 1500.0, 5e5};
  double v = 0.0;
  i64 hint = 0;
  get_value(rez(), rova3(), b, 0, point, &v, err, hint);
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_EQ(branch_record(b).t_max, 2000.0);
  EXPECT_EQ(branch_record(b).p_max, 1e6);
  // Served on the new grid: from the grid point at 0.305, backward.
  const auto gm = [](double x) { return x * x + 3.0 * x; };
  EXPECT_NEAR(v, gm(0.305) - 0.005 * (gm(0.305) - gm(0.295)) / 0.01, 1e-12);
}

TEST_F(ValueLookup, PointsOfSeveralBranchesArePackedByTheirOwnLayouts) {
  i64 err = 0;
  const i64 axes[2] = {kFalse, kTrue};
  const double x_min[2] = {0.0, 0.0};
  const double x_max[2] = {1.0, 1.0};
  const i64 status[2] = {1, 1};
  const double amounts[2] = {1.0, 1.0};
  i64 second = 0;
  init_branch(rez(), rova3(), kTrue, kTrue, kTrue, kTrue, axes, 1, 100, status, 1000.0, 500.0,
              2000.0, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max, second, err);
  init_function(rez(), rova3(), "GM(FCC_A1)", second, err);
  ASSERT_EQ(err, 0) << fresh();
  const i64 branches[2] = {second, number_};
  const double points[8] = {0.8, 0.2, 1000.0, 1e5, 0.6, 0.4, 1000.0, 1e5};
  std::vector<double> values(7, -99.0);
  i64 hints[2] = {0, 0};
  get_n_values_ext(rez(), rova3(), branches, 1, 2, points, values.data(), err, hints);
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_DOUBLE_EQ(values[0], 0.2 * 0.2 + 0.6);
  EXPECT_DOUBLE_EQ(values[1], 0.4 * 0.4 + 1.2);
  EXPECT_EQ(values[6], -99.0);
  // A failing second point.
  const i64 unknown[2] = {second, 9};
  get_n_values_ext(rez(), rova3(), unknown, 1, 2, points, values.data(), err, hints);
  EXPECT_EQ(err, 2);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
  // No branch at all: no message.
  clear_branch(rez(), rova3(), second, err);
  clear_branch(rez(), rova3(), number_, err);
  get_n_values_ext(rez(), rova3(), branches, 1, 2, points, values.data(), err, hints);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), "");
}

TEST_F(ValueLookup, BadPointsAreRefused) {
  std::vector<double> v;
  i64 hint = 0;
  EXPECT_EQ(look_up(-0.1, -1, v, hint), 1);
  EXPECT_EQ(fresh(), " ERROR. MOLE FRACTION LESS THAN OR EQUAL TO ZERO\n");
  i64 err = 0;
  const double point[4] = {0.5, 0.5, 1000.0, 1e5};
  get_value(rez(), rova3(), 7, 0, point, v.data(), err, hint);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
}

TEST_F(ValueLookup, ListsStopAtTheFirstFailingPoint) {
  analytic_failure() = [](const double* p) { return p[1] > 0.5; };
  const double points[12] = {0.7, 0.3, 1000, 1e5, 0.2, 0.8, 1000, 1e5, 0.6, 0.4, 1000, 1e5};
  std::vector<double> values(15, -99.0);
  i64 err = 0;
  i64 hint = 0;
  get_n_values(rez(), rova3(), number_, 1, 3, 4, 5, points, values.data(), err, hint);
  EXPECT_EQ(err, 2);
  EXPECT_DOUBLE_EQ(values[0], 0.3 * 0.3 + 0.9);
  EXPECT_EQ(values[10], -99.0);
  EXPECT_EQ(fresh(), " ERROR COMPUTING EQUILIBRIUM\n");
}

}  // namespace
}  // namespace vn::testing
