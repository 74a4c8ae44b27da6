// Polylines through world points, with or without marking symbols, single
// lines and point markers clipped to the frame, and cubic Bezier curves in
// plot centimetres. The members that clip to the frame put the previous
// clip window back when they end.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

void trace(const double* x, const double* y, i64 n);
// trace clipped to the frame.
void tracec(const double* x, const double* y, i64 n);
// Evenly spaced x from xmin to xmax, the step accumulated point by point.
void tracey(double xmin, double xmax, const double* y, i64 n);
// Evenly spaced x from xmin to xmax, clipped to the frame.
void traccy(double xmin, double xmax, const double* y, i64 n);
// A polyline clipped to the frame with symbol isym (> 0) at every
// ievery-th point from the first, drawn with solid lines.
void curve(const double* x, const double* y, i64 n, i64 isym, double size, i64 ievery);
void curvey(double xmin, double xmax, const double* y, i64 n, i64 isym, double size, i64 ievery);
// One line between two world points, clipped to the frame.
void clline(double x1, double y1, double x2, double y2);
// Marks each point with a diamond of 0.3 cm, clipped to the frame (pointc)
// or only by the current clip window (points).
void pointc(const double* x, const double* y, i64 n);
void points(const double* x, const double* y, i64 n);
// The Bezier curve with control points P0..P3 as n straight segments.
void gsbez1(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, i64 n);
// The same curve from its power-form coefficients.
void gsbez2(double cx, double bx, double ax, double x0, double cy, double by, double ay, double y0, i64 n);

}  // namespace vn
