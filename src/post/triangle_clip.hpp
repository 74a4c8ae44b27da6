// Lines of a triangular diagram kept inside the triangle that stands on the
// X axis of the plot frame (its sides and the clip code of a point are the
// plotting library's, plot/triangle_sides.hpp): the cut of a segment where
// it leaves the triangle, and the clip window of the frame. Coordinates
// are plot coordinates in cm.
#pragma once

#include "plot/triangle_sides.hpp"

namespace vn {

// Draws from the pen to (x, y), cut to the triangle while triangle
// clipping is on (clpon.frame and zdrclp.clipping true); the right side cuts only
// while zdrclp.right_side is true.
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
