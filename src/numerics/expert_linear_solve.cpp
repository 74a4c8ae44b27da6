#include "numerics/expert_linear_solve.hpp"

#include <algorithm>

#include "numerics/lapack.hpp"

namespace vn {

void ExpertLinearSolver::resize(i64 n) {
  n_ = n;
  const auto m = static_cast<std::size_t>(std::max<i64>(n, 1));
  a_.assign(m * m, 0.0);
  af_.assign(m * m, 0.0);
  r_.assign(m, 0.0);
  c_.assign(m, 0.0);
  b_.assign(m, 0.0);
  work_.assign(4 * m, 0.0);
  ipiv_.assign(m, 0);
  iwork_.assign(m, 0);
}

ExpertSolve ExpertLinearSolver::solve(const double* a, const double* b, double* x,
                                      bool transpose) {
  ExpertSolve out;
  const int n = static_cast<int>(n_);
  if (n < 1) return out;
  const auto nn = static_cast<std::size_t>(n_ * n_);
  std::copy_n(a, nn, a_.begin());
  std::copy_n(b, static_cast<std::size_t>(n_), b_.begin());
  const int nrhs = 1;
  char equed = 'N';
  double rcond = 0.0;
  int info = 0;
  dgesvx_("E", transpose ? "T" : "N", &n, &nrhs, a_.data(), &n, af_.data(), &n, ipiv_.data(),
          &equed, r_.data(), c_.data(), b_.data(), &n, x, &n, &rcond, &out.ferr, &out.berr,
          work_.data(), iwork_.data(), &info, 1, 1, 1);
  out.info = info;
  return out;
}

}  // namespace vn
