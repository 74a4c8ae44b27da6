// BLAS and LAPACK routines called by the engine. Fortran calling convention:
// every argument by address, matrices column-major, integers 4 bytes
// (Debian's reference BLAS).
#pragma once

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

}
