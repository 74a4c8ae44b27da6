// Contour lines of values on a rectangular grid, one level after another:
// contor finds where contours begin on rings round the grid, look follows
// each through the grid. The grid walk (newp, segmnt, zpnt, srnone) works on
// the block contr, which other contour tracers fill the same way.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// The state of one trace.
struct ContrBlock {
  double level = 0;
  i64 i1 = 0, j1 = 0, i2 = 0, j2 = 0, nx = 0, ny = 0;
  double xmin = 0, x_range = 0, ymin = 0, y_range = 0;
};
extern ContrBlock contr;

// The grid value that stands for no value.
inline constexpr double kNoGridValue = -1e-37;

// Contours of levels[0..nlev-1] of z (column by column, leading dimension
// idim) over xmin..xmax by ymin..ymax. mark (nx*ny words) is work space.
// iunit <= 0 draws them; iunit > 0 writes each point to that unit as a
// move (" MWA ") or draw (" DWA ") line.
void contor(const double* z, i64 idim, i64* mark, i64 nx, i64 ny, double xmin, double xmax, double ymin,
            double ymax, i64 nlev, const double* levels, i64 iunit);
// Starts and follows one contour of the level in contr from the segment
// leaving grid point (i, j) in direction dir (1 +j, 2 +i, 3 -j, 4 -i).
void look(const double* z, i64 i, i64 j, i64 dir, i64* mark, i64 idim, i64 nx, i64 iunit);
// (i2, j2) = the neighbour of (i1, j1) in direction dir turned by d - 1
// quarters (d = 1 straight on).
void newp(i64 d, i64 dir);
// Base point and kind (1 along i, 2 along j) of the segment (i1,j1)-(i2,j2).
void segmnt(i64& is, i64& js, i64& kind);
// World point where the level crosses the segment (i1,j1)-(i2,j2).
void zpnt(double& x, double& y, const double* z, i64 idim);
// True for the no-value marker.
bool srnone(double z);

}  // namespace vn
