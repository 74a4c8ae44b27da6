#include "plot/axes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "plot/character_state.hpp"
#include "plot/colour_selection.hpp"
#include "plot/device_switch.hpp"
#include "plot/pen.hpp"
#include "plot/text_strings.hpp"
#include "plot/tick_spacing.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

P3pposBlock p3ppos;

namespace {

using namespace axis_option;

// Decadic logarithms of 2 to 9: the minor ticks within a decade.
constexpr std::array<double, 8> kMinorTicks = {0.301, 0.4771, 0.6021, 0.699, 0.7782, 0.8451, 0.9031, 0.9542};
// The narrowest minor interval, from 9 to 10, in decades.
constexpr double kNarrowestMinor = 0.0458;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kSin60 = 0.8660254;
// More scale passes than the shrinking interval count can take.
constexpr int kScalePasses = 20;

bool bit(i64 iopt, int b) { return ((iopt >> b) & 1) != 0; }

struct Point {
  double x = 0, y = 0;
};

Point at(double x, double y) {
  Point p;
  dscle(x, y, p.x, p.y);
  return p;
}

void line(double x0, double y0, double x1, double y1) {
  gsmove(x0, y0);
  gsdraw(x1, y1);
}

void line(Point a, Point b) { line(a.x, a.y, b.x, b.y); }

void draw_expanded(double x, double y, std::string text) {
  gsmove(x, y);
  gswexp(text);
}

double expanded_length(std::string text) { return gslexp(text); }

// A nearest whole number that cannot overflow.
i64 interval_count(double length, double width) {
  const double n = std::nearbyint(length / width);
  if (!(width > 0.0) || std::isnan(n)) return 10;
  return static_cast<i64>(std::clamp(n, -1.0, 10.0));
}

// One axis scale: its label values, exponents and label scaling.
struct Scale {
  double first = 0, last = 0, step = 1;
  i64 e = 0, u = 0, ndec = 0;
  bool log = false, expflg = false, prefix = false, minor = false;
  i64 ticks() const { return static_cast<i64>(std::trunc((last - first) / step + 1.1)); }
  double world(double v) const { return v * std::pow(10.0, static_cast<double>(u)); }
  std::string label(double v) {
    std::string text;
    const auto value = label_value(v);
    if (log)
      loglab(value, text);
    else
      linlab(value, ndec, text, expflg, prefix);
    return text;
  }
};

// Runs the drawing of a grid line in the grid style of the device.
template <class Draw>
void grid_line(Draw draw) {
  if (postps.text_mode == 1) {
    const i64 remembered = postps.printer_colour;
    i64 status = 0;
    gscolr(8, status);
    if (status < 0) gscolr(1, status);
    draw();
    gscolr(remembered, status);
    if (status < 0) gscolr(1, status);
  } else {
    gsltyp(3);
    draw();
    gsltyp(1);
  }
}

// Minor tick decision: 0.0458 decade measures at least 0.1 cm.
bool minor_ticks(const Scale& s, bool along_x) {
  if (!s.log || s.step != 1.0) return false;
  const Point a = along_x ? at(s.first, pltclp.y_first) : at(pltclp.x_first, s.first);
  const Point b = along_x ? at(s.first + kNarrowestMinor, pltclp.y_first)
                          : at(pltclp.x_first, s.first + kNarrowestMinor);
  return std::hypot(b.x - a.x, b.y - a.y) >= 0.1;
}

// The linear x scale: repeated until the interval count repeats, the label
// widths deciding how many intervals fit.
void x_scale(double xmin, double xmax, i64 iopt, const double* pfx, Scale& s) {
  const double w0 = pltprm.digit_width;
  double w = w0;
  i64 previous = 0;
  for (int pass = 0; pass < kScalePasses; ++pass) {
    i64 n = interval_count(pltsiz.width, w);
    raxis(xmin, xmax, n, bit(iopt, kXFit), bit(iopt, kFixed), pltclp.x_first, pltclp.x_second,
          s.first, s.last, s.step, s.e);
    s.ndec = s.e;
    s.u = s.e;
    if (s.prefix) prefix(s.first, s.last, s.step, s.e, s.ndec, s.u, pfx[0]);
    for (i64 i = 0; i <= n + 1; ++i)
      w = std::max(w, 1.25 * w0 + gslens(s.label(s.first + static_cast<double>(i) * s.step)));
    if (n == previous) break;
    previous = n;
  }
}

// End of a triangular grid line from P towards Q where it meets the side
// through (sx, sy) with slope m; false when it runs along the side.
bool side_crossing(Point p, Point q, double sx, double sy, double m, Point& end) {
  if (std::fabs(q.x - p.x) <= 1e-10) {
    end = {q.x, sy + m * (q.x - sx)};
    return true;
  }
  const double slope = (q.y - p.y) / (q.x - p.x);
  if (std::fabs(slope - m) < 1e-5) return false;
  end.x = (sy - m * sx - p.y + slope * p.x) / (slope - m);
  end.y = p.y + slope * (end.x - p.x);
  return true;
}

void triangular_grid(Point p, double v, const Scale& xs) {
  const double xr = pltsiz.left + pltsiz.width;
  const double side_slope = pltsiz.height * kSqrt3 / pltsiz.width;
  pltcom.triangular = kTrue;
  const double xe = p.x + 0.5 * (xr - p.x);
  const double ye = pltsiz.bottom + (xr - xe) * side_slope;
  grid_line([&] { line(p.x, p.y, xe, ye); });
  const double value = xs.world(v);
  if (value >= pltclp.y_first) {
    const Point q = at(xs.world(xs.first), value);
    Point end;
    const bool right_side = value > pltclp.y_second;
    const bool crosses = right_side
                             ? side_crossing(p, q, xr, pltsiz.bottom, -side_slope, end)
                             : side_crossing(p, q, pltsiz.left, pltsiz.bottom, side_slope, end);
    if (crosses) grid_line([&] { line(p, end); });
  }
  pltcom.triangular = kFalse;
}

void y_axes(i64 iopt, Scale& ys, std::string_view ytitle) {
  const double w0 = pltprm.digit_width, cs = pltprm.character_size, t = pltprm.tick_length;
  const bool triangular = bit(iopt, kTriangular);
  double wy = 0;
  const i64 k_ticks = ys.ticks();
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    if (!left && !(bit(iopt, kRightAxis) && !bit(iopt, kYReciprocal))) break;
    const double x = left ? pltclp.x_first : pltclp.x_second;
    const double dir = left ? -t : t;
    line(at(x, pltclp.y_second), at(x, pltclp.y_first));
    for (i64 k = 0; k < k_ticks; ++k) {
      const double v = ys.first + static_cast<double>(k) * ys.step;
      const Point p = at(x, ys.world(v));
      const bool corner = k == 0 || k == k_ticks - 1;
      if (!triangular) {
        line(p.x, p.y, p.x + dir, p.y);
      } else if (t > 0 || !corner) {
        line(p.x, p.y, p.x + dir, p.y);
        line(p.x, p.y, p.x + 0.5 * dir, p.y - kSin60 * dir);
      }
      if (left && !bit(iopt, kNoYLabels)) {
        const std::string text = ys.label(v);
        const double w = expanded_length(text);
        draw_expanded(p.x - std::max(0.0, t) - 0.25 * w0 - w, p.y - 0.5 * cs, text);
        wy = std::max(wy, w + 0.25 * w0);
      }
      if (left && bit(iopt, kYGrid)) {
        const Point q =
            triangular ? Point{pltsiz.left + pltsiz.width +
                                   (p.y - pltsiz.bottom) / (-pltsiz.height * kSqrt3 / pltsiz.width),
                               p.y}
                       : at(pltclp.x_second, ys.world(v));
        grid_line([&] { line(p, q); });
      }
      if (ys.minor && k < k_ticks - 1)
        for (double offset : kMinorTicks) {
          const Point m = at(x, v + offset);
          line(m.x, m.y, m.x + 0.5 * dir, m.y);
        }
    }
    if (!left) continue;
    if (bit(iopt, kExponentText) && !ys.log && ys.expflg && ys.e != 0 && !bit(iopt, kNoYLabels)) {
      const std::string text = exponent_text(ys.e);
      const Point p = at(pltclp.x_first, ys.world(ys.first + 0.5 * ys.step));
      draw_expanded(p.x - 3.0 * w0 - expanded_length(text), p.y - 0.5 * cs, text);
    }
    const Point b = at(pltclp.x_first, pltclp.y_first);
    Point m = at(pltclp.x_first, 0.5 * (pltclp.y_first + pltclp.y_second));
    const double w = expanded_length(std::string(ytitle));
    double angle = 90.0;
    if (!triangular) {
      m.y -= 0.5 * w;
    } else {
      m.x -= cs + 0.25 * w;
      m.y -= 0.4330127 * w;
      angle = 60.0;
    }
    if (m.y < b.y) m = b;
    p3ppos.y_title.x = m.x - cs - std::max(0.0, t) - wy;
    p3ppos.y_title.y = m.y;
    gssetc(cs, angle);
    draw_expanded(p3ppos.y_title.x, p3ppos.y_title.y, std::string(ytitle));
    gssetc(cs, 0.0);
  }
}

void x_axes(i64 iopt, Scale& xs, std::string_view xtitle) {
  const double cs = pltprm.character_size, t = pltprm.tick_length;
  const double dx = std::max(0.0, std::max(0.5 * cs, t));
  const bool triangular = bit(iopt, kTriangular);
  const i64 k_ticks = xs.ticks();
  for (int side = 0; side < 2; ++side) {
    const bool bottom = side == 0;
    if (!bottom && !(bit(iopt, kTopAxis) && !bit(iopt, kXReciprocal))) break;
    const double y = bottom ? pltclp.y_first : pltclp.y_second;
    const double dir = bottom ? -t : t;
    line(at(pltclp.x_first, y), at(pltclp.x_second, y));
    for (i64 k = 0; k < k_ticks; ++k) {
      const double v = xs.first + static_cast<double>(k) * xs.step;
      const Point p = at(xs.world(v), y);
      const bool corner = k == 0 || k == k_ticks - 1;
      if (!triangular) {
        line(p.x, p.y, p.x, p.y + dir);
      } else if (t > 0 || !corner) {
        line(p.x, p.y, p.x - 0.5 * t, p.y + kSin60 * dir);
        line(p.x, p.y, p.x + 0.5 * t, p.y + kSin60 * dir);
      }
      if (bottom && !bit(iopt, kNoXLabels)) {
        const std::string text = xs.label(v);
        const double w = expanded_length(text);
        draw_expanded(p.x - 0.5 * w, p.y - 1.5 * cs - dx, text);
      }
      if (bottom && bit(iopt, kXGrid)) {
        if (triangular) {
          triangular_grid(p, v, xs);
        } else {
          const Point q = at(xs.world(v), pltclp.y_second);
          grid_line([&] { line(p, q); });
        }
      }
      if (xs.minor && k < k_ticks - 1)
        for (double offset : kMinorTicks) {
          const Point m = at(v + offset, y);
          line(m.x, m.y, m.x, m.y + 0.5 * dir);
        }
    }
    if (!bottom) continue;
    if (bit(iopt, kExponentText) && !xs.log && xs.expflg && xs.e != 0 && !bit(iopt, kNoXLabels)) {
      const std::string text = exponent_text(xs.e);
      const Point a = at(pltclp.x_first, pltclp.y_first);
      const Point s = at(pltclp.x_first + xs.world(xs.step), pltclp.y_first);
      draw_expanded(a.x + 0.5 * (s.x - a.x - expanded_length(text)), a.y - 3.5 * cs - dx, text);
    }
    const Point m = at(0.5 * (pltclp.x_first + pltclp.x_second), pltclp.y_first);
    p3ppos.x_title.x = m.x - 0.5 * expanded_length(std::string(xtitle));
    p3ppos.x_title.y = m.y - 4.0 * cs - dx;
    draw_expanded(p3ppos.x_title.x, p3ppos.x_title.y, std::string(xtitle));
  }
}

// The side of the triangle from the end of the x axis to the top corner.
void closing_side() { line(at(pltclp.x_second, pltclp.y_first), at(pltclp.x_first, pltclp.y_second)); }

// The third side with the ticks of the third axis.
void third_side(const Scale& ys) {
  const double t = pltprm.tick_length;
  closing_side();
  const i64 k_ticks = ys.ticks();
  double x = pltclp.x_first, y = pltclp.y_second;
  for (i64 k = 0; k < k_ticks; ++k) {
    const bool corner = k == 0 || k == k_ticks - 1;
    const Point p = at(x, y);
    if (t > 0 || !corner) {
      line(p.x, p.y, p.x + t, p.y);
      line(p.x, p.y, p.x + 0.5 * t, p.y + kSin60 * t);
    }
    y -= ys.world(ys.step);
    x = pltclp.x_first + (y - pltclp.y_second) / ((pltclp.y_second - pltclp.y_first) /
                                                  (pltclp.x_first - pltclp.x_second));
  }
}

}  // namespace

void mapit(double& xmin, double& xmax, double& ymin, double& ymax, std::string_view xtitle,
           std::string_view ytitle, std::string_view title, i64 iopt, std::string_view x2title,
           std::string_view y2title, const double* pfx) {
  // Limits that are not numbers give no frame: an error, nothing drawn.
  if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) || !std::isfinite(ymax)) {
    st2err(kNumberOutOfRange, "MAPIT", "NUMBER OUT OF RANGE");
    return;
  }
  const double w0 = pltprm.digit_width, cs = pltprm.character_size, t = pltprm.tick_length;
  pltcom.x_log = pltcom.y_log = pltcom.triangular = pltcom.x_reciprocal = pltcom.y_reciprocal = kFalse;

  double ax = 0, bx = 0, ay = 0, by = 0;
  if (bit(iopt, kXReciprocal)) {
    ax = std::max(1e-36, xmin);
    bx = std::max(1e-36, xmax);
    xmin = 1.0 / bx;
    xmax = 1.0 / ax;
  }
  if (bit(iopt, kYReciprocal)) {
    ay = std::max(1e-36, ymin);
    by = std::max(1e-36, ymax);
    ymin = 1.0 / by;
    ymax = 1.0 / ay;
  }

  Scale xs, ys;
  xs.log = bit(iopt, kXLog);
  ys.log = bit(iopt, kYLog);
  xs.prefix = bit(iopt, kXPrefix);
  ys.prefix = bit(iopt, kYPrefix);
  if (!xs.log) {
    x_scale(xmin, xmax, iopt, pfx, xs);
  } else {
    laxis(xmin, xmax, interval_count(pltsiz.width, w0), pltclp.x_first, pltclp.x_second, xs.step);
    xs.first = pltclp.x_first;
    xs.last = pltclp.x_second;
  }
  i64 n = w0 > 0 ? interval_count(pltsiz.height, 3.0 * cs) : 10;
  if (!ys.log) {
    raxis(ymin, ymax, n, bit(iopt, kYFit), bit(iopt, kFixed), pltclp.y_first, pltclp.y_second,
          ys.first, ys.last, ys.step, ys.e);
    ys.ndec = ys.e;
    ys.u = ys.e;
    if (ys.prefix) prefix(ys.first, ys.last, ys.step, ys.e, ys.ndec, ys.u, pfx[1]);
  } else {
    laxis(ymin, ymax, n, pltclp.y_first, pltclp.y_second, ys.step);
    ys.first = pltclp.y_first;
    ys.last = pltclp.y_second;
  }

  pltcom.x0 = pltclp.x_first;
  pltcom.x_range = pltclp.x_second - pltclp.x_first;
  pltcom.y0 = pltclp.y_first;
  pltcom.y_range = pltclp.y_second - pltclp.y_first;
  gssetc(cs, 0.0);
  ys.minor = minor_ticks(ys, false);

  if (bit(iopt, kTopAxis)) pltsiz.height -= std::max(0.0, t);
  if (bit(iopt, kTriangular)) pltcom.triangular = kTrue;
  y_axes(iopt, ys, ytitle);

  pltcom.triangular = kFalse;
  xs.minor = minor_ticks(xs, true);
  x_axes(iopt, xs, xtitle);

  const Point m = at(0.5 * (pltclp.x_first + pltclp.x_second), pltclp.y_second);
  const double e = bit(iopt, kTopAxis) ? std::max(0.5 * cs, t) : 0.0;
  // Centred over the plot, but kept inside the device's page.
  p3ppos.diagram_title.x = gsxfit(std::max(0.0, m.x - 0.5 * gslens(title)), title);
  p3ppos.diagram_title.y = m.y + cs + e;
  gsmove(p3ppos.diagram_title.x, p3ppos.diagram_title.y);
  gspstr(title);

  if (xs.log) {
    pltclp.x_first = std::pow(10.0, pltclp.x_first);
    pltclp.x_second = std::pow(10.0, pltclp.x_second);
    pltcom.x_log = kTrue;
  }
  if (bit(iopt, kXReciprocal)) {
    pltcom.x_reciprocal = kTrue;
    gsliax(1, ax, bx, x2title, iopt);
  }
  if (ys.log) {
    pltclp.y_first = std::pow(10.0, pltclp.y_first);
    pltclp.y_second = std::pow(10.0, pltclp.y_second);
    pltcom.y_log = kTrue;
  }
  if (bit(iopt, kYReciprocal)) {
    pltcom.y_reciprocal = kTrue;
    gsliax(2, ay, by, y2title, iopt);
  }
  if (bit(iopt, kTriangular)) {
    pltcom.triangular = kTrue;
    // The triangle is always closed; the third axis adds its ticks.
    if (bit(iopt, kThirdSide)) {
      third_side(ys);
    } else {
      closing_side();
    }
  }
}

void gsliax(i64 iax, double vmin, double vmax, std::string_view title, i64 iopt) {
  const double w0 = pltprm.digit_width, cs = pltprm.character_size, t = pltprm.tick_length;
  const double dx = std::max(0.0, std::max(0.5 * cs, t));
  std::string heading(title.substr(0, std::min<std::size_t>(title.size(), 256)));
  while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\0')) heading.pop_back();
  const bool has_title = !heading.empty();
  if (!has_title) heading.assign(1, ' ');

  const bool top_side = iax != 2;
  Scale s;
  i64 n = 0;
  if (top_side) {
    n = interval_count(pltsiz.width, w0) + 7;
    raxis(vmin, vmax, n, bit(iopt, kXFit), false, pltclp.x_first, pltclp.x_second, s.first, s.last,
          s.step, s.e);
  } else {
    n = interval_count(pltsiz.height, 3.0 * cs) + 7;
    raxis(vmin, vmax, n, bit(iopt, kYFit), false, pltclp.y_first, pltclp.y_second, s.first, s.last,
          s.step, s.e);
    gssetc(cs, 0.0);
  }
  s.ndec = s.e;
  s.u = s.e;

  const double top = pltsiz.bottom + pltsiz.height;
  const double right = pltsiz.left + pltsiz.width;
  if (top_side)
    line(pltsiz.left, top, right, top);
  else
    line(right, top, right, pltsiz.bottom);

  const bool labels = !bit(iopt, top_side ? kNoXLabels : kNoYLabels);
  double wy = 0.25 * w0;
  if (labels) {
    // The edge where the previous label ended: its left end on the top side,
    // its lower edge on the right side.
    double previous = 0;
    bool have_previous = false;
    for (i64 i = 0; i <= n + 3; ++i) {
      const double v = s.first + static_cast<double>(i) * s.step;
      const Point p = top_side ? at(s.world(v), pltclp.y_first) : at(pltclp.x_first, s.world(v));
      const bool outside = top_side ? (p.x < pltsiz.left - 0.001 || p.x > right + 0.001)
                                    : (p.y < pltsiz.bottom - 0.001 || p.y > top + 0.001);
      if (outside) {
        if (i == 0) {
          previous = top_side ? right : top;
          have_previous = true;
        }
        continue;
      }
      const std::string text = s.label(v);
      const double w = gslens(text);
      if (top_side) {
        const double left_end = p.x - 0.5 * w;
        if (have_previous && !(previous >= p.x + 0.5 * w + 0.5 * w0)) continue;
        line(p.x, top, p.x, top + t);
        gsmove(left_end, top + 0.5 * cs + dx);
        gspstr(text);
        previous = left_end;
      } else {
        wy = std::max(wy, w + 0.25 * w0);
        if (have_previous && !(previous - p.y >= cs)) continue;
        line(right, p.y, right + t, p.y);
        gsmove(right + 0.25 * w0 + std::max(0.0, t), p.y - 0.5 * cs);
        gspstr(text);
        previous = p.y - 0.5 * cs;
      }
      have_previous = true;
    }
  }
  std::string shown = heading;
  if (bit(iopt, kExponentText) && s.expflg && labels) shown = heading + " / " + exponent_text(s.e);
  if (!has_title && shown == heading) return;
  const double w = expanded_length(shown);
  if (top_side) {
    p3ppos.x_title.x = pltsiz.left + 0.5 * (pltsiz.width - w);
    p3ppos.x_title.y = top + 2.5 * cs + dx;
    draw_expanded(p3ppos.x_title.x, p3ppos.x_title.y, shown);
  } else {
    p3ppos.x_title.x = right + wy + 2.0 * cs;
    p3ppos.x_title.y = std::max(pltsiz.bottom, pltsiz.bottom + 0.5 * (pltsiz.height - w));
    gssetc(cs, 90.0);
    draw_expanded(p3ppos.x_title.x, p3ppos.x_title.y, shown);
    gssetc(cs, 0.0);
  }
}

}  // namespace vn
