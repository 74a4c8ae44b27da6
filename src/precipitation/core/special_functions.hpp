// Special functions: exp(A) erfc(B) without overflow, and the
// complementary error function by Chebyshev series with its evaluation
// and term-count helpers, and single-precision machine constants.
#pragma once

#include "support/types.hpp"

namespace vn {

// e^a erfc(b), 0 where it would underflow and without overflow for large a.
double exf(double a, double b);
// erfc(x) in double precision.
double derfc(double x);
// The value at x in [-1, 1] of the Chebyshev series of n terms cs.
double dcsevl(double x, const double* cs, i64 n);
// The number of terms of the series os (nos terms) needed for the
// accuracy eta.
i64 initds(const double* os, i64 nos, double eta);
// Single-precision IEEE constants 1 .. 5 (smallest and largest number,
// smallest and largest relative spacing, log10 2); 0 with a line for any
// other index.
double r1mach(i64 i);

}  // namespace vn
