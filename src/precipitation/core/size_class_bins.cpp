/*
 * Works out boundaries, radii and numbers when size classes are merged or split, with the tests
 * and interpolations this needs. It handles plain values and touches no workspace record, so
 * reading the bins and storing the results is left to the callers. Merge and split follow one
 * scheme: number over width gives a density, the density law passed in gives it at the new radii,
 * and a scale factor restores the sum of N R^3. The number of particles itself may change.
 */
#include "precipitation/core/size_class_bins.hpp"

#include <algorithm>
#include <cmath>

#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn::precipitation_bins {

namespace {

// Densities below this count as this, so that a power law through them
// stays finite.
constexpr double kSmallestDensity = 1e-15;

}  // namespace

// A straight line in log-log coordinates: through (1, 1) and (4, 16) the slope is 2, so x = 2
// gives 4. x1 and x2 must differ, because the log of their ratio divides. The raised y1 and y2 go
// back to the caller.
double power_law_density(double x1, double x2, double& y1, double& y2, double x,
                         std::string_view routine) {
  y1 = std::max(y1, kSmallestDensity);
  y2 = std::max(y2, kSmallestDensity);
  if (x1 > 0.0 && x2 > 0.0 && x > 0.0) {
    return std::exp(std::log(y1) + std::log(y2 / y1) / std::log(x2 / x1) * std::log(x / x1));
  }
  write_list(output_unit(), {});
  write_list(output_unit(), {x2, x1, x});
  sdebugmes(concat({routine, " ZERO/NEGATIVE RADIUS ! ", list_directed({x2, x1, x})}));
  st1err(2008, routine, "ZERO/NEGATIVE RADIUS !");
  return 0.0;
}

// With nodes 1, 2 and 3, an x of 0.5 is extrapolated through the first pair and 4 through the
// last. The ordinates are copies, so a raise by two_point ends here.
double three_point_density(double x1, double x2, double x3, double y1, double y2, double y3, double x,
                           TwoPointDensity two_point) {
  if (x1 < x && x < x2) return two_point(x1, x2, y1, y2, x);
  if (x2 < x && x < x3) return two_point(x2, x3, y2, y3, x);
  if (x < x1 && x < x2) return two_point(x1, x2, y1, y2, x);
  if (x > x2 && x > x3) return two_point(x2, x3, y2, y3, x);
  if (x == x1) return y1;
  if (x == x2) return y2;
  if (x == x3) return y3;
  write_list(output_unit(), {"IMPOSSIBLE !"});
  return 0.0;
}

bool merge_values(const Bin& p, const Bin& m, const Bin& x, TwoPointDensity two_point, MergedPair& out) {
  // Outer boundaries 4 and 9 give g = 6, and the new radii are the midpoints 5 and 7.5.
  const double g = std::sqrt(p.upper * x.lower);
  const double rx = (x.lower + g) / 2.0;
  const double rp = (p.upper + g) / 2.0;
  // Neighbouring classes touch, so M's lower boundary serves as X's upper one, and M's upper as
  // P's lower.
  const double fx = x.number / (m.lower - x.lower);
  const double fm = m.number / (m.upper - m.lower);
  const double fp = p.number / (p.upper - m.upper);
  const double dx = three_point_density(x.radius, m.radius, p.radius, fx, fm, fp, rx, two_point);
  if (error_pending()) return false;
  const double dp = three_point_density(x.radius, m.radius, p.radius, fx, fm, fp, rp, two_point);
  if (error_pending()) return false;
  const double nx = dx * (g - x.lower);
  const double np = dp * (p.upper - g);
  const double trial = rx * rx * rx * nx + rp * rp * rp * np;
  // No density to share the particles out by: the classes stay as they are.
  if (!(trial > 0.0) || !std::isfinite(trial)) return false;
  const double moment = x.number * x.radius * x.radius * x.radius +
                        m.number * m.radius * m.radius * m.radius +
                        p.number * p.radius * p.radius * p.radius;
  const double s = moment / trial;
  out.smaller = {x.lower, rx, g, s * nx};
  out.larger = {g, rp, p.upper, s * np};
  out.middle = g;
  return true;
}

bool split_values(i64 i, i64 n, const Bin& c, const Bin& smaller, const Bin& larger,
                  TwoPointDensity two_point, SplitHalves& out) {
  const double g = std::sqrt(c.lower * c.upper);
  const double r_lo = (c.lower + g) / 2.0;
  const double r_hi = (c.upper + g) / 2.0;
  const double fc = c.number / (c.upper - c.lower);
  const auto density = [](const Bin& b) { return b.number / (b.upper - b.lower); };
  double d_lo = 0.0;
  double d_hi = 0.0;
  // The list runs from the largest class down: position 1 has no larger neighbour and a later
  // position n no smaller one, so that bin is not read.
  if (i == 1) {
    double fx = density(smaller);
    double f = fc;
    d_lo = two_point(smaller.radius, c.radius, fx, f, r_lo);
    if (error_pending()) return false;
    d_hi = two_point(smaller.radius, c.radius, fx, f, r_hi);
  } else if (i == n) {
    double f = fc;
    double fp = density(larger);
    d_lo = two_point(c.radius, larger.radius, f, fp, r_lo);
    if (error_pending()) return false;
    d_hi = two_point(c.radius, larger.radius, f, fp, r_hi);
  } else {
    const double fx = density(smaller);
    const double fp = density(larger);
    d_lo = three_point_density(smaller.radius, c.radius, larger.radius, fx, fc, fp, r_lo, two_point);
    if (error_pending()) return false;
    d_hi = three_point_density(smaller.radius, c.radius, larger.radius, fx, fc, fp, r_hi, two_point);
  }
  if (error_pending()) return false;
  const double n_lo = d_lo * (g - c.lower);
  const double n_hi = d_hi * (c.upper - g);
  const double trial = r_lo * r_lo * r_lo * n_lo + r_hi * r_hi * r_hi * n_hi;
  // An empty class gives s = 0 and two empty halves, and the split still succeeds.
  const double s = trial > 0.0 ? c.number * c.radius * c.radius * c.radius / trial : 0.0;
  out.upper_half = {g, r_hi, c.upper, s * n_hi};
  out.lower_half = {c.lower, r_lo, g, s * n_lo};
  return true;
}

Shares volume_shares(double first, double second) {
  const double total = first + second;
  if (!(total > 0.0)) return {};
  return {first / total, second / total};
}

bool about_to_crush(double r, double u, double vr, double vu, bool has_next, double u_next,
                    double vu_next) {
  if ((u - r) / r < 1e-4) return true;
  // Rate difference over distance is the inverse of the time until R meets U at these rates, so
  // more than 100000 means under 1e-5: a gap of 1e-9 closing at 2e-4 gives 200000.
  if (u > r && vr > vu && (vr - vu) / (u - r) > 100000.0) return true;
  return has_next && r > u_next && vu_next > vr && (vu_next - vr) / (r - u_next) > 100000.0;
}

double straight_line(double x1, double x2, double y1, double y2, double x) {
  // x may lie outside the two points, which must differ in x: through (2, 10) and (4, 14), x = 1
  // gives 8.
  return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

}  // namespace vn::precipitation_bins
