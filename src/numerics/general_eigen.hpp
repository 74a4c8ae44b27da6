// All eigenvalues and eigenvectors of a real general square matrix:
// optional balancing (radix 16), orthogonal reduction to upper Hessenberg
// form with the reflections accumulated, and the shifted double-step QR
// iteration with back-substitution for the eigenvectors.
#pragma once

#include "support/types.hpp"

namespace vn {

// Controls of eb06ad.
struct Eb06bdBlock {
  i64 message_unit = 6;  // handed to eb08ad; <= 0: no messages
  // 0: no balancing; otherwise balance with mc15ad and undo it on the
  // eigenvectors.
  i64 balance = 0;
  i64 iteration_limit = 30;  // per eigenvalue, handed to eb08ad
};
extern Eb06bdBlock eb06bd;

// Controls of eb08ad.
struct Eb08bdBlock {
  i64 message_unit = 0;     // <= 0: no messages
  i64 iteration_limit = 0;  // per eigenvalue (itmax)
  // LOW and IGH, the first and the last row of the active block left by
  // balancing; LOW < 1: the whole matrix.
  i64 low = 0;
  i64 igh = 0;
  // 0: start the eigenvectors from the identity (those of the Hessenberg
  // matrix itself); otherwise take them as the accumulated reduction.
  i64 transformation = 0;
  i64 record_iterations = 0;  // the iteration-count recording switch
};
extern Eb08bdBlock eb08bd;

// Iteration count of eigenvalue position 1, written only while
// eb08bd.record_iterations is not 0 (the block has room for one position).
struct Eb08cdBlock {
  i64 iteration_count = 0;
};
extern Eb08cdBlock eb08cd;

// Message units of mc14ad and mc15ad.
struct Mc14cdBlock {
  i64 message_unit = 6;
};
extern Mc14cdBlock mc14cd;
struct Mc15bdBlock {
  i64 message_unit = 6;
};
extern Mc15bdBlock mc15bd;

// Eigenvalues and eigenvectors of the n x n matrix a (leading dimension ia,
// destroyed). e receives n complex values as (real, imaginary) pairs of
// reals, in the order of the final quasi-triangular form; a complex pair
// stands at adjacent positions with the positive imaginary part first. v
// (leading dimension iv): for a real eigenvalue column j is its eigenvector;
// for a pair at j, j+1 the columns hold the real and the imaginary part of
// the eigenvector of e(j). Vectors are scaled to length 1 (a pair jointly).
// w: 2n reals. ifail: 0 success, -1 n < 1, k > 0 the iteration limit was
// reached while seeking eigenvalue k.
void eb06ad(double* a, i64 ia, double* v, i64 iv, double* e, i64 n,
            double* w, i64& ifail);

// Balances a in place; d receives the record (exchanged indices outside
// low..igh, the power-of-16 scale factors inside).
void mc15ad(double* a, i64 ia, i64 n, double* d, i64& low, i64& igh);

// Reduces rows and columns low..igh of a to upper Hessenberg form; the
// Householder vectors stay in ort and below the subdiagonal of a.
void mc14ad(double* a, i64 n, i64 ia, double* ort, i64 low, i64 igh);

// Eigenvalues and eigenvectors of the upper Hessenberg matrix a, with the
// controls of eb08bd.
void eb08ad(double* a, i64 ia, double* v, i64 iv, double* e, i64 n,
            i64& ifail);

// cr + i*ci := (ar + i*ai) / (br + i*bi) by Smith's method.
void eb08dd(double ar, double ai, double br, double bi, double& cr, double& ci);

}  // namespace vn
