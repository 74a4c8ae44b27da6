// Region blocks: the tridiagonal matrix of one region of n >= 2 points
// that turns values at the points into integrals over the points' control
// volumes. Entry (i, j) is the integral over control volume i of the hat
// function of point j times the geometry weight (1 planar, x cylindrical,
// x^2 spherical). Kept in four arrays: column pointers p (n + 1), row
// indices ix and scaled values v (3n - 2 each, column by column) and row
// scales s (n): v holds s(i) A(i, j), s(i) = 1 / the largest entry of row i.
#pragma once

#include "support/types.hpp"

namespace vn {

// Control volumes [x(1), f(2)], [f(i), f(i+1)], [f(n), x(n)]; f has n + 1
// entries of which f(2)..f(n) are read.
void mrxaun2(i64 n, i64* p, i64* ix, double* v, const double* x, const double* f, double* s,
             i64 geometry);
// The same with the faces halfway between the points.
void mrxaun(i64 n, i64* p, i64* ix, double* v, const double* x, double* s, i64 geometry);
// y = A u: the integral over each control volume of the piecewise-linear
// profile through the point values u.
void mrxaun_1(i64 n, const i64* p, const i64* ix, const double* v, double* y, const double* u,
              const double* s);

}  // namespace vn
