// Operations on the block-band matrices of the region integrator: NC
// components on NX grid points, each component pair coupled only between
// neighbouring points. A matrix B holds 2·NX·NC² reals indexed (j, b, i, k),
// j fastest, then the band b, the row component i and the column component
// k: B(j,1,i,k) couples point j of component i with point j of component k,
// B(j,2,i,k) couples point j with point j + 1 and, the same entry, point
// j + 1 with point j; B(NX,2,·,·) is 0. Vectors hold NEQ = NC·NX reals,
// component-major: entry (j, i) at (i − 1)·NX + j.
//
// The incomplete factors of a matrix are kept in 3·NX·NC² reals indexed
// (j, d, i, k), d = 1 the coupling of point j with j − 1, 2 with itself,
// 3 with j + 1: in the component-major order of the unknowns the entries
// before the diagonal belong to the unit lower factor, the others to the
// upper factor.
#pragma once

#include <cstddef>

#include "support/types.hpp"

namespace vn {

// Offset (from 0) of entry (j, b, i, k) of a block-band matrix.
inline std::size_t band_at(i64 j, i64 b, i64 i, i64 k, i64 nx, i64 nc) {
  return static_cast<std::size_t>((j - 1) + nx * ((b - 1) + 2 * ((i - 1) + nc * (k - 1))));
}
// Offset (from 0) of entry (j, d, i, k) of the factor storage.
inline std::size_t factor_at(i64 j, i64 d, i64 i, i64 k, i64 nx, i64 nc) {
  return static_cast<std::size_t>((j - 1) + nx * ((d - 1) + 3 * ((i - 1) + nc * (k - 1))));
}
// Offset (from 0) of entry (j, i) of a component-major vector.
inline std::size_t profile_at(i64 j, i64 i, i64 nx) {
  return static_cast<std::size_t>((i - 1) * nx + (j - 1));
}

// y = B·x. neq is not read; the transposition flag is accepted for the
// callers' sake and must be false.
void bndmul(const double* b, const double* x, double* y, i64 neq, i64 nc, i64 nx, bool transpose);

// J = a·M − b·K on the diagonal component blocks and −b·K off them; M is
// the mass matrix (2·NX reals, (j, band), shared by all components).
// J(NX,2,·,·) is 0.
void jcbmul(double* j, const double* m, const double* k, double a, double b, i64 nc, i64 nx);

// Σ x(l)·y(l) over l = 1..n.
double scamul(const double* x, const double* y, i64 n);

// The sum Σ L·U that the factorisation subtracts from factor entry
// (j, d, i, k): over the unknowns eliminated before both the entry's row
// and column that couple with both. `lower` says that the entry belongs
// to the lower factor (its column comes before its row).
double rwsum(i64 j, i64 d, i64 i, i64 k, bool lower, i64 nx, i64 nc, const double* f);

// Solves J·DU = R: when new_factor, the incomplete LU factorisation
// without fill of J into F, then iterative refinement from the start value
// in DU until the squared norm of a correction is at most tol (or, after
// more than eight growing passes, within 100·tol). s is scratch of 2·NEQ
// reals. ierr 0 on success, 1 when NEQ ≠ NC·NX (DU untouched), 10·NEQ
// when the pass limit 10·NEQ is passed, −p when the correction grew in
// more than ten consecutive passes, p the pass at which it stopped.
void bnd4(const double* j, const double* r, double* du, double* f, i64 neq, i64 nc, i64 nx,
          bool new_factor, double* s, double tol, i64& ierr);

}  // namespace vn
