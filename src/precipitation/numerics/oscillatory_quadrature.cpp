// Integration with the trigonometric weights cos(omega x) and sin(omega x):
// the Clenshaw-Curtis step on the Chebyshev moments of the weight, the
// bisection-and-extrapolation loop over a finite range, and the cycles over
// a half-infinite range.
#include "precipitation/numerics/oscillatory_quadrature.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "numerics/lapack.hpp"
#include "numerics/machine_constants.hpp"
#include "precipitation/numerics/adaptive_quadrature.hpp"
#include "precipitation/numerics/extrapolating_quadrature.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"
#include "precipitation/numerics/subinterval_lists.hpp"

namespace vn {

namespace {

using quadrature::List;
using quadrature::store_halves;
using quadrature::tolerances_too_small;

// Moments per bisection level, and the room of the epsilon algorithm's
// table (50 entries plus two working places).
constexpr i64 kMoments = 25;
constexpr std::size_t kEpsilonRoom = 52;

// The moments of one level: chebmo(m, k), m = 1 .. maxp1, k = 1 .. 25, held
// column by column.
struct MomentTable {
  double* p;
  i64 rows;
  double& operator()(i64 m, i64 k) const { return p[(k - 1) * rows + (m - 1)]; }
};

// The 25 Chebyshev moments of cos(parint t) (odd positions 1, 3, .., 25)
// and sin(parint t) (even positions 2, .., 24) on [-1, 1], |parint| > 2.
// The first three of each kind come in closed form; beyond, forward
// recurrence is stable only for |parint| > 24, so below that the moments
// solve a boundary value problem whose far end is an asymptotic value.
void trigonometric_moments(double parint, std::array<double, 25>& moments) {
  constexpr i64 noequ = 25;
  const double par2 = parint * parint;
  const double par22 = par2 + 2.0;
  const double sinpar = std::sin(parint);
  const double cospar = std::cos(parint);
  std::array<double, 28> v{};
  std::array<double, 25> d{}, d1{}, d2{};
  // Coefficients of equation k, in which an is the degree of the Chebyshev polynomial whose moment
  // stands on the diagonal. The subdiagonal entry belongs to the next equation, of degree an + 2,
  // so its factors (an + 1)(an + 2) appear here as (an + 3)(an + 4).
  auto band = [&](double an, i64 k) {
    const double an2 = an * an;
    d[k - 1] = -2.0 * (an2 - 4.0) * (par22 - an2 - an2);
    d2[k - 1] = (an - 1.0) * (an - 2.0) * par2;
    d1[k] = (an + 3.0) * (an + 4.0) * par2;
  };
  // Moments of the cosine.
  v[0] = 2.0 * sinpar / parint;
  v[1] = (8.0 * cospar + (par2 + par2 - 8.0) * sinpar / parint) / par2;
  v[2] = (32.0 * (par2 - 12.0) * cospar + 2.0 * ((par2 - 80.0) * par2 + 192.0) * sinpar / parint) /
         (par2 * par2);
  double ac = 8.0 * cospar;
  double as = 24.0 * parint * sinpar;
  if (std::fabs(parint) <= 24.0) {
    double an = 6.0;
    // The loop stops one short of the last equation, for which band would write d1[25], past the
    // end of the array. That equation needs no superdiagonal and gets its diagonal after the loop.
    for (i64 k = 1; k <= noequ - 1; ++k) {
      band(an, k);
      v[static_cast<std::size_t>(k + 2)] = as - (an * an - 4.0) * ac;
      an += 2.0;
    }
    const double an2 = an * an;
    d[noequ - 1] = -2.0 * (an2 - 4.0) * (par22 - an2 - an2);
    v[noequ + 2] = as - (an2 - 4.0) * ac;
    // The moment of degree 4 is known, so its term moves to the right-hand side of the first
    // equation, where an = 6 and the coefficient is (6 + 1)(6 + 2) = 56 times par2.
    v[3] -= 56.0 * par2 * v[2];
    const double ass = parint * sinpar;
    const double asap =
        (((((210.0 * par2 - 1.0) * cospar - (105.0 * par2 - 63.0) * ass) / an2 -
           (1.0 - 15.0 * par2) * cospar + 15.0 * ass) /
              an2 -
          cospar + 3.0 * ass) /
             an2 -
         cospar) /
        an2;
    // The moment just past the last unknown is replaced by its asymptotic value 2 asap and moved
    // to the right-hand side in the same way, with the superdiagonal coefficient for an = 54.
    v[noequ + 2] -= 2.0 * asap * par2 * (an - 1.0) * (an - 2.0);
    i64 info = 0;
    dgtsl(noequ, d1.data(), d.data(), d2.data(), v.data() + 3, info);
  } else {
    double an = 4.0;
    for (std::size_t i = 3; i < 13; ++i) {
      const double an2 = an * an;
      v[i] = ((an2 - 4.0) * (2.0 * (par22 - an2 - an2) * v[i - 1] - ac) + as -
              par2 * (an + 1.0) * (an + 2.0) * v[i - 2]) /
             (par2 * (an - 1.0) * (an - 2.0));
      an += 2.0;
    }
  }
  // By symmetry on [-1, 1] the cosine pairs only with polynomials of even degree and the sine only
  // with odd ones, so one array holds both kinds, the moment of degree j at index j.
  for (std::size_t j = 0; j < 13; ++j) moments[2 * j] = v[j];
  // Moments of the sine.
  v[0] = 2.0 * (sinpar - parint * cospar) / par2;
  v[1] = (18.0 - 48.0 / par2) * sinpar / par2 + (-2.0 + 48.0 / par2) * cospar / parint;
  ac = -24.0 * parint * cospar;
  as = -8.0 * sinpar;
  if (std::fabs(parint) <= 24.0) {
    double an = 5.0;
    for (i64 k = 1; k <= noequ - 1; ++k) {
      band(an, k);
      v[static_cast<std::size_t>(k + 1)] = ac + (an * an - 4.0) * as;
      an += 2.0;
    }
    const double an2 = an * an;
    d[noequ - 1] = -2.0 * (an2 - 4.0) * (par22 - an2 - an2);
    v[noequ + 1] = ac + (an2 - 4.0) * as;
    v[2] -= 42.0 * par2 * v[1];
    const double ass = parint * cospar;
    const double asap =
        (((((105.0 * par2 - 63.0) * ass + (210.0 * par2 - 1.0) * sinpar) / an2 +
           (15.0 * par2 - 1.0) * sinpar - 15.0 * ass) /
              an2 -
          3.0 * ass - sinpar) /
             an2 -
         sinpar) /
        an2;
    v[noequ + 1] -= 2.0 * asap * par2 * (an - 1.0) * (an - 2.0);
    i64 info = 0;
    dgtsl(noequ, d1.data(), d.data(), d2.data(), v.data() + 2, info);
  } else {
    double an = 3.0;
    for (std::size_t i = 2; i < 12; ++i) {
      const double an2 = an * an;
      v[i] = ((an2 - 4.0) * (2.0 * (par22 - an2 - an2) * v[i - 1] + as) + ac -
              par2 * (an + 1.0) * (an + 2.0) * v[i - 2]) /
             (par2 * (an - 1.0) * (an - 2.0));
      an += 2.0;
    }
  }
  for (std::size_t j = 0; j < 12; ++j) moments[2 * j + 1] = v[j];
}

}  // namespace

// Has the signature that dqk15w asks of a weight function: omega travels as the first parameter,
// the other three are ignored, and a mode other than 2 means cosine.
double dqwgtf(double x, double omega, double /*p2*/, double /*p3*/, double /*p4*/, i64 integr) {
  const double omx = omega * x;
  return integr == 2 ? std::sin(omx) : std::cos(omx);
}

void dgtsl(i64 n, double* c, double* d, double* e, double* b, i64& info) {
  // The LAPACK solver on the subdiagonal c(2..n) and superdiagonal
  // e(1..n-1).
  info = 0;
  if (n < 1) return;
  const int order = static_cast<int>(n);
  const int one = 1;
  int status = 0;
  // dgtsv expects the subdiagonal from its first entry, hence c + 1 to skip the unused c(1). It
  // overwrites the bands with its factorization and b with the solution; a positive status means a
  // zero pivot and no solution.
  dgtsv_(&order, &one, c + 1, d, e, b, &order, &status);
  info = status;
}

// Integrates f times the weight over one interval. f is expanded in Chebyshev polynomials and the
// terms are summed against the moments of the weight, so the accuracy hangs on the smoothness of f
// and not on how fast the weight oscillates. nrmom is the bisection level of the interval, and
// momcom counts the stored levels up to its cap.
void dqc25f(RealFunction f, double a, double b, double omega, i64 integr, i64 nrmom, i64 maxp1,
            i64 ksave, double& result, double& abserr, i64& neval, double& resabs,
            double& resasc, i64& momcom, double* chebmo_p) {
  const MomentTable chebmo{chebmo_p, maxp1};
  const double oflow = d1mach(2);
  const double centr = 0.5 * (b + a);
  const double hlgth = 0.5 * (b - a);
  const double parint = omega * hlgth;
  // parint is half the phase that the weight runs through on the interval. For omega = 10 a width
  // of 0.4 gives 2 and the 15-point rule; a width of 0.8 gives 4 and the moments. This branch
  // leaves chebmo and momcom alone.
  if (std::fabs(parint) <= 2.0) {
    // Few oscillations: the 15-point rule with the weight.
    dqk15w(f, dqwgtf, omega, 0.0, 0.0, 0.0, integr, a, b, result, abserr, resabs, resasc);
    neval = 15;
    return;
  }
  const double conc = hlgth * std::cos(centr * omega);
  const double cons = hlgth * std::sin(centr * omega);
  // The moment rule has no estimate of this kind. The largest double keeps dqawoe's test defab1 !=
  // error1 true for ordinary errors, so its roundoff counters stay active.
  resasc = oflow;
  neval = 25;
  // The moments of this level: held at row nrmom + 1 once computed; row
  // momcom + 1 takes a new level (when the table is full, its last row is
  // computed afresh for every level beyond, and a second step with ksave =
  // 1 reuses it).
  i64 m = momcom + 1;
  if (nrmom < momcom) {
    m = nrmom + 1;
  } else {
    if (ksave != 1) {
      std::array<double, 25> moments{};
      trigonometric_moments(parint, moments);
      for (i64 k = 1; k <= kMoments; ++k) chebmo(m, k) = moments[static_cast<std::size_t>(k - 1)];
    }
    // The cap keeps m = momcom + 1 within the maxp1 rows. With maxp1 = 3, momcom goes 0, 1, 2 and
    // stays there, so row 3 serves level 2 and the deeper ones.
    if (momcom < maxp1 - 1) ++momcom;
  }
  // Chebyshev series of degrees 12 and 24 of f on the interval.
  std::array<double, 11> x{};
  for (int i = 1; i <= 11; ++i) {
    x[static_cast<std::size_t>(i - 1)] = std::cos(i * std::numbers::pi / 24.0);
  }
  std::array<double, 25> fval{};
  fval[0] = 0.5 * f(centr + hlgth);
  fval[12] = f(centr);
  fval[24] = 0.5 * f(centr - hlgth);
  for (std::size_t i = 1; i < 12; ++i) {
    const double u = hlgth * x[i - 1];
    fval[i] = f(centr + u);
    fval[24 - i] = f(centr - u);
  }
  std::array<double, 13> cheb12{};
  std::array<double, 25> cheb24{};
  dqcheb(x.data(), fval.data(), cheb12.data(), cheb24.data());
  // The series against the moments: cosine terms at the odd positions,
  // sine terms at the even ones.
  double resc12 = cheb12[12] * chebmo(m, 13);
  double ress12 = 0.0;
  for (i64 k = 11; k >= 1; k -= 2) {
    resc12 += cheb12[static_cast<std::size_t>(k - 1)] * chebmo(m, k);
    ress12 += cheb12[static_cast<std::size_t>(k)] * chebmo(m, k + 1);
  }
  double resc24 = cheb24[24] * chebmo(m, 25);
  double ress24 = 0.0;
  resabs = std::fabs(cheb24[24]);
  for (i64 k = 23; k >= 1; k -= 2) {
    resc24 += cheb24[static_cast<std::size_t>(k - 1)] * chebmo(m, k);
    ress24 += cheb24[static_cast<std::size_t>(k)] * chebmo(m, k + 1);
    resabs += std::fabs(cheb24[static_cast<std::size_t>(k - 1)]) +
              std::fabs(cheb24[static_cast<std::size_t>(k)]);
  }
  const double estc = std::fabs(resc24 - resc12);
  const double ests = std::fabs(ress24 - ress12);
  // Chebyshev polynomials stay within 1 in size on [-1, 1], so the sum of the coefficients'
  // magnitudes bounds the series. Times the half length it gives a scale for the roundoff tests,
  // not the integral of |f| itself.
  resabs *= std::fabs(hlgth);
  // cos(omega x) = cos(omega c) cos(parint t) - sin(omega c) sin(parint t)
  // and sin(omega x) = sin(omega c) cos(parint t) + cos(omega c) sin(parint
  // t), x = c + h t.
  if (integr == 2) {
    result = conc * ress24 + cons * resc24;
    abserr = std::fabs(conc * ests) + std::fabs(cons * estc);
  } else {
    result = conc * resc24 - cons * ress24;
    abserr = std::fabs(conc * estc) + std::fabs(cons * ests);
  }
}

// Repeatedly bisects a subinterval, normally the one with the largest error estimate, and feeds
// the running totals to the epsilon algorithm. At the end it returns either the extrapolated value
// or the plain sum over the subintervals, whichever the closing tests prefer. The lists need room
// for limit entries each.
void dqawoe(RealFunction f, double a, double b, double omega, i64 integr, double epsabs,
            double epsrel, i64 limit, i64 icall, i64 maxp1, double& result, double& abserr,
            i64& neval, i64& ier, i64& last, double* alist_p, double* blist_p, double* rlist_p,
            double* elist_p, i64* iord_p, i64* nnlog_p, i64& momcom, double* chebmo) {
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p};
  const List<i64> iord{iord_p}, nnlog{nnlog_p};
  const double epmach = d1mach(4);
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
  nnlog(1) = 0;
  if ((integr != 1 && integr != 2) || tolerances_too_small(epsabs, epsrel) || icall < 1 ||
      maxp1 < 1 || limit < 1) {
    ier = 6;
    return;
  }
  // The sine is odd in omega, the cosine even: integrate with |omega| and
  // turn the sign of a sine integral at the end.
  const double domega = std::fabs(omega);
  i64 nrmom = 0;
  // With icall > 1 the stored moments are used again. They depend only on omega times the half
  // length at each level, so later calls must keep omega, the length b - a and maxp1.
  if (icall == 1) momcom = 0;
  double defabs = 0.0, resabs = 0.0;
  dqc25f(f, a, b, domega, integr, nrmom, maxp1, 0, result, abserr, neval, defabs, resabs, momcom,
         chebmo);
  const double dres = std::fabs(result);
  double errbnd = std::max(epsabs, epsrel * dres);
  last = 1;
  rlist(1) = result;
  elist(1) = abserr;
  iord(1) = 1;
  if (abserr <= 100.0 * epmach * defabs && abserr > errbnd) ier = 2;
  if (limit == 1) ier = 1;
  if (ier != 0 || abserr <= errbnd) {
    if (integr == 2 && omega < 0.0) result = -result;
    return;
  }
  const double uflow = d1mach(1);
  const double oflow = d1mach(2);
  double errmax = abserr;
  i64 maxerr = 1;
  double area = result;
  double errsum = abserr;
  abserr = oflow;
  i64 nrmax = 1, ierro = 0, iroff1 = 0, iroff2 = 0, iroff3 = 0, ktmin = 0, nres = 0, numrl2 = 0;
  bool extrap = false, noext = false;
  // small separates wide intervals from short ones and lies between two bisection levels. For a
  // range of length 8 it is 6, so halves of 4 are short; once it is halved to 3, only widths of 2
  // and less are.
  double small = std::fabs(b - a) * 0.75;
  double erlarg = 0.0, ertest = 0.0, correc = 0.0;
  std::array<double, kEpsilonRoom> rlist2{};
  std::array<double, 3> res3la{};
  // Extrapolation starts once the subintervals are short enough for the
  // 15-point rule (a step with few oscillations).
  bool extall = false;
  // With b - a = 4, omega = 1 passes this test and the first result opens the table. omega = 2
  // passes only the next one, so the table starts with the total after the first bisection.
  if (0.5 * std::fabs(b - a) * domega <= 2.0) {
    numrl2 = 1;
    extall = true;
    rlist2[0] = result;
  }
  if (0.25 * std::fabs(b - a) * domega <= 2.0) extall = true;
  const i64 ksgn = dres >= (1.0 - 50.0 * epmach) * defabs ? 1 : -1;
  bool summed = false;
  for (last = 2; last <= limit; ++last) {
    nrmom = nnlog(maxerr) + 1;
    const double a1 = alist(maxerr);
    const double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
    const double a2 = b1;
    const double b2 = blist(maxerr);
    const double erlast = errmax;
    double area1 = 0, error1 = 0, area2 = 0, error2 = 0, defab1 = 0, defab2 = 0;
    i64 nev = 0;
    // The order of the two calls matters: the first half, with ksave = 0, computes the moments of
    // the level if they are missing, and the second, with ksave = 1, takes them from the table
    // even when the last row is shared.
    dqc25f(f, a1, b1, domega, integr, nrmom, maxp1, 0, area1, error1, nev, resabs, defab1,
           momcom, chebmo);
    neval += nev;
    dqc25f(f, a2, b2, domega, integr, nrmom, maxp1, 1, area2, error2, nev, resabs, defab2,
           momcom, chebmo);
    neval += nev;
    const double area12 = area1 + area2;
    const double erro12 = error1 + error2;
    errsum = errsum + erro12 - errmax;
    area = area + area12 - rlist(maxerr);
    // Halves whose error equals their resasc value are left out of the roundoff counts. Otherwise
    // a bisection that changes the area by at most 1e-5 of itself, yet keeps 99% of the error,
    // counts as a sign of roundoff.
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
    nnlog(maxerr) = nrmom;
    nnlog(last) = nrmom;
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
    if (last == 2 && extall) {
      small *= 0.5;
      ++numrl2;
      rlist2[static_cast<std::size_t>(numrl2 - 1)] = area;
      ertest = errbnd;
      erlarg = errsum;
      continue;
    }
    if (noext) continue;
    bool test_width = !extall;
    if (extall) {
      // erlarg is the error over intervals wider than small: the parent leaves it, and the halves
      // join it only while they are still wide themselves.
      erlarg -= erlast;
      if (std::fabs(b1 - a1) > small) erlarg += erro12;
      test_width = !extrap;
    }
    if (test_width) {
      // Go on bisecting while the next interval is wider than small.
      const double width = std::fabs(blist(maxerr) - alist(maxerr));
      if (width > small) continue;
      if (!extall) {
        // Extrapolation may start once the next interval is done by the
        // 15-point rule.
        small *= 0.5;
        if (0.25 * width * domega > 2.0) continue;
        extall = true;
        ertest = errbnd;
        erlarg = errsum;
        continue;
      }
      extrap = true;
      nrmax = 2;
    }
    bool wide_left = false;
    if (ierro != 3 && erlarg > ertest) {
      // The smallest interval has the largest error: bisect the wider ones
      // first, then extrapolate.
      const i64 id = nrmax;
      // dqpsrt keeps only the first limit + 3 - last places in order once last passes limit / 2 +
      // 2, so the scan ends there: with limit = 100 and last = 60, after place 43.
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
    if (numrl2 >= 3) {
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
        if (abserr <= ertest) break;
      }
      if (numrl2 == 1) noext = true;
      if (ier == 5) break;
    }
    maxerr = iord(1);
    errmax = elist(maxerr);
    nrmax = 1;
    extrap = false;
    small *= 0.5;
    erlarg = errsum;
  }
  if (last > limit) last = limit;
  bool ended = false;
  if (!summed && (abserr == oflow || nres == 0)) summed = true;
  if (!summed) {
    if (ier + ierro != 0) {
      if (ierro == 3) abserr += correc;
      if (ier == 0) ier = 3;
      // With a warning pending, the extrapolated value is kept only if its relative error is no
      // worse than that of the plain sum. If either value is zero, the absolute errors are
      // compared instead.
      if (result != 0.0 && area != 0.0) {
        if (abserr / std::fabs(result) > errsum / std::fabs(area)) summed = true;
      } else if (abserr > errsum) {
        summed = true;
      } else if (area == 0.0) {
        ended = true;
      }
    }
    if (!summed && !ended) {
      // A ratio far from 1 between the two values points to a divergent integral. The test is
      // skipped for a sign-changing integrand when both are within 1% of defabs, as cancellation
      // then makes the ratio meaningless.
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
  // Inside this routine 3 means roundoff in the extrapolation and is merged with 2 here; 4, 5 and
  // 6 become 3, 4 and 5. The 6 of a rejected argument has returned earlier and stays 6.
  if (ier > 2) --ier;
  if (integr == 2 && omega < 0.0) result = -result;
}

void dqawo(RealFunction f, double a, double b, double omega, i64 integr, double epsabs,
           double epsrel, double& result, double& abserr, i64& neval, i64& ier, i64 leniw,
           i64 maxp1, i64 lenw, i64& last, i64* iwork, double* work) {
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  // iwork holds iord and nnlog, work the four lists of limit reals and then the moments. For leniw
  // = 400 and maxp1 = 21 that is 800 + 525 = 1325 reals. If the test fails, the preset ier = 6
  // stands.
  if (leniw >= 2 && maxp1 >= 1 && lenw >= 2 * leniw + kMoments * maxp1) {
    const i64 limit = leniw / 2;
    i64 momcom = 0;
    dqawoe(f, a, b, omega, integr, epsabs, epsrel, limit, 1, maxp1, result, abserr, neval, ier,
           last, work, work + limit, work + 2 * limit, work + 3 * limit, iwork, iwork + limit,
           momcom, work + 4 * limit);
  }
  if (ier != 0) xerrorw("abnormal return from dqawo", 26, ier, ier == 6 ? 1 : 0);
}

// Integrates one cycle after another with dqawoe and, from the third on, extrapolates the partial
// sums with dqelg to the limit at infinity. Results, errors and codes of the cycles stay in rslst,
// erlst and ierlst, entries 1 .. lst.
void dqawfe(RealFunction f, double a, double omega, i64 integr, double epsabs, i64 limlst,
            i64 limit, i64 maxp1, double& result, double& abserr, i64& neval, i64& ier,
            double* rslst_p, double* erlst_p, i64* ierlst_p, i64& lst, double* alist,
            double* blist, double* rlist, double* elist, i64* iord, i64* nnlog, double* chebmo) {
  const List<double> rslst{rslst_p}, erlst{erlst_p};
  const List<i64> ierlst{ierlst_p};
  constexpr double p = 0.9;
  result = 0.0;
  abserr = 0.0;
  neval = 0;
  lst = 0;
  ier = 0;
  if ((integr != 1 && integr != 2) || epsabs <= 0.0 || limlst < 3) {
    ier = 6;
    return;
  }
  if (omega == 0.0) {
    // No oscillation: the cosine integral is that of f, the sine one is 0.
    if (integr == 1) {
      i64 last = 0;
      dqagie(f, a, 1, epsabs, 0.0, limit, result, abserr, neval, ier, alist, blist, rlist, elist,
             iord, last);
    }
    rslst(1) = result;
    erlst(1) = abserr;
    ierlst(1) = ier;
    lst = 1;
    return;
  }
  // Cycles of an odd number of half periods, so that the partial sums
  // alternate.
  const double l = std::trunc(std::fabs(omega));
  const double cycle = (2.0 * l + 1.0) * std::numbers::pi / std::fabs(omega);
  const double p1 = 1.0 - p;
  const double uflow = d1mach(1);
  // Cycle k gets the tolerance eps p^(k-1), and these add up to eps / (1 - p) = epsabs. For epsabs
  // = 1e-6 the shares are 1e-7, 9e-8, 8.1e-8 and so on. A tiny epsabs is kept whole so that the
  // product does not underflow.
  double eps = epsabs > uflow / p1 ? epsabs * p1 : epsabs;
  const double ep = eps;
  double fact = 1.0, correc = 0.0, errsum = 0.0, drl = 0.0;
  double c1 = a, c2 = cycle + a;
  i64 ktmin = 0, numrl2 = 0, nres = 0, ll = 0;
  std::array<double, kEpsilonRoom> psum{};
  std::array<double, 3> res3la{};
  i64 momcom = 0;
  bool partial_sum = false;
  for (lst = 1; lst <= limlst; ++lst) {
    const double epsa = eps * fact;
    i64 nev = 0, last = 0;
    // lst goes in as icall, so the first cycle clears the moment table and the later ones, all of
    // the same length, reuse it.
    dqawoe(f, c1, c2, omega, integr, epsa, 0.0, limit, lst, maxp1, rslst(lst), erlst(lst), nev,
           ierlst(lst), last, alist, blist, rlist, elist, iord, nnlog, momcom, chebmo);
    neval += nev;
    fact *= p;
    errsum += erlst(lst);
    drl = 50.0 * std::fabs(rslst(lst));
    if (errsum + drl <= epsabs && lst >= 6) {
      partial_sum = true;
      break;
    }
    correc = std::max(correc, erlst(lst));
    if (ierlst(lst) != 0) {
      // A cycle that ends with an error code does not stop the sum: the base tolerance is raised
      // to at least a tenth of the worst cycle error so far, and ier = 7 records the event.
      eps = std::max(ep, correc * p1);
      ier = 7;
    }
    if (ier == 7 && errsum + drl <= correc * 10.0 && lst > 5) {
      partial_sum = true;
      break;
    }
    ++numrl2;
    if (lst == 1) {
      psum[0] = rslst(1);
    } else {
      psum[static_cast<std::size_t>(numrl2 - 1)] = psum[static_cast<std::size_t>(ll - 1)] + rslst(lst);
      if (lst > 2) {
        if (lst == limlst) ier = 1;
        double reseps = 0.0, abseps = 0.0;
        dqelg(numrl2, psum.data(), reseps, abseps, res3la.data(), nres);
        ++ktmin;
        if (ktmin >= 15 && abserr <= 1e-3 * (errsum + drl)) ier = 4;
        // abserr is still 0 at the third cycle, so the first extrapolation has to be taken without
        // comparing; from then on only an estimate that is not worse replaces the result.
        if (abseps <= abserr || lst == 3) {
          abserr = abseps;
          result = reseps;
          ktmin = 0;
          // The second condition stops when the extrapolation is good enough but ten times the
          // worst cycle error alone uses up epsabs, as more cycles cannot reduce that error.
          if (abserr + 10.0 * correc <= epsabs || (abserr <= epsabs && 10.0 * correc >= epsabs)) {
            break;
          }
        }
        if (ier != 0 && ier != 7) break;
      }
    }
    ll = numrl2;
    c1 = c2;
    c2 += cycle;
  }
  if (lst > limlst) lst = limlst;
  const double last_sum = psum[static_cast<std::size_t>(std::max<i64>(numrl2, 1) - 1)];
  if (!partial_sum) {
    // The extrapolated result, unless the partial sum is the better one.
    abserr += 10.0 * correc;
    if (ier == 0) return;
    if (result == 0.0 || last_sum == 0.0) {
      if (abserr > errsum) {
        partial_sum = true;
      } else if (last_sum == 0.0) {
        return;
      }
    }
    if (!partial_sum) {
      if (abserr / std::fabs(result) > (errsum + drl) / std::fabs(last_sum)) {
        partial_sum = true;
      } else {
        if (ier >= 1 && ier != 7) abserr += drl;
        return;
      }
    }
  }
  // The loop exits that set partial_sum come before the current cycle is added, so last_sum then
  // ends with the cycle before it; drl, 50 times the size of the cycle left out, allows for the
  // rest of the range.
  result = last_sum;
  abserr = errsum + drl;
}

void dqawf(RealFunction f, double a, double omega, i64 integr, double epsabs, double& result,
           double& abserr, i64& neval, i64& ier, i64 limlst, i64& lst, i64 leniw, i64 maxp1,
           i64 lenw, i64* iwork, double* work) {
  ier = 6;
  neval = 0;
  lst = 0;
  result = 0.0;
  abserr = 0.0;
  // leniw >= limlst + 2 makes limit at least 1. For limlst = 50 and leniw = 450, limit is 200:
  // work takes 2 * 50 + 4 * 200 = 900 = 2 * leniw reals before the moments, and iwork 50 + 2 * 200
  // = 450 integers.
  if (limlst >= 3 && leniw >= limlst + 2 && maxp1 >= 1 && lenw >= 2 * leniw + kMoments * maxp1) {
    const i64 limit = (leniw - limlst) / 2;
    double* const rslst = work;
    double* const erlst = work + limlst;
    double* const lists = work + 2 * limlst;
    dqawfe(f, a, omega, integr, epsabs, limlst, limit, maxp1, result, abserr, neval, ier, rslst,
           erlst, iwork, lst, lists, lists + limit, lists + 2 * limit, lists + 3 * limit,
           iwork + limlst, iwork + limlst + limit, lists + 4 * limit);
  }
  if (ier != 0) xerrorw("abnormal return from dqawf", 26, ier, ier == 6 ? 1 : 0);
}

}  // namespace vn
