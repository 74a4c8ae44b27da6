// Integrators built on the Gauss-Kronrod steps besides dqag: bisection
// with extrapolation of the sequence of area estimates by the epsilon
// algorithm (finite ranges: dqags; infinite ranges: dqagi), the Cauchy
// principal value (dqawc), and the non-adaptive Gauss-Kronrod-Patterson
// rule (dqng). Arguments and work arrays as for dqag; error codes 0 .. 6 as
// each routine states (6: invalid input, reported through xerrorw except by
// dqng).
#pragma once

#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// The epsilon algorithm on the n entries of epstab (room for n + 2 of 52):
// the extrapolated limit and its error; res3la holds the last three
// results and nres counts the calls.
void dqelg(i64& n, double* epstab, double& result, double& abserr, double* res3la, i64& nres);

void dqags(RealFunction f, double a, double b, double epsabs, double epsrel, double& result,
           double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last, i64* iwork,
           double* work);
void dqagse(RealFunction f, double a, double b, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64& last);

// inf = 1: (bound, +inf); -1: (-inf, bound); 2: the whole line.
void dqagi(RealFunction f, double bound, i64 inf, double epsabs, double epsrel, double& result,
           double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last, i64* iwork,
           double* work);
void dqagie(RealFunction f, double bound, i64 inf, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64& last);

// (a, b) cut first at the npts2 - 2 break points; iwork holds leniw >=
// 3 npts2 - 2 integers, work lenw >= 2 leniw - npts2 reals, and the limit
// of subintervals is (leniw - npts2)/2.
void dqagp(RealFunction f, double a, double b, i64 npts2, const double* points, double epsabs,
           double epsrel, double& result, double& abserr, i64& neval, i64& ier, i64 leniw,
           i64 lenw, i64& last, i64* iwork, double* work);
void dqagpe(RealFunction f, double a, double b, i64 npts2, const double* points, double epsabs,
            double epsrel, i64 limit, double& result, double& abserr, i64& neval, i64& ier,
            double* alist, double* blist, double* rlist, double* elist, double* pts, i64* iord,
            i64* level, i64* ndin, i64& last);

// Principal value of f(x)/(x - c) over (a, b); c must differ from a and b.
void dqawc(RealFunction f, double a, double b, double c, double epsabs, double epsrel,
           double& result, double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last,
           i64* iwork, double* work);
void dqawce(RealFunction f, double a, double b, double c, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64& last);
// One step of dqawce on (a, b): the 15-point rule with weight 1/(x - c)
// away from c, else the modified 25-point Clenshaw-Curtis rule; krul counts
// the 15-point steps.
void dqc25c(RealFunction f, double a, double b, double c, double& result, double& abserr,
            i64& krul, i64& neval);
// Chebyshev series of degrees 12 (cheb12, 13 coefficients) and 24 (cheb24,
// 25) from the 25 values fval (fval destroyed).
void dqcheb(const double* x, double* fval, double* cheb12, double* cheb24);
double dqwgtc(double x, double c, double p2, double p3, double p4, i64 kp);

// The 21-, 43- and 87-point rules in turn until the error estimate meets the
// tolerance: code 0, or 1 after the 87-point rule; 6 when both tolerances
// are too small (nothing evaluated). Nothing is recorded.
void dqng(RealFunction f, double a, double b, double epsabs, double epsrel, double& result,
          double& abserr, i64& neval, i64& ier);

}  // namespace vn
