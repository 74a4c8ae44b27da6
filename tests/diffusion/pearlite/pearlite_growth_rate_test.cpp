// The growth rate of a pearlite front on the Fe-C system of
// pearlite_model_fixture.hpp: the solution checked against the equations
// recomputed from closed-form equilibria and the volume-diffusion model,
// what it stores, the Fourier sums, and the failures of a residual.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "diffusion/pearlite/pearlite_growth_rate.hpp"
#include "diffusion/pearlite_model_fixture.hpp"
#include "diffusion/pearlite/pearlite_spacing.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = 3.14159;

// The volume-diffusion sum written out term by term, from n = first in
// steps of step.
double fourier_sum(double phi, double p, int first, int step) {
  double sum = 0.0;
  for (int n = first; n <= 1000; n += step) {
    const double c = p / (2 * kPi * n);
    sum += std::pow(std::sin(n * kPi * phi), 2) / std::pow(n * kPi, 3) * (c + std::sqrt(1 + c * c));
  }
  return sum;
}

class PearliteGrowthRate : public PearliteModel {
 protected:
  static constexpr double kD0 = 1e-5;
  static constexpr double kQ = 1.2e5;

  // Runs the critical spacing and the growth solve at twice it.
  void grow(double& v, double& s, double& phi) {
    double s0 = 0.0;
    gets0(s0, phi, p3(), w, iw());
    ASSERT_EQ(code(), 0) << message() << fresh();
    s = 2.0 * s0;
    geteuv(v, s, phi, p3(), w, iw());
    ASSERT_EQ(code(), 0) << message() << fresh();
  }
  // Scaled start values of the growth system at spacing s.
  void start(double* x, double s) {
    double s0 = 0.0, phi0 = 0.0;
    gets0(s0, phi0, p3(), w, iw());
    ASSERT_EQ(code(), 0) << message();
    pea20.spacing = s;
    peain3(6, phi0, x, p3(), w, iw());
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(PearliteGrowthRate, GrowthRateSolvesTheGrowthEquations) {
  double v = 0.0, s = 0.0, phi = 0.0;
  grow(v, s, phi);
  const i64 l = record(pearlite::kSecond);
  EXPECT_EQ(iw()[l + pearlsv::kStatus], 6);
  double y[7] = {};
  for (i64 k = 1; k <= 6; ++k) y[k] = value(l, k);
  EXPECT_GT(v, 0.0);
  EXPECT_DOUBLE_EQ(v, std::pow(10.0, y[1]));
  EXPECT_DOUBLE_EQ(phi, y[2]);
  EXPECT_GT(phi, 0.0);
  EXPECT_LT(phi, 1.0);

  // The equations from the closed-form equilibria at the solution.
  const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
  const double u0 = kFarFieldU;
  const double d = kD0 * std::exp(-kQ / rt());
  const double p = v * s / (2 * d);
  const double u_bar =
      a.u + phi * (1 - phi) * (1 - phi) * (ga.u - gb.u) * d / (v * s * fourier_sum(phi, p, 1, 1));
  const double fa = alpha_fraction(phi * s, (1 - phi) * s);
  const double scale = std::abs(ga.mu_fe);
  EXPECT_NEAR((u_bar - u0) / u0, 0.0, 1e-6);
  EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
  EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity_alpha(phi * s)) / scale, 0.0, 1e-6);
  EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity_beta((1 - phi) * s)) / scale, 0.0, 1e-6);
  // Carbon's potential is the same on both sides of each interface, and
  // GAMMA is richer in carbon in front of ALPHA than in front of BETA.
  EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
  EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
  EXPECT_GT(ga.u, gb.u);

  // What the front carries.
  EXPECT_EQ(real(lpe_ + pearlite::kGrowthRate), v);
  EXPECT_EQ(real(lpe_ + pearlite::kAlphaFraction), phi);
  EXPECT_EQ(real(lpe_ + pearlite::kSpacing), s);
  EXPECT_EQ(real(lpe_ + pearlite::kTemperature), 950.0);
  const double c[] = {real(carbon_ + pearlmx::kAlphaAtInterface), real(carbon_ + pearlmx::kBetaAtInterface),
                      real(carbon_ + pearlmx::kGammaAtAlpha), real(carbon_ + pearlmx::kGammaAtBeta)};
  const double expected[] = {a.u, b.u, ga.u, gb.u};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], expected[k], 1e-6 * expected[k]) << k;
  EXPECT_NEAR(real(carbon_ + pearlmx::kColonyMean), u0, 1e-6 * u0);
  EXPECT_DOUBLE_EQ(real(carbon_ + pearlmx::kGammaMean), fa * c[2] + (1 - fa) * c[3]);
  // Iron's words sum only substitutional elements: carbon does not count.
  i64 fe = 0;
  getlmx(lpe_, el("FE"), fe, iw());
  EXPECT_EQ(real(fe + pearlmx::kGammaAtAlpha), 1.0);
  EXPECT_EQ(real(fe + pearlmx::kGammaAtBeta), 1.0);

  // The next solve starts from the stored solution.
  double v2 = 0.0, phi2 = 0.5;
  geteuv(v2, s, phi2, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v2, v, 1e-6 * v);
  EXPECT_NEAR(phi2, phi, 1e-6);
}

// At phi = 0.5 only the odd terms count (the even ones vanish up to the
// rounding of pi); without boundary diffusion the Kirkaldy-type sum is the
// volume sum divided by the volume diffusivity.
TEST(PearliteFourierSums, OddTermsAndNoBoundaryDiffusion) {
  for (const double p : {0.0, 0.3, 5.0}) {
    double sum = 0.0;
    getbsm(0.5, p, sum);
    const double odd = fourier_sum(0.5, p, 1, 2);
    EXPECT_NEAR(sum, odd, 1e-9 * odd) << p;
    EXPECT_LT(fourier_sum(0.5, p, 2, 2), 1e-9 * odd) << p;
  }
  const double v = 2e-6, s = 1e-7, dv = 3e-12;
  double volume = 0.0, kirkaldy = 0.0;
  getbsm(0.3, v * s / (2 * dv), volume);
  getbs2(0.3, kirkaldy, v, s, 0.0, dv);
  EXPECT_NEAR(kirkaldy, volume / dv, 1e-12 * volume / dv);
  // Boundary diffusion lowers every term.
  double with_boundary = 0.0;
  getbs2(0.3, with_boundary, v, s, 1e-20, dv);
  EXPECT_LT(with_boundary, kirkaldy);
}

// A residual evaluation that cannot be made leaves the error set and all
// residuals 0, and the growth solve then cannot continue, leaving what the
// front carried.
TEST_F(PearliteGrowthRate, FailingResiduals) {
  const struct {
    const char* what;
    i64 kind;
    double boundary_prefactor;
    i64 code;
    const char* message;
  } cases[] = {
      {"negative square root", pearlmx::kValues, -1e-4, 1000, "ATTEMPTED NEGATIVE VALUE IN SQUARE ROOT"},
      {"database data for the boundary model", pearlmx::kDatabase, 1e-4, 1000,
       " PEAFU2: NOT IMPLEMENTED YET"},
  };
  double x[6] = {};
  start(x, 2e-7);
  // Carbon with the boundary model.
  iw()[lpe_ + pearlite::kDependentElement + 1] = el("C");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    iw()[carbon_ + pearlmx::kDataKind] = c.kind;
    storr1(iw()[carbon_ + pearlmx::kBoundaryPrefactor], c.boundary_prefactor);
    storr1(iw()[carbon_ + pearlmx::kBoundaryActivation], 1e5);
    double f[6] = {1, 1, 1, 1, 1, 1};
    peafu2(6, x, f, p3(), w, iw());
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(routine(), "PEAFU2");
    EXPECT_EQ(message(), c.message);
    for (const double fk : f) EXPECT_EQ(fk, 0.0);
    reserr();
    fresh();

    storr1(iw()[lpe_ + pearlite::kSpacing], -7.0);
    double v = -1.0, phi = 0.4;
    geteuv(v, 2e-7, phi, p3(), w, iw());
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(routine(), "GETEUV");
    EXPECT_EQ(message(), "SORRY, CANNOT CONTINUE...");
    EXPECT_NE(fresh().find("SORRY, CANNOT CONTINUE..."), std::string::npos);
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(real(lpe_ + pearlite::kSpacing), -7.0);
    reserr();
  }
}

// An element with the boundary model that neither lamella phase takes up
// needs the far field itself: its residual is 0.
TEST_F(PearliteGrowthRate, BoundaryElementAbsentFromBothLamellae) {
  iw()[carbon_ + pearlmx::kDataKind] = pearlmx::kValues;
  storr1(iw()[carbon_ + pearlmx::kBoundaryPrefactor], 1e-4);
  for (const double a : {0.0, -1e-9}) {
    double u_bar = -1.0;
    EXPECT_TRUE(boundary_model_composition(carbon_, a, a, 0.04, 0.03, kFarFieldU, 1e-6, 1e-7, 0.4,
                                           rt(), t_, iw(), u_bar));
    EXPECT_EQ((u_bar - kFarFieldU) / kFarFieldU, 0.0);
  }
}

}  // namespace
}  // namespace vn::testing
