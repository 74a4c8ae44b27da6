#include "plot/pen.hpp"

#include <cmath>

#include "plot/device_switch.hpp"
#include "plot/triangle_sides.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

namespace {

// Which element (1 to 4) of the dash pattern is current.
int dash_element = 1;

// Sends a move (3) or draw (4) to the device point; the point becomes the
// one the driver answered.
void send_pen(i64 operation, double& x, double& y) {
  double a1[2] = {x, 0.0};
  double a2[2] = {y, 0.0};
  gsdrvr(operation, a1, a2);
  x = a1[0];
  y = a2[0];
}

// Draws from P0 to P1 with the current line type; returns whether the
// driver was left standing at P1 (then (x1, y1) hold its answer).
bool dash_draw(double x0, double y0, double& x1, double& y1) {
  const i64 type = gcltyp.type;
  if (type < 2 || type > 4) {
    if (!(gcltyp.in_place & 1)) send_pen(3, x0, y0);
    send_pen(4, x1, y1);
    gcltyp.in_place = kTrue;
    return true;
  }
  const double* pattern = gcltyp.pattern[type - 2];
  // A pattern without a positive length would never advance: draw solid.
  if (!(pattern[0] + pattern[1] + pattern[2] + pattern[3] > 0.0) || pattern[0] < 0.0 ||
      pattern[1] < 0.0 || pattern[2] < 0.0 || pattern[3] < 0.0) {
    if (!(gcltyp.in_place & 1)) send_pen(3, x0, y0);
    send_pen(4, x1, y1);
    gcltyp.in_place = kTrue;
    gcltyp.restart = kFalse;
    return true;
  }
  double cx = x0, cy = y0;
  if (gcltyp.restart & 1) {
    dash_element = 1;
    gcltyp.left = pattern[0];
    gcltyp.restart = kFalse;
    if (!(gcltyp.in_place & 1)) send_pen(3, cx, cy);
  }
  double r = gcltyp.left;
  double d = std::hypot(x1 - cx, y1 - cy);
  while (r < d) {
    const double f = r / d;
    cx += f * (x1 - cx);
    cy += f * (y1 - cy);
    send_pen(dash_element % 2 == 1 ? 4 : 3, cx, cy);
    dash_element = dash_element % 4 + 1;
    r = pattern[dash_element - 1];
    d = std::hypot(x1 - cx, y1 - cy);
  }
  gcltyp.left = r - d;
  if (dash_element % 2 == 1) {
    send_pen(4, x1, y1);
    gcltyp.in_place = kTrue;
    return true;
  }
  gcltyp.in_place = kFalse;
  return false;
}

// Crossing of the segment with clip edge e (1 left, 2 right, 3 bottom,
// 4 top); false when it lies outside the rectangle's other extent.
bool edge_crossing(int edge, double x0, double y0, double dx, double dy, double& cx,
                   double& cy) {
  const double e = gcclip.edge(edge);
  if (edge <= 2) {
    cx = e;
    cy = (e - x0) * dy / dx + y0;
    return gcclip.y_min <= cy && cy <= gcclip.y_max;
  }
  cy = e;
  cx = (e - y0) * dx / dy + x0;
  return gcclip.x_min <= cx && cx <= gcclip.x_max;
}

// Draws from the device pen to the plot point (x, y) clipped by the
// rectangle.
void rectangle_draw(double x, double y) {
  gcvpos.x = x;
  gcvpos.y = y;
  double ex = 0, ey = 0;
  gsrst(x, y, ex, ey);
  const i64 c1 = gsivis(ex, ey);
  const double sx = gccpos.x, sy = gccpos.y;
  const i64 c0 = gccpos.visibility;
  double end_x = ex, end_y = ey;
  if ((c0 & c1) == 0) {
    if (c0 != 0) {
      gcltyp.restart = kTrue;
      gcltyp.in_place = kFalse;
    }
    const double dx = ex - sx, dy = ey - sy;
    if (c0 == 0 && c1 == 0) {
      // Wholly inside, even with both ends at one point (a dot).
      double px = ex, py = ey;
      if (dash_draw(sx, sy, px, py)) end_x = px, end_y = py;
    } else {
      const int first = dx == 0.0 ? 3 : 1;
      const int last = dy == 0.0 ? 2 : 4;
      const i64 bits = c0 | c1;
      bool have_first = false;
      double fx = 0, fy = 0;
      for (int edge = first; edge <= last; ++edge) {
        if (!(bits & (i64{1} << (edge - 1)))) continue;
        double cx = 0, cy = 0;
        if (!edge_crossing(edge, sx, sy, dx, dy, cx, cy)) continue;
        if (c0 != 0 && c1 != 0) {
          if (!have_first) {
            have_first = true;
            fx = cx;
            fy = cy;
            continue;
          }
          dash_draw(fx, fy, cx, cy);
        } else if (c0 != 0) {
          double px = ex, py = ey;
          if (dash_draw(cx, cy, px, py)) end_x = px, end_y = py;
        } else {
          dash_draw(sx, sy, cx, cy);
        }
        break;
      }
    }
  }
  gccpos.x = end_x;
  gccpos.y = end_y;
  gccpos.visibility = c1;
  gcvpos.moved = 0;
}

// Closes the polygon with its first vertex when it is open.
void close_polygon() {
  const i64 n = gcclp2.n;
  if (gcclp2.x[0] != gcclp2.x[n - 1] || gcclp2.y[0] != gcclp2.y[n - 1]) {
    gcclp2.x[n] = gcclp2.x[0];
    gcclp2.y[n] = gcclp2.y[0];
    gcclp2.n = n + 1;
  }
}

// Draws the parts of the segment from (x0, y0) to (x1, y1) inside the clip
// polygon, from its lower end to its upper end, and leaves the pen at
// (x1, y1).
void polygon_draw(double x0, double y0, double x1, double y1) {
  const bool vertical = x0 == x1;
  const bool swap = vertical ? y0 > y1 : x0 > x1;
  const double ax = swap ? x1 : x0, ay = swap ? y1 : y0;
  const double bx = swap ? x0 : x1, by = swap ? y0 : y1;
  const double s = vertical ? 0.0 : (by - ay) / (bx - ax);
  close_polygon();
  const i64 edges = gcclp2.n - 1;
  // The closed polygon has at most kClipPolygonSize - 1 edges, each giving
  // at most one crossing.
  double along[kClipPolygonSize], across[kClipPolygonSize];
  i64 count = 0;
  for (i64 k = 0; k < edges; ++k) {
    const double xk = gcclp2.x[k], yk = gcclp2.y[k];
    const double xn = gcclp2.x[k + 1], yn = gcclp2.y[k + 1];
    const bool edge_vertical = xk == xn;
    if (edge_vertical && vertical) continue;
    const double m = edge_vertical ? 0.0 : (yn - yk) / (xn - xk);
    if (!edge_vertical && !vertical && m - s == 0.0) continue;
    double cx = 0, cy = 0;
    if (vertical) {
      cx = ax;
      cy = (ax - xk) * m + yk;
    } else if (edge_vertical) {
      cx = xk;
      cy = (xk - ax) * s + ay;
    } else {
      cx = ((ay - yk) + xk * m - s * ax) / (m - s);
      cy = (cx - ax) * s + ay;
    }
    constexpr double widen = 0.0001;
    if (cx < std::min(xk, xn) - widen || cx > std::max(xk, xn) + widen ||
        cy < std::min(yk, yn) - widen || cy > std::max(yk, yn) + widen)
      continue;
    const double u = vertical ? cy : cx, v = vertical ? cx : cy;
    auto same = [&](i64 j) { return rzero(along[j], u) && rzero(across[j], v); };
    if (count > 0 && same(count - 1)) continue;
    if (count > 0 && k == edges - 1 && same(0)) continue;
    along[count] = u;
    across[count] = v;
    ++count;
  }
  if (count > 0) {
    i64 index[kClipPolygonSize];
    sortrl(along, count, index);
    double other[kClipPolygonSize];
    for (i64 j = 0; j < count; ++j) other[j] = across[index[j] - 1];
    const double a = vertical ? ay : ax, b = vertical ? by : bx;
    auto point = [&](i64 k, double& px, double& py) {
      px = vertical ? other[k - 1] : along[k - 1];
      py = vertical ? along[k - 1] : other[k - 1];
    };
    if (!(a >= along[count - 1] || along[0] >= b)) {
      i64 k = 1;
      while (k <= count && along[k - 1] < a) ++k;
      double px = 0, py = 0;
      if (k % 2 == 0) {
        gsmove(ax, ay);
      } else {
        point(k, px, py);
        gsmove(px, py);
        ++k;
      }
      for (; k <= count; ++k) {
        if (along[k - 1] > b) {
          if (k % 2 == 0) rectangle_draw(bx, by);
          break;
        }
        point(k, px, py);
        if (k % 2 == 1) {
          gsmove(px, py);
        } else {
          rectangle_draw(px, py);
        }
      }
    }
  }
  gsmove(x1, y1);
}

}  // namespace

i64 gsivis(double device_x, double device_y) {
  i64 code = 0;
  if (device_x < gcclip.x_min) code |= 1;
  if (device_x > gcclip.x_max) code |= 2;
  if (device_y < gcclip.y_min) code |= 4;
  if (device_y > gcclip.y_max) code |= 8;
  return code;
}

void gsmove(double x, double y) {
  gcltyp.restart = kTrue;
  gcltyp.in_place = kFalse;
  gcvpos.x = x;
  gcvpos.y = y;
  gcvpos.moved = -1;
  gsrst(x, y, gccpos.x, gccpos.y);
  gccpos.visibility = gsivis(gccpos.x, gccpos.y);
}

void gsdraw(double x, double y) {
  if (cnpcln.drawing_line == 4711 && (zdrclp.clipping & 1) &&
      jtrvis(gcvpos.x + 0.000001, gcvpos.y - 0.000001) == 1)
    return;
  if (gcclp2.n > 0) {
    polygon_draw(gcvpos.x, gcvpos.y, x, y);
  } else {
    rectangle_draw(x, y);
  }
}

void gssclp(double x_a, double x_b, double y_a, double y_b, double* saved) {
  saved[0] = gcclip.x_min;
  saved[1] = gcclip.x_max;
  saved[2] = gcclip.y_min;
  saved[3] = gcclip.y_max;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  gsrst(x_a, y_a, x1, y1);
  gsrst(x_b, y_b, x2, y2);
  gcclip.x_min = std::max(0.0, std::min(x1, x2));
  gcclip.x_max = std::min(gcdchr.x_limit, std::max(x1, x2));
  gcclip.y_min = std::max(0.0, std::min(y1, y2));
  gcclip.y_max = std::min(gcdchr.y_limit, std::max(y1, y2));
}

void gsrclp(const double* saved) { gcclip = GcclipBlock{saved[0], saved[1], saved[2], saved[3]}; }

void gsltyp(i64 type) {
  gcltyp.type = (type >= 1 && type <= 4) ? type : 1;
  gcltyp.restart = kTrue;
}

void gsdlns(i64 type, double drawn_1, double gap_1, double drawn_2, double gap_2) {
  if (type < 2 || type > 4) return;
  double* p = gcltyp.pattern[type - 2];
  p[0] = drawn_1;
  p[1] = gap_1;
  p[2] = drawn_2;
  p[3] = gap_2;
}

void setclp(i64 kind, i64 n, const double* xs, const double* ys) {
  if (n <= 0) {
    gcclp2.n = n;
    if (postps.text_mode == 1) gspatt("s initclip % reset clip state");
    return;
  }
  if (n < 3) {
    gcclp2.n = 0;
    return;
  }
  auto vertex = [&](i64 i, double& x, double& y) {
    if (kind == 1) {
      dscle(xs[i], ys[i], x, y);
    } else if (kind == 3) {
      x = pltsiz.width * xs[i] + pltsiz.left;
      y = pltsiz.height * ys[i] + pltsiz.bottom;
    } else {
      x = xs[i];
      y = ys[i];
    }
  };
  double fx = 0, fy = 0, lx = 0, ly = 0;
  vertex(0, fx, fy);
  vertex(n - 1, lx, ly);
  const i64 needed = n + ((fx != lx || fy != ly) ? 1 : 0);
  if (needed > kClipPolygonSize) {
    st2err(kClipPolygonTooLarge, "SETCLP", "TOO MANY VERTICES IN CLIP POLYGON");
    return;
  }
  gcclp2.n = n;
  for (i64 i = 0; i < n; ++i) vertex(i, gcclp2.x[i], gcclp2.y[i]);
  if (postps.text_mode != 1) return;
  gspatt("s % start-clip-path ");
  for (i64 i = 0; i < n; ++i) {
    double dx = 0, dy = 0;
    gsrst(gcclp2.x[i], gcclp2.y[i], dx, dy);
    send_pen(i == 0 ? 3 : 4, dx, dy);
  }
  gspatt("clip  % end-clip ");
}

void gspatt(std::string_view text) {
  const i64 n = lenca(text);
  for (i64 k = 1; k <= n; ++k) {
    double a1[2] = {k == 1 ? 1.0 : (k == n ? -1.0 : 0.0),
                    static_cast<double>(static_cast<unsigned char>(text[k - 1]))};
    double a2[2] = {0.0, 0.0};
    gsdrvr(12, a1, a2);
  }
}

bool rzero(double a, double b) { return std::fabs(a - b) <= 0.000001; }

void sortrl(double* values, i64 n, i64* index) {
  for (i64 k = 0; k < n; ++k) index[k] = k + 1;
  // Quicksort with the first value of a range as pivot; the larger part
  // waits on a stack, the smaller is sorted first.
  struct Range {
    i64 low, high;
  };
  Range stack[64];
  int depth = 0;
  i64 low = 0, high = n - 1;
  auto swap_at = [&](i64 i, i64 j) {
    std::swap(values[i], values[j]);
    std::swap(index[i], index[j]);
  };
  for (;;) {
    if (low < high) {
      const double pivot = values[low];
      i64 i = low, j = high + 1;
      for (;;) {
        do ++i;
        while (i <= high && values[i] <= pivot);
        do --j;
        while (values[j] > pivot);
        if (i >= j) break;
        swap_at(i, j);
      }
      swap_at(low, j);
      if (j - low > high - j) {
        stack[depth++] = {low, j - 1};
        low = j + 1;
      } else {
        stack[depth++] = {j + 1, high};
        high = j - 1;
      }
      continue;
    }
    if (depth == 0) break;
    --depth;
    low = stack[depth].low;
    high = stack[depth].high;
  }
}

}  // namespace vn
