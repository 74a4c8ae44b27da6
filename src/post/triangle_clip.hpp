// Lines of a triangular diagram kept inside the triangle that stands on the
// X axis of the plot frame: the clip code of a point, the sides of the
// triangle, the cut of a segment where it leaves the triangle, and the
// switches and the clip window of the frame. Coordinates are plot
// coordinates in cm.
#pragma once

#include "plot/outside_services.hpp"

namespace vn {

// Height of the left and right side above x, and the x of the left and
// right side at height y (the further arguments of the last two are not
// read).
double ymax1(double x);
double ymax2(double x);
double xmax1(double y, double unused1 = 0.0, double unused2 = 0.0);
double xmax2(double y, double unused1 = 0.0, double unused2 = 0.0);

// Draws from the pen to (x, y), cut to the triangle while triangle
// clipping is on (clpon and zdrclp word 1 true); the right side cuts only
// while zdrclp word 2 is true.
void zdrlin(double x, double y);

// Draws the segment (x1, y1)-(x2, y2), whose clip codes are given, cut to
// the triangle; ztr tells whether anything was drawn. The pen ends at
// (x2, y2) whenever something was drawn. Vertical segments are cut against
// all three sides.
void qtrclp(double x1, double y1, i64 code1, double x2, double y2, i64 code2);

// The segment between two points given in axis values, cut to the
// triangle; with a node symbol set in the plot record, symbols 1 and 2 of
// size 0.1 mark its ends. `visible` receives ztr.
void pcline(double x1, double y1, double x2, double y2, i64& visible, Ws post);

// The clip window: the whole device (clpon false) or the plot frame
// (clpon true).
void zsqclp(bool whole_device);

}  // namespace vn
