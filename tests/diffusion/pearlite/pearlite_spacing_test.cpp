// The critical lamellar spacing of a pearlite front on the Fe-C system of
// pearlite_model_fixture.hpp: the start values by the record's status, the
// solution checked against the equations recomputed from closed-form
// equilibria, and the failures of the equilibria and of the start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "diffusion/pearlite_model_fixture.hpp"
#include "diffusion/pearlite/pearlite_solver.hpp"
#include "diffusion/pearlite/pearlite_spacing.hpp"

namespace vn::testing {
namespace {

class PearliteSpacing : public PearliteModel {};

// The estimate of the eutectoid temperature steps up at strict limits.
TEST(PearliteStartLadder, EstimateOfTheEutectoidTemperature) {
  const struct {
    double t, a;
  } cases[] = {{900, 1000},  {998.9, 1000}, {999, 1025},  {1000, 1025}, {1048.9, 1050},
               {1049, 1100}, {1075, 1100},  {1099, 1125}, {1124, 1150}, {1149, 1175},
               {1175, 1175}, {1300, 1175}};
  for (const auto& c : cases) EXPECT_EQ(eutectoid_estimate(c.t), c.a) << c.t;
}

// No values: the spacing from the ladder (A = 1025 at 1000 K, S = 7E-7)
// split 0.88 / 0.12, the potentials from the far field, the status full.
TEST_F(PearliteSpacing, StartWithoutValuesFromTheLadderAndTheFarField) {
  temperature(1000.0);
  double x[6] = {};
  peain2(6, x, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_DOUBLE_EQ(peanrm.unknown[pearlite_unknown::kAlphaLamella], 0.88 * 7e-7);
  EXPECT_DOUBLE_EQ(peanrm.unknown[pearlite_unknown::kBetaLamella], 0.12 * 7e-7);
  for (const double xk : x) EXPECT_EQ(xk, 1.0);
  // GAMMA at the far field: mu(C) = RT ln(y/(1-y)), mu(FE) = RT ln(1-y).
  const double y = kFarFieldU;
  for (i64 k = 3; k <= 6; ++k) EXPECT_NEAR(peanrm.unknown[k], rt() * std::log(y / (1 - y)), 1e-6) << k;
  EXPECT_NEAR(peanrm.alpha_dependent_residual, rt() * std::log(1 - y), 1e-6);
  EXPECT_EQ(peanrm.beta_dependent_residual, peanrm.alpha_dependent_residual);
  EXPECT_EQ(iw()[record(pearlite::kFirst) + pearlsv::kStatus], 6);
}

// The ladder divides by A - T: at and above 1175 K there is no start
// spacing, and the solve fails at the start without touching the record.
TEST_F(PearliteSpacing, NoStartSpacingAtOrAbove1175K) {
  for (const double t : {1175.0, 1250.0}) {
    temperature(t);
    double s0 = -1.0, phi0 = -1.0;
    gets0(s0, phi0, p3(), w, iw());
    EXPECT_EQ(code(), 102) << t;
    EXPECT_EQ(routine(), "PEAIN2");
    EXPECT_EQ(message(), "NO START SPACING AT OR ABOVE 1175 K");
    EXPECT_EQ(s0, -1.0);
    EXPECT_EQ(iw()[record(pearlite::kFirst) + pearlsv::kStatus], 0);
    reserr();
  }
}

// All values given: they are the scales, the two dependent-element
// residuals are scaled by -100000, and the status stays.
TEST_F(PearliteSpacing, AllValuesGivenScaleTheDependentResidualsByMinus100000) {
  const i64 l = record(pearlite::kFirst);
  iw()[l + pearlsv::kStatus] = pearlsv::kAllGiven;
  const double given[6] = {1e-7, 2e-8, -26000, -26000, -26100, -26100};
  peadep(l, given, iw());
  double x[6] = {};
  peain2(6, x, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  for (i64 k = 1; k <= 6; ++k) EXPECT_EQ(peanrm.unknown[k], given[k - 1]);
  EXPECT_EQ(peanrm.alpha_dependent_residual, -100000.0);
  EXPECT_EQ(peanrm.beta_dependent_residual, -100000.0);
  EXPECT_EQ(iw()[l + pearlsv::kStatus], pearlsv::kAllGiven);
  // Only the two thicknesses: those, the rest from the far field.
  iw()[l + pearlsv::kStatus] = pearlsv::kFirstTwo;
  peain2(6, x, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(peanrm.unknown[pearlite_unknown::kAlphaLamella], 1e-7);
  EXPECT_EQ(peanrm.unknown[pearlite_unknown::kBetaLamella], 2e-8);
  EXPECT_NEAR(peanrm.unknown[3], rt() * std::log(kFarFieldU / (1 - kFarFieldU)), 1e-6);
  EXPECT_EQ(iw()[l + pearlsv::kStatus], 6);
  // A full set stored before this process made any start (a workspace read
  // from a file): the dependent-element scales, still 0, come from the far
  // field instead of dividing by zero.
  peanrm.reset();
  peain2(6, x, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(peanrm.unknown[pearlite_unknown::kAlphaLamella], 1e-7);
  EXPECT_NEAR(peanrm.alpha_dependent_residual, rt() * std::log(1 - kFarFieldU), 1e-6);
  EXPECT_EQ(peanrm.beta_dependent_residual, peanrm.alpha_dependent_residual);
}

// The solution below the eutectoid temperature satisfies the equations
// recomputed from the closed-form equilibria; it is kept as the next start,
// and the next solve starts from it.
TEST_F(PearliteSpacing, CriticalSpacingSolvesTheZeroGrowthEquations) {
  double s0 = 0.0, phi0 = 0.0;
  gets0(s0, phi0, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  const i64 l = record(pearlite::kFirst);
  EXPECT_EQ(iw()[l + pearlsv::kStatus], 6);
  double y[7] = {};
  for (i64 k = 1; k <= 6; ++k) y[k] = value(l, k);
  EXPECT_GT(y[1], 0.0);
  EXPECT_GT(y[2], 0.0);
  EXPECT_DOUBLE_EQ(s0, y[1] + y[2]);
  EXPECT_DOUBLE_EQ(phi0, y[1] / s0);

  const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
  const double u0 = kFarFieldU;
  const double fa = alpha_fraction(y[1], y[2]);
  const double scale = std::abs(ga.mu_fe);
  EXPECT_NEAR((ga.u - gb.u) / u0, 0.0, 1e-6);
  EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
  EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity_alpha(y[1])) / scale, 0.0, 1e-6);
  EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity_beta(y[2])) / scale, 0.0, 1e-6);
  // Carbon is interstitial: its potential is continuous at both interfaces.
  EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
  EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
  // The compositions of the interface equilibria.
  EXPECT_NEAR(peaxes1.alpha_gamma[1], a.u, 1e-9);
  EXPECT_NEAR(peaxes1.beta_gamma[1], 1.0 / 3.0, 1e-9);

  // The next step starts from the stored solution and converges at once.
  const i64 first = nsx1bj.calls;
  double s1 = 0.0, phi1 = 0.0;
  gets0(s1, phi1, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(s1, s0, 1e-6 * s0);
  EXPECT_LT(nsx1bj.calls, first);
}

// A failing interface equilibrium: its code with " ERROR COMPUTING
// EQUILIBIUM" (reported), and the solve ends with "SORRY, CANNOT
// CONTINUE... " leaving the record; a failing far field gives 101.
TEST_F(PearliteSpacing, FailingEquilibria) {
  double x[6] = {};
  peain2(6, x, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  for (int failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE(failing);
    int computed = 0;
    qequic_reaction() = [&](const std::string& line) {
      if (line.rfind("COMPUTE_EQUILIBRIUM", 0) == 0 && ++computed == failing)
        st2err(9, "TEST", "FAILED");
    };
    double mu0[4], u[4][1];
    peagec(x, mu0, u[0], u[1], u[2], u[3], p3(), w, iw());
    EXPECT_EQ(code(), 1200 + failing);
    EXPECT_EQ(routine(), "PEAGEC");
    EXPECT_EQ(message(), " ERROR COMPUTING EQUILIBIUM");
    EXPECT_EQ(computed, failing);
    EXPECT_NE(fresh().find(" ERROR COMPUTING EQUILIBIUM"), std::string::npos);
    double f[6] = {1, 1, 1, 1, 1, 1};
    peafu1(6, x, f, p3(), w, iw());
    for (const double fk : f) EXPECT_EQ(fk, 0.0);
    reserr();
  }

  const i64 l = record(pearlite::kFirst);
  int computed = 0;  // the far field, then the first interface equilibria
  qequic_reaction() = [&computed](const std::string& line) {
    if (line.rfind("COMPUTE_EQUILIBRIUM", 0) == 0 && ++computed == 3) st2err(9, "TEST", "FAILED");
  };
  const double before = value(l, 1);
  double s0 = -1.0, phi0 = -1.0;
  gets0(s0, phi0, p3(), w, iw());
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "GETS0");
  EXPECT_EQ(message(), "SORRY, CANNOT CONTINUE...");
  EXPECT_EQ(s0, -1.0);
  EXPECT_EQ(value(l, 1), before);
  reserr();

  qequic_reaction() = [](const std::string& line) {
    if (line.rfind("COMPUTE_EQUILIBRIUM", 0) == 0) st2err(9, "TEST", "FAILED");
  };
  gets0(s0, phi0, p3(), w, iw());
  EXPECT_EQ(code(), 101);
  EXPECT_EQ(routine(), "PEAIN0");
  EXPECT_EQ(message(), "ERROR COMPUTING EQUILIBIUM 210");
  EXPECT_NE(fresh().find("ERROR COMPUTING EQUILIBIUM 210"), std::string::npos);
  qequic_reaction() = nullptr;
  reserr();
}

}  // namespace
}  // namespace vn::testing
