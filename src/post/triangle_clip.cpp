/*
 * Cuts segments to a triangle whose base lies on the bottom of the plot frame and draws what
 * remains. pcline scales two axis points to centimetres and puts the pen on the first; zdrlin
 * takes the pen as its start, gets a clip code for each end and hands the segment to qtrclp. The
 * result comes back through the shared ztr.drawn, which pcline copies into visible. zsqclp sets
 * the clpon.frame flag that zdrlin tests, so choosing the whole device also ends the cutting.
 */
#include "post/triangle_clip.hpp"

#include <cmath>

#include "plot/plot.hpp"
#include "post/post_records.hpp"

namespace vn {

namespace {

constexpr double kCrossingTolerance = 0.0001;

void draw_from(double x1, double y1, double x2, double y2) {
  if (gcvpos.x != x1 || gcvpos.y != y1) gsmove(x1, y1);
  gsdraw(x2, y2);
}

}  // namespace

void qtrclp(double x1, double y1, i64 code1, double x2, double y2, i64 code2) {
  if (code1 == 0 && code2 == 0) {
    ztr.drawn = kTrue;
    draw_from(x1, y1, x2, y2);
    return;
  }
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx == 0.0 && dy == 0.0) {
    ztr.drawn = kTrue;
    return;
  }
  ztr.drawn = kTrue;
  const double x0 = pltsiz.left, y0 = pltsiz.bottom, lx = pltsiz.width;
  const double k = triangle_side_slope();
  const double y_top = y0 + 0.5 * lx * k;
  const i64 sides = code1 | code2;
  const bool one_outside = code1 == 0 || code2 == 0;
  bool have_first = false;
  double first_x = 0.0, first_y = 0.0;
  for (const i64 side : {1, 2, 4}) {
    if ((sides & side) == 0) continue;
    if (dy == 0.0 && side == 4) continue;
    double xc = 0.0, yc = 0.0;
    bool accepted = false;
    if (dx == 0.0) {
      xc = x1;
      yc = side == 1 ? ymax1(x1) : side == 2 ? ymax2(x1) : y0;
      accepted = yc >= y0 - kCrossingTolerance && yc <= y_top + kCrossingTolerance;
    } else if (dy == 0.0 && side == 2) {
      yc = y1;
      xc = xmax2(y1);
      accepted = xc >= x0 - kCrossingTolerance && xc <= x0 + lx + kCrossingTolerance;
    } else {
      // Side 1 rises from the left corner with slope k, side 2 falls to the right corner and side
      // 4 is the base. With the left corner at (0, 0) and k = 2, the line from (5, 4) to (1, 4)
      // has m = 0 and meets side 1 at xc = -4 / -2 = 2.
      const double m = dy / dx;
      if (side == 1) {
        xc = (y0 - k * x0 - y1 + m * x1) / (m - k);
      } else if (side == 2) {
        xc = (y0 + k * (x0 + lx) - y1 + m * x1) / (m + k);
      } else {
        xc = x1 + (y0 - y1) / m;
      }
      yc = y1 + (xc - x1) * m;
      // A segment parallel to a side divides by zero above; isfinite rejects that crossing.
      accepted = std::isfinite(xc) && yc >= y0 - kCrossingTolerance &&
                 yc <= y_top + kCrossingTolerance;
    }
    if (!accepted) continue;
    if (one_outside) {
      if (code1 != 0) {
        gsmove(xc, yc);
        gsdraw(x2, y2);
      } else {
        draw_from(x1, y1, xc, yc);
      }
      gsmove(x2, y2);
      return;
    }
    if (!have_first) {
      have_first = true;
      first_x = xc;
      first_y = yc;
      continue;
    }
    gsmove(xc, yc);
    gsdraw(first_x, first_y);
    gsmove(x2, y2);
    return;
  }
  ztr.drawn = kFalse;
}

void zdrlin(double x, double y) {
  if (!is_true(clpon.frame) || !is_true(zdrclp.clipping)) {
    gsdraw(x, y);
    return;
  }
  const double x1 = gcvpos.x, y1 = gcvpos.y;
  i64 code1 = jtrvis(x1, y1);
  i64 code2 = jtrvis(x, y);
  // Without bit 2 a point beyond the right side alone counts as inside: code 3 becomes 1, code 2
  // becomes 0.
  if (!is_true(zdrclp.right_side)) {
    code1 &= ~i64{2};
    code2 &= ~i64{2};
  }
  qtrclp(x1, y1, code1, x, y, code2);
}

void pcline(double x1, double y1, double x2, double y2, i64& visible, Ws post) {
  double px1 = 0.0, py1 = 0.0, px2 = 0.0, py2 = 0.0;
  dscle(x1, y1, px1, py1);
  dscle(x2, y2, px2, py2);
  cnpcln.drawing_line = 4711;
  // zdrlin does not touch ztr when clipping is off, so the flag is preset.
  ztr.drawn = kTrue;
  // A curve drawn segment by segment keeps its pen down: the move is made
  // only when the pen stands elsewhere.
  if (gcvpos.x != px1 || gcvpos.y != py1) gsmove(px1, py1);
  zdrlin(px2, py2);
  const i64 p = post[psth::kPlotRecord];
  if (p > 0 && post[p + plw::kNodeSymbol] != 0) {
    gsmove(px1, py1);
    symbol(1, 0.1);
    gsmove(px2, py2);
    symbol(2, 0.1);
  }
  cnpcln.drawing_line = 0;
  visible = ztr.drawn;
}

void zsqclp(bool whole_device) {
  double saved[4] = {};
  if (whole_device) {
    clpon.frame = kFalse;
    gssclp(0.0, gsxlcm(), 0.0, gsylcm(), saved);
  } else {
    clpon.frame = kTrue;
    gssclp(pltsiz.left, pltsiz.left + pltsiz.width, pltsiz.bottom, pltsiz.bottom + pltsiz.height,
           saved);
  }
}

}  // namespace vn
