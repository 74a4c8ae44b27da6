/*
 * Draws polylines, point symbols and Bezier curves by sending moves and draws to the pen. World
 * points go through dscle first, while the Bezier members pass their coordinates straight on.
 * Members that clip hold a FrameClip for their whole body, so lines and symbols are cut at the
 * same window. Evenly spaced x values are computed from the range and the point count instead of
 * being read from an array.
 */
#include "plot/curves.hpp"

#include <cmath>

#include "plot/pen.hpp"
#include "plot/plot_symbols.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

namespace {

// Clips to the frame for the life of the object.
class FrameClip {
 public:
  // gssclp sets the frame as clip window and hands back the previous one in saved_, which the
  // destructor restores on every return path. Copying is disabled because a copy would restore it
  // a second time.
  FrameClip() {
    gssclp(pltsiz.left, pltsiz.left + pltsiz.width, pltsiz.bottom, pltsiz.bottom + pltsiz.height,
           saved_);
  }
  ~FrameClip() { gsrclp(saved_); }
  FrameClip(const FrameClip&) = delete;
  FrameClip& operator=(const FrameClip&) = delete;

 private:
  double saved_[4] = {};
};

void move_to(double x, double y) {
  double px = 0, py = 0;
  dscle(x, y, px, py);
  gsmove(px, py);
}

void draw_to(double x, double y) {
  double px = 0, py = 0;
  dscle(x, y, px, py);
  gsdraw(px, py);
}

// x_of takes point numbers from 1, while y is indexed from 0. A single point gives only a move,
// and n below 1 touches nothing.
template <class XOf>
void polyline(XOf x_of, const double* y, i64 n) {
  if (n < 1) return;
  move_to(x_of(1), y[0]);
  for (i64 i = 2; i <= n; ++i) draw_to(x_of(i), y[i - 1]);
}

// A single point has no interval, so the step is 0 and the division by n - 1 = 0 is avoided.
double even_step(double xmin, double xmax, i64 n) { return n < 2 ? 0.0 : (xmax - xmin) / static_cast<double>(n - 1); }

// Marks every ievery-th point from the first with solid lines; a count of 0
// or less marks every point.
template <class XOf>
void mark(XOf x_of, const double* y, i64 n, i64 isym, double size, i64 ievery) {
  if (isym <= 0) return;
  if (ievery < 1) ievery = 1;
  // The line type is global state that symbol drawing would pick up, so it is set to solid and put
  // back afterwards. With n = 10 and ievery = 3, points 1, 4, 7 and 10 are marked.
  const i64 kept = gcltyp.type;
  gcltyp.type = 1;
  for (i64 i = 1; i <= n; i += ievery) {
    move_to(x_of(i), y[i - 1]);
    symbol(isym, size);
  }
  gcltyp.type = kept;
}

void mark_points(const double* x, const double* y, i64 n) {
  for (i64 i = 0; i < n; ++i) {
    move_to(x[i], y[i]);
    symbol(3, 0.3);
  }
}

}  // namespace

void trace(const double* x, const double* y, i64 n) {
  polyline([x](i64 i) { return x[i - 1]; }, y, n);
}

void tracec(const double* x, const double* y, i64 n) {
  FrameClip clip;
  trace(x, y, n);
}

void tracey(double xmin, double xmax, const double* y, i64 n) {
  if (n < 1) return;
  const double step = even_step(xmin, xmax, n);
  double x = xmin;
  move_to(x, y[0]);
  for (i64 i = 2; i <= n; ++i) {
    // Adding the step repeatedly lets rounding build up, so the last x may differ slightly from
    // xmax and from the multiplied positions in traccy.
    x += step;
    draw_to(x, y[i - 1]);
  }
}

void traccy(double xmin, double xmax, const double* y, i64 n) {
  FrameClip clip;
  const double step = even_step(xmin, xmax, n);
  polyline([=](i64 i) { return xmin + static_cast<double>(i - 1) * step; }, y, n);
}

void curve(const double* x, const double* y, i64 n, i64 isym, double size, i64 ievery) {
  FrameClip clip;
  const auto x_of = [x](i64 i) { return x[i - 1]; };
  polyline(x_of, y, n);
  mark(x_of, y, n, isym, size, ievery);
}

void curvey(double xmin, double xmax, const double* y, i64 n, i64 isym, double size, i64 ievery) {
  FrameClip clip;
  const double step = even_step(xmin, xmax, n);
  // The line and the symbols share this function, so each symbol sits exactly on a vertex of the
  // polyline.
  const auto x_of = [=](i64 i) { return xmin + static_cast<double>(i - 1) * step; };
  polyline(x_of, y, n);
  mark(x_of, y, n, isym, size, ievery);
}

void clline(double x1, double y1, double x2, double y2) {
  FrameClip clip;
  move_to(x1, y1);
  draw_to(x2, y2);
}

void pointc(const double* x, const double* y, i64 n) {
  FrameClip clip;
  mark_points(x, y, n);
}

void points(const double* x, const double* y, i64 n) { mark_points(x, y, n); }

void gsbez1(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, i64 n) {
  // Expands the control points into powers of t. Evenly spaced x values 0, 1, 2, 3 give cx = 3, bx
  // = 0 and ax = 0, so x = 3t; at t = 1 the coefficients and x0 add up to x3.
  const double cx = 3.0 * (x1 - x0), bx = 3.0 * (x2 - x1) - cx, ax = x3 - x0 - cx - bx;
  const double cy = 3.0 * (y1 - y0), by = 3.0 * (y2 - y1) - cy, ay = y3 - y0 - cy - by;
  gsbez2(cx, bx, ax, x0, cy, by, ay, y0, n);
}

void gsbez2(double cx, double bx, double ax, double x0, double cy, double by, double ay, double y0, i64 n) {
  gsmove(x0, y0);
  for (i64 i = 1; i <= n; ++i) {
    // t is computed afresh from i, so the last step has t exactly 1 and no rounding builds up.
    // With n below 1 only the move to the start is made.
    const double t = static_cast<double>(i) / static_cast<double>(n);
    gsdraw((bx * t + cx) * t + ax * std::pow(t, 3) + x0, (by * t + cy) * t + ay * std::pow(t, 3) + y0);
  }
}

}  // namespace vn
