// Single-phase states of the A-B system against their closed forms, and
// the binary diffusivity of the user's prefactor and activation energy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"

namespace vn::testing {
namespace {

// Also the first entry of cond_, so the closed form and the calculation share one temperature.
constexpr double kT = 773.0;

// RT (x_A ln x_A + x_B ln x_B) + x_A ga + x_B gb.
double ideal_g(double xb, double ga, double gb) {
  // Holds for 0 < xb < 1 only, as the logarithms diverge at the ends. For xb = 0.2 and no
  // end-member energies, RT is about 6427.1 and the mixing term -0.5004, giving about -3216.1; ga
  // = 1500 and gb = -1500 add 1200 - 300 = 900.
  const double rt = 8.31451 * kT;
  return rt * ((1.0 - xb) * std::log(1.0 - xb) + xb * std::log(xb)) + (1.0 - xb) * ga + xb * gb;
}

class SinglePhase : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
    qequic_runs_lines() = true;
  }
  // Reads a quantity by its ROVA-3 name from the current equilibrium; errors stay in the error
  // state for the caller to check.
  double value(const std::string& name) {
    double v = 0.0;
    qgval(name, v, p3(), w);
    return v;
  }
  // Temperature and pressure come first. The fractions in x_ are those of A and B, in the same
  // order as y for the solution phases.
  const std::array<double, 3> cond_ = {kT, 101325.0, 1.0};
  const std::array<double, 2> x_ = {0.8, 0.2};
};

TEST_F(SinglePhase, MolarGibbsEnergyOfOnePhase) {
  std::array<double, 80> y{};
  y[0] = 0.8;
  y[1] = 0.2;
  // The -1 entries show which words getpro writes: the second keeps its -1, while the last is set
  // to 0.
  std::array<double, 6> va = {-1, -1, -1, -1, -1, -1};
  getpro(phase_index("FCC_A1"), 1, y.data(), el("A"), cond_.data(), x_.data(), 2, va.data(),
         p3(), ws2(), w);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(va[0], ideal_g(0.2, 0.0, 0.0), 1e-6);
  EXPECT_EQ(va[1], -1.0);
  EXPECT_EQ(va[5], 0.0);
  getpro(phase_index("HCP_A3"), 1, y.data(), el("A"), cond_.data(), x_.data(), 2, va.data(),
         p3(), ws2(), w);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(va[0], ideal_g(0.2, 1500.0, -1500.0), 1e-6);
}

TEST_F(SinglePhase, ImpossibleCompositionFailsAfterEveryRetry) {
  // BETA holds B alone: no retry can give it x(B) = 0.2.
  std::array<double, 80> y{};
  y[0] = 1.0;
  std::array<double, 6> va = {-1, -1, -1, -1, -1, -1};
  // Called for its effect: output printed so far is taken away, so the later check sees only what
  // the failing call prints.
  fresh();
  getpro(phase_index("BETA"), 1, y.data(), el("A"), cond_.data(), x_.data(), 2, va.data(), p3(),
         ws2(), w);
  EXPECT_NE(code(), 0);
  EXPECT_TRUE(has(fresh(), "VN calculation failed in GETPRO!"));
  EXPECT_EQ(va[0], -1.0);
  // This line has to be the last one sent, after all the retries, so that the start-value setting
  // is off again for later calculations.
  EXPECT_TRUE(has(qequic_lines().back(), "SET_ALL_START_VALUES F"));
  reserr();
  // The failure does not disturb the next single-phase calculation.
  y[0] = 0.8;
  y[1] = 0.2;
  getpro(phase_index("FCC_A1"), 1, y.data(), el("A"), cond_.data(), x_.data(), 2, va.data(),
         p3(), ws2(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(va[0], ideal_g(0.2, 0.0, 0.0), 1e-6);
}

TEST_F(SinglePhase, MatrixAloneAtItsComposition) {
  std::array<double, 80> y{};
  y[0] = 0.8;
  y[1] = 0.2;
  // Unlike getpro, singphas returns no values; the equilibrium stays in the workspace and is read
  // from there by name.
  singphas(phase_index("FCC_A1"), 1, y.data(), el("A"), cond_.data(), x_.data(), 2, p3(),
           ws2(), w);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(value("X(FCC_A1,B)"), 0.2, 1e-10);
  EXPECT_NEAR(value("GM(FCC_A1)"), ideal_g(0.2, 0.0, 0.0), 1e-6);
  EXPECT_EQ(code(), 0) << message();
}

class BinaryDiffusivity : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    // The precipitation workspace is separate from w and has to be initialised before alldat2 can
    // allocate in it.
    iniwst(pw);
  }
  // The number of elements is the only difference between the accepted and the refused system; the
  // diffusion data are the same.
  void allocate(i64 elements) {
    const i64 classes = 1;
    const i64 sizes = 1;
    alldat2(root, 1, &classes, &sizes, elements, pw);
    ASSERT_EQ(code(), 0) << message();
    PrecipitationConditionView c = condition_of(root, pw);
    c[pcond::kTemperature] = 900.0;
    c[pcond::kBinaryActivation] = 150000.0;
    c[pcond::kBinaryPrefactor] = 2e-5;
  }
  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  // Points into words_, which therefore has to be declared before it.
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

TEST_F(BinaryDiffusivity, FromPrefactorAndActivationEnergy) {
  allocate(2);
  // The sevens mark the words beyond the single binary coefficient, of which the second is checked
  // to be untouched.
  double dij[4] = {0.0, 7.0, 7.0, 7.0};
  calcdc(1, dij, pw);
  EXPECT_EQ(code(), 0) << message();
  // 150000 / (8.31451 * 900) is about 20.045, so the value is near 3.94e-14. A ratio is compared
  // because an absolute tolerance would say little at that size.
  EXPECT_NEAR(dij[0] / (2e-5 * std::exp(-150000.0 / (8.31451 * 900.0))), 1.0, 1e-14);
  EXPECT_EQ(dij[1], 7.0);
}

TEST_F(BinaryDiffusivity, OtherSystemsAreRefusedWithoutEndingTheProcess) {
  allocate(3);
  double dij[4] = {-1.0, 0.0, 0.0, 0.0};
  fresh();
  calcdc(2, dij, pw);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(message(), "THIS IS NOT A BINARY SYSTEM!");
  EXPECT_TRUE(has(fresh(), "THIS IS NOT A BINARY SYSTEM!"));
  // The refusal comes before any coefficient is written.
  EXPECT_EQ(dij[0], -1.0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
