// The automatic grids of the grid check: the kind of grid each place of a
// region gets, the point counts, the geometric factors and the profiles
// carried over; and the factor search and the split on their own.
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/console/grid_check.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

TEST(GridPieces, DiffersByRelativeAndAbsoluteSteps) {
  struct Case {
    double a, b;
    bool differ;
  };
  for (const Case& c : {Case{1.0, 1.0005, false}, Case{1.0, 1.002, true}, Case{0.0, 5e-7, false},
                        Case{0.0, 2e-6, true}, Case{-1.0, -1.002, true}})
    EXPECT_EQ(differs(c.a, c.b), c.differ) << c.a << " " << c.b;
}

TEST(GridPieces, TheFactorSumsTheSeriesToTheLength) {
  for (const auto& [n, l, dx] : {std::tuple{20, 1.0, 0.01}, {50, 2e-4, 1e-7}, {10, 1.0, 0.05}}) {
    double r = 0.0;
    volken_find_r(r, n, l, dx);
    ASSERT_GT(r, 1.0);
    const double sum = dx * (std::pow(r, n - 1) - 1.0) / (r - 1.0);
    EXPECT_NEAR(sum / l, 1.0, 2e-3) << n;
  }
  // A length below (n-1) first intervals: the search stops at once, just
  // above 1.
  double r = 0.0;
  volken_find_r(r, 20, 0.1, 0.01);
  EXPECT_GT(r, 1.0);
  EXPECT_LT(r, 1.01);
}

TEST(GridPieces, SplitsEndAtTheEndsAndIncrease) {
  struct Case {
    double r, dxmax;
    i64 n;
  };
  for (const Case& c : {Case{1.3, 0.05, 20}, Case{1.0 / 1.3, 0.05, 20}, Case{1.5, 0.3, 6},
                        Case{1.0 / 1.5, 0.3, 6}, Case{1.2, 10.0, 8}}) {
    const GeometricSplit g = volken_geo_grid(c.r, 0.0, 1.0, c.dxmax, c.n);
    ASSERT_GE(g.points.size(), 2u);
    EXPECT_DOUBLE_EQ(g.points.front(), 0.0) << c.r;
    EXPECT_DOUBLE_EQ(g.points.back(), 1.0) << c.r;
    for (std::size_t k = 1; k < g.points.size(); ++k)
      EXPECT_GT(g.points[k], g.points[k - 1]) << c.r << " at " << k;
  }
  // Only the last interval too long (q = 0): the grid ends at 1 exactly.
  const GeometricSplit g = volken_geo_grid(3.0, 0.0, 1.0, 0.5, 3);
  EXPECT_EQ(g.points, (std::vector<double>{0.0, 0.25, 1.0}));
  EXPECT_EQ(g.split, 2);
}

class GridCheck : public MonitorSession {
 protected:
  i64 definition(i64 k) const {
    const Ws w = iw();
    i64 link = w[w[current() + tsrec::kFirstCell] + cellrec::kFirstLink];
    for (i64 j = 1; j < k; ++j) link = w[link + linkrec::kNext];
    return w[link + linkrec::kRegion];
  }
  static std::vector<double> grid(i64 d) {
    const Ws w = iw();
    std::vector<double> x;
    for (i64 p = 1; p <= w[d + regrec::kPoints]; ++p) x.push_back(loadr(w[d + regrec::kGrid] + p, w));
    return x;
  }
  void add_region(const std::string& name, const std::string& beside, const std::string& right) {
    commands({"ENTER_REGION " + name + " " + beside + " " + right,
              "ENTER_GRID_COORDINATES " + name + " 1E-4 LINEAR 101",
              "ENTER_PHASE_IN_REGION ACTIVE " + name + " MATRIX ALPHA",
              "ENTER_COMPOSITIONS " + name + " ALPHA A MOLE_FRACTION B LINEAR 0.2 0.2"});
  }
  std::string check() {
    UnitCapture out(output_unit());
    volken_check_grid(75, 1.25, current(), small_scratch(), iw(), p3(), rez(), ws2());
    EXPECT_EQ(fel1.code, 0) << message();
    return out.text();
  }
  static void mark(i64 d) { iw()[d + regrec::kAutomaticGrid] = 1; }
  // y(B) of the region's phase set point by point.
  static void set_profile(i64 d, const std::vector<double>& yb) {
    const Ws w = iw();
    const i64 n = w[d + regrec::kPoints];
    const i64 sf = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    for (i64 p = 1; p <= n; ++p) {
      storr(site_fraction_word(sf, n, 1, p), w, 1.0 - yb[static_cast<std::size_t>(p - 1)]);
      storr(site_fraction_word(sf, n, 2, p), w, yb[static_cast<std::size_t>(p - 1)]);
    }
  }
};

TEST_F(GridCheck, ALoneRegionGetsALinearGridAndKeepsALinearProfile) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.5");
  const i64 d = definition(1);
  std::vector<double> yb;
  for (int p = 0; p < 101; ++p) yb.push_back(0.1 + 0.4 * p / 100.0);
  set_profile(d, yb);
  mark(d);
  EXPECT_EQ(check(), " Region: R\n linear grid   75\n");
  const std::vector<double> x = grid(d);
  ASSERT_EQ(x.size(), 75u);
  for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(x[j], 1e-4 * j / 74.0, 1e-18);
  EXPECT_EQ(iw()[d + regrec::kAutomaticGrid], 0);
  const std::vector<double> y = y_b(current());
  for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(y[j], 0.1 + 0.4 * x[j] / 1e-4, 1e-12);
  // The sites point at the new values.
  const i64 lap = iw()[d + regrec::kFirstPhase];
  const i64 sf = iw()[lap + phrec::kSiteFractions];
  for (i64 s = iw()[lap + phrec::kSites]; s > 0; s = iw()[s + siterec::kNext])
    EXPECT_EQ(iw()[s + siterec::kValueIndex], sf + 2 + (iw()[s + siterec::kRunning] - 1) * 75);
  // Unmarked, the region is left alone.
  EXPECT_EQ(check(), "");
  EXPECT_EQ(grid(d).size(), 75u);
}

TEST_F(GridCheck, TheUpperOfTwoRegionsIsDenseAtItsInterface) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  add_region("S", "R", "YES");
  const i64 upper = definition(2);
  ASSERT_EQ(trim_blanks(RegionView(iw(), upper).text(regrec::kName)), "S");
  mark(upper);
  const std::string text = check();
  EXPECT_NE(text.find(" Region: S\n single geometric dense at "), std::string::npos) << text;
  EXPECT_NE(text.find("   60\n"), std::string::npos) << text;  // trunc(0.8 * 75)
  const std::vector<double> x = grid(upper);
  ASSERT_GE(x.size(), 10u);
  EXPECT_DOUBLE_EQ(x.front(), 0.0);
  EXPECT_DOUBLE_EQ(x.back(), 1e-4);
  EXPECT_LT(x[1] - x[0], x[x.size() - 1] - x[x.size() - 2]);
  // With the homogenization model the whole count.
  commands({"ENTER_GRID_COORDINATES S 1E-4 LINEAR 101",
            "ENTER_COMPOSITIONS S ALPHA A MOLE_FRACTION B LINEAR 0.2 0.2"});
  iw()[dws::kModelSelection] = 1;
  mark(definition(2));
  EXPECT_NE(check().find("   75\n"), std::string::npos);
  iw()[dws::kModelSelection] = 0;
}

TEST_F(GridCheck, WithTwoPhasesTheFactorIsAtLeast108) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  add_region("S", "R", "YES");
  // A first interval so long that one phase's factor stays below 1.08.
  set_real(mainrec::kTimestep, 1e4);
  mark(definition(2));
  std::string text = check();
  const std::size_t at = text.find("dense at ");
  ASSERT_NE(at, std::string::npos) << text;
  const double alone = std::stod(text.substr(text.find('\n', at) + 1, 12));
  EXPECT_LT(alone, 1.08) << text;
  commands({"ENTER_GRID_COORDINATES S 1E-4 LINEAR 101",
            "ENTER_COMPOSITIONS S ALPHA A MOLE_FRACTION B LINEAR 0.2 0.2"});
  const i64 d = definition(2);
  const i64 second = take(phrec::kWords);
  iw()[second + phrec::kPhase] = iw()[iw()[d + regrec::kFirstPhase] + phrec::kPhase];
  iw()[second + phrec::kSet] = 1;
  // Its own copy of the first phase's site fractions.
  const i64 sf = iw()[iw()[d + regrec::kFirstPhase] + phrec::kSiteFractions];
  const i64 words = iw()[sf];
  const i64 copy = take(words);
  for (i64 k = 1; k < words; ++k) iw()[copy + k] = iw()[sf + k];
  iw()[second + phrec::kSiteFractions] = copy;
  iw()[iw()[d + regrec::kFirstPhase] + phrec::kNext] = second;
  mark(d);
  text = check();
  EXPECT_NE(text.find("\n  1.0800    "), std::string::npos) << text;
}

TEST_F(GridCheck, AMiddleRegionIsDoubleGeometric) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  add_region("S", "R", "YES");
  add_region("U", "S", "YES");
  const i64 middle = definition(2);
  ASSERT_EQ(trim_blanks(RegionView(iw(), middle).text(regrec::kName)), "S");
  mark(middle);
  const std::string text = check();
  EXPECT_NE(text.find(" double geometric\n dense at outer boundaries, coarse at "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("lower part "), std::string::npos) << text;
  EXPECT_NE(text.find("   22\nupper part "), std::string::npos) << text;
  const std::vector<double> x = grid(middle);
  EXPECT_DOUBLE_EQ(x.back(), 1e-4);
  for (std::size_t k = 1; k < x.size(); ++k) EXPECT_GT(x[k], x[k - 1]) << k;
  // Dense at both ends.
  const std::size_t n = x.size();
  EXPECT_LT(x[1] - x[0], x[n / 2] - x[n / 2 - 1]);
  EXPECT_LT(x[n - 1] - x[n - 2], x[n / 2] - x[n / 2 - 1]);
}

TEST_F(GridCheck, OneStepMakesTheGridDenseThereTwoMakeItLinear) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 d = definition(1);
  std::vector<double> yb(101, 0.2);
  for (int p = 50; p < 101; ++p) yb[static_cast<std::size_t>(p)] = 0.6;
  set_profile(d, yb);
  mark(d);
  std::string text = check();
  EXPECT_NE(text.find(" double geometric\n coarse at outer boundaries dense at "), std::string::npos)
      << text;
  EXPECT_NE(text.find("   22\nupper part "), std::string::npos) << text;
  std::vector<double> x = grid(d);
  for (std::size_t k = 1; k < x.size(); ++k) ASSERT_GT(x[k], x[k - 1]) << k;
  // The smallest interval lies at the step, midway between points 50 and 51.
  const double step = 49.5e-6;
  std::size_t smallest = 1;
  for (std::size_t k = 1; k < x.size(); ++k)
    if (x[k] - x[k - 1] < x[smallest] - x[smallest - 1]) smallest = k;
  EXPECT_NEAR(x[smallest], step, 5e-6) << text;

  commands({"ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
            "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0.2 0.2"});
  const i64 e = definition(1);
  std::vector<double> two(101, 0.2);
  for (int p = 30; p < 101; ++p) two[static_cast<std::size_t>(p)] = p < 70 ? 0.4 : 0.6;
  set_profile(e, two);
  mark(e);
  EXPECT_EQ(check(), " Region: R\n linear grid   75\n");
}

}  // namespace
}  // namespace vn::testing
