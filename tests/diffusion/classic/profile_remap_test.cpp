// The mass-conserving remap of one profile onto a grid whose ends moved:
// where the grid is split, which parts are left alone, and that the
// amount over the remapped interior equals the old profile's amount over
// the same span (worked out here from the old profile's straight pieces).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/classic/profile_remap.hpp"

namespace vn::testing {
namespace {

struct Remap {
  std::vector<double> xn, pn, w1, w2;
  i64 split = -1;
};

Remap run(bool upper_part, const std::vector<double>& x, const std::vector<double>& p, double& dl,
          double& du, double dt = 1.0) {
  const i64 n = static_cast<i64>(x.size());
  Remap r;
  r.xn.assign(x.size(), 0.0);
  r.pn.assign(x.size(), 0.0);
  r.w1.assign(x.size(), 0.0);
  r.w2.assign(x.size(), 0.0);
  if (upper_part) {
    dnewgl(n, dl, du, dt, 0, r.split, x.data(), p.data(), r.xn.data(), r.pn.data(), r.w1.data(), r.w2.data());
  } else {
    dnewgr(n, dl, du, dt, 0, r.split, x.data(), p.data(), r.xn.data(), r.pn.data(), r.w1.data(), r.w2.data());
  }
  return r;
}

std::vector<double> uniform(i64 n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (i64 i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<double>(i) / static_cast<double>(n - 1);
  return x;
}

// The old profile on the straight line through old points a and b (1-based).
double on_line(const std::vector<double>& x, const std::vector<double>& p, std::size_t a,
               std::size_t b, double s) {
  return p[a - 1] + (p[b - 1] - p[a - 1]) * (s - x[a - 1]) / (x[b - 1] - x[a - 1]);
}

// Trapezoid sum of p over the old points k1..k2 (1-based).
double trapezoid(const std::vector<double>& x, const std::vector<double>& p, std::size_t k1,
                 std::size_t k2) {
  double sum = 0.0;
  for (std::size_t k = k1; k < k2; ++k) sum += 0.5 * (p[k - 1] + p[k]) * (x[k] - x[k - 1]);
  return sum;
}

TEST(ProfileRemap, SplitPoint) {
  const std::vector<double> x = uniform(11);
  const std::vector<double> p(11, 0.5);
  struct Case {
    bool upper_part;
    double dl, du;
    i64 split;
  };
  for (const Case& c : {Case{false, 0.02, 0.0, 11}, Case{true, 0.0, -0.02, 1},
                        Case{false, 0.02, -0.02, 6}, Case{true, 0.02, -0.02, 6}}) {
    double dl = c.dl, du = c.du;
    EXPECT_EQ(run(c.upper_part, x, p, dl, du).split, c.split) << c.dl << " " << c.du;
  }
}

// Equal velocities: dnewgr stops the upper end, dnewgl the lower one, and
// the caller sees it.
TEST(ProfileRemap, EqualVelocitiesStopTheOtherEnd) {
  const std::vector<double> x = uniform(6), p(6, 0.5);
  double dl = 0.01, du = 0.01;
  run(false, x, p, dl, du);
  EXPECT_EQ(du, 0.0);
  EXPECT_EQ(dl, 0.01);
  dl = 0.01, du = 0.01;
  run(true, x, p, dl, du);
  EXPECT_EQ(dl, 0.0);
  EXPECT_EQ(du, 0.01);
}

// A part of fewer than four points keeps its values; the grid still moves.
TEST(ProfileRemap, ShortPartKeepsItsValues) {
  const std::vector<double> x = {0.0, 0.5, 1.0}, p = {0.1, 0.7, 0.2};
  double dl = 0.1, du = 0.0;
  const Remap r = run(false, x, p, dl, du);
  EXPECT_EQ(r.pn, p);
  EXPECT_DOUBLE_EQ(r.xn[0], 0.1);
  EXPECT_DOUBLE_EQ(r.xn[1], 0.55);
  EXPECT_DOUBLE_EQ(r.xn[2], 1.0);
}

// A bent profile remapped onto a grid shrinking at one end (11 points on
// [0, 1], the end moving by 0.03): the trapezoid amount of the new profile
// over the new interior points equals the old profile's amount over that
// span, the old points inside it joined to the two new ends by the straight
// pieces the remap reads. Below, the search for the first new point starts
// in the second old interval, so dnewgl extends that interval's line down
// to it. The ends keep their old values.
TEST(ProfileRemap, InteriorAmountIsKept) {
  const std::vector<double> x = uniform(11);
  std::vector<double> p;
  for (const double v : x) p.push_back(0.2 + 0.1 * v * v + 0.05 * std::sin(7.0 * v));
  {
    double dl = 0.03, du = 0.0;
    const Remap r = run(false, x, p, dl, du);
    // New point 2 lies in old interval 2-3, new point 10 in 10-11.
    const double first = on_line(x, p, 2, 3, r.xn[1]), last = on_line(x, p, 10, 11, r.xn[9]);
    const double mref = trapezoid(x, p, 3, 10) + 0.5 * (first + p[2]) * (x[2] - r.xn[1]) +
                        0.5 * (p[9] + last) * (r.xn[9] - x[9]);
    double amount = 0.0;
    for (std::size_t k = 1; k < 9; ++k) amount += 0.5 * (r.pn[k] + r.pn[k + 1]) * (r.xn[k + 1] - r.xn[k]);
    EXPECT_NEAR(amount, mref, 1e-15);
    EXPECT_GT(std::fabs(amount - trapezoid(r.xn, r.w1, 2, 10)), 1e-6) << "a correction was needed";
    EXPECT_EQ(r.pn.front(), p.front());
    EXPECT_EQ(r.pn.back(), p.back());
  }
  {
    double dl = 0.0, du = -0.03;
    const Remap r = run(true, x, p, dl, du);
    // New point 2 lies below old point 2, new point 10 in old interval 9-10.
    const double first = on_line(x, p, 2, 3, r.xn[1]), last = on_line(x, p, 9, 10, r.xn[9]);
    const double mref = trapezoid(x, p, 2, 9) + 0.5 * (p[1] + first) * (x[1] - r.xn[1]) +
                        0.5 * (last + p[8]) * (r.xn[9] - x[8]);
    double amount = 0.0;
    for (std::size_t k = 1; k < 9; ++k) amount += 0.5 * (r.pn[k] + r.pn[k + 1]) * (r.xn[k + 1] - r.xn[k]);
    EXPECT_NEAR(amount, mref, 1e-15);
    EXPECT_GT(std::fabs(amount - trapezoid(r.xn, r.w1, 2, 10)), 1e-6) << "a correction was needed";
    EXPECT_EQ(r.pn.front(), p.front());
    EXPECT_EQ(r.pn.back(), p.back());
  }
}

}  // namespace
}  // namespace vn::testing
