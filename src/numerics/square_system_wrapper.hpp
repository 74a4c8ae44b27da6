// Square nonlinear systems solved as least-squares problems: the argument
// list and the status word are those of the Powell hybrid solver ns01ad, so
// a caller can use either with the same arrays and error handling.
#pragma once

#include "numerics/powell_hybrid.hpp"
#include "support/types.hpp"

namespace vn {

// Solves R(X) = 0 for n equations in n unknowns by minimising half the sum
// of squared residuals with the adaptive least-squares solver (dn2f),
// restarting once from the point reached when the first attempt hits its
// evaluation or iteration limit.
//   x       start; on return the best point found
//   f       a copy of the residuals of every evaluation
//   acc     absolute function convergence tolerance (0 .. largest double)
//   maxfun  iteration limit of each attempt
//   iprint  < 0 prints nothing; >= 0 prints the solver's reports on unit 6
// ajinv, dstep, dmax and w are accepted and not used. calfun(n, x, r, nf,
// a1..a9) fills r; nf <= 0 on return marks x as outside the domain.
// ns01b.status receives 0 on convergence, otherwise the solver's code
// (7 singular and 8 false convergence, 9 and 10 the limits in both attempts,
// 31 acc out of range, 63 the start point cannot be evaluated, 65 the
// Jacobian cannot be computed, 66 n < 1, 16 a system too large for any
// work area). An error already pending in the error state on entry is left
// there.
void mdn2f(i64 n, double* x, double* f, double* ajinv, double dstep, double dmax, double& acc,
           i64 maxfun, i64 iprint, double* w, Ns01Calfun calfun, void* a1 = nullptr,
           void* a2 = nullptr, void* a3 = nullptr, void* a4 = nullptr, void* a5 = nullptr,
           void* a6 = nullptr, void* a7 = nullptr, void* a8 = nullptr, void* a9 = nullptr);

}  // namespace vn
