#include "diffusion/post/plot_data_blocks.hpp"

#include <cmath>

#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

RealBlock<3 * kPlotRegionValues> pstv1;
WordBlock<3 * kPlotGroups> pstv2;
WordBlock<kPlotGroupCountWord + kPlotGroups> pstv3;
Pstv4Block pstv4;
RealBlock<4> pstv5;
WordBlock<2> pstcel{{1, 0}};

Pstv4Block::Pstv4Block() {
  const std::string blank(static_cast<std::size_t>(kPlotNameChars), ' ');
  x_names.fill(blank);
  y_names.fill(blank);
  z_names.fill(blank);
}

bool qrnone(double x) { return std::fabs(x + 1.0e-37) < 1.0e-37; }

namespace {

bool z_axis_on(i64 z_axis, Ws post) { return z_axis > 0 && post[z_axis + paw::kInUse] == 1; }

// The Y columns of every line with at least two points, against the line's
// first X column; `transform` rewrites one run of values in place.
template <class Transform>
void transform_y_values(Transform&& transform) {
  walk_collected_lines([&](const CollectedLine& line) {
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
  double lo[3] = {1.0e14, 1.0e14, 1.0e14};
  double hi[3] = {-1.0e14, -1.0e14, -1.0e14};
  walk_collected_lines([&](const CollectedLine& line) {
    if (line.points < 1) return true;
    const i64 zs = z_on ? line.z_columns : 1;
    for (i64 c = 1; c <= zs; ++c) {
      for (i64 j = 1; j <= line.y_columns; ++j) {
        for (i64 i = 1; i <= line.x_columns; ++i) {
          for (i64 k = 1; k <= line.points; ++k) {
            const double v[3] = {line.x(i, k), line.y(j, k), z_on ? line.z(c, k) : 0.0};
            if (qrnone(v[0]) || qrnone(v[1]) || (z_on && qrnone(v[2]))) continue;
            for (int a = 0; a < (z_on ? 3 : 2); ++a) {
              lo[a] = std::min(lo[a], v[a]);
              hi[a] = std::max(hi[a], v[a]);
            }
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
