// Bisection with extrapolation by the epsilon algorithm (finite and
// infinite ranges), the Cauchy principal value, and the non-adaptive
// Gauss-Kronrod-Patterson rule.
#include "precipitation/numerics/extrapolating_quadrature.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "numerics/machine_constants.hpp"
#include "precipitation/numerics/adaptive_quadrature.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"
#include "precipitation/numerics/gauss_kronrod_nodes.hpp"
#include "precipitation/numerics/patterson_nodes.hpp"
#include "precipitation/numerics/subinterval_lists.hpp"

namespace vn {

namespace {

using quadrature::List;
using quadrature::store_halves;
using quadrature::tolerances_too_small;

// The largest table of area estimates the epsilon algorithm keeps.
constexpr i64 kEpsilonTable = 50;

// The bisection-and-extrapolation loop over (a, b) with the step `kernel`
// (points evaluations per step): dqagse with the 21-point rule, dqagie
// with the 15-point rule on the mapped range.
template <typename Kernel>
void extrapolate(Kernel kernel, i64 points, double a, double b, double epsabs, double epsrel,
                 i64 limit, double& result, double& abserr, i64& neval, i64& ier,
                 double* alist_p, double* blist_p, double* rlist_p, double* elist_p,
                 i64* iord_p, i64& last) {
  // A pass bisects the subinterval with the largest error, wide ones first. Once the wide ones
  // matter little, the sum of the estimates enters the epsilon table and dqelg estimates the limit
  // of these sums. At the end either the extrapolated value or the plain sum is returned,
  // whichever has the better error.
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p};
  const List<i64> iord{iord_p};
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  const double oflow = d1mach(2);
  ier = 0;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  alist(1) = a;
  blist(1) = b;
  rlist(1) = 0.0;
  elist(1) = 0.0;
  if (tolerances_too_small(epsabs, epsrel)) {
    ier = 6;
    return;
  }
  i64 ierro = 0;
  double defabs = 0.0, resabs = 0.0;
  // The fifth argument takes the integral of |f| and the sixth that of |f - mean|, so here resabs
  // holds the latter. The calls in the loop use resabs as scratch, while defabs keeps its value
  // for the whole range until the divergence test.
  kernel(a, b, result, abserr, defabs, resabs);
  double dres = std::fabs(result);
  double errbnd = std::max(epsabs, epsrel * dres);
  last = 1;
  rlist(1) = result;
  elist(1) = abserr;
  iord(1) = 1;
  if (abserr <= 100.0 * epmach * defabs && abserr > errbnd) ier = 2;
  if (limit == 1) ier = 1;
  // An error equal to resabs is a saturated estimate that says little about the accuracy, so it
  // does not pass the tolerance test; an error of exactly zero does.
  if (ier != 0 || (abserr <= errbnd && abserr != resabs) || abserr == 0.0) {
    neval = points * (2 * last - 1);
    return;
  }
  // dqelg writes epstab(n + 2) for n up to 50, hence two entries more than the table size.
  std::array<double, kEpsilonTable + 2> rlist2{};
  std::array<double, 3> res3la{};
  rlist2[0] = result;
  double errmax = abserr;
  i64 maxerr = 1;
  double area = result;
  double errsum = abserr;
  // The largest double marks that no extrapolated value has been accepted yet; the test after the
  // loop relies on it.
  abserr = oflow;
  // Two table entries count as filled: the first estimate, and the sum after the first bisection,
  // stored when last is 2. The first call of dqelg thus has the three elements it needs.
  i64 nrmax = 1, nres = 0, numrl2 = 2, ktmin = 0;
  bool extrap = false, noext = false;
  i64 iroff1 = 0, iroff2 = 0, iroff3 = 0;
  const i64 ksgn = dres >= (1.0 - 50.0 * epmach) * defabs ? 1 : -1;
  double small = 0.0, erlarg = 0.0, ertest = 0.0, correc = 0.0;
  bool summed = false;
  for (last = 2; last <= limit; ++last) {
    const double a1 = alist(maxerr);
    const double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
    const double a2 = b1;
    const double b2 = blist(maxerr);
    const double erlast = errmax;
    double area1 = 0, error1 = 0, area2 = 0, error2 = 0, defab1 = 0, defab2 = 0;
    kernel(a1, b1, area1, error1, resabs, defab1);
    kernel(a2, b2, area2, error2, resabs, defab2);
    const double area12 = area1 + area2;
    const double erro12 = error1 + error2;
    errsum = errsum + erro12 - errmax;
    area = area + area12 - rlist(maxerr);
    // A half whose error equals its deviation integral has a saturated estimate and is no evidence
    // of roundoff. Stagnant bisections are counted apart before and during extrapolation, because
    // five of the second kind set ierro.
    if (defab1 != error1 && defab2 != error2) {
      if (std::fabs(rlist(maxerr) - area12) <= 1e-5 * std::fabs(area12) &&
          erro12 >= 0.99 * errmax) {
        if (extrap) {
          ++iroff2;
        } else {
          ++iroff1;
        }
      }
      if (last > 10 && erro12 > errmax) ++iroff3;
    }
    rlist(maxerr) = area1;
    rlist(last) = area2;
    errbnd = std::max(epsabs, epsrel * std::fabs(area));
    if (iroff1 + iroff2 >= 10 || iroff3 >= 20) ier = 2;
    if (iroff2 >= 5) ierro = 3;
    if (last == limit) ier = 1;
    // Codes above 2 are kept one higher in the loop than they are returned: this 4 leaves as 3,
    // bad integrand behaviour.
    if (std::max(std::fabs(a1), std::fabs(b2)) <=
        (1.0 + 100.0 * epmach) * (std::fabs(a2) + 1000.0 * uflow)) {
      ier = 4;
    }
    store_halves(alist, blist, rlist, elist, maxerr, last, a1, b1, a2, b2, area1, area2, error1,
                 error2);
    dqpsrt(limit, last, maxerr, errmax, elist_p, iord_p, nrmax);
    if (errsum <= errbnd) {
      summed = true;
      break;
    }
    if (ier != 0) break;
    if (last == 2) {
      // The threshold lies between the widths that halving can give. With b - a = 1 it is 0.375,
      // so width 0.5 is wide and 0.25 is not; after an extrapolation it is halved to 0.1875, and
      // 0.25 counts as wide.
      small = std::fabs(b - a) * 0.375;
      erlarg = errsum;
      ertest = errbnd;
      rlist2[1] = area;
      continue;
    }
    if (noext) continue;
    // erlarg follows the error held by subintervals wider than small. The bisected one is taken
    // out, and its halves come back in if they are still wide.
    erlarg -= erlast;
    if (std::fabs(b1 - a1) > small) erlarg += erro12;
    if (!extrap) {
      // Bisect the intervals wider than small before extrapolating.
      if (std::fabs(blist(maxerr) - alist(maxerr)) > small) continue;
      extrap = true;
      nrmax = 2;
    }
    bool wide_left = false;
    // While the wide subintervals carry more error than ertest, the sums are not settled enough to
    // extrapolate, so the next wide one is sought down the ordering list. With ierro = 3 the
    // search is given up and the extrapolation goes ahead.
    if (ierro != 3 && erlarg > ertest) {
      const i64 id = nrmax;
      // Past this position the list is not kept in order, as those subintervals cannot be reached
      // before the limit. For limit = 100, last = 50 gives 50 and last = 60 gives 43.
      const i64 jupbnd = last > 2 + limit / 2 ? limit + 3 - last : last;
      for (i64 k = id; k <= jupbnd; ++k) {
        maxerr = iord(nrmax);
        errmax = elist(maxerr);
        if (std::fabs(blist(maxerr) - alist(maxerr)) > small) {
          wide_left = true;
          break;
        }
        ++nrmax;
      }
    }
    if (wide_left) continue;
    ++numrl2;
    rlist2[static_cast<std::size_t>(numrl2 - 1)] = area;
    double reseps = 0.0, abseps = 0.0;
    dqelg(numrl2, rlist2.data(), reseps, abseps, res3la.data(), nres);
    ++ktmin;
    // More than five extrapolations in a row without a smaller error, while the claimed error is
    // below a thousandth of errsum, count as failure to converge.
    if (ktmin > 5 && abserr < 1e-3 * errsum) ier = 5;
    if (abseps < abserr) {
      ktmin = 0;
      abserr = abseps;
      result = reseps;
      correc = erlarg;
      ertest = std::max(epsabs, epsrel * std::fabs(reseps));
      if (abserr <= ertest) break;
    }
    // dqelg has cut the table to one element, which leaves nothing to extrapolate from; the loop
    // goes on as plain bisection.
    if (numrl2 == 1) noext = true;
    if (ier == 5) break;
    // The next stage starts again from the largest error of all with half the threshold, and
    // erlarg is reset to the full error sum.
    maxerr = iord(1);
    errmax = elist(maxerr);
    nrmax = 1;
    extrap = false;
    small *= 0.5;
    erlarg = errsum;
  }
  if (last > limit) last = limit;
  bool ended = false;
  if (!summed && abserr == oflow) summed = true;
  if (!summed) {
    // After trouble the extrapolated value has to hold its own against the plain sum, by relative
    // error when both are nonzero and by absolute error otherwise. Errors of 0.02 on result 2 and
    // 0.03 on area 1.5 compare as 0.01 against 0.02 and keep the extrapolated value.
    if (ier + ierro != 0) {
      if (ierro == 3) abserr += correc;
      if (ier == 0) ier = 3;
      if (result != 0.0 && area != 0.0) {
        if (abserr / std::fabs(result) > errsum / std::fabs(area)) summed = true;
      } else if (abserr > errsum) {
        summed = true;
      } else if (area == 0.0) {
        ended = true;
      }
    }
    if (!summed && !ended) {
      // The divergence test: a ratio of result to area outside 0.01 .. 100, or a total error above
      // |area|, gives code 6. It is left out when f changes sign (ksgn = -1) and both values are
      // at most 1% of the integral of |f|, since cancellation then spoils the ratio.
      if (!(ksgn == -1 && std::max(std::fabs(result), std::fabs(area)) <= defabs * 0.01)) {
        if (0.01 > result / area || result / area > 100.0 || errsum > std::fabs(area)) ier = 6;
      }
    }
  }
  if (summed) {
    result = 0.0;
    for (i64 k = 1; k <= last; ++k) result += rlist(k);
    abserr = errsum;
  }
  // Closes the gap of the internal code 3: 3, 4, 5 and 6 become 2, 3, 4 and 5. The 6 for invalid
  // input has returned earlier and stays as it is.
  if (ier > 2) --ier;
  // A bisection adds two steps to the first one: last = 3 with 21 points gives 21 * 5 = 105.
  neval = points * (2 * last - 1);
}

}  // namespace

// Applies the epsilon algorithm to the sequence whose newest element is epstab(n). The array
// carries over what the next call needs, so the caller appends one element and leaves the rest
// alone. n may come back smaller when the table is cut, and nres, the count of calls, must start
// at 0 for a new sequence.
void dqelg(i64& n, double* epstab_p, double& result, double& abserr, double* res3la_p,
           i64& nres) {
  const List<double> epstab{epstab_p}, res3la{res3la_p};
  const double epmach = d1mach(4);
  const double oflow = d1mach(2);
  ++nres;
  abserr = oflow;
  result = epstab(n);
  if (n < 3) {
    abserr = std::max(abserr, 5.0 * epmach * std::fabs(result));
    return;
  }
  // The newest element moves up two places and the largest double takes its place as e3 of the
  // first step, so that 1/delta1 vanishes. For 1, 1.5, 1.75 that step has ss = 1/0.25 - 1/0.5 = 2
  // and res = 1.5 + 1/2 = 2, the limit of 1 + 1/2 + 1/4 + ...
  epstab(n + 2) = epstab(n);
  i64 newelm = (n - 1) / 2;
  epstab(n) = oflow;
  const i64 num = n;
  i64 k1 = n;
  bool converged = false;
  for (i64 i = 1; i <= newelm; ++i) {
    const i64 k2 = k1 - 1;
    const i64 k3 = k1 - 2;
    double res = epstab(k1 + 2);
    const double e0 = epstab(k3);
    const double e1 = epstab(k2);
    const double e2 = res;
    const double e1abs = std::fabs(e1);
    const double delta2 = e2 - e1;
    const double err2 = std::fabs(delta2);
    const double tol2 = std::max(std::fabs(e2), e1abs) * epmach;
    const double delta3 = e1 - e0;
    const double err3 = std::fabs(delta3);
    const double tol3 = std::max(e1abs, std::fabs(e0)) * epmach;
    if (err2 <= tol2 && err3 <= tol3) {
      // e0, e1 and e2 agree to machine accuracy: convergence.
      result = res;
      abserr = err2 + err3;
      converged = true;
      break;
    }
    const double e3 = epstab(k1);
    epstab(k1) = e1;
    const double delta1 = e1 - e3;
    const double err1 = std::fabs(delta1);
    const double tol1 = std::max(e1abs, std::fabs(e3)) * epmach;
    // Neighbours that agree to roundoff would make a reciprocal below meaningless or divide by
    // zero, so the table is cut to 2i - 1 elements.
    if (err1 <= tol1 || err2 <= tol2 || err3 <= tol3) {
      n = i + i - 1;
      break;
    }
    const double ss = 1.0 / delta1 + 1.0 / delta2 - 1.0 / delta3;
    // At 1e-4 the correction 1/ss is already ten thousand times as large as e1, too far off to be
    // used as an element.
    const double epsinf = std::fabs(ss * e1);
    if (epsinf <= 1e-4) {
      // An irregular element: the table is cut here.
      n = i + i - 1;
      break;
    }
    res = e1 + 1.0 / ss;
    epstab(k1) = res;
    k1 -= 2;
    const double error = err2 + std::fabs(res - e2) + err3;
    if (error > abserr) continue;
    abserr = error;
    result = res;
  }
  if (!converged) {
    // A full table of 50 goes back to 49, so that the caller's next element still fits.
    if (n == kEpsilonTable) n = 2 * (kEpsilonTable / 2) - 1;
    // The elements move down two places within the parity of num: num = 5 moves entries 3, 5, 7 to
    // 1, 3, 5, the seventh being the newest element saved above.
    i64 ib = (num % 2 == 0) ? 2 : 1;
    const i64 ie = newelm + 1;
    for (i64 i = 1; i <= ie; ++i) {
      const i64 ib2 = ib + 2;
      epstab(ib) = epstab(ib2);
      ib = ib2;
    }
    // After a cut the last n of the num elements come to the front: num = 9 and n = 5 copies
    // entries 5 .. 9 to 1 .. 5.
    if (num != n) {
      i64 indx = num - n + 1;
      for (i64 i = 1; i <= n; ++i) {
        epstab(i) = epstab(indx);
        ++indx;
      }
    }
    // The error is the distance from the three previous results. The first three calls have too
    // few of them and return the largest double, which the callers do not take as an improvement;
    // full agreement above bypasses this.
    if (nres < 4) {
      res3la(nres) = result;
      abserr = oflow;
    } else {
      abserr = std::fabs(result - res3la(3)) + std::fabs(result - res3la(2)) +
               std::fabs(result - res3la(1));
      res3la(1) = res3la(2);
      res3la(2) = res3la(3);
      res3la(3) = result;
    }
  }
  abserr = std::max(abserr, 5.0 * epmach * std::fabs(result));
}

void dqagse(RealFunction f, double a, double b, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64& last) {
  auto kernel = [f](double lo, double hi, double& r, double& e, double& ra, double& rs) {
    dqk21(f, lo, hi, r, e, ra, rs);
  };
  extrapolate(kernel, 21, a, b, epsabs, epsrel, limit, result, abserr, neval, ier, alist, blist,
              rlist, elist, iord, last);
}

void dqags(RealFunction f, double a, double b, double epsabs, double epsrel, double& result,
           double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last, i64* iwork,
           double* work) {
  // Code 6 stands if the lengths fail the check, as dqagse is then not called. It is the one code
  // passed to xerrorw at level 1, which enters it in the error record; the others go at level 0.
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  if (limit >= 1 && lenw >= 4 * limit) {
    dqagse(f, a, b, epsabs, epsrel, limit, result, abserr, neval, ier, work, work + limit,
           work + 2 * limit, work + 3 * limit, iwork, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqags", 26, ier, ier == 6 ? 1 : 0);
}

void dqagie(RealFunction f, double bound, i64 inf, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist, double* blist,
            double* rlist, double* elist, i64* iord, i64& last) {
  // With inf = 2, the whole line, bound is not used. The lists hold ends of the mapped variable on
  // (0, 1), not of x.
  const double boun = inf == 2 ? 0.0 : bound;
  auto kernel = [f, boun, inf](double lo, double hi, double& r, double& e, double& ra,
                               double& rs) { dqk15i(f, boun, inf, lo, hi, r, e, ra, rs); };
  extrapolate(kernel, 15, 0.0, 1.0, epsabs, epsrel, limit, result, abserr, neval, ier, alist,
              blist, rlist, elist, iord, last);
}

void dqagi(RealFunction f, double bound, i64 inf, double epsabs, double epsrel, double& result,
           double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last, i64* iwork,
           double* work) {
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  if (limit >= 1 && lenw >= 4 * limit) {
    dqagie(f, bound, inf, epsabs, epsrel, limit, result, abserr, neval, ier, work, work + limit,
           work + 2 * limit, work + 3 * limit, iwork, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqagi", 26, ier, ier == 6 ? 1 : 0);
}

void dqagpe(RealFunction f, double a, double b, i64 npts2, const double* points, double epsabs,
            double epsrel, i64 limit, double& result, double& abserr, i64& neval, i64& ier,
            double* alist_p, double* blist_p, double* rlist_p, double* elist_p, double* pts_p,
            i64* iord_p, i64* level_p, i64* ndin_p, i64& last) {
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p}, pts{pts_p};
  const List<i64> iord{iord_p}, level{level_p}, ndin{ndin_p};
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  const double oflow = d1mach(2);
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
  level(1) = 0;
  const i64 npts = npts2 - 2;
  if (npts2 < 2 || limit <= npts || tolerances_too_small(epsabs, epsrel)) {
    ier = 6;
    return;
  }
  // The integration runs upwards whatever the order of a and b; the sign is applied at the returns
  // that carry an estimate.
  const double sign = a > b ? -1.0 : 1.0;
  // The ends and the break points, sorted.
  pts(1) = std::min(a, b);
  for (i64 i = 1; i <= npts; ++i) pts(i + 1) = points[i - 1];
  pts(npts + 2) = std::max(a, b);
  const i64 nint = npts + 1;
  if (npts != 0) {
    std::sort(pts_p, pts_p + npts2);
    // A break point outside the range sorts to an end and shows up here. One equal to an end
    // passes and gives an interval of length zero.
    if (pts(1) != std::min(a, b) || pts(npts2) != std::max(a, b)) {
      ier = 6;
      return;
    }
  }
  // One 21-point step on each interval between the break points.
  double resabs = 0.0;
  double a1 = pts(1);
  for (i64 i = 1; i <= nint; ++i) {
    const double b1 = pts(i + 1);
    double area1 = 0, error1 = 0, defabs = 0, resa = 0;
    dqk21(f, a1, b1, area1, error1, defabs, resa);
    abserr += error1;
    result += area1;
    ndin(i) = (error1 == resa && error1 != 0.0) ? 1 : 0;
    resabs += defabs;
    level(i) = 0;
    elist(i) = error1;
    alist(i) = a1;
    blist(i) = b1;
    rlist(i) = area1;
    iord(i) = i;
    a1 = b1;
  }
  double errsum = 0.0;
  for (i64 i = 1; i <= nint; ++i) {
    // An interval with a saturated error gets the total error instead, so that it is bisected
    // early. Errors 0.1, 0.2 (flagged) and 0.3 become 0.1, 0.6 and 0.3, and errsum is 1.0 while
    // abserr stays 0.6.
    if (ndin(i) == 1) elist(i) = abserr;
    errsum += elist(i);
  }
  last = nint;
  neval = 21 * nint;
  const double dres = std::fabs(result);
  double errbnd = std::max(epsabs, epsrel * dres);
  if (abserr <= 100.0 * epmach * resabs && abserr > errbnd) ier = 2;
  if (nint != 1) {
    // The intervals by decreasing error.
    for (i64 i = 1; i <= npts; ++i) {
      i64 ind1 = iord(i);
      i64 k = i;
      for (i64 j = i + 1; j <= nint; ++j) {
        const i64 ind2 = iord(j);
        if (elist(ind1) <= elist(ind2)) {
          ind1 = ind2;
          k = j;
        }
      }
      if (ind1 != iord(i)) {
        iord(k) = iord(i);
        iord(i) = ind1;
      }
    }
    // With limit = npts + 1 the starting intervals fill the lists and leave no room for a
    // bisection.
    if (limit < npts2) ier = 1;
  }
  if (ier != 0 || abserr <= errbnd) {
    if (ier > 2) --ier;
    result *= sign;
    return;
  }
  std::array<double, kEpsilonTable + 2> rlist2{};
  std::array<double, 3> res3la{};
  rlist2[0] = result;
  i64 maxerr = iord(1);
  double errmax = elist(maxerr);
  double area = result;
  // The table starts with one element here, so the first extrapolation stage merely adds the
  // second, and dqelg waits for the third.
  i64 nrmax = 1, nres = 0, numrl2 = 1, ktmin = 0;
  bool extrap = false, noext = false;
  double erlarg = errsum, ertest = errbnd, correc = 0.0;
  i64 levmax = 1, iroff1 = 0, iroff2 = 0, iroff3 = 0, ierro = 0;
  abserr = oflow;
  const i64 ksgn = dres >= (1.0 - 50.0 * epmach) * resabs ? 1 : -1;
  bool summed = false;
  for (last = npts2; last <= limit; ++last) {
    // The level counts the bisections since the starting interval. It plays the part that small
    // has in extrapolate, because the starting intervals may differ in width: a subinterval is
    // coarse while its level is below levmax.
    const i64 levcur = level(maxerr) + 1;
    a1 = alist(maxerr);
    const double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
    const double a2 = b1;
    const double b2 = blist(maxerr);
    const double erlast = errmax;
    double area1 = 0, error1 = 0, area2 = 0, error2 = 0, resa = 0, defab1 = 0, defab2 = 0;
    dqk21(f, a1, b1, area1, error1, resa, defab1);
    dqk21(f, a2, b2, area2, error2, resa, defab2);
    neval += 42;
    const double area12 = area1 + area2;
    const double erro12 = error1 + error2;
    errsum = errsum + erro12 - errmax;
    area = area + area12 - rlist(maxerr);
    if (defab1 != error1 && defab2 != error2) {
      if (std::fabs(rlist(maxerr) - area12) <= 1e-5 * std::fabs(area12) &&
          erro12 >= 0.99 * errmax) {
        if (extrap) {
          ++iroff2;
        } else {
          ++iroff1;
        }
      }
      if (last > 10 && erro12 > errmax) ++iroff3;
    }
    level(maxerr) = levcur;
    level(last) = levcur;
    rlist(maxerr) = area1;
    rlist(last) = area2;
    errbnd = std::max(epsabs, epsrel * std::fabs(area));
    if (iroff1 + iroff2 >= 10 || iroff3 >= 20) ier = 2;
    if (iroff2 >= 5) ierro = 3;
    if (last == limit) ier = 1;
    if (std::max(std::fabs(a1), std::fabs(b2)) <=
        (1.0 + 100.0 * epmach) * (std::fabs(a2) + 1000.0 * uflow)) {
      ier = 4;
    }
    store_halves(alist, blist, rlist, elist, maxerr, last, a1, b1, a2, b2, area1, area2, error1,
                 error2);
    dqpsrt(limit, last, maxerr, errmax, elist_p, iord_p, nrmax);
    if (errsum <= errbnd) {
      summed = true;
      break;
    }
    if (ier != 0) break;
    if (noext) continue;
    erlarg -= erlast;
    if (levcur + 1 <= levmax) erlarg += erro12;
    if (!extrap) {
      // Subdivide the intervals of the smallest level before extrapolating.
      if (level(maxerr) + 1 <= levmax) continue;
      extrap = true;
      nrmax = 2;
    }
    bool coarse_left = false;
    if (ierro != 3 && erlarg > ertest) {
      const i64 id = nrmax;
      const i64 jupbnd = last > 2 + limit / 2 ? limit + 3 - last : last;
      for (i64 k = id; k <= jupbnd; ++k) {
        maxerr = iord(nrmax);
        errmax = elist(maxerr);
        if (level(maxerr) + 1 <= levmax) {
          coarse_left = true;
          break;
        }
        ++nrmax;
      }
    }
    if (coarse_left) continue;
    ++numrl2;
    rlist2[static_cast<std::size_t>(numrl2 - 1)] = area;
    if (numrl2 > 2) {
      double reseps = 0.0, abseps = 0.0;
      dqelg(numrl2, rlist2.data(), reseps, abseps, res3la.data(), nres);
      ++ktmin;
      if (ktmin > 5 && abserr < 1e-3 * errsum) ier = 5;
      if (abseps < abserr) {
        ktmin = 0;
        abserr = abseps;
        result = reseps;
        correc = erlarg;
        ertest = std::max(epsabs, epsrel * std::fabs(reseps));
        if (abserr < ertest) break;
      }
      if (numrl2 == 1) noext = true;
      if (ier >= 5) break;
    }
    maxerr = iord(1);
    errmax = elist(maxerr);
    nrmax = 1;
    extrap = false;
    ++levmax;
    erlarg = errsum;
  }
  if (last > limit) last = limit;
  bool ended = false;
  if (!summed && abserr == oflow) summed = true;
  if (!summed) {
    if (ier + ierro != 0) {
      if (ierro == 3) abserr += correc;
      if (ier == 0) ier = 3;
      if (result != 0.0 && area != 0.0) {
        if (abserr / std::fabs(result) > errsum / std::fabs(area)) summed = true;
      } else if (abserr > errsum) {
        summed = true;
      } else if (area == 0.0) {
        ended = true;
      }
    }
    if (!summed && !ended) {
      if (!(ksgn == -1 && std::max(std::fabs(result), std::fabs(area)) <= resabs * 0.01)) {
        if (0.01 > result / area || result / area > 100.0 || errsum > std::fabs(area)) ier = 6;
      }
    }
  }
  if (summed) {
    result = 0.0;
    for (i64 k = 1; k <= last; ++k) result += rlist(k);
    abserr = errsum;
  }
  if (ier > 2) --ier;
  result *= sign;
}

void dqagp(RealFunction f, double a, double b, i64 npts2, const double* points, double epsabs,
           double epsrel, double& result, double& abserr, i64& neval, i64& ier, i64 leniw,
           i64 lenw, i64& last, i64* iwork, double* work) {
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  if (npts2 >= 2 && leniw >= 3 * npts2 - 2 && lenw >= 2 * leniw - npts2) {
    // iwork is cut into iord and level of limit integers and then ndin; work into the four lists
    // and then the npts2 sorted points. With npts2 = 4, leniw = 404 gives limit = 200 and asks for
    // lenw >= 804.
    const i64 limit = (leniw - npts2) / 2;
    dqagpe(f, a, b, npts2, points, epsabs, epsrel, limit, result, abserr, neval, ier, work,
           work + limit, work + 2 * limit, work + 3 * limit, work + 4 * limit, iwork,
           iwork + limit, iwork + 2 * limit, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqagp", 26, ier, ier == 6 ? 1 : 0);
}

// The unnamed parameters fill the weight signature that dqk15w shares with dqwgts. c must not fall
// on an abscissa; dqc25c uses this weight when c lies well outside the interval.
double dqwgtc(double x, double c, double /*p2*/, double /*p3*/, double /*p4*/, i64 /*kp*/) {
  return 1.0 / (x - c);
}

void dqcheb(const double* /*x*/, double* fval, double* cheb12, double* cheb24) {
  // Discrete cosine sums over the 25 values at cos(j pi/24), j = 0 .. 24
  // (the caller halves the end values): degree 24 over all of them, degree
  // 12 over every second one; the first and last coefficients halved.
  constexpr double pi = std::numbers::pi;
  // As T_k(cos s) = cos(k s), these sums give the Chebyshev coefficients directly. For f = 1 the
  // halved ends make the sum 24 at k = 0, so 24/12 = 2, and the last halving gives 1.
  for (int k = 0; k <= 24; ++k) {
    double sum = 0.0;
    for (int j = 0; j <= 24; ++j) sum += fval[j] * std::cos(k * j * pi / 24.0);
    cheb24[k] = sum / 12.0;
  }
  for (int k = 0; k <= 12; ++k) {
    double sum = 0.0;
    for (int m = 0; m <= 12; ++m) sum += fval[2 * m] * std::cos(k * m * pi / 12.0);
    cheb12[k] = sum / 6.0;
  }
  cheb24[0] *= 0.5;
  cheb24[24] *= 0.5;
  cheb12[0] *= 0.5;
  cheb12[12] *= 0.5;
}

void dqc25c(RealFunction f, double a, double b, double c, double& result, double& abserr,
            i64& krul, i64& neval) {
  // cc is c on the scale where (a, b) becomes (-1, 1). For (0, 2), c = 1 gives 0, and c = 2.2
  // gives 1.2, which takes the 15-point rule.
  const double cc = (2.0 * c - b - a) / (b - a);
  if (std::fabs(cc) >= 1.1) {
    // c far from the interval: the 15-point rule with the weight.
    --krul;
    double resabs = 0.0, resasc = 0.0;
    dqk15w(f, dqwgtc, c, 0.0, 0.0, 0.0, 1, a, b, result, abserr, resabs, resasc);
    neval = 15;
    // krul drops by one for a 15-point step with a usable error estimate and keeps its value
    // otherwise. dqawce counts roundoff when krul is still 0 after both halves.
    if (resasc == abserr) ++krul;
    return;
  }
  std::array<double, 11> x{};
  for (int i = 1; i <= 11; ++i) x[static_cast<std::size_t>(i - 1)] = std::cos(i * std::numbers::pi / 24.0);
  const double hlgth = 0.5 * (b - a);
  const double centr = 0.5 * (b + a);
  neval = 25;
  std::array<double, 25> fval{};
  fval[0] = 0.5 * f(hlgth + centr);
  fval[12] = f(centr);
  fval[24] = 0.5 * f(centr - hlgth);
  for (int i = 2; i <= 12; ++i) {
    const double u = hlgth * x[static_cast<std::size_t>(i - 2)];
    fval[static_cast<std::size_t>(i - 1)] = f(u + centr);
    fval[static_cast<std::size_t>(25 - i)] = f(centr - u);
  }
  std::array<double, 13> cheb12{};
  std::array<double, 25> cheb24{};
  dqcheb(x.data(), fval.data(), cheb12.data(), cheb24.data());
  // Modified Chebyshev moments of 1/(x - cc) on [-1, 1].
  double amom0 = std::log(std::fabs((1.0 - cc) / (1.0 + cc)));
  // No power of hlgth comes in, as dx/(x - c) = dt/(t - cc). The moments are principal values and
  // infinite at cc = 1 or -1, so c must not be an end of the interval.
  double amom1 = 2.0 + cc * amom0;
  double res12 = cheb12[0] * amom0 + cheb12[1] * amom1;
  double res24 = cheb24[0] * amom0 + cheb24[1] * amom1;
  for (int k = 3; k <= 25; ++k) {
    double amom2 = 2.0 * cc * amom1 - amom0;
    const double ak22 = static_cast<double>((k - 2) * (k - 2));
    // This is twice the integral of T_(k-2), which vanishes for odd degrees: k = 4 subtracts 4/(4
    // - 1) = 4/3.
    if (k % 2 == 0) amom2 -= 4.0 / (ak22 - 1.0);
    if (k <= 13) res12 += cheb12[static_cast<std::size_t>(k - 1)] * amom2;
    res24 += cheb24[static_cast<std::size_t>(k - 1)] * amom2;
    amom0 = amom1;
    amom1 = amom2;
  }
  result = res24;
  abserr = std::fabs(res24 - res12);
}

void dqawce(RealFunction f, double a, double b, double c, double epsabs, double epsrel, i64 limit,
            double& result, double& abserr, i64& neval, i64& ier, double* alist_p,
            double* blist_p, double* rlist_p, double* elist_p, i64* iord_p, i64& last) {
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p};
  const List<i64> iord{iord_p};
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  ier = 6;
  neval = 0;
  last = 0;
  alist(1) = a;
  blist(1) = b;
  rlist(1) = 0.0;
  elist(1) = 0.0;
  iord(1) = 0;
  result = 0.0;
  abserr = 0.0;
  if (c == a || c == b || tolerances_too_small(epsabs, epsrel)) return;
  ier = 0;
  const double aa = std::min(a, b);
  const double bb = std::max(a, b);
  i64 krul = 0;
  dqc25c(f, aa, bb, c, result, abserr, krul, neval);
  last = 1;
  rlist(1) = result;
  elist(1) = abserr;
  iord(1) = 1;
  alist(1) = a;
  blist(1) = b;
  double errbnd = std::max(epsabs, epsrel * std::fabs(result));
  if (limit == 1) ier = 1;
  if (!(abserr < std::min(0.01 * std::fabs(result), errbnd) || ier == 1)) {
    alist(1) = aa;
    blist(1) = bb;
    rlist(1) = result;
    double errmax = abserr;
    i64 maxerr = 1;
    double area = result;
    double errsum = abserr;
    i64 nrmax = 1, iroff1 = 0, iroff2 = 0;
    for (last = 2; last <= limit; ++last) {
      const double a1 = alist(maxerr);
      double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
      const double b2 = blist(maxerr);
      // The bisection point is moved off c.
      if (c <= b1 && c > a1) b1 = 0.5 * (c + b2);
      // For (0, 2) and c = 1 the midpoint 1 moves to 1.5; for c = 1.2 it moves to 0.6. A half that
      // ended at c would have an infinite moment in dqc25c.
      if (c > b1 && c < b2) b1 = 0.5 * (a1 + c);
      const double a2 = b1;
      krul = 0;
      double area1 = 0, error1 = 0, area2 = 0, error2 = 0;
      i64 nev = 0;
      dqc25c(f, a1, b1, c, area1, error1, krul, nev);
      neval += nev;
      dqc25c(f, a2, b2, c, area2, error2, krul, nev);
      neval += nev;
      const double area12 = area1 + area2;
      const double erro12 = error1 + error2;
      errsum = errsum + erro12 - errmax;
      area = area + area12 - rlist(maxerr);
      if (std::fabs(rlist(maxerr) - area12) < 1e-5 * std::fabs(area12) &&
          erro12 >= 0.99 * errmax && krul == 0) {
        ++iroff1;
      }
      if (last > 10 && erro12 > errmax && krul == 0) ++iroff2;
      rlist(maxerr) = area1;
      rlist(last) = area2;
      errbnd = std::max(epsabs, epsrel * std::fabs(area));
      if (errsum > errbnd) {
        if (iroff1 >= 6 && iroff2 > 20) ier = 2;
        if (last == limit) ier = 1;
        if (std::max(std::fabs(a1), std::fabs(b2)) <=
            (1.0 + 100.0 * epmach) * (std::fabs(a2) + 1000.0 * uflow)) {
          ier = 3;
        }
      }
      store_halves(alist, blist, rlist, elist, maxerr, last, a1, b1, a2, b2, area1, area2, error1,
                   error2);
      dqpsrt(limit, last, maxerr, errmax, elist_p, iord_p, nrmax);
      if (ier != 0 || errsum <= errbnd) break;
    }
    if (last > limit) last = limit;
    result = 0.0;
    for (i64 k = 1; k <= last; ++k) result += rlist(k);
    abserr = errsum;
  }
  if (aa == b) result = -result;
}

void dqawc(RealFunction f, double a, double b, double c, double epsabs, double epsrel,
           double& result, double& abserr, i64& neval, i64& ier, i64 limit, i64 lenw, i64& last,
           i64* iwork, double* work) {
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  if (limit >= 1 && lenw >= 4 * limit) {
    dqawce(f, a, b, c, epsabs, epsrel, limit, result, abserr, neval, ier, work, work + limit,
           work + 2 * limit, work + 3 * limit, iwork, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqawc", 26, ier, ier == 6 ? 1 : 0);
}

// Tries the 21-, 43- and 87-point rules in turn and stops at the first that meets the tolerance.
// Each higher rule uses the values of the lower ones again, so the whole run costs at most 87
// evaluations.
void dqng(RealFunction f, double a, double b, double epsabs, double epsrel, double& result,
          double& abserr, i64& neval, i64& ier) {
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  result = 0.0;
  abserr = 0.0;
  neval = 0;
  ier = 6;
  if (tolerances_too_small(epsabs, epsrel)) {
    xerrorw("abnormal return from dqng ", 26, ier, 0);
    return;
  }
  // The 10/21-point pair: Gauss abscissae at the even positions of the
  // Kronrod table, Kronrod-only ones at the odd positions.
  const auto& xk = kGaussKronrod21.abscissae;
  const auto& wk = kGaussKronrod21.kronrod_weights;
  const auto& wg = kGaussKronrod21.gauss_weights;
  const double hlgth = 0.5 * (b - a);
  const double dhlgth = std::fabs(hlgth);
  const double centr = 0.5 * (b + a);
  const double fcentr = f(centr);
  neval = 21;
  ier = 1;
  // Sums of the pairs of values at the abscissae of the 21- and 43-point
  // rules, kept for the higher rules: 5 Gauss, 5 Kronrod-only, then 11.
  std::array<double, 21> savfun{};
  std::array<double, 5> fv1{}, fv2{}, fv3{}, fv4{};
  double res10 = 0.0, res21 = wk[10] * fcentr, resabs = wk[10] * std::fabs(fcentr);
  for (std::size_t k = 0; k < 5; ++k) {
    const double absc = hlgth * xk[2 * k + 1];
    const double f1 = f(centr + absc), f2 = f(centr - absc);
    res10 += wg[k] * (f1 + f2);
    res21 += wk[2 * k + 1] * (f1 + f2);
    resabs += wk[2 * k + 1] * (std::fabs(f1) + std::fabs(f2));
    savfun[k] = f1 + f2;
    fv1[k] = f1;
    fv2[k] = f2;
  }
  for (std::size_t k = 0; k < 5; ++k) {
    const double absc = hlgth * xk[2 * k];
    const double f1 = f(centr + absc), f2 = f(centr - absc);
    res21 += wk[2 * k] * (f1 + f2);
    resabs += wk[2 * k] * (std::fabs(f1) + std::fabs(f2));
    savfun[5 + k] = f1 + f2;
    fv3[k] = f1;
    fv4[k] = f2;
  }
  result = res21 * hlgth;
  resabs *= dhlgth;
  // res21 * hlgth divided by the length 2 * hlgth makes reskh the mean of f, and resasc the
  // integral of |f - mean|. resabs and resasc are not formed again for the 43- and 87-point rules.
  const double reskh = 0.5 * res21;
  double resasc = wk[10] * std::fabs(fcentr - reskh);
  for (std::size_t k = 0; k < 5; ++k) {
    resasc += wk[2 * k + 1] * (std::fabs(fv1[k] - reskh) + std::fabs(fv2[k] - reskh)) +
              wk[2 * k] * (std::fabs(fv3[k] - reskh) + std::fabs(fv4[k] - reskh));
  }
  abserr = std::fabs((res21 - res10) * hlgth);
  resasc *= dhlgth;
  double res43 = 0.0;
  for (int level = 1; level <= 3; ++level) {
    if (level == 2) {
      res43 = kPattersonW43New[11] * fcentr;
      neval = 43;
      for (std::size_t k = 0; k < 10; ++k) res43 += savfun[k] * kPattersonW43Old[k];
      for (std::size_t k = 0; k < 11; ++k) {
        const double absc = hlgth * kPattersonX43[k];
        const double fval = f(centr + absc) + f(centr - absc);
        res43 += fval * kPattersonW43New[k];
        // The 11 new pair sums go behind the first 10, where the 87-point rule finds the 21 it
        // weights anew.
        savfun[10 + k] = fval;
      }
      result = res43 * hlgth;
      abserr = std::fabs((res43 - res21) * hlgth);
    } else if (level == 3) {
      double res87 = kPattersonW87New[22] * fcentr;
      neval = 87;
      for (std::size_t k = 0; k < 21; ++k) res87 += savfun[k] * kPattersonW87Old[k];
      for (std::size_t k = 0; k < 22; ++k) {
        const double absc = hlgth * kPattersonX87[k];
        res87 += kPattersonW87New[k] * (f(centr + absc) + f(centr - absc));
      }
      result = res87 * hlgth;
      abserr = std::fabs((res87 - res43) * hlgth);
    }
    if (resasc != 0.0 && abserr != 0.0) {
      // The difference of two rules enters to the power 1.5, relative to resasc: with resasc = 1,
      // 1e-10 becomes about 2.8e-12, while 0.005 or more gives resasc itself.
      abserr = resasc * std::min(1.0, std::pow(200.0 * abserr / resasc, 1.5));
    }
    // The error is not let below 50 roundoff units of the integral of |f|; the test on resabs
    // keeps that product clear of underflow.
    if (resabs > uflow / (50.0 * epmach)) abserr = std::max(epmach * 50.0 * resabs, abserr);
    if (abserr <= std::max(epsabs, epsrel * std::fabs(result))) ier = 0;
    if (ier == 0) break;
  }
  if (ier != 0) xerrorw("abnormal return from dqng ", 26, ier, 0);
}

}  // namespace vn
