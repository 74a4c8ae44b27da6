// BLAS and LAPACK routines called by the engine. Fortran calling convention:
// every argument by address, matrices column-major, integers 4 bytes
// (Debian's reference BLAS).
#pragma once

#include <cstddef>

extern "C" {

// Euclidean norm of n elements of x taken with stride incx.
double dnrm2_(const int* n, const double* x, const int* incx);
// Inner product of x and y.
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
// y := y + a*x.
void daxpy_(const int* n, const double* a, const double* x, const int* incx, double* y,
            const int* incy);
// x := a*x.
void dscal_(const int* n, const double* a, double* x, const int* incx);
// Givens rotation that zeroes b: a receives r, b the reconstruction value.
void drotg_(double* a, double* b, double* c, double* s);
// Applies the plane rotation (c, s) to the pairs (x_i, y_i).
void drot_(const int* n, double* x, const int* incx, double* y, const int* incy, const double* c,
           const double* s);
// Exchanges x and y.
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);

// LAPACK: minimum-norm least-squares solution of A x = b by the singular
// value decomposition (divide and conquer); lwork -1 asks for the work
// sizes.
void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
             const int* ldb, double* s, const double* rcond, int* rank, double* work,
             const int* lwork, int* iwork, int* info);

// LAPACK: LU factorisation with partial pivoting of an m x n matrix, and the
// inverse of a square matrix from that factorisation (lwork -1 asks for the
// work size). info > 0: a zero pivot at that position.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
// LAPACK: solves A X = B (trans "N") with the factorisation of dgetrf.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);

// LAPACK: eigenvalues (ascending) and, with jobz "V", eigenvectors (the
// columns of z) of a symmetric matrix packed as the columns of its upper
// (uplo "U") or lower triangle; ap is destroyed; work: 3n places.
void dspev_(const char* jobz, const char* uplo, const int* n, double* ap, double* w, double* z,
            const int* ldz, double* work, int* info, std::size_t jobz_len, std::size_t uplo_len);

// LAPACK: Cholesky factorisation U^T U of a positive definite symmetric
// matrix packed as the columns of its upper (uplo "U") triangle, and the
// inverse from that factorisation, both in place; info > 0: the leading
// minor of that order is not positive definite (dpptrf) or a zero diagonal
// element of U (dpptri).
void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t uplo_len);
void dpptri_(const char* uplo, const int* n, double* ap, int* info, std::size_t uplo_len);

// LAPACK: solves A X = B by LU factorisation with partial pivoting; a is
// overwritten by the factors, b by the solution; info > 0: A is singular.
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);

// LAPACK: solves a tridiagonal system A X = B (subdiagonal dl, diagonal d,
// superdiagonal du) by Gaussian elimination with partial pivoting; the
// three diagonals are destroyed, b is overwritten by the solution; info > 0:
// the pivot at that position is exactly zero.
void dgtsv_(const int* n, const int* nrhs, double* dl, double* d, double* du, double* b,
            const int* ldb, int* info);

// LAPACK expert driver: solves op(A) X = B (trans "N" or "T") with
// equilibration (fact "E"), condition estimate and error bounds; a is
// overwritten, equed returns the equilibration made, work 4n and iwork n
// places; info n + 1 means A is singular to working precision.
void dgesvx_(const char* fact, const char* trans, const int* n, const int* nrhs, double* a,
             const int* lda, double* af, const int* ldaf, int* ipiv, char* equed, double* r,
             double* c, double* b, const int* ldb, double* x, const int* ldx, double* rcond,
             double* ferr, double* berr, double* work, int* iwork, int* info,
             std::size_t fact_len, std::size_t trans_len, std::size_t equed_len);

// BLAS: y := alpha op(a) x + beta y, op selected by trans ("N" or "T").
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy, std::size_t trans_len);

// BLAS: c := alpha op(a) op(b) + beta c, op selected by transa/transb ("N"
// or "T").
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b,
            const int* ldb, const double* beta, double* c, const int* ldc,
            std::size_t transa_len, std::size_t transb_len);

}
