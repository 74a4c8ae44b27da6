// Gauss-Kronrod steps on one interval.
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/machine_constants.hpp"

namespace vn {

namespace {

// The largest number of abscissae on one side of the centre (61 points).
constexpr std::size_t kMaxSideNodes = 31;

// Turns the Gauss-Kronrod difference into the error estimate: scaled by
// the deviation integral, and never below the roundoff level of the
// integral of |f|. On entry abserr is |(K - G) h|.
void finish_error(double& abserr, double resabs, double resasc) {
  // d1mach(4) is the largest relative spacing of doubles (2^-52 in IEEE arithmetic) and d1mach(1)
  // the smallest positive normal number.
  const double epmach = d1mach(4);
  const double uflow = d1mach(1);
  // Both tests matter: resasc is a divisor, and a zero difference is left at zero until the
  // roundoff floor below.
  if (resasc != 0.0 && abserr != 0.0) {
    // With r = abserr / resasc, the power 1.5 shrinks small differences and enlarges moderate
    // ones. For resasc = 1, 1e-10 becomes about 2.8e-12, while 1e-6 becomes about 2.8e-6. From r =
    // 1/200 upwards the cap makes the estimate resasc itself.
    abserr = resasc * std::min(1.0, std::pow(200.0 * abserr / resasc, 1.5));
  }
  // The guard keeps the product 50 epmach resabs above the underflow level. For resabs = 1 the
  // floor is about 1.1e-14.
  if (resabs > uflow / (50.0 * epmach)) abserr = std::max(epmach * 50.0 * resabs, abserr);
}

// The sums of one step over values already weighted: fc at the centre,
// f1(j), f2(j) at centre -+ h x(j). Gauss nodes are the even positions.
struct StepSums {
  double resk = 0, resg = 0, resabs = 0;
};

}  // namespace

// Calls f 2 (x.size() - 1) + 1 times, sharing the values between both rules. The abscissae must
// end with the centre and hold the Gauss nodes at odd 0-based positions; at most kMaxSideNodes
// pairs fit the buffers.
void gauss_kronrod_step(const GaussKronrodRule& rule, RealFunction f, double a, double b,
                        double& result, double& abserr, double& resabs, double& resasc) {
  const double centr = 0.5 * (a + b);
  // The sign is kept, so b < a negates the result; dhlgth keeps resabs and resasc non-negative.
  const double hlgth = 0.5 * (b - a);
  const double dhlgth = std::fabs(hlgth);
  // An empty range returns before f is called at all.
  if (hlgth == 0.0) {
    result = abserr = resabs = resasc = 0.0;
    return;
  }
  const auto& x = rule.abscissae;
  const auto& wgk = rule.kronrod_weights;
  const auto& wg = rule.gauss_weights;
  const std::size_t centre = x.size() - 1;  // 0-based position of the centre
  // An odd Gauss rule has a node at the centre, whose weight is the last in wg; an even one has
  // none, and resg then starts at zero.
  const bool centre_is_gauss = rule.gauss_points % 2 == 1;
  // The values are stored because the deviation sum needs the mean, known only once resk is
  // complete.
  std::array<double, kMaxSideNodes> fv1{}, fv2{};

  const double fc = f(centr);
  double resg = centre_is_gauss ? fc * wg[wg.size() - 1] : 0.0;
  double resk = fc * wgk[centre];
  double abs_sum = std::fabs(resk);
  // With 10 Gauss points and 11 abscissae, this loop takes k = 1, 3, 5, 7, 9 and the next one k =
  // 0, 2, 4, 6, 8.
  const std::size_t gauss_pairs = static_cast<std::size_t>(rule.gauss_points / 2);
  for (std::size_t j = 0; j < gauss_pairs; ++j) {
    const std::size_t k = 2 * j + 1;  // position 2(j+1) counted from 1
    const double absc = hlgth * x[k];
    const double f1 = f(centr - absc);
    const double f2 = f(centr + absc);
    fv1[k] = f1;
    fv2[k] = f2;
    resg += wg[j] * (f1 + f2);
    resk += wgk[k] * (f1 + f2);
    abs_sum += wgk[k] * (std::fabs(f1) + std::fabs(f2));
  }
  // These nodes belong to the Kronrod rule alone, so resg is not touched.
  for (std::size_t k = 0; k < centre; k += 2) {
    const double absc = hlgth * x[k];
    const double f1 = f(centr - absc);
    const double f2 = f(centr + absc);
    fv1[k] = f1;
    fv2[k] = f2;
    resk += wgk[k] * (f1 + f2);
    abs_sum += wgk[k] * (std::fabs(f1) + std::fabs(f2));
  }
  // The Kronrod weights sum to 2 on (-1, 1), so half of resk is the mean of f. A constant f thus
  // gives a resasc of zero up to rounding.
  const double reskh = 0.5 * resk;
  double dev_sum = wgk[centre] * std::fabs(fc - reskh);
  for (std::size_t k = 0; k < centre; ++k) {
    dev_sum += wgk[k] * (std::fabs(fv1[k] - reskh) + std::fabs(fv2[k] - reskh));
  }
  result = resk * hlgth;
  resabs = abs_sum * dhlgth;
  resasc = dev_sum * dhlgth;
  abserr = std::fabs((resk - resg) * hlgth);
  // Must come last: it rewrites abserr in place and expects all three values already scaled by the
  // half-length.
  finish_error(abserr, resabs, resasc);
}

void dqk15(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod15, f, a, b, result, abserr, resabs, resasc);
}
void dqk21(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod21, f, a, b, result, abserr, resabs, resasc);
}
void dqk31(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod31, f, a, b, result, abserr, resabs, resasc);
}
void dqk41(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod41, f, a, b, result, abserr, resabs, resasc);
}
void dqk51(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod51, f, a, b, result, abserr, resabs, resasc);
}
void dqk61(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc) {
  gauss_kronrod_step(kGaussKronrod61, f, a, b, result, abserr, resabs, resasc);
}

namespace {

// The 15-point step over values g(t) that the caller forms at the nodes
// t of (a, b): the centre, then the positions 1 .. 7 in order.
template <typename Values>
void fifteen_point_step(Values g, double a, double b, double& result, double& abserr,
                        double& resabs, double& resasc) {
  // Unlike gauss_kronrod_step, this has no shortcut for a == b: g is still evaluated 15 times.
  const auto& x = kGaussKronrod15.abscissae;
  const auto& wgk = kGaussKronrod15.kronrod_weights;
  const auto& wg = kGaussKronrod15.gauss_weights;
  const double centr = 0.5 * (a + b);
  const double hlgth = 0.5 * (b - a);
  const double dhlgth = std::fabs(hlgth);
  std::array<double, 7> fv1{}, fv2{};
  const double fc = g(centr);
  double resg = wg[3] * fc;
  double resk = wgk[7] * fc;
  double abs_sum = std::fabs(resk);
  for (std::size_t k = 0; k < 7; ++k) {
    const double absc = hlgth * x[k];
    const double f1 = g(centr - absc);
    const double f2 = g(centr + absc);
    fv1[k] = f1;
    fv2[k] = f2;
    // Positions k = 1, 3, 5 take wg[0], wg[1], wg[2]; the centre has already used wg[3].
    if (k % 2 == 1) resg += wg[k / 2] * (f1 + f2);
    resk += wgk[k] * (f1 + f2);
    abs_sum += wgk[k] * (std::fabs(f1) + std::fabs(f2));
  }
  const double reskh = 0.5 * resk;
  double dev_sum = wgk[7] * std::fabs(fc - reskh);
  for (std::size_t k = 0; k < 7; ++k) {
    dev_sum += wgk[k] * (std::fabs(fv1[k] - reskh) + std::fabs(fv2[k] - reskh));
  }
  result = resk * hlgth;
  resabs = abs_sum * dhlgth;
  resasc = dev_sum * dhlgth;
  abserr = std::fabs((resk - resg) * hlgth);
  finish_error(abserr, resabs, resasc);
}

}  // namespace

void dqk15i(RealFunction f, double boun, i64 inf, double a, double b, double& result,
            double& abserr, double& resabs, double& resasc) {
  // Gives the direction of the range: inf = 1 and 2 yield +1, and -1 stays -1.
  const double dinf = static_cast<double>(std::min<i64>(1, inf));
  auto mapped = [&](double t) {
    // Maps t in (0, 1] to the infinite range: t = 1 is boun and t near 0 is far out. With boun = 0
    // and inf = 1, t = 0.25 gives x = 3 and a factor 1/t^2 = 16.
    const double x = boun + dinf * (1.0 - t) / t;
    double v = f(x);
    // Folds the negative half onto the positive one. This covers the whole line only for boun = 0,
    // which the caller must pass, as boun is used here as given.
    if (inf == 2) v += f(-x);
    // Dividing twice applies the factor 1/t^2 without forming t * t, which could underflow for
    // tiny t.
    return (v / t) / t;
  };
  // Here a and b are limits in t, not in x.
  fifteen_point_step(mapped, a, b, result, abserr, resabs, resasc);
}

void dqk15w(RealFunction f, QuadratureWeight w, double p1, double p2, double p3, double p4,
            i64 kp, double a, double b, double& result, double& abserr, double& resabs,
            double& resasc) {
  // The weight is part of the integrand, so resabs and resasc also refer to f w, and w must be
  // finite at all 15 nodes. The parameters p1 to p4 and kp are only passed through.
  auto weighted = [&](double x) { return f(x) * w(x, p1, p2, p3, p4, kp); };
  fifteen_point_step(weighted, a, b, result, abserr, resabs, resasc);
}

}  // namespace vn
