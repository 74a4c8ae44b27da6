// Integration of f(x) w(x) over (a, b) with the algebraic-logarithmic end
// weight w = (x - a)^alfa (b - x)^beta v(x), v = 1, log(x - a), log(b - x)
// or both logarithms for integr = 1 .. 4: modified Chebyshev moments of
// the weight and Clenshaw-Curtis steps on the subintervals that touch a
// singular end, the 15-point rule with the weight elsewhere.
#pragma once

#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// b > a, alfa > -1, beta > -1, integr 1 .. 4, limit >= 2, lenw >= 4 limit;
// codes 0 .. 3 and 6 as dqag.
void dqaws(RealFunction f, double a, double b, double alfa, double beta, i64 integr,
           double epsabs, double epsrel, double& result, double& abserr, i64& neval, i64& ier,
           i64 limit, i64 lenw, i64& last, i64* iwork, double* work);
void dqawse(RealFunction f, double a, double b, double alfa, double beta, i64 integr,
            double epsabs, double epsrel, i64 limit, double& result, double& abserr, i64& neval,
            i64& ier, double* alist, double* blist, double* rlist, double* elist, i64* iord,
            i64& last);
// The 25 moments of (1 + t)^alfa (ri), (1 - t)^beta (rj), and of the same
// times log((1 + t)/2) (rg) and log((1 - t)/2) (rh), against T_0 .. T_24
// on [-1, 1] (rg for integr 2 and 4, rh for 3 and 4).
void dqmomo(double alfa, double beta, double* ri, double* rj, double* rg, double* rh, i64 integr);
// One step on (bl, br) within (a, b).
void dqc25s(RealFunction f, double a, double b, double bl, double br, double alfa, double beta,
            const double* ri, const double* rj, const double* rg, const double* rh,
            double& result, double& abserr, double& resasc, i64 integr, i64& nev);
double dqwgts(double x, double a, double b, double alfa, double beta, i64 integr);

}  // namespace vn
