// CHECK_GRID and the grid check before a simulation: every region whose
// grid was entered as automatic gets a generated grid, linear, single or
// double geometric, dense where the region meets another region, a
// boundary with a condition, an inactive region or a sharp step in its
// profiles; the profiles are interpolated onto it.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Generates the grids of the marked regions of time step lts (nothing for
// 0) with at most `points` points and geometric factors up to `bound`,
// reporting each choice on the output unit, and clears the marks.
void volken_check_grid(i64 points, double bound, i64 lts, Ws small, Ws iw, Ws rova3, Ws rez,
                       Ws scratch);

// The largest tracer diffusivity in the phase at site fractions y, the
// vacancy and species filling a sublattice alone left out; a diffusivity
// that cannot be computed counts as 0.
void vok_get_max_dt(i64 phase, i64 set, const double* y, double& largest, Ws iw, Ws rova3,
                    Ws rez);

// The factor R of a geometric series of n points with first interval dx
// and length l; 1 when the search does not settle.
void volken_find_r(double& r, i64 n, double l, double dx);

// A geometric grid of n points from xa to xb with factor r, split where
// its intervals pass dxmax into a geometric part and a linear part (at the
// upper end for r > 1, at the lower end otherwise).
struct GeometricSplit {
  std::vector<double> points;
  i64 geometric = 0;  // points of the geometric part
  i64 linear = 0;     // points of the linear part
  i64 split = 0;      // the interval where the linear part starts (0: none)
  double tail = 0.0;  // the linear part's interval
};
GeometricSplit volken_geo_grid(double r, double xa, double xb, double dxmax, i64 n);

// True when a and b differ by more than 0.1 % (by more than 1E-6 when
// the larger is at most 1E-6).
bool differs(double a, double b);

}  // namespace vn
