// The broken-bond estimate of the interfacial energy on the A-B system,
// against its closed form: at the solubility x_e = exp(G_BETA/RT) the
// driving force of BETA at T - dT is G_BETA/R (1/T - 1/(T - dT)), which
// makes the enthalpy of solution -G_BETA (1 - dT/T).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "precipitation/core/ab_system_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;
constexpr double kVolume = 7e-6;
constexpr double kCubeRootAvogadro = 84446888.41739084;

// sigma of the closed form for a structure factor and a molar volume.
double closed_form(double g_beta, double factor, double volume) {
  return -g_beta * (1.0 - 0.01 / kT) * factor /
         (std::pow(volume, 2.0 / 3.0) * kCubeRootAvogadro);
}

class InterfacialEstimate : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  double estimate(const std::string& matrix, const std::string& precipitate, double vm = kVolume,
                  double vp = kVolume, i64 matrix_set = 1, double xb = 0.2) {
    const double x[2] = {1.0 - xb, xb};
    return qcsigma(matrix.empty() ? 0 : phase_index(matrix), matrix_set,
                   phase_index(precipitate), 1, el("A"), kT, x, 2, vm, vp, p3(), ws2(), w);
  }
  // Passes at x(B) = 0.5, inside the field of FCC_A1 and HCP_A3.
  double pass(const std::string& a, const std::string& b) {
    const double x[2] = {0.5, 0.5};
    return qcsigmb(phase_index(a), 1, phase_index(b), 1, el("A"), kT, x, 2, kVolume, kVolume,
                   p3(), ws2(), w);
  }
};

TEST_F(InterfacialEstimate, StoichiometricPrecipitateAgainstTheClosedForm) {
  const double expected = closed_form(g_beta(), 0.2292, kVolume);
  EXPECT_NEAR(estimate("FCC_A1", "BETA") / expected, 1.0, 1e-6) << fresh();
  EXPECT_EQ(code(), 0) << message();
  // A BCC matrix takes the larger structure factor.
  EXPECT_NEAR(estimate("BCC_A2", "BETA") / expected, 0.2645 / 0.2292, 1e-6);
  EXPECT_EQ(code(), 0) << message();
  // A molar volume of exactly 0 stands for 7e-6; others are averaged.
  EXPECT_NEAR(estimate("FCC_A1", "BETA", 0.0, 3e-6) / expected, 1.0, 1e-6);
  EXPECT_NEAR(estimate("FCC_A1", "BETA", 5e-6, 0.0) / expected, 1.0, 1e-6);
  EXPECT_NEAR(estimate("FCC_A1", "BETA", 4e-6, 6e-6) / closed_form(g_beta(), 0.2292, 5e-6), 1.0,
              1e-6);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(InterfacialEstimate, PhaseIndexZeroIsNoError) {
  fresh();
  EXPECT_EQ(estimate("", "BETA"), 0.0);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(fresh().find("PHASE OR COMPOSITION SET INDEX WRONG"), std::string::npos);
  EXPECT_EQ(estimate("FCC_A1", "BETA", kVolume, kVolume, 0), 0.0);
  EXPECT_EQ(code(), 0) << message();
}

// One pass between the ideal solutions FCC_A1 (end members 0) and HCP_A3
// (end members ga, gb) by hand: the phase A has the mole fraction z of B
// at the two-phase equilibrium, and B's driving force at T - dT at that
// composition is ln((1 - z) e^(-ha/RT') + z e^(-hb/RT')), with ha, hb the
// end members of B less those of A.
double ideal_pass(double z, double ha, double hb) {
  constexpr double kR = 8.31451;
  const double t = kT - 0.01;
  const double d2 = std::log((1.0 - z) * std::exp(-ha / (kR * t)) + z * std::exp(-hb / (kR * t)));
  const double enthalpy = (1.0 - kT / 0.01) * (-kR * d2 * t);
  return enthalpy * 0.2292 / (std::pow(kVolume, 2.0 / 3.0) * kCubeRootAvogadro);
}

TEST_F(InterfacialEstimate, DissolvingPrecipitateCombinesBothPasses) {
  EXPECT_EQ(qcpsol(phase_index("HCP_A3"), 2, w), kTrue);
  EXPECT_EQ(qcpsol(phase_index("BETA"), 2, w), kFalse);
  EXPECT_EQ(qcpsol(phase_index("FCC_A1"), 3, w), kFalse);
  // The two-phase field: (1 - x) e^(-ga/RT) + x e^(-gb/RT) = 1 in FCC_A1,
  // y_i = x_i e^(-g_i/RT) in HCP_A3.
  constexpr double kG = 1500.0;
  const double ea = std::exp(-kG / (kR * kT));
  const double eb = std::exp(kG / (kR * kT));
  const double x = (1.0 - ea) / (eb - ea);
  const double y = x * eb;
  const double s1 = pass("FCC_A1", "HCP_A3");
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(s1 / ideal_pass(x, kG, -kG), 1.0, 1e-6);
  const double s2 = pass("HCP_A3", "FCC_A1");
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(s2 / ideal_pass(y, -kG, kG), 1.0, 1e-6);
  EXPECT_NEAR(estimate("FCC_A1", "HCP_A3", kVolume, kVolume, 1, 0.5),
              0.5 * (s1 + std::max(s1 / 3.0, s2)), 1e-9 * s1);
  EXPECT_EQ(code(), 0) << message();
}

// Molar volumes chosen so that the estimate is 10.000001 J/m2, just above
// the accepted range.
TEST_F(InterfacialEstimate, OutOfRangeIsReturnedWithTheError) {
  const double k = closed_form(g_beta(), 0.2292, 1.0);
  const double volume = std::pow(k / 10.000001, 1.5);
  const double sigma = estimate("FCC_A1", "BETA", volume, volume);
  EXPECT_NEAR(sigma, 10.000001, 1e-8) << fresh();
  EXPECT_GT(sigma, 10.0);
  EXPECT_EQ(code(), 305);
  EXPECT_EQ(message(), "PIE CALCULATION FAILED");
  reserr();
}

}  // namespace
}  // namespace vn::testing
