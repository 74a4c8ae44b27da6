// Small numeric routines kept with the interpolation scheme: a test for a
// non-finite real and dense solves of a x = b for one right-hand side.
#pragma once

#include "support/types.hpp"

namespace vn {

// Logical word: true for a NaN or a real of magnitude above the largest
// finite double (plus or minus infinity).
i64 double_is_inf_or_nan(double x);

// Solves a x = b (a n x n, by columns) by LU factorisation with partial
// pivoting. a and b are not changed; a_work and b_work return the factors
// and the solution, perm the row exchanges (row i was exchanged with
// perm(i)). err := 1 on a zero pivot (x then untouched), otherwise left.
void gauss_partial_pivot_vector(i64 n, const double* a, const double* b, double* x, i64& err,
                                i64* perm, double* a_work, double* b_work);
// The same solve followed by iterative refinement until the residual's
// norm is below 1e-10; err := 1 on a zero pivot, or when 2n corrections
// do not reach it (x keeps the last iterate).
void gauss_partial_pivot(i64 n, const double* a, const double* b, double* x, i64& err);

}  // namespace vn
