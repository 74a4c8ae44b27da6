// The kinetic factor K of the simplified growth rates, K = 1 / (dc' Phi
// D^-1 dc) with dc the composition difference between precipitate and
// matrix over the independent elements, D the matrix's diffusion matrix
// and Phi its thermodynamic-factor matrix, and the small matrix inverses it
// rests on. Matrices of 19 x 19 have leading dimension 19 (entry (a, b) at
// a - 1 + 19 (b - 1)); only their leading n x n block is used.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMobilityLead = 19;

// B := the inverse of the leading n x n block of A (19 x 19 both): the
// reciprocal for n = 1, the closed forms for n = 2 .. 4, LU factorisation
// above.
void invermob(i64 n, const double* a, double* b);
// The same for matrices of any leading dimension `lead` (n <= lead; B
// has the same leading dimension as A).
void invert_block(i64 n, i64 lead, const double* a, double* b);
// Closed-form inverses of compact n x n matrices (adjugate over the
// determinant; a zero determinant gives non-finite entries).
void inverma2(const double* a, double* b);
void inverma3(const double* a, double* b);
void inverma4(const double* a, double* b);
// B := A^-1 of a compact n x n matrix through dgetrf and dgetri.
void invermat(i64 n, const double* a, double* b);

// K at radius r of a particle of the class of the class-state record, with
// interfacial energy sigma and molar volume vm; g := the scaled
// driving-force term dc' Phi db.
void calkfac2(i64 root, i64 state, double r, double sigma, double vm, double& k, double& g, Ws w);

// 1/K from the mobility matrix m (19 x 19, averaged in place with the
// precipitate record's second mobility matrix) and the compositions xa,
// xb (NEL each) into class word 18 (calmobmp) or s (calmobm1).
void calmobmp(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              double* m, Ws w);
void calmobm1(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              double* m, double& s, Ws w);
// 1/K from the mobility matrix m and the diffusion matrix d (averaged in
// place with the precipitate record's second diffusion matrix) into class
// word 18.
void calmobm2(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              const double* m, double* d, Ws w);
// m := mobsign(m, mp) (m + mp) / 2 entrywise, mp the precipitate record's
// second mobility matrix.
void reconmob(i64 unused, i64 state, i64 nel, double* m, Ws w);
// +1 when a > 0 and b > 0, else -1.
double mobsign(double a, double b);
// d := (d + dp) / 2 entrywise, dp the precipitate record's second
// diffusion matrix; recondc2 averages with d2.
void recondc(i64 unused, i64 state, i64 nel, double* d, Ws w);
void recondc2(i64 unused, i64 state, i64 nel, double* d, const double* d2, Ws w);

}  // namespace vn
