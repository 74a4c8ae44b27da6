// The linear solvers of the Newton systems, on the column-compressed
// pattern of sparse_pattern.hpp (1-based column pointers, ascending rows,
// the diagonal position of every column): the incomplete LU factorisation
// without fill-in and the BiCGSTAB iteration it preconditions, and the QMR
// iteration without look-ahead. The callers supply every work vector.
#pragma once

#include "support/types.hpp"

namespace vn {

// The ILU(0) factor of the values on their own pattern: below the diagonal
// the multipliers of the unit lower factor, on it the inverse pivot (0 for
// a pivot of exactly 0), above it the upper factor. The integer scratch
// holds the longest run below a diagonal, the real scratch n reals.
void mrxilu(i64 n, const i64* columns, const i64* rows, const double* values, double* factor,
            i64* index_scratch, double* value_scratch, const i64* diagonal);
// Solves L U z = w on the factor's pattern.
void mrxbcilu_1(const double* factor, const i64* columns, const i64* rows, const i64* diagonal,
                i64 n, double* z, const double* w);
// Preconditioned BiCGSTAB for A x = b, n = nel nvol, to the tolerance
// 1e-6 scale / divisor on every residual component; error 0 on success, 1
// on a breakdown, stagnation past 10 n iterations or a non-finite x.
void mrxbcilu(const i64* columns, const i64* rows, const double* values, i64 nel, i64 nvol,
              i64& error, double divisor, double scale, const double* b, double* x, double* y,
              double* p, double* r, double* r0, double* s, double* z, double* t, double* v,
              const double* factor, const i64* diagonal);

// QMR error codes beyond 0 (converged).
namespace qmr {
inline constexpr i64 kLanczosVanished = 1;
inline constexpr i64 kDeltaZero = 2;
inline constexpr i64 kEpsilonZero = 3;
inline constexpr i64 kBetaZero = 4;
inline constexpr i64 kGammaZero = 5;
inline constexpr i64 kStagnation = 6;
// The residual sum is not finite (a NaN or infinite matrix entry, right
// side or iterate): the solution is not to be used.
inline constexpr i64 kNotFinite = 7;
}  // namespace qmr

// QMR for A x = b, n = nel nvol. error must be 0 on entry and gets a code
// of the qmr namespace on failure; residual_sum holds the sum of |r| on
// return and, on entry, the figure the first stagnation test compares
// with. With warm_start x is the starting guess, otherwise it starts at 0.
void mrxqmr(const i64* columns, const i64* rows, const double* values, i64 nel, i64 nvol,
            i64& error, double tol, double& residual_sum, const double* b, double* x, double* r,
            double* v_tilde, double* y, double* w_tilde, double* z, double* v, double* w,
            double* y_tilde, double* z_tilde, double* p, double* q, double* p_tilde,
            double* v_tilde_next, double* w_tilde_next, double* d, double* s, bool warm_start);

}  // namespace vn
