// The diffusion post-processor's collected curves: the plot-data blocks
// its curve builder (diffusion/post/) fills, the cell it works on, and the
// routines over those blocks that the post-processor and the diagram
// export both use (the no-value tests, the data ranges, difference
// quotients and running integrals, the plot-condition text).
//
// The blocks are read in one walking order: groups one after another and,
// within a group, its lines; a line of np points holds in each of the X, Y
// and Z regions of pstv1 one run of np values per column of its group,
// column after column. A value equal to -1e-37 is a missing point.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kPlotRegionValues = 20000;  // values of one axis in pstv1
inline constexpr i64 kPlotGroups = 500;
inline constexpr i64 kPlotLinesPerGroup = 21;  // the condition values of a diagram
inline constexpr i64 kPlotColumns = 100;     // columns (and names) of one axis
inline constexpr i64 kPlotNameChars = 48;
inline constexpr double kPlotNoValue = -1.0e-37;

// The collected values, one region of 20,000 an axis.
struct Pstv1Block {
  RealBlock<kPlotRegionValues> x;
  RealBlock<kPlotRegionValues> y;
  RealBlock<kPlotRegionValues> z;
};
extern Pstv1Block pstv1;
// The columns of each group g (at [g]) on each axis.
struct Pstv2Block {
  WordBlock<kPlotGroups> x_columns;
  WordBlock<kPlotGroups> y_columns;
  WordBlock<kPlotGroups> z_columns;
};
extern Pstv2Block pstv2;
// The collected lines: the points of line l of group g at
// points[21(g-1) + l], the number of groups, the lines of each group.
struct Pstv3Block {
  WordBlock<kPlotGroups * kPlotLinesPerGroup> points;
  i64 groups = 0;
  WordBlock<kPlotGroups> lines;
};
extern Pstv3Block pstv3;
// The column names (48 characters each) of the three axes and the number of
// values collected (no data when below 1).
struct Pstv4Block {
  std::array<std::string, kPlotColumns> x_names;
  std::array<std::string, kPlotColumns> y_names;
  std::array<std::string, kPlotColumns> z_names;
  i64 count = 0;
  Pstv4Block();
};
extern Pstv4Block pstv4;
// The range of the collected X and Y values.
struct Pstv5Block {
  double x_min = 0.0;
  double x_max = 0.0;
  double y_min = 0.0;
  double y_max = 0.0;
};
extern Pstv5Block pstv5;
// The cell the diffusion post-processor shows.
struct PstcelBlock {
  i64 cell = 1;         // its number; -1 when no store file is open
  i64 cell_record = 0;  // its record in the time step being read
};
extern PstcelBlock pstcel;

// True when x is the plot no-value marker: |x + 1e-37| < 1e-37.
bool qrnone(double x);
// True when x is within the tiny value of the real missing-value marker
// (|x + 1e-36| < 1e-36, so the plot no-value marker counts too).
bool drnone(double x);

// Limits of one block triple of np points (x, y and, with z_on, z; value
// k at x[k - 1]) from 1e14 and -1e14, over the points without a no-value
// coordinate. Restricted (1): only points inside the manual ranges of the
// X and Y axes scaled by hand count, and such an axis gets its manual
// range. np < 1: 1000 "NO VALUES" (XYZMNX).
void xyzmnx(i64 np, bool z_on, Ws post, i64 restricted, i64 x_axis, const double* x, double& xmin,
            double& xmax, i64 y_axis, const double* y, double& ymin, double& ymax, i64 z_axis,
            const double* z, double& zmin, double& zmax);

// The number as the engine's number writer gives it with 8 significant
// digits (labels and the plot-condition text).
std::string eight_digit_text(double v);

// The plot-condition text of the current diagram into `text` (its size is
// the declared length): the text, cut to at most 79 characters and to the
// declared length less one, then one NUL character and blanks.
void plctxt(std::string& text, Ws post);

// The collected Y values of every line turned in place into difference
// quotients (psdpvl) or running trapezoidal integrals (psipvl) over the
// line's first X column; the first point takes the second point's result.
// The axis arguments are the descriptors' records in the post workspace;
// only the Z descriptor is read (whether the Z axis is on).
void psdpvl(i64 x_axis, i64 y_axis, i64 z_axis, Ws post);
void psipvl(i64 x_axis, i64 y_axis, i64 z_axis, Ws post);

// Minimum and maximum of the collected X, Y and (with the Z axis on) Z
// values over every column combination of every line, from 1e14 and -1e14;
// unless `store` is 1 they are also stored as the descriptors' data range
// (LADAMN, LADAMX; Z only with the Z axis on).
void psmnmx(i64 x_axis, double& xmin, double& xmax, i64 y_axis, double& ymin, double& ymax,
            i64 z_axis, double& zmin, double& zmax, i64 store, Ws post);

// One line of the collected blocks in the walking order: its group and
// line number, its points, the columns of its group and the offsets (from
// 0) of its runs in the three regions of pstv1.
struct CollectedLine {
  i64 group, line, points, x_columns, y_columns, z_columns, x_offset, y_offset, z_offset;
  // Value k (from 1) of column c (from 1) of each axis.
  double x(i64 c, i64 k) const { return pstv1.x[x_offset + (c - 1) * points + k]; }
  double y(i64 c, i64 k) const { return pstv1.y[y_offset + (c - 1) * points + k]; }
  double z(i64 c, i64 k) const {
    return pstv1.z[z_offset + (c - 1) * points + k];
  }
  double& y_word(i64 c, i64 k) const {
    return pstv1.y[y_offset + (c - 1) * points + k];
  }
};

// Calls visit(line) for every line of the collected blocks in the walking
// order, lines without points included (their points <= 0, offsets
// unchanged). Counts are held to the blocks' sizes: at most 500 groups of
// at most 21 lines and 100 columns per axis; the walk ends before a line
// whose runs would reach beyond its region, so nothing outside the blocks
// is ever read. visit returns false to end the walk.
template <class Visit>
void walk_collected_lines(Visit&& visit) {
  const auto held = [](i64 v, i64 most) { return v < 0 ? i64{0} : (v > most ? most : v); };
  const i64 groups = held(pstv3.groups, kPlotGroups);
  i64 xo = 0, yo = 0, zo = 0;
  for (i64 g = 1; g <= groups; ++g) {
    const i64 lines = held(pstv3.lines[g], kPlotLinesPerGroup);
    const i64 nx = held(pstv2.x_columns[g], kPlotColumns);
    const i64 ny = held(pstv2.y_columns[g], kPlotColumns);
    const i64 nz = held(pstv2.z_columns[g], kPlotColumns);
    for (i64 l = 1; l <= lines; ++l) {
      const i64 np = pstv3.points[(g - 1) * kPlotLinesPerGroup + l];
      if (np > 0 && (np > kPlotRegionValues || xo + np * nx > kPlotRegionValues ||
                     yo + np * ny > kPlotRegionValues || zo + np * nz > kPlotRegionValues))
        return;
      const CollectedLine line{g, l, np, nx, ny, nz, xo, yo, zo};
      if (!visit(line)) return;
      if (np > 0) {
        xo += np * nx;
        yo += np * ny;
        zo += np * nz;
      }
    }
  }
}

}  // namespace vn
