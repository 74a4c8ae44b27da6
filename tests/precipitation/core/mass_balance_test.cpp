// The mass balance that closes a step: element amounts moved with the
// size classes, dissolved classes removed, the new matrix composition
// checked against the solute balance, and the step rejected, stopped or
// refused where the balance fails.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kVm = 1e-5;
constexpr double kFactor = 4.18879020478639;  // 4 pi / 3

class MassBalance : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    const PrecipitationConditionView c = cond();
    c[pcond::kSystemSize] = 1.0;
    c[nth(pcond::kAlloyComposition, 1)] = 0.9;
    c[nth(pcond::kAlloyComposition, 2)] = 0.1;
    c[pcond::kTolerance] = 1e-12;
    c[pcond::kSmallestStep] = 1e-15;
    c[pcond::kStepVolumeFraction] = 0.01;
    lpl()[pstate::kMolarVolume] = kVm;
    klass()[pclass::kVolumeFactor] = kFactor;
    // Nucleation under way: the step is not handed to the nucleation
    // check, which needs the equilibria.
    PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kNucleationFlag] = 1;
    const TimeView t = time();
    t[ptime::kMatrixVolume] = kVm;
    t[ptime::kStep] = 1.0;
    t[ptime::kTime] = 10.0;
  }
  void TearDown() override { reserr(); }

  TimeView time() const { return TimeView(pw, lpl()[pstate::kTimeRecord]); }
  SizeClassView sc(i64 j) const { return at(list()[static_cast<std::size_t>(j)]); }

  // Runs the balance; returns the factor.
  double run(i64& stop) {
    double factor = -1.0;
    massblt2(stop, root, state, factor, Ws{}, Ws{}, Ws{}, pw);
    return factor;
  }
  // N C0 per element, against the matrix moles times its composition plus
  // what the size classes hold.
  void expect_solute_balance() const {
    const double nm = time()[ptime::kMatrixMoles];
    for (i64 e = 1; e <= 2; ++e) {
      const double total = double(cond()[pcond::kSystemSize]) * double(cond()[nth(pcond::kAlloyComposition, e)]);
      double held = 0.0;
      for (const i64 k : list()) {
        if (double(at(k)[psize::kParticles]) > 0.0) held += at(k)[nth(psize::kElementMoles, e)];
      }
      EXPECT_NEAR(nm * double(time()[nth(ptime::kMatrixComposition, e)]) + held, total, 1e-12 * total) << e;
    }
  }
  // Drops the largest of n built classes from the list, to serve the
  // others as the larger source they shrink from.
  i64 detach_first() {
    const i64 first = lpl()[pstate::kFirstSizeClass];
    const i64 second = at(first)[psize::kNext];
    lpl()[pstate::kFirstSizeClass] = second;
    at(second)[psize::kPrevious] = 0;
    lpl()[pstate::kSizeClassCount] = i64(lpl()[pstate::kSizeClassCount]) - 1;
    return first;
  }
};

TEST_F(MassBalance, AcceptedStepKeepsTheSoluteBalance) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  // Each class grew from the next smaller one with the precipitate-side
  // composition 0.4 A, 0.6 B; the smallest was made by a split.
  for (i64 j = 0; j < 2; ++j) {
    sc(j)[psize::kSource] = list()[static_cast<std::size_t>(j + 1)];
    sc(j)[psize::kRate] = 1e-9;
    sc(j)[nth(psize::kInterfaceComposition, 3)] = 0.4;
    sc(j)[nth(psize::kInterfaceComposition, 4)] = 0.6;
  }
  std::vector<double> before;
  for (const i64 k : list()) before.push_back(at(k)[nth(psize::kElementMoles, 2)]);
  i64 stop = 5;
  EXPECT_EQ(run(stop), 0.0);
  EXPECT_EQ(stop, 0);
  ASSERT_EQ(fel1.code, 0);
  // The amount change of a grown class: the volume gained times N over Vm.
  const double v0 = kFactor * std::pow(double(sc(1)[psize::kRadius]), 3);
  const double v = kFactor * std::pow(double(sc(0)[psize::kRadius]), 3);
  EXPECT_NEAR(double(sc(0)[nth(psize::kElementMoles, 2)]), before[0] + 0.6 * (v - v0) * 1e12 / kVm, 1e-18);
  EXPECT_EQ(double(sc(2)[nth(psize::kElementMoles, 2)]), before[2]);
  expect_solute_balance();
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 3);
  EXPECT_EQ(double(lpl()[pstate::kParticles]), 3e12);
  double volume = 0.0;
  for (const i64 k : list()) volume += kFactor * std::pow(double(at(k)[psize::kRadius]), 3) * 1e12;
  EXPECT_NEAR(double(lpl()[pstate::kVolume]), volume, 1e-12 * volume);
  EXPECT_NEAR(double(lpl()[pstate::kMeanRadius]), std::cbrt(volume / 3e12 / kFactor), 1e-20);
  EXPECT_NEAR(double(cond()[pcond::kSystemVolume]),
              double(time()[ptime::kMatrixMoles]) * kVm + volume, 1e-15);
}

TEST_F(MassBalance, ClassThatDissolvesGivesItsAtomsBack) {
  build(4, 5e-9, 2.0, {1e12, 1e12, 1e12, 1e12});
  const i64 larger = detach_first();
  for (const i64 k : list()) {
    at(k)[psize::kSource] = larger;
    at(k)[psize::kRate] = -1e-9;
  }
  const double sites = time()[ptime::sites(0)];
  i64 stop = 0;
  EXPECT_EQ(run(stop), 0.0);
  ASSERT_EQ(fel1.code, 0);
  for (const i64 k : list()) {
    if (k == list()[0]) continue;
    EXPECT_EQ(double(at(k)[psize::kParticles]), -1.0);
    EXPECT_EQ(double(at(k)[psize::kRadius]), 0.0);
    EXPECT_EQ(double(at(k)[nth(psize::kElementMoles, 1)]), 0.0);
  }
  const SizeClassView first = sc(0);
  for (const auto word : {psize::kRate, psize::kParticles, psize::kRadius, psize::kLower, psize::kUpper})
    EXPECT_EQ(double(first[word]), 0.0);
  EXPECT_EQ(double(lpl()[pstate::kParticles]), 0.0);
  EXPECT_EQ(double(lpl()[pstate::kMeanRadius]), 0.0);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 1);
  EXPECT_EQ(double(time()[ptime::sites(0)]), sites + 3e12);
  // Every atom is back in the matrix.
  EXPECT_DOUBLE_EQ(double(time()[ptime::kMatrixMoles]), 1.0);
  EXPECT_DOUBLE_EQ(double(time()[nth(ptime::kMatrixComposition, 2)]), 0.1);
}

TEST_F(MassBalance, NoParticlesLeaveTheAlloyComposition) {
  build(2, 5e-9, 2.0, {0.0, 0.0});
  i64 stop = 0;
  EXPECT_EQ(run(stop), 0.0);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(double(time()[nth(ptime::kMatrixComposition, 1)]), 0.9);
  EXPECT_EQ(double(time()[nth(ptime::kMatrixComposition, 2)]), 0.1);
  for (const auto word : {pstate::kMeanRadius, pstate::kMoles, pstate::kVolume, pstate::kParticles})
    EXPECT_EQ(double(lpl()[word]), 0.0);
}

TEST_F(MassBalance, OverdrawnMatrixHalvesTheStepAndStopsAtTheSmallestStep) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  // The particles hold 1.8e-5 mol, 1.2e-5 of them B; the system 2e-5 mol.
  cond()[pcond::kSystemSize] = 2e-5;
  time()[nth(ptime::kMatrixComposition, 2)] = 0.25;
  struct Case {
    double dt;
    i64 stop;
  };
  for (const Case c : {Case{1.0, 0}, Case{1e-15, 1}}) {
    time()[ptime::kStep] = c.dt;
    clmessc();
    i64 stop = 7;
    EXPECT_EQ(run(stop), 0.5);
    EXPECT_EQ(stop, c.stop);
    EXPECT_EQ(tksmes.slots[0].substr(0, 44), "**** NEGATIVE MATRIX COMPOSITION (MASSBLT2)!");
    EXPECT_EQ(double(time()[nth(ptime::kMatrixComposition, 2)]), 0.25);
    EXPECT_EQ(fel1.code, 0);
  }
}

TEST_F(MassBalance, RefusedBalances) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  // The particles hold more than the system.
  cond()[pcond::kSystemSize] = 1e-5;
  i64 stop = 0;
  run(stop);
  EXPECT_EQ(fel1.code, 8002);
  reserr();
  // Substitutional fractions that cannot sum to 1.
  cond()[pcond::kSystemSize] = 1.0;
  cond()[nth(pcond::kAlloyComposition, 2)] = 0.2;
  time()[nth(ptime::kMatrixComposition, 2)] = 0.25;
  UnitCapture out(output_unit());
  run(stop);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_NE(out.text().find("CNEW <> 1"), std::string::npos);
  EXPECT_EQ(double(time()[nth(ptime::kMatrixComposition, 2)]), 0.25);
}

TEST_F(MassBalance, TooManySizeClassesAreAnError) {
  build(kMaxBalancedSizeClasses + 1, 1e-9, 1.001, std::vector<double>(kMaxBalancedSizeClasses + 1, 1.0));
  i64 stop = 0;
  double factor = -1.0;
  massblt2(stop, root, state, factor, Ws{}, Ws{}, Ws{}, pw);
  EXPECT_EQ(fel1.code, 8004);
  // The matrix composition is not taken from a partial balance.
  EXPECT_EQ(double(time()[ptime::kMatrixMoles]), 0.0);
}

TEST_F(MassBalance, StepControlRadius) {
  lpl()[pstate::kStepRadius] = 7.0;
  const double one[1] = {1.0};
  const double r1[1] = {1e-8};
  calcrdt(cond().address(), state, 1, one, r1, pw);
  EXPECT_EQ(double(lpl()[pstate::kStepRadius]), 7.0);
  // The last class alone holds half of the volume.
  const double vtot[3] = {0.25, 0.5, 1.0};
  const double radii[3] = {3e-8, 2e-8, 1e-8};
  calcrdt(cond().address(), state, 3, vtot, radii, pw);
  EXPECT_DOUBLE_EQ(double(lpl()[pstate::kStepRadius]), 0.99e-8);
  // Only the last two together pass a threshold of 0.6: the radius of the
  // class after the first.
  cond()[pcond::kStepVolumeFraction] = 0.6;
  calcrdt(cond().address(), state, 3, vtot, radii, pw);
  EXPECT_DOUBLE_EQ(double(lpl()[pstate::kStepRadius]), 1e-8);
}

TEST(CubicRoot, CardanoAndNoSingleRealRoot) {
  EXPECT_DOUBLE_EQ(ccubicroot(1.0, 0.0, 0.0, -1.0), 1.0);
  EXPECT_NEAR(ccubicroot(2.0, -4.0, 2.0, -4.0), 2.0, 1e-12);  // 2 (x - 2)(x^2 + 1)
  UnitCapture out(output_unit());
  EXPECT_EQ(ccubicroot(1.0, -6.0, 11.0, -6.0), 0.0);
  EXPECT_EQ(out.text(), " NO REAL ROOT FOR CUBIC EQUATION\n");
}

}  // namespace
}  // namespace vn::testing
