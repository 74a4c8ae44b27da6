// One linear system A x = b or A^T x = b solved with LAPACK's expert driver
// (equilibration, error bounds), with its work storage kept between solves
// so that repeated solves of one order allocate nothing.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

struct ExpertSolve {
  i64 info = 0;
  double ferr = 0.0;
  double berr = 0.0;
};

class ExpertLinearSolver {
 public:
  explicit ExpertLinearSolver(i64 n = 0) { resize(n); }
  void resize(i64 n);
  i64 order() const { return n_; }
  // Solves with a fresh copy of a (n x n, by columns; a is not changed);
  // transpose selects A^T x = b. x receives the solution.
  ExpertSolve solve(const double* a, const double* b, double* x, bool transpose);

 private:
  i64 n_ = 0;
  std::vector<double> a_, af_, r_, c_, b_, work_;
  std::vector<int> ipiv_, iwork_;
};

}  // namespace vn
