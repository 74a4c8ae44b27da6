// Growth rates of size classes: the binary Gibbs-Thomson rate and the
// simplified rates, compared with the formulas evaluated here; the kinetic
// factor and the small matrix inverses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;
constexpr double kT = 800.0;
constexpr double kD0 = 1e-4;
constexpr double kQ = 150000.0;
constexpr double kSigma = 0.2;
constexpr double kVm = 1e-5;
constexpr double kXe = 0.01;    // matrix solute fraction at the flat interface
constexpr double kXp = 0.5;     // precipitate solute fraction
constexpr double kXbar = 0.02;  // far-field solute fraction
constexpr double kQinv = 2e5;   // inverse screening length, 1/m

class GrowthRates : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    const PrecipitationConditionView c = cond();
    c[pcond::kTemperature] = kT;
    c[pcond::kDependent] = 1;
    c[pcond::kBinaryPrefactor] = kD0;
    c[pcond::kBinaryActivation] = kQ;
    lpl()[pstate::kMolarVolume] = kVm;
    lpl()[pstate::kCriticalRadius] = 1e-9;
    klass()[pclass::kGivenEnergy] = kSigma;
    klass()[pclass::kCutOffRadius] = 0.0;
    const PrecipitateView p(pw, lpl()[pstate::kPrecipitate]);
    p[pprec::kBinaryPrecipitateFraction] = kXp;
    p[pprec::kBinaryMatrixFraction] = kXe;
    const TimeView t(pw, lpl()[pstate::kTimeRecord]);
    t[nth(ptime::kMatrixComposition, 1)] = 1.0 - kXbar;
    t[nth(ptime::kMatrixComposition, 2)] = kXbar;
    // Three classes: R 2.83e-8, 1.41e-8, 7.07e-9; U 4e-8, 2e-8, 1e-8.
    build(3, 5e-9, 2.0);
  }
  void TearDown() override { reserr(); }

  void run(double qinv = kQinv) {
    double status = 1.0;
    calinpn(root, state, 2, 0, 0.0, nullptr, nullptr, qinv, status, Ws{}, Ws{}, Ws{}, pw);
    EXPECT_EQ(status, 0.0);
  }
  double rate(i64 j) const { return at(list()[static_cast<std::size_t>(j)])[psize::kRate]; }
  double upper_rate(i64 j) const { return at(list()[static_cast<std::size_t>(j)])[psize::kUpperRate]; }
  double radius(i64 j) const { return at(list()[static_cast<std::size_t>(j)])[psize::kRadius]; }
  double upper(i64 j) const { return at(list()[static_cast<std::size_t>(j)])[psize::kUpper]; }

  // The binary rate at r: the matrix fraction at the interface raised by
  // the Gibbs-Thomson effect, with (A) or without (plain) the composition
  // factor.
  static double binary(double r, bool plain = false) {
    const double d = kD0 * std::exp(-kQ / (kR * kT));
    const double a = plain ? 2.0 : 2.0 * (1.0 - kXe) / (kXp - kXe);
    const double xi = kXe * std::exp(a * kSigma * kVm / (kR * kT * r));
    return (1.0 + r * kQinv) * d * (kXbar - xi) / ((kXp - xi) * r);
  }
};

TEST_F(GrowthRates, BinaryRateWithGibbsThomsonAtRadiiAndUpperBoundaries) {
  klass()[pclass::kGrowthModel] = 0;
  run();
  ASSERT_EQ(fel1.code, 0);
  for (i64 j = 0; j < 3; ++j) {
    EXPECT_NEAR(rate(j), binary(radius(j)), 1e-10 * std::abs(binary(radius(j)))) << j;
    EXPECT_NEAR(upper_rate(j), binary(upper(j)), 1e-10 * std::abs(binary(upper(j)))) << j;
    EXPECT_GT(rate(j), 0.0);
  }
  const PrecipitateView p(pw, lpl()[pstate::kPrecipitate]);
  EXPECT_DOUBLE_EQ(double(p[pprec::kBinaryDiffusion]), kD0 * std::exp(-kQ / (kR * kT)));
  // The interface compositions as u-fractions, matrix side then precipitate
  // side, of the smallest class.
  const SizeClassView y = at(list()[2]);
  const double a = 2.0 * (1.0 - kXe) / (kXp - kXe);
  const double xi = kXe * std::exp(a * kSigma * kVm / (kR * kT * radius(2)));
  EXPECT_NEAR(double(y[nth(psize::kInterfaceComposition, 2)]), xi, 1e-14);
  EXPECT_NEAR(double(y[nth(psize::kInterfaceComposition, 1)]), 1.0 - xi, 1e-14);
  EXPECT_DOUBLE_EQ(double(y[nth(psize::kInterfaceComposition, 4)]), kXp);
}

TEST_F(GrowthRates, NegativeModelUsesThePlainCapillarityTerm) {
  klass()[pclass::kGrowthModel] = -1;
  run();
  for (i64 j = 0; j < 3; ++j) EXPECT_NEAR(rate(j), binary(radius(j), true), 1e-10 * std::abs(binary(radius(j), true)));
}

TEST_F(GrowthRates, BinaryCutOffAndCriticalRadius) {
  klass()[pclass::kGrowthModel] = 0;
  // A radius at the cut-off gets no rate; the upper boundary above it does.
  klass()[pclass::kCutOffRadius] = radius(2);
  run();
  EXPECT_EQ(rate(2), 0.0);
  EXPECT_NEAR(upper_rate(2), binary(upper(2)), 1e-10 * binary(upper(2)));
  EXPECT_GT(rate(1), 0.0);

  // Below r* a positive rate is refused and the cut-off moves up to the
  // radius of the class before; the classes after it no longer grow.
  klass()[pclass::kCutOffRadius] = 0.0;
  lpl()[pstate::kCriticalRadius] = 1.5e-8;
  run();
  EXPECT_NEAR(rate(0), binary(radius(0)), 1e-10 * binary(radius(0)));
  EXPECT_NEAR(upper_rate(1), binary(upper(1)), 1e-10 * binary(upper(1)));
  EXPECT_EQ(rate(1), 0.0);
  EXPECT_EQ(double(klass()[pclass::kCutOffRadius]), radius(0));
  EXPECT_EQ(rate(2), 0.0);
  EXPECT_EQ(upper_rate(2), 0.0);
}

TEST_F(GrowthRates, SizeClassModeZeroLeavesUpperRates) {
  klass()[pclass::kGrowthModel] = 0;
  cond()[pcond::kSizeClassMode] = 0;
  for (const i64 k : list()) at(k)[psize::kUpperRate] = 123.0;
  run();
  for (i64 j = 0; j < 3; ++j) {
    EXPECT_EQ(upper_rate(j), 123.0);
    EXPECT_GT(rate(j), 0.0);
  }
}

TEST_F(GrowthRates, StoredKineticFactorRate) {
  constexpr double kK = 3e-22;
  constexpr double kM = 1e-12;
  constexpr double kG = 2.5;
  klass()[pclass::kGrowthModel] = 2;
  klass()[pclass::kInverseKineticFactor] = 1.0 / kK;
  klass()[pclass::kInterfaceMobility] = kM;
  lpl()[pstate::kDrivingForce] = kG;
  // r* = 0: the critical radius from the driving force.
  lpl()[pstate::kCriticalRadius] = 0.0;
  const double rstar = 2.0 * kSigma * kVm / (kG * kR * kT);
  ASSERT_LT(rstar, radius(2));
  const auto expected = [&](double r) {
    return (1.0 + r * kQinv) * kK * 2.0 * kSigma * kVm * (1.0 / rstar - 1.0 / r) / r / (1.0 + kK * kVm / (r * kM));
  };
  klass()[pclass::kCutOffRadius] = radius(2);
  run();
  ASSERT_EQ(fel1.code, 0);
  for (i64 j = 0; j < 2; ++j) {
    EXPECT_NEAR(rate(j), expected(radius(j)), 1e-10 * expected(radius(j))) << j;
    EXPECT_NEAR(upper_rate(j), expected(upper(j)), 1e-10 * expected(upper(j))) << j;
  }
  // The class at the cut-off is emptied and gets no rate.
  EXPECT_EQ(rate(2), 0.0);
  EXPECT_EQ(double(at(list()[2])[psize::kParticles]), 0.0);
  EXPECT_EQ(double(at(list()[1])[psize::kParticles]), 1e20);
}

TEST_F(GrowthRates, InterfacialModelWritesItsThreeLines) {
  klass()[pclass::kGrowthModel] = 1;
  for (const i64 k : list()) at(k)[psize::kRate] = 7.0;
  UnitCapture out(output_unit());
  run();
  EXPECT_EQ(out.text(),
            " ERROR IN CALINPN, INTERFACIAL METHOD NOT AVAILABLE\n ERROR IN CALINPN\n"
            " ERROR IN CALINPN, LOOP OF INITIAL VEL TRIED\n");
  EXPECT_EQ(rate(0), 7.0);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(GrowthRates, FailedDiffusionDataStaysPending) {
  // The binary diffusion coefficient asked of a system that is not binary:
  // the error reaches the caller and no rate is stored.
  klass()[pclass::kGrowthModel] = 0;
  for (const i64 k : list()) at(k)[psize::kRate] = 7.0;
  RecordView<ElementListHead>(pw, RootView(pw, root)[proot::kElementHead])[pelem::kCount] = 3;
  double status = 0.0;
  calinpn(root, state, 3, 0, 0.0, nullptr, nullptr, kQinv, status, Ws{}, Ws{}, Ws{}, pw);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(rate(0), 7.0);
}

TEST_F(GrowthRates, KineticFactorOfABinaryBlendsTheDiffusionMatrices) {
  constexpr double kD1 = 2e-18, kD2 = 6e-18, kM1 = 4e-21;
  const PrecipitateView p(pw, lpl()[pstate::kPrecipitate]);
  klass()[pclass::kDiffusionMatrix] = kD1;
  klass()[pclass::kMobilityMatrix] = kM1;
  p[pprec::kDiffusionMatrix2] = kD2;
  p[pprec::kMobilityMatrix2] = 1e-20;
  klass()[nth(pclass::kComposition, 2)] = kXp;
  const double rstar = 2e-9;
  lpl()[pstate::kCriticalRadius] = rstar;
  const double dc = kXp - kXbar;
  const double phi = kD1 / kM1;
  double k = 0.0, g = 0.0;

  // Matrix beyond its flat-interface fraction (db < 0) and no driving
  // force: the factor matrix is kept; at 100 r* the blend is 3/4 and 1/4.
  klass()[nth(pclass::kInterfaceMatrixComposition, 2)] = 0.03;
  lpl()[pstate::kDrivingForce] = 0.0;
  calkfac2(root, state, 100.0 * rstar, kSigma, kVm, k, g, pw);
  EXPECT_NEAR(k, 1.0 / (dc * dc * phi / (0.75 * kD1 + 0.25 * kD2)), 1e-12 * k);
  EXPECT_NEAR(g, dc * phi * (kXbar - 0.03), 1e-12 * std::abs(g));

  // A supersaturated matrix: the factor matrix is scaled so that the term
  // equals the driving force; far above 100 r* the blend is the mean.
  klass()[nth(pclass::kInterfaceMatrixComposition, 2)] = kXe;
  lpl()[pstate::kDrivingForce] = 1.5;
  calkfac2(root, state, 1e-3, kSigma, kVm, k, g, pw);
  const double dg = 1.5 * kR * kT;
  const double scaled = phi * dg / (dc * phi * (kXbar - kXe));
  EXPECT_NEAR(g, dg, 1e-12 * dg);
  EXPECT_NEAR(k, 1.0 / (dc * dc * scaled / (0.5 * (kD1 + kD2))), 1e-12 * k);
}

TEST(MatrixInverse, IdentityForEveryOrder) {
  for (i64 n = 1; n <= 6; ++n) {
    std::array<double, 361> a{}, b{};
    for (i64 i = 1; i <= n; ++i) {
      for (i64 j = 1; j <= n; ++j) {
        a[static_cast<std::size_t>((i - 1) + 19 * (j - 1))] = i == j ? 4.0 + double(i) : 1.0 / double(i + 2 * j);
      }
    }
    invermob(n, a.data(), b.data());
    for (i64 i = 1; i <= n; ++i) {
      for (i64 j = 1; j <= n; ++j) {
        double s = 0.0;
        for (i64 q = 1; q <= n; ++q) s += a[static_cast<std::size_t>((i - 1) + 19 * (q - 1))] * b[static_cast<std::size_t>((q - 1) + 19 * (j - 1))];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << n << " " << i << " " << j;
      }
    }
  }
}

TEST(MatrixInverse, AveragingAndSigns) {
  EXPECT_EQ(mobsign(1.0, 2.0), 1.0);
  EXPECT_EQ(mobsign(1.0, -2.0), -1.0);
  EXPECT_EQ(mobsign(0.0, 2.0), -1.0);
  std::array<double, 361> d{}, d2{};
  d[0] = 2.0;
  d2[0] = 4.0;
  recondc2(0, 0, 2, d.data(), d2.data(), Ws{});
  EXPECT_EQ(d[0], 3.0);
}

}  // namespace
}  // namespace vn::testing
