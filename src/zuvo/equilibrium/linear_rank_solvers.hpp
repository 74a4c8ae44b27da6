// Linear solvers with rank detection (complete pivoting), for the component
// definition and the dependence tests of the equation system.
#pragma once

#include "support/types.hpp"

namespace vn {

// Solves the n x n system a x = b (a column-major with leading dimension
// lda, overwritten; b in, x out). When the rank is below n every unknown
// that the elimination leaves undetermined is `fill`. rank returns the
// number of pivots at least tol times the first. work1/work2: n places.
// smallest, when given, receives the smallest pivot taken over the first
// (1 for a single pivot, 0 for none).
void qlineq(double* a, i64 lda, i64 n, double* b, i64* work1, i64* work2, double tol,
            double fill, i64& rank, double* smallest = nullptr);
// Gauss-Jordan elimination of n rows and m columns with complete pivoting:
// dependent counts the rows never pivoted, inconsistent those of them whose
// right-hand side exceeds the scale times tol. rows/cols: n and m places of
// flags (out: the pivot column of a row, the pivot row of a column, 0 none).
// smallest as for qlineq.
void qlindp(double* a, i64 lda, i64 n, i64 m, double* b, i64* rows, i64* cols, double tol,
            i64& dependent, i64& inconsistent, double* smallest = nullptr);

}  // namespace vn
