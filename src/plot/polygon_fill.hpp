// Area operations in plot centimetres: polygon outlines, fills (by the
// device, or by one solid line per device dot row) and hatching.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// The closed outline of n >= 1 points, its closing edge drawn first.
void gspoly(const double* x, const double* y, i64 n);
// Smallest and largest of x[0..n-1]; both x[0] when n < 2.
void minmax(const double* x, i64 n, double& xmin, double& xmax);
// Fills the polygon of n >= 3 points in the current colour; tx and ty (n
// reals each) receive the device coordinates.
void gsfill(const double* x, const double* y, i64 n, double* tx, double* ty);
// Hatches the polygons in x, y (separated by an x of 1e38 or more) with
// lines at angle degrees, spacing cm apart. flags bit value 1 also draws the
// outlines, bit value 2 takes the points as world values. xw and yw (n reals
// each) are overwritten.
void hatch(const double* x, const double* y, i64 n, double angle, double spacing, i64 flags, double* xw,
           double* yw);

// The x that separates polygons in hatch.
inline constexpr double kHatchBreak = 1e38;

}  // namespace vn
