#include "plot/polygon_fill.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "plot/device_switch.hpp"
#include "plot/pen.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

namespace {

constexpr i64 kDeviceFills = 256;
constexpr i64 kConvexOnly = 512;

// Crossings of one scan or hatch line. The list grows to the largest number
// of edges seen, so no polygon writes past it; it is kept between calls so
// that a fill allocates nothing once it has grown.
std::vector<double>& crossings() {
  static std::vector<double> list;
  return list;
}

double aint(double v) { return std::trunc(v); }

int sign(double v) { return (v > 0) - (v < 0); }

// The convexity test of a convex-only device: the turns keep one sign and
// the edges change their y direction at most twice.
bool convex(const double* x, const double* y, i64 n) {
  double dx_prev = x[0] - x[n - 1], dy_prev = y[0] - y[n - 1];
  int turn_sign = 0;
  double reference = dy_prev;
  int changes = 0;
  for (i64 k = 0; k < n; ++k) {
    const i64 next = (k + 1) % n;
    const double dx = x[next] - x[k], dy = y[next] - y[k];
    const int turn = sign(dx_prev * dy - dy_prev * dx);
    if (turn != 0) {
      if (turn_sign == 0) turn_sign = turn;
      if (turn != turn_sign) return false;
    }
    if (reference == 0) {
      reference = dy;
    } else if (sign(dy) == -sign(reference)) {
      if (++changes >= 3) return false;
      reference = dy;
    }
    dx_prev = dx;
    dy_prev = dy;
  }
  return true;
}

// The range of plot y that the clip rectangle covers (its corners taken back
// through the device transformation); false when the transformation cannot
// be inverted or the window is not a finite range.
bool clip_rows(double& low, double& high) {
  const double c = gcdprm.cos_angle, t = gcdprm.sin_minus_angle, sx = gcdprm.x_scale, sy = gcdprm.y_scale;
  const double det = c * c + t * t;
  if (sx == 0 || sy == 0 || !(det > 0)) return false;
  bool any = false;
  for (const double dx : {gcclip.x_min, gcclip.x_max})
    for (const double dy : {gcclip.y_min, gcclip.y_max}) {
      const double u = (dx - gcdprm.x_offset) / sx, v = (dy - gcdprm.y_offset) / sy;
      const double y = (t * u + c * v) / det;
      low = any ? std::min(low, y) : y;
      high = any ? std::max(high, y) : y;
      any = true;
    }
  return std::isfinite(low) && std::isfinite(high) && low <= high;
}

// Paints the polygon with one solid line per device dot row, then outlines it.
void scan_fill(const double* x, const double* y, i64 n, double* levels) {
  const double s = 16.0 * gcdprm.y_scale * gcdchr.y_resolution;
  const i64 kept_type = gcltyp.type;
  gcltyp.type = 1;
  for (i64 k = 0; k < n; ++k) levels[k] = 2.0 * aint(y[k] * s + 0.5) + 1.0;
  double ymin = 0, ymax = 0;
  minmax(y, n, ymin, ymax);
  double first = aint((2.0 * aint(ymin * s + 0.5) + 1.0) / 32.0) * 32.0 + 32.0;
  double last = aint((2.0 * aint(ymax * s + 0.5) + 1.0) / 32.0) * 32.0;
  // Rows outside the clip window would be clipped away by the pen: only the
  // rows inside it (and one beyond each side) are scanned, so that a polygon
  // reaching far off the page costs what its visible part costs.
  double clip_low = 0, clip_high = 0;
  if (s > 0 && clip_rows(clip_low, clip_high)) {
    first = std::max(first, std::floor(2.0 * s * clip_low / 32.0) * 32.0 - 32.0);
    last = std::min(last, std::ceil(2.0 * s * clip_high / 32.0) * 32.0 + 32.0);
  }
  auto& list = crossings();
  bool descending = true;
  for (double level = first; level <= last; level += 32.0) {
    list.clear();
    for (i64 k = 0, p = n - 1; k < n; p = k++) {
      if ((level - levels[k]) * (level - levels[p]) > 0) continue;
      list.push_back(x[p] + (level - levels[p]) * (x[k] - x[p]) / (levels[k] - levels[p]));
    }
    if (descending)
      std::sort(list.begin(), list.end(), std::greater<>());
    else
      std::sort(list.begin(), list.end());
    descending = !descending;
    const double plot_y = level / (2.0 * s);
    for (std::size_t c = 0; c + 1 < list.size(); c += 2) {
      gsmove(list[c], plot_y);
      gsdraw(list[c + 1], plot_y);
    }
  }
  gsmove(x[n - 1], y[n - 1]);
  for (i64 k = 0; k < n; ++k) gsdraw(x[k], y[k]);
  gcltyp.type = kept_type;
}

}  // namespace

void gspoly(const double* x, const double* y, i64 n) {
  if (n < 1) return;
  gsmove(x[n - 1], y[n - 1]);
  for (i64 k = 0; k < n; ++k) gsdraw(x[k], y[k]);
}

void minmax(const double* x, i64 n, double& xmin, double& xmax) {
  xmin = xmax = x[0];
  for (i64 k = 1; k < n; ++k) {
    xmin = std::min(xmin, x[k]);
    xmax = std::max(xmax, x[k]);
  }
}

void gsfill(const double* x, const double* y, i64 n, double* tx, double* ty) {
  if (n < 3) return;
  // A point that is not a number has no place among the scan lines.
  for (i64 k = 0; k < n; ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
      st2err(kNumberOutOfRange, "GSFILL", "NUMBER OUT OF RANGE");
      return;
    }
  for (i64 k = 0; k < n; ++k) gsrst(x[k], y[k], tx[k], ty[k]);
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  minmax(ty, n, ymin, ymax);
  minmax(tx, n, xmin, xmax);
  const i64 bits = gcdchr.capabilities;
  const bool inside = gsivis(xmin, ymin) == 0 && gsivis(xmax, ymax) == 0;
  if (inside && (bits & kDeviceFills) != 0 && ((bits & kConvexOnly) == 0 || n == 3 || convex(x, y, n))) {
    gsdrvr(1024 + n, tx, ty);
    return;
  }
  // The device coordinates are no longer needed: ty holds the vertex levels.
  scan_fill(x, y, n, ty);
}

void hatch(const double* x, const double* y, i64 n, double angle, double spacing, i64 flags, double* xw,
           double* yw) {
  if (n < 3) return;
  const double a = angle * 0.017453292;
  const double sa = std::sin(a), ca = std::cos(a);

  i64 m = 0, start = 0;
  for (i64 i = 0; i < n; ++i) {
    if (x[i] < kHatchBreak) {
      if ((flags & 2) != 0)
        dscle(x[i], y[i], xw[m], yw[m]);
      else
        xw[m] = x[i], yw[m] = y[i];
      ++m;
    } else if (m - start < 2) {
      m = start;
    } else {
      xw[m] = kHatchBreak;
      yw[m] = 0;
      start = ++m;
    }
  }
  if (m - start < 3) m = start;

  // Polygon k runs from begin to end (exclusive) in the work arrays.
  auto each_polygon = [&](auto&& action) {
    i64 begin = 0;
    for (i64 j = 0; j <= m; ++j)
      if (j == m || xw[j] >= kHatchBreak) {
        if (j > begin) action(begin, j);
        begin = j + 1;
      }
  };
  if ((flags & 1) != 0)
    each_polygon([&](i64 begin, i64 end) {
      gsmove(xw[begin], yw[begin]);
      for (i64 j = begin + 1; j < end; ++j) gsdraw(xw[j], yw[j]);
      gsdraw(xw[begin], yw[begin]);
    });
  if (m == 0) return;

  const double r = gcdchr.y_resolution;
  double smallest = 0, largest = 0;
  bool any = false;
  for (i64 j = 0; j < m; ++j) {
    if (xw[j] >= kHatchBreak) continue;
    const double u = ca * xw[j] + sa * yw[j];
    const double v = -sa * xw[j] + ca * yw[j];
    xw[j] = u;
    yw[j] = 2.0 * aint(v * 16.0 * r + 0.5) + 1.0;
    smallest = any ? std::min(smallest, yw[j]) : yw[j];
    largest = any ? std::max(largest, yw[j]) : yw[j];
    any = true;
  }
  const double d = 2.0 * aint(16.0 * spacing * r);
  if (!any || !(d > 0)) return;

  auto& list = crossings();
  for (double level = aint(smallest / d) * d; level <= aint(largest / d) * d; level += d) {
    list.clear();
    each_polygon([&](i64 begin, i64 end) {
      for (i64 b = begin, p = end - 1; b < end; p = b++) {
        if ((level - yw[p]) * (level - yw[b]) >= 0) continue;
        list.push_back(xw[b] + (level - yw[b]) * (xw[b] - xw[p]) / (yw[b] - yw[p]));
      }
    });
    std::sort(list.begin(), list.end());
    const double w = level / (32.0 * r);
    for (std::size_t c = 0; c + 1 < list.size(); c += 2) {
      gsmove(ca * list[c] - sa * w, sa * list[c] + ca * w);
      gsdraw(ca * list[c + 1] - sa * w, sa * list[c + 1] + ca * w);
    }
  }
}

}  // namespace vn
