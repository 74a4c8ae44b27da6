// The placement of a diagram on the page: the frame, the axis text sizes,
// the axis scaling and the world limits of the frame, and the mapping of a
// world point into plot centimetres.
#pragma once

#include "support/support.hpp"

namespace vn {

// The frame on the page (cm). Plot records keep it as four reals.
struct PltsizBlock {
  double left = 0.0;
  double bottom = 0.0;
  double width = 0.0;
  double height = 0.0;
};
static_assert(sizeof(PltsizBlock) == 4 * sizeof(double));
extern PltsizBlock pltsiz;
// Sizes of the axis texts and ticks (cm).
struct PltprmBlock {
  double digit_width = 0.0;
  double character_size = 0.0;
  double tick_length = 0.0;
};
extern PltprmBlock pltprm;

// Axis scaling: x at the left edge, x range, y at the bottom, y range (axis
// units), then the logical switches.
struct PltcomBlock {
  double x0 = 0, x_range = 0, y0 = 0, y_range = 0;
  i64 x_log = 0, y_log = 0, triangular = 0, x_reciprocal = 0, y_reciprocal = 0;
};
extern PltcomBlock pltcom;
// World limits of the frame. Plot records keep them as four reals.
struct PltclpBlock {
  double x_first = 0.0;
  double x_second = 0.0;
  double y_first = 0.0;
  double y_second = 0.0;
};
static_assert(sizeof(PltclpBlock) == 4 * sizeof(double));
extern PltclpBlock pltclp;

// Maps the world point (x, y) to the plot point (px, py).
void dscle(double x, double y, double& px, double& py);
// The inverse of dscle: the world point (wx, wy) at the plot point (px, py),
// on linear, logarithmic, reciprocal and triangular axes alike.
void virt2world(double px, double py, double& wx, double& wy);
// The axis character size.
double cszmap();
// Saves and restores the mapping (16 reals); the triangular switch stays.
void savmap(double* record);
void rstmap(const double* record);

}  // namespace vn
