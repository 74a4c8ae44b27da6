// Minimum-norm least squares and the test of a solution, used to find the
// constituents of a charged phase that the charge balance forces to zero.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Minimum-norm least-squares solution x (n values) of the m x n matrix a
// (column-major) times x = b (m values), with LAPACK dgelsd, reciprocal
// condition 1.0E-10, after a workspace query. info 0 on success; a matrix
// or vector of the wrong size gives info -1.
void run_dgelsd(i64 m, i64 n, const std::vector<double>& a, const std::vector<double>& b,
                std::vector<double>& x, i64& rank, i64& info);
// True when every residual of a x - b is at most tol in magnitude and every
// x lies in [-tol, 1 + tol].
bool is_solution(i64 m, i64 n, const std::vector<double>& a, const std::vector<double>& x,
                 const std::vector<double>& b, double tol);

}  // namespace vn
