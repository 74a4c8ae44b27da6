// One phase described by the mole fractions of the system's components:
// the matrix that turns site fractions into amounts of components, site
// fractions for a composition, and the molar Gibbs energy with its
// derivatives with respect to the mole fractions; the transpose of a
// (pseudo-)inverse they rest on, and a small linear solver.
#pragma once

#include "support/types.hpp"

namespace vn {

// Limits of one phase in these routines.
inline constexpr i64 kMaxFractionComponents = 80;
inline constexpr i64 kMaxFractionConstituents = 200;
// Leading dimension of the matrices of qmatinv1.
inline constexpr i64 kQmatinv1Rows = 80;

// Composition matrix of interface phase `index`: nc components, ny real
// (non-vacancy) constituents, ncon constituents; the constituent map
// (3*ny+1 words) and the composition array (nc*ny + ny + 1 reals: the
// columns of A, the site factors F and the site total T).
void kzgphp(i64 index, i64& nc, i64& ny, i64& ncon, i64* map, double* composition, Ws rez,
            Ws rova3);
// Gm (J per mole of components), dGm/dx (nc) and x (nc) from the site
// fractions y and DG (DG[0] = G, DG[c] = dG/dy_c) of the phase that map and
// composition describe. A singular system leaves the error of qmatinv.
void kzgmdx(i64 index, i64 nc, i64 ny, i64 ncon, const i64* map, const double* composition,
            const double* y, const double* dg, double& gm, double* dgmdx, double* x, Ws rez,
            Ws rova3);
// Site fractions y (ncon) for the mole fractions x (nc); error 1234
// "CONVERSION IMPOSSIBLE !" (KZX2Y) unless ny = nc and at most one
// constituent is a vacancy.
void kzx2y(i64 index, i64 nc, i64 ny, i64 ncon, const i64* map, const double* composition,
           const double* x, double* y, Ws rez, Ws rova3);
// As kzgmdx at the stored constitution of the phase (output arrays of 80).
void kzgmdx1(i64 index, double& gm, double* dgmdx, double* x, Ws rez, Ws rova3);
// As kzx2y, building the matrix from the phase itself.
void kzx2y1(i64 index, i64 nc, const double* x, i64& ncon, double* y, Ws rez, Ws rova3);

// Replaces P (m x n, leading dimension m) by the transpose of its inverse
// (m = n) or of its pseudo-inverse (m < n). A singular square matrix or a
// failed decomposition leaves P as it was, writes " FAILED TO INVERT
// MATRIX !" and sets an error; m > n: error " IMPOSSIBLE TO INVERSE ?".
void qmatinv(i64 m, i64 n, double* p);
// The same for a P whose columns lie 80 reals apart.
void qmatinv1(i64 m, i64 n, double* p);

// Solves M z = b (n x n, leading dimension ld) with equilibration and error
// bounds. status: 0 solved with both error bounds below 0.001, n+2 solved
// with a larger bound, else the solver's code (the zero pivot). n above 8:
// status -1 and an error.
void fraction(i64 n, const double* m, i64 ld, const double* b, double* z, i64& status);

}  // namespace vn
