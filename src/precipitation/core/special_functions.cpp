/*
 * Evaluates erfc by Chebyshev series and the product e^a erfc(b) by short approximations of its
 * own, so exf does not go through derfc. derfc picks one of three coefficient tables by the size
 * of |x|, maps its argument into [-1, 1] and hands table and term count to dcsevl. The term counts
 * come from initds and, with the argument limits, are computed once and kept for later calls.
 * Out-of-range arguments are reported as lines on the output unit only, so a caller has just the
 * returned value to go by.
 */
#include "precipitation/core/special_functions.hpp"

#include <array>
#include <cmath>

#include "numerics/machine_constants.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Chebyshev coefficients of the published double-precision series (W.
// Fullerton, Los Alamos): erf on |x| <= 1 in 2x^2 - 1, erfc x e^(x^2) on
// 1 < x^2 <= 4 in (8 / x^2 - 5) / 3, and on x^2 > 4 in 8 / x^2 - 1.
constexpr std::array<double, 21> kErfSeries = {
    -4.90461212346918057e-02, -1.42261205103713650e-01, 1.00355821875997963e-02,
    -5.76876469976748529e-04, 2.74199312521960603e-05, -1.10431755073445071e-06,
    3.84887554203450361e-08, -1.18085825338754662e-09, 3.23342158260509067e-11,
    -7.99101594700454868e-13, 1.79907251139614556e-14, -3.71863548781869284e-16,
    7.10359900371425316e-18, -1.26124551191552265e-19, 2.09164069417692938e-21,
    -3.25397310293140730e-23, 4.76686720979767472e-25, -6.59801207828513382e-27,
    8.65501146996376263e-29, -1.07889251774980636e-30, 1.28118839930170028e-32,
};
constexpr std::array<double, 49> kErfcMiddleSeries = {
    -6.96013466023095023e-02, -4.11013393626208923e-02, 3.91449586668962679e-03,
    -4.90639565054897908e-04, 7.15747900137703608e-05, -1.15307163413123276e-05,
    1.99467059020199743e-06, -3.64266647159922287e-07, 6.94437261000501239e-08,
    -1.37122090210436595e-08, 2.78838966100713733e-09, -5.81416472433116137e-10,
    1.23892049175275318e-10, -2.69063914530674346e-11, 5.94261435084791137e-12,
    -1.33238673575811967e-12, 3.02804680617713226e-13, -6.96664881494103273e-14,
    1.62085454105392301e-14, -3.80993446525049169e-15, 9.04048781597883114e-16,
    -2.16400619508960723e-16, 5.22210223399585514e-17, -1.26972960236455539e-17,
    3.10914550427619774e-18, -7.66376292032038567e-19, 1.90081925136274524e-19,
    -4.74220727906903934e-20, 1.18964920007652838e-20, -3.00003559032578038e-21,
    7.60299345304324636e-22, -1.93590944760687284e-22, 4.95139912477333809e-23,
    -1.27180748133637190e-23, 3.28004960046951319e-24, -8.49232017682289722e-25,
    2.20691789280756026e-25, -5.75561724569652897e-26, 1.50619153363923418e-26,
    -3.95450295901879723e-27, 1.04152970415150089e-27, -2.75148779527876506e-28,
    7.29005820549755745e-29, -1.93693964591594794e-29, 5.16035711205148749e-30,
    -1.37841932219309415e-30, 3.69132679310706901e-31, -9.90938959062436498e-32,
    2.66649170519538824e-32,
};
constexpr std::array<double, 59> kErfcTailSeries = {
    7.15179310202924828e-02, -2.65324343376067175e-02, 1.71115397792085582e-03,
    -1.63751663458517872e-04, 1.98712935005520380e-05, -2.84371241276655519e-06,
    4.60616130896313055e-07, -8.22775302587920901e-08, 1.59214187277090122e-08,
    -3.29507136225284308e-09, 7.22343976040055579e-10, -1.66485581339872965e-10,
    4.01039258823766493e-11, -1.00481621442573106e-11, 2.60827591330033393e-12,
    -6.99111056040402450e-13, 1.92949233326170716e-13, -5.47013118875433091e-14,
    1.58966330976269746e-14, -4.72689398019755508e-15, 1.43587337678498474e-15,
    -4.44951056181735793e-16, 1.40481088476823354e-16, -4.51381838776421061e-17,
    1.47452154104513312e-17, -4.89262140694577654e-18, 1.64761214141064669e-18,
    -5.62681717632940811e-19, 1.94744338223207860e-19, -6.82630564294842041e-20,
    2.42198888729864923e-20, -8.69341413350307090e-21, 3.15518034622808547e-21,
    -1.15737232404960865e-21, 4.28894716160565426e-22, -1.60503074205761675e-22,
    6.06329875745380282e-23, -2.31140425169795845e-23, 8.88877854066188504e-24,
    -3.44726057665137617e-24, 1.34786546020696505e-24, -5.31179407112502130e-25,
    2.10934105861978313e-25, -8.43836558792378938e-26, 3.39998252494520886e-26,
    -1.37945238807324223e-26, 5.63449031183325254e-27, -2.31649043447706552e-27,
    9.58446284460180945e-28, -3.99072288033010959e-28, 1.67212922594447732e-28,
    -7.04599152276601353e-29, 2.97976840286420632e-29, -1.26252246646061922e-29,
    5.39543870454248787e-30, -2.38099288253145905e-30, 1.09905283010276155e-30,
    -4.86771374164496592e-31, 1.52587726411035750e-31,
};

constexpr double kSqrtPi = 1.77245385090551602729816748334115;
constexpr double kExpLimit = 170.0;

// The term counts and limits of derfc, fixed on the first call.
struct ErfcLimits {
  i64 erf_terms;
  i64 middle_terms;
  i64 tail_terms;
  double xsml;
  double xmax;
  double sqeps;
};

// xmax follows from setting erfc(x) ~ e^(-x^2) / (x sqrt(pi)) equal to the smallest number
// d1mach(1): x0 ignores the factor 1 / x, the term ln(x0) / (2 x0) corrects for it, and 0.01 is a
// margin. With the IEEE double minimum 2.2e-308, x0 is about 26.61 and xmax about 26.53. At xsml
// erfc differs from 2 by less than the relative spacing.
ErfcLimits make_limits() {
  const double eta = 0.1 * d1mach(3);
  const double x0 = std::sqrt(-std::log(kSqrtPi * d1mach(1)));
  return {initds(kErfSeries.data(), kErfSeries.size(), eta),
          initds(kErfcMiddleSeries.data(), kErfcMiddleSeries.size(), eta),
          initds(kErfcTailSeries.data(), kErfcTailSeries.size(), eta),
          -std::sqrt(-std::log(kSqrtPi * d1mach(3))),
          x0 - 0.5 * std::log(x0) / x0 - 0.01,
          std::sqrt(2.0 * d1mach(3))};
}

}  // namespace

// Uses e^a erfc(b) = e^(a - b^2) times e^(b^2) erfc(b), so that a large a and a large b cancel in
// the exponent before anything is exponentiated. For a = 900 and b = 30, c is 0 and the result is
// about 0.0188, though e^900 alone would overflow.
double exf(double a, double b) {
  if (std::abs(a) > kExpLimit && b <= 0.0) return 0.0;
  if (b == 0.0) return std::exp(a);
  const double c = a - b * b;
  if (std::abs(c) > kExpLimit && b > 0.0) return 0.0;
  double e = 0.0;
  // For negative b this can fail while a is in range; e then stays 0 and the return below gives 2
  // e^a. With a = 0 and b = -20, c is -400 and the result is 2.
  if (c >= -kExpLimit) {
    const double z = std::abs(b);
    if (z > 3.0) {
      e = 0.5641896 / (z + 0.5 / (z + 1.0 / (z + 1.5 / (z + 2.0 / (z + 2.5 / (z + 1.0))))));
    } else {
      const double t = 1.0 / (1.0 + 0.3275911 * z);
      e = t * (0.2548296 - t * (0.2844967 - t * (1.421414 - t * (1.453152 - 1.061405 * t))));
    }
    e *= std::exp(c);
  }
  return b < 0.0 ? 2.0 * std::exp(a) - e : e;
}

// Above |x| = 1 the factor e^(-x^2) / |x| is taken out and the series supplies only the smooth
// remainder, so small results at large positive x keep the relative accuracy that 1 - erf(x) would
// lose.
double derfc(double x) {
  static const ErfcLimits limits = make_limits();
  if (x <= limits.xsml) return 2.0;
  if (x > limits.xmax) {
    write_list(output_unit(), {"DERFC, X SO BIG ERFC UNDERFLOWS"});
    return 0.0;
  }
  const double y = std::abs(x);
  if (y <= 1.0) {
    if (y < limits.sqeps) return 1.0 - 2.0 * x / kSqrtPi;
    return 1.0 - x * (1.0 + dcsevl(2.0 * x * x - 1.0, kErfSeries.data(), limits.erf_terms));
  }
  const double y2 = y * y;
  double r = 0.0;
  if (y2 <= 4.0) {
    // This map sends y2 = 1 to 1 and y2 = 4 to -1; in the tail branch y2 = 4 goes to 1 and large
    // y2 approaches -1, so both arguments stay in the interval dcsevl accepts.
    r = std::exp(-y2) / y * (0.5 + dcsevl((8.0 / y2 - 5.0) / 3.0, kErfcMiddleSeries.data(), limits.middle_terms));
  } else {
    r = std::exp(-y2) / y * (0.5 + dcsevl(8.0 / y2 - 1.0, kErfcTailSeries.data(), limits.tail_terms));
  }
  return x < 0.0 ? 2.0 - r : r;
}

// The checks write a line but do not stop the evaluation: n < 1 skips the loop and gives 0, and a
// large n is still read from cs, which must hold n values.
double dcsevl(double x, const double* cs, i64 n) {
  if (n < 1) write_list(output_unit(), {"DCSEVL,     NUMBER OF TERMS .LE. 0"});
  if (n > 1000) write_list(output_unit(), {"DCSEVL,     NUMBER OF TERMS .GT. 1000"});
  if (std::abs(x) > 1.0 + d1mach(4)) write_list(output_unit(), {"DCSEVL,     X OUTSIDE THE INTERVAL (-1,+1)"});
  // Clenshaw recurrence from the last term.
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  const double twox = 2.0 * x;
  for (i64 i = n; i >= 1; --i) {
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + cs[i - 1];
  }
  // The first coefficient counts half: n = 1 gives cs[0] / 2 and n = 2 gives cs[0] / 2 + x cs[1].
  // A table stored with a full leading term would need that term doubled.
  return 0.5 * (b0 - b2);
}

// Chebyshev polynomials stay within 1 in magnitude on [-1, 1], so the sum of the dropped
// coefficients bounds the error. For 1, 0.1, 0.01, 0.001 and eta = 0.005 the sum is 0.001, then
// 0.011, so three terms are kept.
i64 initds(const double* os, i64 nos, double eta) {
  if (nos < 1) {
    write_list(output_unit(), {"INITDS,     Number of coefficients is less than 1"});
    return 0;
  }
  // Terms are dropped from the end while their absolute sum stays within
  // the accuracy.
  double err = 0.0;
  i64 i = nos;
  for (; i >= 1; --i) {
    err += std::abs(os[i - 1]);
    if (err > eta) break;
  }
  if (i < 1) i = 1;
  if (i == nos) write_list(output_unit(), {"INITDS,     Chebyshev series too short for specified accuracy"});
  return i;
}

double r1mach(i64 i) {
  static constexpr std::array<double, 5> kSingle = {1.18e-38, 3.4e+38, 5.95e-08, 1.19e-07, 0.30102999566};
  if (i < 1 || i > 5) {
    write_list(output_unit(), {"R1MACH,     I OUT OF BOUNDS"});
    return 0.0;
  }
  return kSingle[static_cast<std::size_t>(i - 1)];
}

}  // namespace vn
