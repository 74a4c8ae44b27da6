/*
 * Integrates profiles over one-dimensional grids, with helpers for interpolation, lines, parabolas
 * and grid shifts. The integrals and the shift work in the variable z^e with e = g + 1, where a
 * layer's length, area or volume is a plain difference, so one formula serves all three
 * geometries. dinteg locates its limits with dsridx, gets the values there from dinter and leaves
 * the whole intervals between them to spznt.
 */
#include "diffusion/data/grid_integrals.hpp"

#include <algorithm>
#include <cmath>

#include "support/error_state.hpp"

namespace vn {

namespace {

// x^n for an integer n, by repeated multiplication.
double ipow(double x, i64 n) {
  if (n < 0) return 1.0 / ipow(x, -n);
  double r = 1.0;
  for (i64 k = 0; k < n; ++k) r *= x;
  return r;
}

// NPT cut to what the span holds, so that no routine reads past it.
i64 points(std::span<const double> v, i64 npt) {
  return std::min<i64>(npt, static_cast<i64>(v.size()));
}

}  // namespace

double geometry_factor(i64 g) {
  switch (g) {
    case 0:
      return 1.0;
    case 1:
      return 6.283185308;
    case 2:
      return 12.566370616;
    default:
      return 0.0;
  }
}

double dinter(double x, double y1, double y2, double x1, double x2) {
  if (x2 == x1) return y1;
  return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

void dsridx(i64& i1, i64& i2, double x, std::span<const double> z, i64 npt) {
  npt = points(z, npt);
  if (npt < 1) {
    i1 = i2 = 0;
    return;
  }
  auto Z = [&](i64 k) { return z[static_cast<std::size_t>(k - 1)]; };
  if (Z(1) >= x) {
    i1 = i2 = 1;
    return;
  }
  if (x >= Z(npt)) {
    i1 = i2 = npt;
    return;
  }
  // Here x lies strictly inside the grid. On the points 0, 1, 2 an x of 0.5 gives i1 = 1 and i2 =
  // 2, while x = 1 gives 2 for both.
  i1 = 1;
  while (i1 < npt && Z(i1 + 1) <= x) ++i1;
  i2 = npt;
  while (i2 > 1 && Z(i2 - 1) >= x) --i2;
}

double spznt(std::span<const double> y, std::span<const double> z, i64 npt, i64 g) {
  npt = std::min(points(y, npt), points(z, npt));
  const double f = geometry_factor(g);
  // An unknown g ends here, which also keeps e = 0 (from g = -1) out of the division below.
  if (npt < 2 || f == 0.0) return 0.0;
  const i64 e = g + 1;
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(npt); ++k)
    sum += (ipow(z[k + 1], e) - ipow(z[k], e)) * (y[k] + y[k + 1]);
  // The 2e joins the half of the mean value with the 1/e of integrating z^g. Planar, with y = 1, 3
  // at z = 0, 2: 2 * 4 / 2 = 4.
  return f * sum / static_cast<double>(2 * e);
}

void dinteg(double x1, double x2, std::span<const double> y, std::span<const double> z, i64 npt,
            double& sum, double& total, i64 g) {
  sum = 0.0;
  total = 0.0;
  const double f = geometry_factor(g);
  const i64 e = g + 1;
  npt = std::min(points(y, npt), points(z, npt));
  auto Y = [&](i64 k) { return y[static_cast<std::size_t>(k - 1)]; };
  auto Z = [&](i64 k) { return z[static_cast<std::size_t>(k - 1)]; };

  i64 i1 = 0, i2 = 0, j1 = 0, j2 = 0;
  dsridx(i1, i2, x1, z, npt);
  if (error_pending()) {
    reserr();
    return;
  }
  dsridx(j1, j2, x2, z, npt);
  if (error_pending()) {
    reserr();
    return;
  }
  // With the factor 0 every integral is 0 (and e may be 0).
  if (f == 0.0) return;
  total = f * (ipow(x2, e) - ipow(x1, e)) / static_cast<double>(e);
  // Total needs no grid and is already set, so an empty grid gives sum 0 beside the true total.
  if (npt < 1) return;

  const double y1 = dinter(x1, Y(i1), Y(i2), Z(i1), Z(i2));
  const double y2 = dinter(x2, Y(j1), Y(j2), Z(j1), Z(j2));
  // Both limits lie in one interval or beyond the same end, so a single trapezoid covers them; the
  // end pieces below would overlap.
  if (i1 == j1 && i2 == j2) {
    sum = f * (y1 + y2) / 2.0 * (ipow(x2, e) - ipow(x1, e)) / static_cast<double>(e);
    return;
  }
  double s = (Y(i2) + y1) / 2.0 * (ipow(Z(i2), e) - ipow(x1, e));
  s = ((Y(j1) + y2) / 2.0 * (ipow(x2, e) - ipow(Z(j1), e)) + s) * f / static_cast<double>(e);
  // Adds the whole intervals between the end pieces. On the points 0, 1, 2, 3 with limits 0.5 and
  // 2.5, i2 = 2 and j1 = 3, so spznt gets the two points 1 and 2. With j1 = i2 it gets one point
  // and adds 0.
  if (j1 >= i2) {
    const auto from = static_cast<std::size_t>(i2 - 1);
    s += spznt(y.subspan(from), z.subspan(from), j1 - i2 + 1, g);
  }
  sum = s;
}

void getqdr(double x1, double y1, double x2, double y2, double x3, double y3, double& a,
            double& b, double& c, double& slope2) {
  if (!(x1 < x2 && x1 < x3 && x2 < x3)) {
    st2err(1000, "GETQDR", "X1>=X2 or X1>=X3 or X2>=X3");
    return;
  }
  // The ordering test above keeps these divisors from being zero. For y = x^2 at 0, 1, 2 the
  // chords are s = 2 and 1, which gives a = 1, b = 0, c = 0 and slope2 = 2.
  const double s = (y1 - y3) / (x1 - x3);
  a = (s - (y1 - y2) / (x1 - x2)) / (x3 - x2);
  b = s - (x3 + x1) * a;
  c = y1 - a * x1 * x1 - b * x1;
  slope2 = 2.0 * a * x2 + b;
}

void durkm(double x1, double y1, double x2, double y2, double& slope, double& intercept) {
  slope = (y2 - y1) / (x2 - x1);
  intercept = y1 - slope * x1;
}

void durip(double x1, double y1, double x2, double y2, double& nslope, double& intercept) {
  nslope = (y2 - y1) / (x1 - x2);
  intercept = y2 + x2 * nslope;
}

void dgrvfp(i64 npt, i64 g, double dz, double a, std::span<double> z) {
  npt = std::min<i64>(npt, static_cast<i64>(z.size()));
  if (npt <= 0) return;
  const i64 e = g + 1;
  const double moved = a + dz;
  for (std::size_t k = 0; k < static_cast<std::size_t>(npt); ++k) {
    if (moved <= 0.0) {
      z[k] = 0.0;
      continue;
    }
    // Keeps z^e minus the boundary's own power constant. With g = 1, a = 1 and dz = 1 a point at 2
    // moves to the root of 4 - 1 + 4 = 7, about 2.646.
    const double v = ipow(z[k], e) - ipow(a, e) + ipow(moved, e);
    z[k] = e == 1 ? v : std::pow(v, 1.0 / static_cast<double>(e));
  }
}

}  // namespace vn
