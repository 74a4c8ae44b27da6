// The adaptive Gauss-Kronrod driver, the ordering of subintervals by
// error, and the report of abnormal returns.
#include "precipitation/numerics/adaptive_quadrature.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/machine_constants.hpp"
#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"
#include "precipitation/numerics/subinterval_lists.hpp"

namespace vn {

namespace {

using quadrature::List;

// dqage clamps its key to 1 to 6 before the look-up, so a key of 0 gives the 15-point rule and a
// key of 9 the 61-point one.
const GaussKronrodRule& rule_of_key(i64 keyf) {
  switch (keyf) {
    case 1: return kGaussKronrod15;
    case 2: return kGaussKronrod21;
    case 3: return kGaussKronrod31;
    case 4: return kGaussKronrod41;
    case 5: return kGaussKronrod51;
    default: return kGaussKronrod61;
  }
}

}  // namespace

// Level 0 or below is silent. dqag passes level 1 for ier 6 alone, so the other codes reach the
// caller only through ier.
void xerrorw(std::string_view messg, i64 /*nmessg*/, i64 /*nerr*/, i64 level) {
  if (level <= 0) return;
  tkserr(messg, kQuadratureInputError);
}

// Keeps iord listing subintervals by falling error. On entry maxerr is the slot just bisected,
// holding the larger half's error, and last is the new slot with the smaller; nrmax is the place
// of maxerr in the order.
void dqpsrt(i64 limit, i64 last, i64& maxerr, double& ermax, const double* elist_p, i64* iord_p,
            i64& nrmax) {
  const List<const double> elist{elist_p};
  const List<i64> iord{iord_p};
  if (last <= 2) {
    iord(1) = 1;
    iord(2) = 2;
  } else {
    // A bisection may have raised the error: move maxerr up.
    const double errmax = elist(maxerr);
    while (nrmax > 1) {
      const i64 isucc = iord(nrmax - 1);
      if (errmax <= elist(isucc)) break;
      iord(nrmax) = isucc;
      --nrmax;
    }
    // Only as many entries are kept in order as can still be bisected.
    const i64 jupbn = (last > limit / 2 + 2) ? limit + 3 - last : last;
    const double errmin = elist(last);
    // With limit 10 and last 8, jupbn is 13 - 8 = 5, since two more bisections at most can follow.
    const i64 jbnd = jupbn - 1;
    const i64 ibeg = nrmax + 1;
    i64 i = ibeg;
    // Searches down from the top for the place of errmax, moving larger errors up one place into
    // the gap that maxerr left.
    for (; i <= jbnd; ++i) {
      const i64 isucc = iord(i);
      if (errmax >= elist(isucc)) break;
      iord(i - 1) = isucc;
    }
    if (i > jbnd) {
      iord(jbnd) = maxerr;
      iord(jupbn) = last;
    } else {
      iord(i - 1) = maxerr;
      // The smaller error is placed from the bottom up, moving entries down until a larger one is
      // met; if none is, it goes right after maxerr.
      i64 k = jbnd;
      bool placed = false;
      for (i64 j = i; j <= jbnd; ++j) {
        const i64 isucc = iord(k);
        if (errmin < elist(isucc)) {
          iord(k + 1) = last;
          placed = true;
          break;
        }
        iord(k + 1) = isucc;
        --k;
      }
      if (!placed) iord(i) = last;
    }
  }
  maxerr = iord(nrmax);
  ermax = elist(maxerr);
}

void dqage(RealFunction f, double a, double b, double epsabs, double epsrel, i64 key, i64 limit,
           double& result, double& abserr, i64& neval, i64& ier, double* alist_p,
           double* blist_p, double* rlist_p, double* elist_p, i64* iord_p, i64& last) {
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p};
  const List<i64> iord{iord_p};
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  ier = 0;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  alist(1) = a;
  blist(1) = b;
  rlist(1) = 0.0;
  elist(1) = 0.0;
  iord(1) = 0;
  // Without an absolute tolerance, a relative one near rounding level cannot be met; the call ends
  // with ier 6 before f is evaluated.
  if (epsabs <= 0.0 && epsrel < std::max(50.0 * epmach, 0.5e-28)) {
    ier = 6;
    return;
  }
  const i64 keyf = std::clamp<i64>(key, 1, 6);
  const GaussKronrodRule& rule = rule_of_key(keyf);
  double defabs = 0.0, resabs = 0.0;
  gauss_kronrod_step(rule, f, a, b, result, abserr, defabs, resabs);
  last = 1;
  rlist(1) = result;
  elist(1) = abserr;
  iord(1) = 1;
  i64 bisections = 0;
  // The looser tolerance rules: epsabs 1e-6, epsrel 1e-3 and a result of 2 give a bound of 2e-3.
  double errbnd = std::max(epsabs, epsrel * std::fabs(result));
  if (abserr <= 50.0 * epmach * defabs && abserr > errbnd) ier = 2;
  if (limit == 1) ier = 1;
  // An error equal to resabs is not accepted even within the bound, and leads to bisection; an
  // error of exactly 0 ends the work at once.
  if (!(ier != 0 || (abserr <= errbnd && abserr != resabs) || abserr == 0.0)) {
    double errmax = abserr;
    i64 maxerr = 1;
    i64 nrmax = 1;
    double area = result;
    double errsum = abserr;
    i64 iroff1 = 0, iroff2 = 0;
    for (last = 2; last <= limit; ++last) {
      const double a1 = alist(maxerr);
      const double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
      const double a2 = b1;
      const double b2 = blist(maxerr);
      double area1 = 0, error1 = 0, area2 = 0, error2 = 0, defab1 = 0, defab2 = 0;
      gauss_kronrod_step(rule, f, a1, b1, area1, error1, resabs, defab1);
      gauss_kronrod_step(rule, f, a2, b2, area2, error2, resabs, defab2);
      ++bisections;
      const double area12 = area1 + area2;
      const double erro12 = error1 + error2;
      // The totals are updated by taking out the parent interval and adding its halves, so
      // rlist(maxerr) must still hold the parent's value here.
      errsum = errsum + erro12 - errmax;
      area = area + area12 - rlist(maxerr);
      if (defab1 != error1 && defab2 != error2) {
        // Counts bisections that hardly moved the integral and cut the error by no more than 1
        // percent, a sign that rounding dominates.
        if (std::fabs(rlist(maxerr) - area12) <= 1e-5 * std::fabs(area12) &&
            erro12 >= 0.99 * errmax) {
          ++iroff1;
        }
        if (last > 10 && erro12 > errmax) ++iroff2;
      }
      rlist(maxerr) = area1;
      rlist(last) = area2;
      errbnd = std::max(epsabs, epsrel * std::fabs(area));
      if (errsum > errbnd) {
        // Later tests overwrite earlier ones: 3, an interval too narrow to split, wins over 1, the
        // limit reached, and 1 over 2, rounding.
        if (iroff1 >= 6 || iroff2 >= 20) ier = 2;
        if (last == limit) ier = 1;
        if (std::max(std::fabs(a1), std::fabs(b2)) <=
            (1.0 + 100.0 * epmach) * (std::fabs(a2) + 1000.0 * uflow)) {
          ier = 3;
        }
      }
      // The half with the larger error must take slot maxerr and the other slot last, because
      // dqpsrt relies on that arrangement.
      if (error2 > error1) {
        alist(maxerr) = a2;
        alist(last) = a1;
        blist(last) = b1;
        rlist(maxerr) = area2;
        rlist(last) = area1;
        elist(maxerr) = error2;
        elist(last) = error1;
      } else {
        alist(last) = a2;
        blist(maxerr) = b1;
        blist(last) = b2;
        elist(maxerr) = error1;
        elist(last) = error2;
      }
      dqpsrt(limit, last, maxerr, errmax, elist_p, iord_p, nrmax);
      if (ier != 0 || errsum <= errbnd) break;
    }
    // Comparisons with NaN are false, so a NaN error sum lets the loop run out with last at limit
    // + 1, one past the filled entries.
    if (last > limit) last = limit;
    // Summing the pieces afresh avoids the rounding gathered in the running area.
    result = 0.0;
    for (i64 k = 1; k <= last; ++k) result += rlist(k);
    abserr = errsum;
  }
  // Each bisection adds two rule evaluations to the first one: key 2 with 3 bisections gives 21 *
  // 7 = 147.
  neval = (keyf != 1) ? (10 * keyf + 1) * (2 * bisections + 1) : 30 * bisections + 15;
}

void dqag(RealFunction f, double a, double b, double epsabs, double epsrel, i64 key,
          double& result, double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last,
          i64* iwork, double* work) {
  // This code stands when the sizes below are refused, and dqage is then not called.
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  // work is cut into four blocks of limit values: left ends, right ends, integrals and errors. A
  // limit of 100 needs lenw of at least 400, with the errors starting at work + 300.
  if (limit >= 1 && lenw >= 4 * limit) {
    dqage(f, a, b, epsabs, epsrel, key, limit, result, abserr, neval, ier, work, work + limit,
          work + 2 * limit, work + 3 * limit, iwork, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqag ", 26, ier, ier == 6 ? 1 : 0);
}

}  // namespace vn
