// Integration of f(x) cos(omega x) (integr = 1) or f(x) sin(omega x)
// (integr = 2): over a finite range by bisection with Clenshaw-Curtis steps
// on the Chebyshev moments of the weight and extrapolation (dqawo), and
// over (a, +inf) cycle by cycle with extrapolation of the partial sums
// (dqawf). Error codes as the extrapolating integrators (6: invalid input,
// reported through xerrorw); dqawf adds 7 for bad behaviour within cycles.
#pragma once

#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// Finite (a, b): the limit of subintervals is leniw/2; iwork holds leniw
// >= 2 integers (the ordering list and the bisection levels), work lenw >=
// 2 leniw + 25 maxp1 reals (the four subinterval lists, then the moments
// of up to maxp1 bisection levels), maxp1 >= 1.
void dqawo(RealFunction f, double a, double b, double omega, i64 integr, double epsabs,
           double epsrel, double& result, double& abserr, i64& neval, i64& ier, i64 leniw,
           i64 maxp1, i64 lenw, i64& last, i64* iwork, double* work);
// dqawo's computing routine. icall = 1 starts afresh; a later call on an
// interval of the same length reuses the momcom levels of moments held in
// chebmo (maxp1 rows of 25, column by column); nnlog holds the level of
// each subinterval.
void dqawoe(RealFunction f, double a, double b, double omega, i64 integr, double epsabs,
            double epsrel, i64 limit, i64 icall, i64 maxp1, double& result, double& abserr,
            i64& neval, i64& ier, i64& last, double* alist, double* blist, double* rlist,
            double* elist, i64* iord, i64* nnlog, i64& momcom, double* chebmo);

// (a, +inf) by cycles of (2 trunc|omega| + 1) pi/|omega|, each by dqawoe,
// with absolute tolerance epsabs > 0 only. iwork holds leniw >= limlst + 2
// integers (the code of each cycle, then the lists of dqawoe), work lenw
// >= 2 leniw + 25 maxp1 reals; limlst >= 3 cycles, lst of them used.
void dqawf(RealFunction f, double a, double omega, i64 integr, double epsabs, double& result,
           double& abserr, i64& neval, i64& ier, i64 limlst, i64& lst, i64 leniw, i64 maxp1,
           i64 lenw, i64* iwork, double* work);
// dqawf's computing routine: rslst, erlst and ierlst receive the result,
// error and code of every cycle; limit subintervals per cycle.
void dqawfe(RealFunction f, double a, double omega, i64 integr, double epsabs, i64 limlst,
            i64 limit, i64 maxp1, double& result, double& abserr, i64& neval, i64& ier,
            double* rslst, double* erlst, i64* ierlst, i64& lst, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64* nnlog, double* chebmo);

// One step on (a, b): the 15-point rule with the weight when |omega| times
// the half-length is at most 2, else the 25-point Clenshaw-Curtis rule on
// the moments of level nrmom (computed into chebmo unless held; ksave = 1:
// the moments of the step just made are reused).
void dqc25f(RealFunction f, double a, double b, double omega, i64 integr, i64 nrmom, i64 maxp1,
            i64 ksave, double& result, double& abserr, i64& neval, double& resabs,
            double& resasc, i64& momcom, double* chebmo);

// The weight: sin(omega x) for integr = 2, cos(omega x) for any other mode.
double dqwgtf(double x, double omega, double p2, double p3, double p4, i64 integr);

// Solves the tridiagonal system with subdiagonal c(2..n), diagonal d and
// superdiagonal e(1..n-1) for the right-hand side b (overwritten by the
// solution) with partial pivoting; c, d and e are destroyed. info = 0, or
// k when the k-th pivot is zero.
void dgtsl(i64 n, double* c, double* d, double* e, double* b, i64& info);

}  // namespace vn
