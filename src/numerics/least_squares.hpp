// Least-squares minimiser: Powell's hybrid method for the minimum of a sum of
// squares of m functions of n variables without derivatives from the caller.
// Levenberg-Marquardt steps from the generalised inverse of the Jacobian
// stacked on a multiple of the unit matrix, combined with steepest-descent
// and dog-leg steps inside a step bound; Broyden updates of the Jacobian and
// of the generalised inverse; ageing search directions.
#pragma once

#include "support/types.hpp"

namespace vn {

// Unit on which the least-squares minimiser writes all its output; the
// assessment optimiser and the profile optimiser set it before they call.
struct HslmsgBlock {
  i64 unit = 0;
};
extern HslmsgBlock hslmsg;

// Status values left in IJKL(4). A converged solve leaves IJKL(4) as it
// was (callers store 0 before a call).
inline constexpr i64 kVa05NoDecrease = 1;     // F(X) no longer decreases
inline constexpr i64 kVa05TooManyCalls = 2;   // the iteration counter reached MAXFUN
inline constexpr i64 kVa05Cancelled = 3;      // the user-abort test answered cancel
inline constexpr i64 kVa05CannotRun = 4;      // negative sizes, or nothing to continue
inline constexpr i64 kVa05NotANumber = 5;     // the sum of squares is not a number

// Size of the save area that lets a minimisation be continued: X and F of
// the last point must fit together (N + M words).
inline constexpr i64 kVa05SaveWords = 2500;

// Residual function: stores the m residuals at x into f. a1 ... a4 are the
// pass-through arguments of the minimiser, handed on unchanged.
using Va05Calfun = void (*)(i64 m, i64 n, double* f, double* x, void* a1,
                            void* a2, void* a3, void* a4);

// Minimises the sum of squares of the m residuals over the n variables x.
//   f      (m)   residuals at the returned x
//   x      (n)   start; on return the best point found
//   dstep        forward-difference step and length of special steps
//   dmax         largest step length
//   acc          the solve ends when the best sum of squares or the
//                predicted reduction is within acc
//   maxfun       limit of the iteration counter
//   iprint       0 silent; 1 a line per evaluation; |iprint| >= 2 the best
//                estimate every |iprint| evaluations; -1 only the opening
//                text, the messages and the final report. When 0 on entry
//                and the solve fails, it receives the status 1 or 2.
//   w            at least 2mn + 2n^2 + 2m + 5n reals; must stay unchanged
//                between a call and its continuation
//   ijkl   (4)   word 2 = 1 lists X in the progress reports, word 3 = 1
//                lists F and checks it for large jumps; word 4 the status
// All output goes to the unit in hslmsg.
void va05ad(i64 m, i64 n, double* f, double* x, double dstep, double dmax,
            double acc, i64 maxfun, i64& iprint, double* w, i64* ijkl,
            void* a1, Va05Calfun calfun, void* a2 = nullptr,
            void* a3 = nullptr, void* a4 = nullptr);

// Continues the last minimisation of the same problem (same m, n and w) with
// the state kept from it: the point that was pending when it ended is
// evaluated first. A solve that ended on a sum of squares that is not a
// number cannot be continued. When no complete save of that problem exists, IJKL(4)
// receives 4 and nothing is evaluated.
void va05ax(i64 m, i64 n, double* f, double* x, double dstep, double dmax,
            double acc, i64 maxfun, i64& iprint, double* w, i64* ijkl,
            void* a1, Va05Calfun calfun, void* a2 = nullptr,
            void* a3 = nullptr, void* a4 = nullptr);

}  // namespace vn
