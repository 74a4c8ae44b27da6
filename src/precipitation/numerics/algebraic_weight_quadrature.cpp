// Adaptive integration with algebraic-logarithmic end-point weights.
#include "precipitation/numerics/algebraic_weight_quadrature.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "numerics/machine_constants.hpp"
#include "precipitation/numerics/adaptive_quadrature.hpp"
#include "precipitation/numerics/extrapolating_quadrature.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"
#include "precipitation/numerics/subinterval_lists.hpp"

namespace vn {

namespace {

using quadrature::List;

// Integrates f against an end-point weight by repeated bisection. dqaws cuts the caller's
// workspace into the lists of dqawse, which builds the moment tables once with dqmomo and then
// calls dqc25s on both halves of the subinterval with the largest error. Where a subinterval
// touches a singular end, dqc25s expands f times the smooth weight factor in Chebyshev series and
// sums it against the moments; elsewhere it uses the 15-point rule with dqwgts. The moments depend
// on alfa, beta and integr alone, so one set serves the whole run.
constexpr int kMoments = 25;

// The moments of (1 + t)^alfa against T_0 .. T_24 (r), and of (1 +
// t)^alfa log((1 + t)/2) (g, when wanted), by their three-term recurrences.
void end_moments(double alfa, double* r, double* g) {
  // Needs alfa > -1, or the integral does not exist. For alfa = 0 the weight is 1: the start gives
  // r[0] = 2 and r[1] = 0, and the recurrence r[2] = -(2 + 0) / 3 = -2/3, the integral of T_2 over
  // [-1, 1].
  const double alfp1 = alfa + 1.0, alfp2 = alfa + 2.0;
  const double ralf = std::pow(2.0, alfp1);
  r[0] = ralf / alfp1;
  r[1] = r[0] * alfa / alfp2;
  double an = 2.0, anm1 = 1.0;
  for (int i = 2; i < kMoments; ++i) {
    r[i] = -(ralf + an * (an - alfp2) * r[i - 1]) / (anm1 * (an + alfp1));
    anm1 = an;
    an += 1.0;
  }
  if (g == nullptr) return;
  // These moments feed on r[i - 1] and r[i], so r has to be complete first. For alfa = 0 they
  // begin g[0] = -2 and g[1] = -1 + 2 = 1.
  g[0] = -r[0] / alfp1;
  g[1] = -(ralf + ralf) / (alfp2 * alfp2) - g[0];
  an = 2.0;
  anm1 = 1.0;
  for (int i = 2; i < kMoments; ++i) {
    g[i] = -(an * (an - alfp2) * g[i - 1] - an * r[i - 1] + anm1 * r[i]) / (anm1 * (an + alfp1));
    anm1 = an;
    an += 1.0;
  }
}

// sum c(k) m(k) over the series of degree 12 and of degree 24.
void weighted_sums(const double* cheb12, const double* cheb24, const double* m, double& res12,
                   double& res24) {
  res12 = 0.0;
  res24 = 0.0;
  for (int i = 0; i < 13; ++i) {
    res12 += cheb12[i] * m[i];
    res24 += cheb24[i] * m[i];
  }
  for (int i = 13; i < kMoments; ++i) res24 += cheb24[i] * m[i];
}

}  // namespace

double dqwgts(double x, double a, double b, double alfa, double beta, i64 integr) {
  const double xma1 = x - a;
  const double bmx = b - x;
  double w = std::pow(xma1, alfa) * std::pow(bmx, beta);
  if (integr == 2 || integr == 4) w *= std::log(xma1);
  if (integr == 3 || integr == 4) w *= std::log(bmx);
  return w;
}

void dqmomo(double alfa, double beta, double* ri, double* rj, double* rg, double* rh, i64 integr) {
  // A null pointer stands for an absent logarithm; rg or rh then keeps what the caller put there
  // and must not be read as moments.
  end_moments(alfa, ri, (integr == 2 || integr == 4) ? rg : nullptr);
  end_moments(beta, rj, (integr == 3 || integr == 4) ? rh : nullptr);
  // (1 - t)^beta: t -> -t turns T_n into (-1)^n T_n.
  for (int i = 1; i < kMoments; i += 2) {
    rj[i] = -rj[i];
    if (integr == 3 || integr == 4) rh[i] = -rh[i];
  }
}

void dqc25s(RealFunction f, double a, double b, double bl, double br, double alfa, double beta,
            const double* ri, const double* rj, const double* rg, const double* rh,
            double& result, double& abserr, double& resasc, i64 integr, i64& nev) {
  // The comparison with a and b is exact, so an end must be handed down unchanged, not recomputed.
  // An end with exponent 0 and no logarithm counts as regular, since its factor of the weight is
  // 1.
  const bool left_singular = bl == a && (alfa != 0.0 || integr == 2 || integr == 4);
  const bool right_singular = br == b && (beta != 0.0 || integr == 3 || integr == 4);
  if (!left_singular && !right_singular) {
    double resabs = 0.0;
    dqk15w(f, dqwgts, a, b, alfa, beta, integr, bl, br, result, abserr, resabs, resasc);
    nev = 15;
    return;
  }
  nev = 25;
  const double hlgth = 0.5 * (br - bl);
  const double centr = 0.5 * (br + bl);
  std::array<double, 11> x{};
  for (int i = 1; i <= 11; ++i) x[static_cast<std::size_t>(i - 1)] = std::cos(i * std::numbers::pi / 24.0);
  // Values at centr + h cos(j pi/24), j = 0 .. 24, times the smooth part of
  // the weight (the factor of the other end), ends halved.
  std::array<double, 25> fval{}, smooth_log{};
  // When both ends are singular the left one wins, so (bl, br) must not span the whole range;
  // dqawse sees to this by halving (a, b) before its first step.
  const bool left = left_singular;
  const double fix = left ? b - centr : centr - a;
  const double other = left ? beta : alfa;
  auto other_end = [&](double t) { return left ? fix - t : fix + t; };  // distance to the other end
  for (int j = 0; j <= 24; ++j) {
    // x holds cos(i pi/24) for i = 1 .. 11, read forwards for the upper half and backwards with
    // the sign turned for the lower: j = 13 takes -x[10] = -cos(11 pi/24) = cos(13 pi/24).
    const double t = j == 12 ? 0.0 : (j < 12 ? (j == 0 ? hlgth : hlgth * x[static_cast<std::size_t>(j - 1)])
                                             : (j == 24 ? -hlgth : -hlgth * x[static_cast<std::size_t>(23 - j)]));
    const double d = other_end(t);
    double v = f(centr + t) * std::pow(d, other);
    if (j == 0 || j == 24) v *= 0.5;
    fval[static_cast<std::size_t>(j)] = v;
    smooth_log[static_cast<std::size_t>(j)] = std::log(d);
  }
  // Whether the other end's logarithm belongs to the smooth part.
  const bool other_log = left ? (integr == 3 || integr == 4) : (integr == 2 || integr == 4);
  // Whether this end's weight has its logarithm.
  const bool own_log = left ? (integr == 2 || integr == 4) : (integr == 3 || integr == 4);
  if (other_log) {
    for (std::size_t j = 0; j < 25; ++j) fval[j] *= smooth_log[j];
  }
  std::array<double, 13> cheb12{};
  std::array<double, 25> cheb24{};
  std::array<double, 25> values = fval;
  dqcheb(x.data(), values.data(), cheb12.data(), cheb24.data());
  const double* moments = left ? ri : rj;
  const double* log_moments = left ? rg : rh;
  // With x - a = h (1 + t) and dx = h dt the left end gives h^(alfa + 1) in front of the moments;
  // the right end does the same with beta.
  const double factor = std::pow(hlgth, (left ? alfa : beta) + 1.0);
  double res12 = 0.0, res24 = 0.0;
  result = 0.0;
  abserr = 0.0;
  weighted_sums(cheb12.data(), cheb24.data(), moments, res12, res24);
  if (own_log) {
    // log of the distance to the singular end: log(2h) + log((1 -+ t)/2).
    const double dc = std::log(br - bl);
    // The part with the constant dc is set aside first, because the second call overwrites res12
    // and res24 with the sums over the logarithmic moments.
    result = res24 * dc;
    abserr = std::fabs((res24 - res12) * dc);
    weighted_sums(cheb12.data(), cheb24.data(), log_moments, res12, res24);
  }
  result = (result + res24) * factor;
  abserr = (abserr + std::fabs(res24 - res12)) * factor;
  resasc = 0.0;
}

void dqawse(RealFunction f, double a, double b, double alfa, double beta, i64 integr,
            double epsabs, double epsrel, i64 limit, double& result, double& abserr, i64& neval,
            i64& ier, double* alist_p, double* blist_p, double* rlist_p, double* elist_p,
            i64* iord_p, i64& last) {
  const List<double> alist{alist_p}, blist{blist_p}, rlist{rlist_p}, elist{elist_p};
  const List<i64> iord{iord_p};
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  ier = 6;
  neval = 0;
  last = 0;
  rlist(1) = 0.0;
  elist(1) = 0.0;
  iord(1) = 0;
  result = 0.0;
  abserr = 0.0;
  if (b <= a || (epsabs == 0.0 && epsrel < std::max(50.0 * epmach, 0.5e-28)) || alfa <= -1.0 ||
      beta <= -1.0 || integr < 1 || integr > 4 || limit < 2) {
    return;
  }
  ier = 0;
  std::array<double, kMoments> ri{}, rj{}, rg{}, rh{};
  dqmomo(alfa, beta, ri.data(), rj.data(), rg.data(), rh.data(), integr);
  const double centre = 0.5 * (b + a);
  double area1 = 0, error1 = 0, resas1 = 0, area2 = 0, error2 = 0, resas2 = 0;
  i64 nev = 0;
  dqc25s(f, a, b, a, centre, alfa, beta, ri.data(), rj.data(), rg.data(), rh.data(), area1,
         error1, resas1, integr, nev);
  neval = nev;
  dqc25s(f, a, b, centre, b, alfa, beta, ri.data(), rj.data(), rg.data(), rh.data(), area2,
         error2, resas2, integr, nev);
  neval += nev;
  last = 2;
  result = area1 + area2;
  abserr = error1 + error2;
  double errbnd = std::max(epsabs, epsrel * std::fabs(result));
  // The half with the larger error goes to position 1, so that iord = 1, 2 starts in decreasing
  // order of error, as dqpsrt expects.
  if (error2 > error1) {
    alist(1) = centre;
    alist(2) = a;
    blist(1) = b;
    blist(2) = centre;
    rlist(1) = area2;
    rlist(2) = area1;
    elist(1) = error2;
    elist(2) = error1;
  } else {
    alist(1) = a;
    alist(2) = centre;
    blist(1) = centre;
    blist(2) = b;
    rlist(1) = area1;
    rlist(2) = area2;
    elist(1) = error1;
    elist(2) = error2;
  }
  iord(1) = 1;
  iord(2) = 2;
  if (limit == 2) ier = 1;
  if (abserr <= errbnd || ier == 1) return;
  double errmax = elist(1);
  i64 maxerr = 1, nrmax = 1, iroff1 = 0, iroff2 = 0;
  double area = result;
  double errsum = abserr;
  for (last = 3; last <= limit; ++last) {
    const double a1 = alist(maxerr);
    const double b1 = 0.5 * (alist(maxerr) + blist(maxerr));
    const double a2 = b1;
    const double b2 = blist(maxerr);
    dqc25s(f, a, b, a1, b1, alfa, beta, ri.data(), rj.data(), rg.data(), rh.data(), area1,
           error1, resas1, integr, nev);
    neval += nev;
    dqc25s(f, a, b, a2, b2, alfa, beta, ri.data(), rj.data(), rg.data(), rh.data(), area2,
           error2, resas2, integr, nev);
    neval += nev;
    const double area12 = area1 + area2;
    const double erro12 = error1 + error2;
    errsum = errsum + erro12 - errmax;
    area = area + area12 - rlist(maxerr);
    // Roundoff is judged on inner subintervals whose error differs from resas. A bisection that
    // moves the area by less than 1e-5 of itself and keeps 99% of the error has gained nothing;
    // six of these, or twenty growths of the error once last is above 10, lead to code 2.
    if (a != a1 && b != b2 && resas1 != error1 && resas2 != error2) {
      if (std::fabs(rlist(maxerr) - area12) < 1e-5 * std::fabs(area12) &&
          erro12 >= 0.99 * errmax) {
        ++iroff1;
      }
      if (last > 10 && erro12 > errmax) ++iroff2;
    }
    rlist(maxerr) = area1;
    rlist(last) = area2;
    errbnd = std::max(epsabs, epsrel * std::fabs(area));
    if (errsum > errbnd) {
      if (last == limit) ier = 1;
      if (iroff1 >= 6 || iroff2 >= 20) ier = 2;
      // The ends agree with the midpoint to about 100 roundoff units, so further halving could not
      // separate the points. This code replaces a 1 or 2 set just above.
      if (std::max(std::fabs(a1), std::fabs(b2)) <=
          (1.0 + 100.0 * epmach) * (std::fabs(a2) + 1000.0 * uflow)) {
        ier = 3;
      }
    }
    quadrature::store_halves(alist, blist, rlist, elist, maxerr, last, a1, b1, a2, b2, area1,
                             area2, error1, error2);
    // Moves maxerr and errmax on to the next subinterval, so whatever needs the bisected one has
    // to come before this call.
    dqpsrt(limit, last, maxerr, errmax, elist_p, iord_p, nrmax);
    if (ier != 0 || errsum <= errbnd) break;
  }
  if (last > limit) last = limit;
  result = 0.0;
  for (i64 k = 1; k <= last; ++k) result += rlist(k);
  abserr = errsum;
}

void dqaws(RealFunction f, double a, double b, double alfa, double beta, i64 integr,
           double epsabs, double epsrel, double& result, double& abserr, i64& neval, i64& ier,
           i64 limit, i64 lenw, i64& last, i64* iwork, double* work) {
  // Code 6 stands if the lengths fail the check, as dqawse is then not called. Otherwise work is
  // cut into four blocks of limit reals: left ends, right ends, estimates, errors.
  ier = 6;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  if (limit >= 2 && lenw >= 4 * limit) {
    dqawse(f, a, b, alfa, beta, integr, epsabs, epsrel, limit, result, abserr, neval, ier, work,
           work + limit, work + 2 * limit, work + 3 * limit, iwork, last);
  }
  if (ier != 0) xerrorw("abnormal return from dqaws", 26, ier, ier == 6 ? 1 : 0);
}

}  // namespace vn
