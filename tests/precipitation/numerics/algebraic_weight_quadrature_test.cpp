// Integration with algebraic-logarithmic end weights: the weight's moments
// against integrals taken by the extrapolating integrator, closed forms of
// beta-function integrals, and the refused input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "precipitation/numerics/algebraic_weight_quadrature.hpp"
#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/extrapolating_quadrature.hpp"

namespace vn::testing {
namespace {

// The integral over u in (0, 2) (u the distance 1 + t or 1 - t from the
// singular end, so that it never rounds to 0 inside the interval).
double integral(RealFunction g) {
  // The real work array is four times the interval limit, so 500 intervals need 2000 doubles; the
  // same two numbers are passed to dqags below.
  std::vector<i64> iw(500);
  std::vector<double> w(2000);
  double result = 0, abserr = 0;
  i64 neval = 0, ier = 0, last = 0;
  dqags(g, 0.0, 2.0, 0.0, 1e-13, result, abserr, neval, ier, 500, 2000, last, iw.data(), w.data());
  return result;
}

TEST(Dqmomo, MomentsAgainstQuadrature) {
  for (double alfa : {-0.5, 0.3}) {
    std::array<double, 25> ri{}, rj{}, rg{}, rh{};
    dqmomo(alfa, alfa, ri.data(), rj.data(), rg.data(), rh.data(), 4);
    for (int n = 0; n < 25; n += 3) {
      // This is the Chebyshev polynomial T_n, since T_n(cos x) = cos(n x). The clamp keeps acos
      // from returning NaN should rounding carry the argument past -1 or 1.
      auto t_n = [n](double t) { return std::cos(n * std::acos(std::clamp(t, -1.0, 1.0))); };
      const double i1 = integral([&](double u) { return std::pow(u, alfa) * t_n(u - 1); });
      const double ig = integral([&](double u) { return std::pow(u, alfa) * std::log(u / 2) * t_n(u - 1); });
      // Here u is 1 - t, so the same weight u^alfa now sits at the upper end and T_n is taken at 1
      // - u. With equal exponents at both ends, rj[n] is ri[n] with its sign turned for odd n; the
      // step of 3 in n reaches both parities.
      const double ij = integral([&](double u) { return std::pow(u, alfa) * t_n(1 - u); });
      const double ih = integral([&](double u) { return std::pow(u, alfa) * std::log(u / 2) * t_n(1 - u); });
      EXPECT_NEAR(ri[std::size_t(n)], i1, 1e-10) << alfa << " " << n;
      EXPECT_NEAR(rg[std::size_t(n)], ig, 1e-9) << alfa << " " << n;
      EXPECT_NEAR(rj[std::size_t(n)], ij, 1e-10) << alfa << " " << n;
      EXPECT_NEAR(rh[std::size_t(n)], ih, 1e-9) << alfa << " " << n;
    }
  }
}

// The integrand is g(x) x^alfa (1 - x)^beta on (0, 1), times the logarithms chosen by integr: 1
// none, 2 log x, 3 log(1 - x), 4 both.
struct Weighted {
  double alfa, beta;
  i64 integr;
  double (*g)(double);
  double exact;
};

TEST(Dqaws, BetaFunctionIntegrals) {
  constexpr double pi = std::numbers::pi;
  // B(0.5, 1.3), the integral of x^-0.5 (1 - x)^0.3: each beta argument is the exponent plus one,
  // and 1.8 is their sum.
  const double b_half = std::tgamma(0.5) * std::tgamma(1.3) / std::tgamma(1.8);
  for (const Weighted& c : {
           Weighted{-0.5, 0.0, 1, [](double) { return 1.0; }, 2.0},
           Weighted{-0.5, -0.5, 1, [](double) { return 1.0; }, pi},
           Weighted{-0.5, -0.5, 1, [](double x) { return x; }, pi / 2},
           Weighted{-0.5, 0.3, 1, [](double) { return 1.0; }, b_half},
           Weighted{-0.5, 0.0, 2, [](double) { return 1.0; }, -4.0},
           Weighted{0.0, 0.25, 3, [](double) { return 1.0; }, -1.0 / (1.25 * 1.25)},
           Weighted{0.0, 0.0, 4, [](double) { return 1.0; }, 2.0 - pi * pi / 6}}) {
    std::vector<i64> iw(100);
    std::vector<double> w(400);
    double result = 0, abserr = 0;
    i64 neval = 0, ier = 0, last = 0;
    dqaws(c.g, 0.0, 1.0, c.alfa, c.beta, c.integr, 0.0, 1e-10, result, abserr, neval, ier, 100, 400,
          last, iw.data(), w.data());
    EXPECT_EQ(ier, 0) << c.alfa << " " << c.beta << " " << c.integr;
    // The tolerance is relative, and fabs keeps it positive for the negative integrals: an exact
    // value of -4 allows 4e-9.
    EXPECT_NEAR(result, c.exact, 1e-9 * std::fabs(c.exact)) << c.alfa << " " << c.beta << " " << c.integr;
  }
}

TEST(Dqaws, InvalidInputIsRecorded) {
  // Each case breaks one condition and keeps the others: b above a, alfa above -1, beta above -1,
  // integr within 1 to 4 (tried at 0 and 5), and a limit of at least 2.
  struct Case { double a, b, alfa, beta; i64 integr; i64 limit; };
  for (const Case& c : {Case{1, 0, 0, 0, 1, 10}, Case{0, 1, -1, 0, 1, 10}, Case{0, 1, 0, -1.5, 1, 10},
                        Case{0, 1, 0, 0, 0, 10}, Case{0, 1, 0, 0, 5, 10}, Case{0, 1, 0, 0, 1, 1}}) {
    tkrerr();
    std::vector<i64> iw(10);
    std::vector<double> w(40);
    // Starting from -1 shows that a refused call still writes its outputs, because the result must
    // come back as 0.
    double result = -1, abserr = -1;
    i64 neval = -1, ier = -1, last = -1;
    dqaws([](double) { return 1.0; }, c.a, c.b, c.alfa, c.beta, c.integr, 0.0, 1e-6, result, abserr,
          neval, ier, c.limit, 40, last, iw.data(), w.data());
    EXPECT_EQ(ier, 6);
    EXPECT_EQ(result, 0.0);
    i64 code = 0;
    std::string message(80, ' ');
    ASSERT_TRUE(tkcerr(message, code));
    EXPECT_EQ(message.substr(0, 26), "abnormal return from dqaws");
  }
  // The record is shared by the whole program, and the ErrorRecord test expects it empty at its
  // start, so the last refusal is cleared here.
  tkrerr();
}

}  // namespace
}  // namespace vn::testing
