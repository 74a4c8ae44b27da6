// Powell's hybrid method for a square system of nonlinear equations
// F(x) = 0: dog-leg steps between the Newton and the steepest-descent step
// inside a step bound, a forward-difference Jacobian kept up to date by
// Broyden's formula together with its inverse, and ageing search directions
// that force occasional special steps.
#pragma once

#include "support/types.hpp"

namespace vn {

// Units and outcome of the nonlinear solvers.
struct Ns01bBlock {
  // Units for the listings and for the sums of squares and failure
  // messages; some callers set them, the pearlite solver reads them,
  // Powell's method reads neither.
  i64 list_unit = 1;
  i64 message_unit = 1;
  // Status of the last nonlinear solve, 0 for success.
  i64 status = 0;
};
extern Ns01bBlock ns01b;

// Largest order of a system: the save area below holds 500 x 500 reals.
inline constexpr i64 kNs01MaxOrder = 500;

// Save area of the inverse Jacobian across every evaluation of the residual
// function: column j of the inverse is kept in column j of this area
// (column-major, leading dimension 500).
struct SolbugBlock {
  double a[kNs01MaxOrder * kNs01MaxOrder];
};
extern SolbugBlock solbug;

// Status values left in ns01b.status (an error code set by the residual
// function is left there instead when the solve stops on it).
inline constexpr i64 kNs01Converged = 0;
inline constexpr i64 kNs01NoImprovement = 1;     // N+4 trials at the smallest bound failed
inline constexpr i64 kNs01NewJacobianFailed = 2; // no decrease with a fresh Jacobian
inline constexpr i64 kNs01TooManyCalls = 3;      // MAXFUN evaluations made
inline constexpr i64 kNs01StationaryPoint = 4;   // a nearby stationary point is predicted
inline constexpr i64 kNs01NotANumber = 5;        // the sum of squares is not a number
inline constexpr i64 kNs01Cancelled = 6;         // a cancellation was in progress
inline constexpr i64 kNs01BadOrder = 7;          // N below 0 or above 500

// Residual function: stores the n residuals at x into f. flag may be set by
// the function; the solver ignores it. a1 ... a9 are handed through
// unchanged. A failure is reported by setting the engine-wide error state.
using Ns01Calfun = void (*)(i64 n, double* x, double* f, i64& flag, void* a1,
                            void* a2, void* a3, void* a4, void* a5, void* a6,
                            void* a7, void* a8, void* a9);

// Solves F(x) = 0 for n unknowns starting from x.
//   x      (n)          start; on return the solution or the best point
//   f      (n)          residuals at the returned x
//   ajinv  (n x n)      column-major; on return the approximate inverse Jacobian
//   dstep               forward-difference step (dstep^2 is the smallest bound)
//   dmax                largest step length
//   acc                 sum-of-squares target; replaced by max(acc, acc*S0)
//                       after the first evaluation (S0 its sum of squares)
//   maxfun              largest number of evaluations
//   iprint              <0 silent, 0 failure messages, 2 one line per
//                       evaluation, other >0 full tables (unit sgteio word 2)
//   w      (2n^2 + 5n)  work array
// The outcome is left in ns01b.status; every sum of squares is copied to
// vokcm5 (the best one when the best point is restored).
void ns01ad(i64 n, double* x, double* f, double* ajinv, double dstep,
            double dmax, double& acc, i64 maxfun, i64 iprint, double* w,
            Ns01Calfun calfun, void* a1 = nullptr, void* a2 = nullptr,
            void* a3 = nullptr, void* a4 = nullptr, void* a5 = nullptr,
            void* a6 = nullptr, void* a7 = nullptr, void* a8 = nullptr,
            void* a9 = nullptr);

}  // namespace vn
