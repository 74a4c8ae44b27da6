// The triangle of a triangular diagram, standing on the X axis of the plot
// frame: the switches the post-processors set while they draw one, the
// clip code of a point against it and its sides. The pen reads them to
// keep a line that ends on a corner inside. Coordinates are plot
// coordinates in cm.
#pragma once

#include "support/types.hpp"

namespace vn {

struct CnpclnBlock {
  i64 drawing_line = 0;  // 4711 while the post-processors draw one line of a triangular diagram
};
extern CnpclnBlock cnpcln;
struct ZdrclpBlock {
  i64 clipping = 0;    // logical (lowest bit): triangle clipping is on
  i64 right_side = 0;  // logical: the right side cuts too
};
extern ZdrclpBlock zdrclp;

// Clip code of a plot point against the triangle drawn in the frame: bit 1
// above the rising left side, bit 2 above the falling right side, bit 4
// below the base; 0 inside.
i64 jtrvis(double x, double y);

// Slope of the sides: sqrt(3) times the frame's height over its width, so
// that the triangle is equilateral on the page whatever the axis lengths.
double triangle_side_slope();

// Height of the left and right side above x, and the x of the left and
// right side at height y (the further arguments of the last two are not
// read).
double ymax1(double x);
double ymax2(double x);
double xmax1(double y, double unused1 = 0.0, double unused2 = 0.0);
double xmax2(double y, double unused1 = 0.0, double unused2 = 0.0);

}  // namespace vn
