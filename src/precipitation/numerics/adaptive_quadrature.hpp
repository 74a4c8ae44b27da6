// Adaptive Gauss-Kronrod integration of a real function over a finite
// interval: the driver dqag with its computing routine dqage, the ordering
// of the subintervals by error that every adaptive driver shares, and the
// message handler through which the drivers report invalid input.
//
// Error codes: 0 the tolerance is met; 1 the limit of subintervals is
// reached; 2 roundoff prevents the tolerance; 3 bad integrand behaviour (a
// subinterval shrank to roundoff size); 6 invalid input (everything
// returned is 0, and the module's error record gets code 1011).
#pragma once

#include <string_view>

#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// The module error code of an abnormal return reported at level 1.
inline constexpr i64 kQuadratureInputError = 1011;

// Integrates f over (a, b) to max(epsabs, epsrel |I|) with the rule of
// `key` (1 .. 6: 15, 21, 31, 41, 51, 61 points; below 1 taken as 1, above 6
// as 6) in at most `limit` subintervals. iwork holds at least limit
// integers, work at least lenw >= 4 limit reals.
void dqag(RealFunction f, double a, double b, double epsabs, double epsrel, i64 key,
          double& result, double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last,
          i64* iwork, double* work);

// dqag's computing routine with the four subinterval lists (left and right
// ends, estimates, errors) and the ordering list as arrays of `limit`.
void dqage(RealFunction f, double a, double b, double epsabs, double epsrel, i64 key, i64 limit,
           double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
           double* rlist, double* elist, i64* iord, i64& last);

// Keeps the ordering list iord of the subintervals by decreasing error
// elist after a bisection: maxerr, the bisected subinterval, and last, the
// new one, are put in place (only the part that can still be bisected before
// the limit is kept in order); on return maxerr and ermax name the next
// subinterval to bisect and nrmax its position. Positions count from 1.
void dqpsrt(i64 limit, i64 last, i64& maxerr, double& ermax, const double* elist, i64* iord,
            i64& nrmax);

// Reports an abnormal return: at level 1 or more the module's error record
// gets code 1011 and the message (cut to 80 characters); nothing at level
// 0 or below. The length and error number are not used.
void xerrorw(std::string_view messg, i64 nmessg, i64 nerr, i64 level);

}  // namespace vn
