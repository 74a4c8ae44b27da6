/*
 * Defines the shared plot-data blocks and the routines that test, transform and measure the curves
 * in them. The transforms and the range search both go through walk_collected_lines, so they see
 * the same lines and stay within the block sizes. psdpvl and psipvl overwrite the Y values in
 * place: the original curves are lost, and a range from psmnmx describes the transformed values
 * only if it is taken afterwards. Missing points are recognised by qrnone throughout.
 */
#include "post/diffusion_plot_data.hpp"

#include <cmath>

#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

Pstv1Block pstv1;
Pstv2Block pstv2;
Pstv3Block pstv3;
Pstv4Block pstv4;
Pstv5Block pstv5;
PstcelBlock pstcel;

// Gives each name its full 48 blanks, so an unset name already has the fixed width.
Pstv4Block::Pstv4Block() {
  const std::string blank(static_cast<std::size_t>(kPlotNameChars), ' ');
  x_names.fill(blank);
  y_names.fill(blank);
  z_names.fill(blank);
}

// The strict comparison keeps an exact zero valid: x = 0 gives 1e-37 < 1e-37, which is false,
// while x = -1e-37 gives 0 and counts as missing.
bool qrnone(double x) { return std::fabs(x + 1.0e-37) < 1.0e-37; }
bool drnone(double x) { return std::fabs(x - allbl3.missing_real) < allbl3.tiny; }

void xyzmnx(i64 np, bool z_on, Ws post, i64 restricted, i64 x_axis, const double* x, double& xmin,
            double& xmax, i64 y_axis, const double* y, double& ymin, double& ymax, i64 z_axis,
            const double* z, double& zmin, double& zmax) {
  const double start = 1.0 / allbl3.relative_precision;
  xmin = ymin = zmin = start;
  xmax = ymax = zmax = -start;
  if (np < 1) {
    st2err(1000, "XYZMNX", "NO VALUES");
    return;
  }
  const bool limited = restricted == 1;
  // Only an axis scaled by hand limits the points: an automatic axis's
  // range words hold no range the user chose.
  const auto manual = [&](i64 axis, double& lo, double& hi) {
    if (axis <= 0 || post[axis + paw::kScalingAuto] == 1) return;
    lo = loadr(axis + paw::kMin, post);
    hi = loadr(axis + paw::kMax, post);
  };
  // Without a manual range these limits stay at -1e14 and 1e14 (see the start value), so the axis
  // rejects no point between them.
  double mx0 = -start, mx1 = start, my0 = -start, my1 = start;
  if (limited) {
    manual(x_axis, mx0, mx1);
    manual(y_axis, my0, my1);
  }
  bool first = true;
  for (i64 k = 0; k < np; ++k) {
    const double vx = x[k], vy = y[k], vz = z_on ? z[k] : 0.0;
    // One missing coordinate drops the whole point, so an X value whose Y is missing does not
    // widen the X range.
    if (qrnone(vx) || qrnone(vy) || (z_on && qrnone(vz))) continue;
    if (limited && (vx < mx0 || vx > mx1 || vy < my0 || vy > my1)) continue;
    if (first) {
      // The first accepted point replaces the start values. If no point is accepted they remain,
      // with minimum above maximum, which a caller merging ranges by min and max can absorb.
      xmin = xmax = vx;
      ymin = ymax = vy;
      if (z_on) zmin = zmax = vz;
      first = false;
      continue;
    }
    xmin = std::min(xmin, vx);
    xmax = std::max(xmax, vx);
    ymin = std::min(ymin, vy);
    ymax = std::max(ymax, vy);
    if (z_on) {
      zmin = std::min(zmin, vz);
      zmax = std::max(zmax, vz);
    }
  }
  if (!limited) return;
  const auto fixed = [&](i64 axis, double& lo, double& hi) {
    if (axis > 0 && post[axis + paw::kScalingAuto] != 1) {
      lo = loadr(axis + paw::kMin, post);
      hi = loadr(axis + paw::kMax, post);
    }
  };
  // Runs even when no point was accepted, so a manual axis still gets its own range. Z is replaced
  // here too, although its manual range does not filter points above.
  fixed(x_axis, xmin, xmax);
  fixed(y_axis, ymin, ymax);
  if (z_on) fixed(z_axis, zmin, zmax);
}

namespace {

bool z_axis_on(i64 z_axis, Ws post) { return z_axis > 0 && post[z_axis + paw::kInUse] == 1; }

// The Y columns of every line with at least two points, against the line's
// first X column; `transform` rewrites one run of values in place.
template <class Transform>
void transform_y_values(Transform&& transform) {
  walk_collected_lines([&](const CollectedLine& line) {
    // Two points are needed for one interval, and the first X column must exist. Shorter lines
    // keep their Y values unchanged.
    if (line.points >= 2 && line.x_columns >= 1) {
      for (i64 c = 1; c <= line.y_columns; ++c) transform(line, c);
    }
    return true;
  });
}

}  // namespace

// A quotient over an interval with a missing end, or over an interval of
// no length, is the no-value marker.
void psdpvl(i64 /*x_axis*/, i64 /*y_axis*/, i64 /*z_axis*/, Ws /*post*/) {
  transform_y_values([](const CollectedLine& line, i64 c) {
    // Holds the original Y of the point before, because the loop has already overwritten that
    // word. X 0, 1, 3 with Y 2, 4, 10 gives 2/1 = 2 and 6/2 = 3, so the line becomes 2, 2, 3.
    double previous = line.y(c, 1);
    for (i64 k = 2; k <= line.points; ++k) {
      const double y = line.y(c, k);
      const double x0 = line.x(1, k - 1), x1 = line.x(1, k);
      double& out = line.y_word(c, k);
      if (qrnone(y) || qrnone(previous) || qrnone(x0) || qrnone(x1) || x1 == x0) {
        out = kPlotNoValue;
      } else {
        out = (y - previous) / (x1 - x0);
      }
      previous = y;
    }
    // Must follow the loop, since it copies the finished result of point 2.
    line.y_word(c, 1) = line.y(c, 2);
  });
}

// An interval with a missing end adds nothing; a point whose own value is
// missing stays missing.
void psipvl(i64 /*x_axis*/, i64 /*y_axis*/, i64 /*z_axis*/, Ws /*post*/) {
  transform_y_values([](const CollectedLine& line, i64 c) {
    double previous = line.y(c, 1);
    double sum = 0.0;
    for (i64 k = 2; k <= line.points; ++k) {
      const double y = line.y(c, k);
      const double x0 = line.x(1, k - 1), x1 = line.x(1, k);
      const bool missing = qrnone(y) || qrnone(previous) || qrnone(x0) || qrnone(x1);
      // For X 0, 1, 3 and Y 2, 4, 10 the sum goes 3, then 3 + 14 = 17, and the line becomes 3, 3,
      // 17. A missing Y drops the intervals on both sides of it, and the sum carries on from its
      // earlier value.
      if (!missing) sum += (x1 - x0) * (previous + y) / 2.0;
      line.y_word(c, k) = qrnone(y) ? kPlotNoValue : sum;
      previous = y;
    }
    line.y_word(c, 1) = line.y(c, 2);
  });
}

void psmnmx(i64 x_axis, double& xmin, double& xmax, i64 y_axis, double& ymin, double& ymax,
            i64 z_axis, double& zmin, double& zmax, i64 store, Ws post) {
  const bool z_on = z_axis_on(z_axis, post);
  const double start = 1.0 / allbl3.relative_precision;
  double lo[3] = {start, start, start};
  double hi[3] = {-start, -start, -start};
  walk_collected_lines([&](const CollectedLine& line) {
    if (line.points < 1) return true;
    // With Z off, one pass is still needed for the X and Y columns to be measured.
    const i64 zs = z_on ? line.z_columns : 1;
    for (i64 c = 1; c <= zs; ++c) {
      for (i64 j = 1; j <= line.y_columns; ++j) {
        for (i64 i = 1; i <= line.x_columns; ++i) {
          double b[6] = {};
          // The blocks count from 1 and xyzmnx from 0, hence the + 1 to reach a run's first value.
          // The null pointer is never read, because xyzmnx looks at z only when z_on is set.
          const double* z = z_on ? &pstv1.z[line.z_offset + (c - 1) * line.points + 1] : nullptr;
          xyzmnx(line.points, z_on, post, 0, x_axis, &pstv1.x[line.x_offset + (i - 1) * line.points + 1],
                 b[0], b[1], y_axis, &pstv1.y[line.y_offset + (j - 1) * line.points + 1],
                 b[2], b[3], z_axis, z, b[4], b[5]);
          if (error_pending()) {
            reserr();
            continue;
          }
          for (int a = 0; a < 3; ++a) {
            // b holds a minimum and maximum pair per axis: X at 0 and 1, Y at 2 and 3, Z at 4 and
            // 5.
            lo[a] = std::min(lo[a], b[2 * a]);
            hi[a] = std::max(hi[a], b[2 * a + 1]);
          }
        }
      }
    }
    return true;
  });
  xmin = lo[0];
  xmax = hi[0];
  ymin = lo[1];
  ymax = hi[1];
  zmin = lo[2];
  zmax = hi[2];
  // The results are already in the caller's variables; only the axis records are left untouched.
  if (store == 1) return;
  const auto keep = [&](i64 axis, double mn, double mx) {
    if (axis <= 0) return;
    storr1(post[axis + paw::kCalcMin], mn);
    storr1(post[axis + paw::kCalcMax], mx);
  };
  keep(x_axis, xmin, xmax);
  keep(y_axis, ymin, ymax);
  if (z_on) keep(z_axis, zmin, zmax);
}

}  // namespace vn
