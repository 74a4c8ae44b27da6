// Grid points added into long intervals and removed where the profiles
// are straight and the grid dense, on the two-region cell: region 1 of
// the cell gets the grids and profiles of each case (linear profiles, so
// a new point's value is known).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/grid_point_insertion.hpp"
#include "diffusion/classic/grid_point_removal.hpp"
#include "diffusion/classic/region_grid_fixture.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

constexpr double kUm = 1e-6;
// About a micrometre, so that sums and halves of the grids stay exact.
const double kUnit = std::ldexp(1.0, -20);

double line(double x) { return 0.1 + x / 1e-3; }

std::vector<double> scaled(std::vector<double> x, double f) {
  for (double& v : x) v *= f;
  return x;
}

class GridPoints : public RegionGridRecords {
 protected:
  void SetUp() override {
    RegionGridRecords::SetUp();
    if (HasFatalFailure()) return;
    RegionView(iw(), def(0)).set_text(regrec::kName, fixed_width("R1", 24));
    MainView m(iw(), main());
    m[mainrec::kMaxRelativeError] = 0.05;
    m[mainrec::kMaxAbsoluteError] = 1e-5;
    m[mainrec::kGridpointRemoval] = 10;
    m[mainrec::kInterfaceFraction] = 0.05;
    m[mainrec::kQuiet] = 0;
  }
  std::string insert() {
    std::vector<double> w(200), x3(200);
    return captured([&] { dradgp(lts_, w.data(), x3.data(), iw()); });
  }
  std::string remove(i64 mode) {
    std::vector<double> w(400), y(400);
    return captured([&] { dremgp(lts_, mode, w.data(), y.data(), iw(), rez()); });
  }
};

TEST_F(GridPoints, LongIntervalsAreHalved) {
  struct Case {
    std::vector<double> grid, expected;
  };
  std::vector<double> even;
  for (i64 i = 0; i <= 21; ++i) even.push_back(static_cast<double>(i));
  per_point_array(1);  // the other region is left alone
  // An interval longer than both width/21 and the smallest one is halved,
  // and its halves again; the halves of a first interval are not looked
  // at again, nor the lower half of a last one.
  for (const Case& c : {Case{even, even}, Case{{0, 1, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
                        Case{{0, 4, 5, 6, 7}, {0, 2, 4, 5, 6, 7}},
                        Case{{0, 1, 2, 3, 10}, {0, 1, 2, 3, 6.5, 8.25, 9.125, 10}}}) {
    set_grid(0, scaled(c.grid, kUnit));
    profile(0, line);
    const std::string text = insert();
    ASSERT_EQ(fel1.code, 0) << message();
    const std::vector<double> x = coordinates(0);
    ASSERT_EQ(x.size(), c.expected.size());
    const std::vector<double> y = values(0, 0), z = values(0, 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i], c.expected[i] * kUnit, 1e-18) << i;
      EXPECT_NEAR(y[i], line(x[i]), 1e-14) << i;
      EXPECT_NEAR(y[i] + z[i], 1.0, 1e-14) << i;
    }
    const std::size_t added = c.expected.size() - c.grid.size();
    EXPECT_EQ(text, added == 0 ? std::string()
                               : concat({" ", std::to_string(added),
                                         "  GRIDPOINT(S) ADDED   TO   CELL #1   REGION: R1\n"}));
  }
}

TEST_F(GridPoints, QuietRunsAndPerPointArrays) {
  set_grid(0, scaled({0, 1, 5, 6, 7}, kUnit));
  profile(0, line);
  MainView(iw(), main())[mainrec::kQuiet] = 1;
  EXPECT_EQ(insert(), "");
  EXPECT_EQ(points(0), 8);
  // A region with a per-point array gets no point.
  set_grid(0, scaled({0, 1, 5, 6, 7}, kUnit));
  profile(0, line);
  per_point_array(0);
  insert();
  EXPECT_EQ(points(0), 5);
}

// A straight profile on a dense grid loses points while the gaps stay
// within width/10, but keeps the first, the last and the one next to the last;
// a kink stays; the line comes with one empty line after all cells.
TEST_F(GridPoints, StraightProfilesAreThinned) {
  std::vector<double> x;
  for (i64 i = 0; i <= 40; ++i) x.push_back(1.25 * kUm * static_cast<double>(i));
  const double kink = x[24];
  for (const bool kinked : {false, true}) {
    set_grid(0, x);
    profile(0, [&](double s) { return kinked ? 0.1 + std::fabs(s - kink) / 1e-3 : line(s); });
    const std::string text = remove(0);
    ASSERT_EQ(fel1.code, 0) << message();
    const std::vector<double> c = coordinates(0);
    ASSERT_LT(c.size(), x.size());
    EXPECT_EQ(c.front(), x.front());
    EXPECT_EQ(c.back(), x.back());
    EXPECT_EQ(c[c.size() - 2], x[x.size() - 2]);
    // Points in the lower and upper 5 % would leave gaps above 5 % of the
    // target spacing: they stay.
    for (const double kept : {x[1], x[2], x[38]}) EXPECT_EQ(std::count(c.begin(), c.end(), kept), 1) << kept;
    for (std::size_t i = 0; i + 1 < c.size(); ++i) EXPECT_LE(c[i + 1] - c[i], 5e-6 * (1 + 1e-12)) << i;
    EXPECT_EQ(std::count(c.begin(), c.end(), kink), kinked ? 1 : std::count(c.begin(), c.end(), kink));
    const std::vector<double> y = values(0, 0);
    ASSERT_EQ(y.size(), c.size());
    if (!kinked) {
      for (std::size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(y[i], line(c[i]), 1e-14);
    }
    EXPECT_EQ(text, concat({" ", std::to_string(x.size() - c.size()),
                            "  GRIDPOINT(S) REMOVED FROM CELL #1   REGION: R1\n\n"}));
  }
}

TEST_F(GridPoints, RemovalThatChangesNothing) {
  std::vector<double> x;
  for (i64 i = 0; i <= 40; ++i) x.push_back(1.25 * kUm * static_cast<double>(i));
  struct Case {
    const char* what;
    i64 removal_number;
    i64 records;
    i64 mode;
  };
  for (const Case& c : {Case{"removal number -1", -1, 3, 1}, Case{"one region, mode 0", 10, 2, 0}}) {
    set_grid(0, x);
    profile(0, line);
    MainView(iw(), main())[mainrec::kGridpointRemoval] = c.removal_number;
    CellView(iw(), cell_)[cellrec::kLastBoundary] = c.records;
    EXPECT_EQ(remove(c.mode), "") << c.what;
    EXPECT_EQ(coordinates(0), x) << c.what;
  }
}

// Two points closer than MAX ABSOLUTE ERROR times the width: the lower one
// goes in the second pass, on a profile that no point of the first pass
// may leave.
TEST_F(GridPoints, PointsOnTinyIntervalsGo) {
  MainView(iw(), main())[mainrec::kGridpointRemoval] = 75;
  const std::vector<double> x = {0.0, 10 * kUm, 20 * kUm, 20 * kUm + 1e-10, 40 * kUm, 50 * kUm};
  set_grid(0, x);
  profile(0, [](double s) { return std::lround(s / 10e-6) % 2 == 1 ? 0.5 : 0.1; });
  remove(0);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(coordinates(0), (std::vector<double>{0.0, 10 * kUm, 20 * kUm + 1e-10, 40 * kUm, 50 * kUm}));
  // In the lower 5 % the pair would have to be closer than MAX ABSOLUTE
  // ERROR squared times the width.
  const std::vector<double> low = {0.0, 1 * kUm, 1 * kUm + 1e-10, 20 * kUm, 40 * kUm, 50 * kUm};
  set_grid(0, low);
  profile(0, [](double s) { return std::lround(s / 10e-6) % 2 == 1 ? 0.5 : 0.1; });
  remove(0);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(coordinates(0), low);
}

}  // namespace
}  // namespace vn::testing
