/*
 * Moves the points of a one-dimensional grid with its two ends and carries a profile over to the
 * new points. remap does the work for both entry points, with a flag that selects the part below
 * or above the split index. It first writes the new coordinates, then interpolates into w1 with
 * bend weights in w2, and last spreads the missing amount over the interior points by a single
 * factor lambda. No state is kept between calls; everything passes through the caller's arrays.
 */
#include "diffusion/classic/profile_remap.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_integrals.hpp"

namespace vn {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;

// Needs p of at least 1: the product starts from v itself, so p = 0 would give v and not 1.
double power(double v, i64 p) {
  double r = v;
  for (i64 k = 1; k < p; ++k) r *= v;
  return r;
}

// The split index: where the displacement field of the two ends changes
// sign, or an end of the grid when one end stays.
i64 split_index(i64 n, double dl, double du, double dt, const double* x1) {
  auto X = [&](i64 k) { return x1[k - 1]; };
  double s = 0.0;
  if (dl < 0.0 && du < 0.0) {
    s = X(n) - dt * du / (dl - du);
  } else if (dl > 0.0 && du > 0.0) {
    s = X(1) + dt * dl / (dl - du);
  } else if (du == 0.0) {
    // The upper end stays, so the lower part covers the whole grid and the upper part is empty.
    // This test comes before the one on dl, so two resting ends also give n.
    return n;
  } else if (dl == 0.0) {
    return 1;
  } else {
    // Zero of the linear displacement: for a grid from 0 to 10 with dl = -1 and du = 3 it lies at
    // 10 * (-1) / (-4) = 2.5.
    s = X(1) + (X(n) - X(1)) * dl / (dl - du);
  }
  // Steps from the middle to the interval that holds s and returns its upper point. With 11 points
  // at 0, 1, ..., 10 and s = 2.5, k goes 5, 4, 3 and the result is 4, the point at 3.
  i64 k = n / 2;
  for (i64 guard = 0; guard <= n; ++guard) {
    const i64 before = k;
    if (k >= 1 && X(k) > s) --k;
    if (k >= 1 && k + 1 <= n && s > X(k + 1)) ++k;
    if (k == before || k >= n || k <= 0) break;
  }
  return std::clamp<i64>(k + 1, 1, n);
}

void remap(bool upper_part, i64 n, double& dl, double& du, double dt, i64 g, i64& ksplit,
           const double* x0, const double* p0, double* xn0, double* pn0, double* w10,
           double* w20) {
  ksplit = 0;
  // 1-based access, as the remap's formulas are written.
  auto X = [&](i64 k) { return x0[k - 1]; };
  auto P = [&](i64 k) { return p0[k - 1]; };
  auto XN = [&](i64 k) -> double& { return xn0[k - 1]; };
  auto PN = [&](i64 k) -> double& { return pn0[k - 1]; };
  auto W1 = [&](i64 k) -> double& { return w10[k - 1]; };
  auto W2 = [&](i64 k) -> double& { return w20[k - 1]; };
  if (n < 2) {
    for (i64 k = 1; k <= n; ++k) XN(k) = X(k), PN(k) = P(k);
    return;
  }
  if (dzero(dl - du)) (upper_part ? dl : du) = 0.0;
  const double span = X(n) - X(1);
  for (i64 k = 1; k <= n; ++k) {
    // With the grid 0 to 10, dl = -1, du = 3 and dt = 0.1, the point at 5 moves to 5.1 and the one
    // at 2.5 stays.
    XN(k) = X(k) + ((X(k) - X(1)) * du + (X(n) - X(k)) * dl) * dt / span;
    PN(k) = P(k);
  }
  if ((du != 0.0 && std::fabs(X(n) - XN(n)) <= 1e-20) ||
      (dl != 0.0 && std::fabs(X(1) - XN(1)) <= 1e-20)) {
    return;
  }
  ksplit = split_index(n, dl, du, dt, x0);
  const i64 lo = upper_part ? ksplit : 1;
  const i64 hi = upper_part ? n : ksplit;
  // Fewer than two interior points leave nothing to correct: the new coordinates stand with the
  // old profile values, and ksplit is already set.
  if (hi - lo < 3) return;
  const i64 m = hi - lo - 1;
  const double md = static_cast<double>(m);
  const i64 p = g + 1;
  const double G = g == 0 ? 1.0 : g == 1 ? kTwoPi : g == 2 ? kFourPi : 0.0;
  // Trapezoid factor: a segment holds c times the sum of its two end values times the difference
  // of the coordinate powers. c is 1/2 for g = 0, pi/2 for g = 1 and 2 pi/3 for g = 2.
  const double c = G / static_cast<double>(2 * g + 2);
  auto xp = [&](i64 k) { return power(XN(k), p); };  // new coordinate power
  auto yp = [&](i64 k) { return power(X(k), p); };   // old coordinate power
  auto line = [&](i64 a, i64 b, double at) {
    const double d = X(b) - X(a);
    return d != 0.0 ? P(a) + (P(b) - P(a)) * (at - X(a)) / d : P(a);
  };

  // Interpolation at the new points and the weights of the correction,
  // small where the old profile bends.
  double sum = 0.0;
  i64 j = lo + 1;
  i64 jref = lo + 1;
  for (i64 i = lo + 1; i <= hi - 1; ++i) {
    for (bool moved = true; moved;) {
      moved = false;
      while (j - 1 > lo && XN(i) < X(j)) --j, moved = true;
      while (j + 1 < n && XN(i) > X(j + 1)) ++j, moved = true;
      if (X(j) <= XN(i) && XN(i) <= X(j + 1)) break;
    }
    // Remembers the old interval that holds the outermost interior point on the side away from the
    // split, where the old amount has to be cut.
    if (!upper_part && i == 2) jref = j;
    if (upper_part && i == n - 1) jref = j;
    const double d = X(j + 1) - X(j);
    const double t = dzero(d) ? 1.0 : (XN(i) - X(j)) / d;
    W1(i) = P(j) + t * (P(j + 1) - P(j));
    const bool use_prev = upper_part ? (i > lo + 1 && j > lo) : j > 1;
    const bool use_next = upper_part ? j + 2 <= n : (i < hi - 1 && j < hi - 1);
    double s = W1(i);
    if (use_prev && use_next) {
      // The neighbouring segments are extended to the new point. With W1 = 0.2 and extensions of
      // 0.26 and 0.20, s is 0.21 and w is 0.05; a straight profile gives w = 0.
      s = (0.5 * (line(j - 1, j, XN(i)) + line(j + 1, j + 2, XN(i))) + 2.0 * W1(i)) / 3.0;
    } else if (use_prev) {
      s = (line(j - 1, j, XN(i)) + 2.0 * W1(i)) / 3.0;
    } else if (use_next) {
      s = (line(j + 1, j + 2, XN(i)) + 2.0 * W1(i)) / 3.0;
    }
    double w = W1(i) > 0.0 ? std::fabs(s - W1(i)) / W1(i) : 0.0;
    if (g == 0) {
      // Counts points from the split, so that bends near the moving end weigh more.
      const double r = static_cast<double>(upper_part ? i - lo : hi - i);
      w = power(w, 4) * r * r / (md * md);
    }
    W2(i) = w;
    sum += w;
  }
  W1(hi) = P(hi);
  if (dzero(sum)) sum = 1.0;
  for (i64 i = lo + 1; i <= hi - 1; ++i) {
    double v = g == 0 ? power(md, 4) * power(1.0 - W2(i) / sum, 4) : 1.0 - W2(i) / sum;
    // W2 is a divisor below, and it would be 0 where one point holds the whole sum.
    if (dzero(v)) v = 1e-16;
    W2(i) = v;
  }

  // The old amount over the new interior span, and the new one.
  auto trapezoid = [&](const double* f, const double* z, i64 k1, i64 k2) {
    if (k2 <= k1) return 0.0;
    const auto count = static_cast<std::size_t>(k2 - k1 + 1);
    return spznt(std::span<const double>(f + k1 - 1, count),
                 std::span<const double>(z + k1 - 1, count), k2 - k1 + 1, g);
  };
  double mref = 0.0;
  if (!upper_part) {
    // The end segments are signed: each adds or takes away the strip between a new outer point and
    // the old point next to it.
    mref = trapezoid(p0, x0, jref + 1, hi - 1) +
           c * (W1(lo + 1) + P(jref + 1)) * (yp(jref + 1) - xp(lo + 1)) +
           c * (P(hi - 1) + W1(hi - 1)) * (xp(hi - 1) - yp(hi - 1));
  } else {
    mref = trapezoid(p0, x0, lo + 1, jref) + c * (P(lo + 1) + W1(lo + 1)) * (yp(lo + 1) - xp(lo + 1)) +
           c * (W1(hi - 1) + P(jref)) * (xp(hi - 1) - yp(jref));
  }
  const double mnew = trapezoid(w10, xn0, lo + 1, hi - 1);
  auto a = [&](i64 i) {
    if (i == lo + 1) return xp(lo + 2) - xp(lo + 1);
    if (i == hi - 1) return xp(hi - 1) - xp(hi - 2);
    return xp(i + 1) - xp(i - 1);
  };
  double d = (xp(lo + 2) - xp(lo + 1)) * (a(lo + 1) / W2(lo + 1) + (xp(lo + 3) - xp(lo + 1)) / W2(lo + 2));
  for (i64 k = lo + 2; k <= hi - 3; ++k) {
    d += (xp(k + 1) - xp(k)) * (a(k) / W2(k) + a(k + 1) / W2(k + 1));
  }
  d += (xp(hi - 1) - xp(hi - 2)) * ((xp(hi - 1) - xp(hi - 3)) / W2(hi - 2) + a(hi - 1) / W2(hi - 1));
  // The factor in front undoes c and the 0.5 used where the correction is added. A geometry code
  // outside 0 to 2 has G = 0 and gets no correction.
  const double lambda =
      dzero(d) || G == 0.0 ? 0.0 : 2.0 * (static_cast<double>(2 * g + 2) / G) * (mref - mnew) / d;

  PN(lo) = P(lo);
  PN(hi) = P(hi);
  for (i64 i = lo + 1; i <= hi - 1; ++i) PN(i) = W1(i) + 0.5 * lambda * a(i) / W2(i);
  for (i64 i = lo + 2; i <= hi - 2; ++i) PN(i) = std::max(PN(i), 1e-20);
}

}  // namespace

// All n points of xn and pn are written first, not just the part remapped. A second call into the
// same pn therefore puts the old profile back on the part done by the first.
void dnewgr(i64 n, double& dl, double& du, double dt, i64 g, i64& ksplit, const double* x,
            const double* p, double* xn, double* pn, double* w1, double* w2) {
  remap(false, n, dl, du, dt, g, ksplit, x, p, xn, pn, w1, w2);
}

void dnewgl(i64 n, double& dl, double& du, double dt, i64 g, i64& ksplit, const double* x,
            const double* p, double* xn, double* pn, double* w1, double* w2) {
  remap(true, n, dl, du, dt, g, ksplit, x, p, xn, pn, w1, w2);
}

}  // namespace vn
