// Solvers for symmetric matrices kept packed as the columns of their upper
// triangle (element (i, j), i <= j, at i + j(j - 1)/2): Gauss elimination
// with pivoting on the diagonal, the inverse built on it, and the
// eigenvalue-regularised inverse (and regularised matrix) that keeps a
// phase matrix positive definite.
#pragma once

#include "rez/data/packed_index.hpp"
#include "support/types.hpp"

namespace vn {

// Solves e x = r for the packed symmetric m x m matrix e (destroyed), r
// holding nrhs right-hand sides column by column (m rows each) and
// receiving the solution. ier: 0 success; -1 for m < 1 or a zero pivot;
// k - 1 when the pivot of step k is the first not above tol times the
// first pivot (loss of significance; the solution is still formed). aux:
// m places.
void qsymeq(double* r, double* e, i64 m, i64 nrhs, double tol, i64& ier, double* aux);
// Replaces the packed m x m matrix e by its packed inverse; a: m*m places
// of scratch; ier as qsymeq (e is left as the elimination left it on a
// non-zero flag).
void qinvrt(double* a, double* e, i64 m, double tol, i64& ier, double* aux);
// Regularised inverse by eigen-decomposition: eigenvalues are moved away
// from 0 according to the level in qinvr2b.level (negative ones turned
// positive at levels above 0.01) and the packed e is replaced by
// Z diag(1/w) Z^T. z: m*m places (receives the eigenvectors Z). tol and aux
// are not used. Errors 3660 "MAXN.LT.N NEED REDIMENTIONING" (m above 200)
// and 3661 "EIGENVALUE SOLUTION FAILED", routine "QINVR2", with ier 1.
void qinvr2(double* z, double* e, i64 m, double tol, i64& ier, double* aux);
// The regularised inverse of qinvr2 for a phase matrix, which is mostly
// positive definite: when every eigenvalue is above the level's limit the
// regularisation changes nothing and the inverse comes from a Cholesky
// factorisation; otherwise from the eigen-decomposition of qinvr2, with
// its errors. z: m*m places of scratch (the eigenvectors only on the
// fallback); qinvr2b.smallest_eigenvalue is set only on the fallback.
void qinvr2_definite(double* z, double* e, i64 m, i64& ier);
// The same regularisation, forming the matrix Z diag(w) Z^T itself.
void qinvrt3(double* z, double* e, i64 m, double tol, i64& ier, double* aux);

}  // namespace vn
