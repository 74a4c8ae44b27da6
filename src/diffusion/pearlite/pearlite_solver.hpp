// The nonlinear solver of the lamellar (pearlite) growth model: Powell's
// 1970 hybrid method for a square system F(X) = 0, in a form of its own
// that hands three caller arguments through to the residual function and
// never looks at the error state. Its listings and messages carry the name
// NS01A under which the method is known.
#pragma once

#include "numerics/powell_hybrid.hpp"
#include "support/types.hpp"

namespace vn {

// Number of residual evaluations of the last solve (0 at every entry of
// the solver; the pearlite solves add the calls of their restarts).
struct Nsx1bjBlock {
  i64 calls = 0;
  void reset() { *this = Nsx1bjBlock{}; }
};
extern Nsx1bjBlock nsx1bj;

// Residual function: stores the n residuals at x in f. p1, p2 and p3 are
// the solver's pass-through arguments. A failure is reported through the
// error state and some f is still returned; the caller of the solver tests
// the error state afterwards.
using Nsx1Residual = void (*)(i64 n, const double* x, double* f, void* p1,
                              void* p2, void* p3);

// Status values left in ns01b.status.
inline constexpr i64 kNsx1Converged = 0;       // sum of squares at most acc
inline constexpr i64 kNsx1NoImprovement = 1;   // n+4 trials at the smallest bound failed
inline constexpr i64 kNsx1NewJacobianFailed = 2;
inline constexpr i64 kNsx1TooManyCalls = 3;    // maxfun evaluations made
inline constexpr i64 kNsx1StationaryPoint = 4; // right after a difference Jacobian

// Solves the n equations fun(x) = 0.
//   x      (n)          start; on return the solution or the best point
//   f      (n)          residuals at the returned x
//   h      (n x n)      column-major; on return the inverse-Jacobian approximation
//   dstep               forward-difference step and length of the special steps
//   dmax                largest step length
//   acc                 sum-of-squares target; becomes max(acc, acc*S0) after
//                       the first evaluation (S0 its sum of squares)
//   maxfun              largest number of evaluations
//   iprint              > 0: listings on unit ns01b.list_unit, sums of squares and
//                       failure messages on unit ns01b.message_unit; otherwise silent
//   w      (2n^2 + 5n)  work array holding all state between evaluations
// The status goes to ns01b.status, the number of evaluations to nsx1bj.
void nsx1sd(i64 n, double* x, double* f, double* h, double dstep, double dmax,
            double& acc, i64 maxfun, i64 iprint, double* w, void* p1, void* p2,
            void* p3, Nsx1Residual fun);

}  // namespace vn
