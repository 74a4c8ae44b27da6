// Interpolation in short rising tables: the piecewise quadratic through
// consecutive triples of points with its derivative, the bracketing search
// it relies on, clamped linear interpolation, and the cubic spline of
// Forsythe, Malcolm and Moler. Tables are arrays of n reals, abscissae
// rising; positions (left, right) count from 1.
#pragma once

#include "support/types.hpp"

namespace vn {

// Value and derivative at tval of the piecewise quadratic through the
// points (t(k), y(k)), k = 1 .. n (n odd, at least 3); each parabola starts
// at an odd position, and the first or last one is extrapolated outside the
// table. A table that is too short, even or not rising sets the engine's
// error state and leaves yval and ypval unchanged.
void spline_quadratic_val(i64 n, const double* t, const double* y, double tval, double& yval,
                          double& ypval);

// The interval [x(left), x(right)] of the rising table x(1 .. n) that holds
// xval: the first i in 2 .. n-1 with xval < x(i) gives left = i-1, right =
// i, else left = n-1, right = n (values outside fall into the end
// intervals). n < 2 sets the engine's error state with left = right = 1.
void r8vec_bracket(i64 n, const double* x, double xval, i64& left, i64& right);

// Linear interpolation of y over the rising table x, clamped to y(1) and
// y(n) outside it.
double islinear(double xval, const double* x, const double* y, i64 n);

// Coefficients b, c, d of the cubic interpolating spline through (x(i),
// y(i)): s(u) = y(i) + b(i)D + c(i)D^2 + d(i)D^3, D = u - x(i), with end
// conditions matching the third derivatives of the cubics through the first
// and last four points. n < 2 does nothing.
void spline(const double* x, const double* y, double* b, double* c, double* d, i64 n);

// The spline's value at u, clamped to y(1) and y(n) outside the table.
double ispline(double u, const double* x, const double* y, const double* b, const double* c,
               const double* d, i64 n);

}  // namespace vn
