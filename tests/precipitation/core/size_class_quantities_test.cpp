// Size-class quantities and the nucleation-site bookkeeping, and the
// radius integration with its binary Gibbs-Thomson growth rate worked out
// here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "precipitation/core/setup_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kNa = 6.0221415e23;
constexpr double kR = 8.31451;

class SizeClasses : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({1}, 2);
    state_ = state(1);
    class_ = class_record(1);
    y_ = StateView(w, state_)[pstate::kFirstSizeClass];
    tr_ = start().address();
    StateView(w, state_)[pstate::kMolarVolume] = 1e-5;
  }
  SizeClassView y() const { return SizeClassView(w, y_); }
  i64 state_ = 0;
  i64 class_ = 0;
  i64 y_ = 0;
  i64 tr_ = 0;
};

TEST_F(SizeClasses, VolumesAndMoles) {
  y()[psize::kRadius] = 1e-9;
  y()[psize::kParticles] = 1e20;
  y()[psize::kRate] = 2e-10;
  EXPECT_NEAR(gtptvol1(y_, w), 4.18879e-27, 1e-32);
  EXPECT_EQ(gtptvol1(0, w), 0.0);
  const double moles = 4.188790204786386e-27 * 1e20 / 1e-5;
  EXPECT_NEAR(gtlptmov(state_, y_, w) / moles, 1.0, 1e-14);
  // Without a source the whole moles are the change of the step.
  EXPECT_NEAR(ptdmol(state_, y_, w) / moles, 1.0, 1e-14);
  EXPECT_NEAR(getdvdt1(y_, w) / (3.0 * 4.188790204786386 * 1e-18 * 2e-10 * 1e20), 1.0, 1e-14);
  y()[nth(psize::kInterfaceComposition, 2 + 1)] = 0.25;
  EXPECT_NEAR(ptlmol(1, 2, state_, y_, w) / (0.25 * moles), 1.0, 1e-14);
  y()[nth(psize::kElementMoles, 1)] = 3.0;
  y()[nth(psize::kElementMoles, 2)] = 4.0;
  EXPECT_EQ(gtlptmol(root, y_, w), 7.0);
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 1;
  PrecipitationElementView(w, element(1))[pelem::kElement] = 1;
  PrecipitationElementView(w, element(2))[pelem::kElement] = 2;
  EXPECT_EQ(gtlptmol(root, y_, w), 3.0);
  // A size class copied from the older state is no split, whatever it holds.
  EXPECT_EQ(isnewsplit(y_, w), kTrue);
  y()[psize::kSource] = y_;
  EXPECT_EQ(isnewsplit(y_, w), kFalse);
  EXPECT_EQ(ptdmol(state_, y_, w), 0.0);
  setprevol(class_, 2e-5, w);
  EXPECT_EQ(StateView(w, state_)[pstate::kMolarVolume], 2e-5);
}

TEST_F(SizeClasses, NucleationSitesUsedAndGivenBack) {
  const TimeView tr(w, tr_);
  tr[ptime::sites(5)] = 3.0;
  updatesn(5, 0, tr_, -5.0, w);
  EXPECT_EQ(tr[ptime::sites(5)], 0.0);
  updatesn(5, 0, tr_, 2.0, w);
  EXPECT_EQ(tr[ptime::sites(5)], 2.0);
  updatesn(7, 0, tr_, 2.0, w);
  // A grain-boundary class growing from r0 to r uses (r^2 - r0^2) A_gb N /
  // a^2 sites.
  tr[ptime::kMatrixVolume] = 7e-6;
  tr[ptime::sites(2)] = 1e14;
  ClassView(w, class_)[pclass::kSiteKind] = 2;
  ClassView(w, class_)[pclass::kAreaFactor] = kPi;
  y()[psize::kRadius] = 2e-9;
  y()[psize::kParticles] = 1e10;
  calstchg(0, state_, y_, w);
  const double a = std::cbrt(7e-6 / kNa);
  const double used = 4e-18 * kPi * 1e10 / (a * a);
  EXPECT_NEAR((1e14 - tr[ptime::sites(2)]) / used, 1.0, 1e-10);
  // Kind 6 sites are not the time record's.
  ClassView(w, class_)[pclass::kSiteKind] = 6;
  const double before = tr[ptime::sites(0)];
  calstchg(0, state_, y_, w);
  EXPECT_EQ(tr[ptime::sites(0)], before);
}

TEST_F(SizeClasses, NucleatedVolumeRate) {
  const StateView s(w, state_);
  EXPECT_EQ(calnudt1(state_, w), 0.0);
  s[pstate::kRatePerSite] = 2.0;
  s[pstate::kIncubationTime] = 10.0;
  s[pstate::kIncubationClock] = 20.0;
  s[pstate::kCriticalRadius] = 1e-9;
  start()[ptime::sites(0)] = 1e20;
  EXPECT_NEAR(calnudt1(state_, w) / (2e20 * std::exp(-0.5) * 4.188790204786386e-27), 1.0, 1e-14);
}

// A binary class at 800 K: xb = 0.5, xa = 0.01, D = 1e-16 m2/s, sigma
// 0.2 J/m2, Vm 1e-5 m3/mol, a matrix at x = 0.02 of the second element.
class RadiusIntegration : public SizeClasses {
 protected:
  void SetUp() override {
    SizeClasses::SetUp();
    cond()[pcond::kTemperature] = 800.0;
    cond()[pcond::kDependent] = 1;
    const PrecipitateView p(w, precipitate(1));
    p[pprec::kBinaryPrecipitateFraction] = 0.5;
    p[pprec::kBinaryMatrixFraction] = 0.01;
    p[pprec::kBinaryDiffusion] = 1e-16;
    ClassView(w, class_)[pclass::kGivenEnergy] = 0.2;
    start()[nth(ptime::kMatrixComposition, 2)] = 0.02;
    intmet.method = 1;
  }
  void TearDown() override {
    intmet.method = 1;
    SizeClasses::TearDown();
  }
  static double velocity(double r) {
    const double xr = 0.01 * std::exp(0.99 / 0.49 * 2.0 * 0.2 * 1e-5 / (kR * 800.0 * r));
    return (0.02 - xr) * 1e-16 / ((0.5 - xr) * r);
  }
};

TEST_F(RadiusIntegration, GrowthRateOfABinaryParticle) {
  double v = 0.0;
  calvel(2, state_, 5e-9, v, w);
  EXPECT_NEAR(v / velocity(5e-9), 1.0, 1e-12);
  // At or below the class's cut-off radius: no velocity.
  ClassView(w, class_)[pclass::kCutOffRadius] = 5e-9;
  calvel(2, state_, 5e-9, v, w);
  EXPECT_EQ(v, 100000.0);
  // Positive growth models get no binary rate: 0, never what v held.
  ClassView(w, class_)[pclass::kCutOffRadius] = 0.0;
  ClassView(w, class_)[pclass::kGrowthModel] = 1;
  v = 7.0;
  calvel(2, state_, 5e-9, v, w);
  EXPECT_EQ(v, 0.0);
}

TEST_F(RadiusIntegration, IntegrationMethods) {
  const double r = 5e-9;
  const double dt = 100.0;
  const double v0 = velocity(r);
  // Euler never needs the rate: a class whose rate is marked everywhere.
  ClassView(w, class_)[pclass::kCutOffRadius] = 1.0;
  EXPECT_EQ(rdinte(2, state_, r, v0, dt, w), r + v0 * dt);
  EXPECT_EQ(rdinte(2, state_, r, -1.0, dt, w), r - dt);
  ClassView(w, class_)[pclass::kCutOffRadius] = 0.0;
  // Midpoint from a radius that would go negative: the Euler step.
  intmet.method = 2;
  EXPECT_EQ(rdinte(2, state_, r, -1e-10, dt, w), r - 1e-10 * dt);
  EXPECT_NEAR(rdinte(2, state_, r, v0, dt, w) / (r + velocity(r + v0 * dt / 2.0) * dt), 1.0, 1e-12);
  // Fourth-order Runge-Kutta against the same stages taken here.
  intmet.method = 3;
  const double k2 = velocity(r + v0 * dt / 2.0);
  const double k3 = velocity(r + k2 * dt / 2.0);
  const double k4 = velocity(r + k3 * dt);
  EXPECT_NEAR(rdinte(2, state_, r, v0, dt, w) / (r + dt * (v0 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0),
              1.0, 1e-12);
  intmet.method = 9;
  EXPECT_EQ(rdinte(2, state_, r, v0, dt, w), 0.0);
}

TEST_F(RadiusIntegration, StepForARadiusChange) {
  const double r = 5e-9;
  const double v0 = velocity(r);
  EXPECT_EQ(dtinte(2, state_, 1e-10, r, v0, w), std::abs(1e-10 / v0));
  intmet.method = 2;
  const double dt = dtinte(2, state_, 1e-10, r, v0, w);
  EXPECT_NEAR(std::abs(dt * velocity(r + v0 * dt / 2.0)) / 1e-10, 1.0, 1.001e-3);
  // A rate that changes sign with the radius keeps the search from closing.
  clmessc();
  start()[ptime::kTime] = 12.5;
  const double far = dtinte(2, state_, 1e-6, r, v0, w);
  EXPECT_GT(far, 0.0);
  bool told = false;
  for (i64 k = 0; k < tksmes.count; ++k)
    told = told || has(tksmes.slots[static_cast<std::size_t>(k)], "TOO MANY ITERATIONS (IN DTINTE) AT TIME =");
  EXPECT_TRUE(told);
}

TEST_F(RadiusIntegration, SizeDependentInterfacialEnergy) {
  const i64 c = root_view()[proot::kCondition];
  ClassView(w, class_)[pclass::kUsedEnergy] = 0.1;
  EXPECT_NEAR(setsurf(c, state_, 5e-9, 0, w), 0.15, 1e-15);
  EXPECT_EQ(setsurf(c, state_, 5e-9 + 2e-10, 0, w), 0.2);
  EXPECT_EQ(setsurf(c, state_, 5e-9 - 2e-10, 0, w), 0.1);
  EXPECT_EQ(setsurf(c, state_, 1e-12, -1, w), 0.2);
  // With nucleation on, the transition follows 5 r*.
  cond()[pcond::kNucleationFlag] = 1;
  StateView(w, state_)[pstate::kCriticalRadius] = 6e-9;
  EXPECT_NEAR(setsurf(c, state_, 3e-8, 0, w), 0.15, 1e-15);
  StateView(w, state_)[pstate::kInterfacialEnergy] = 0.3;
  EXPECT_EQ(setinteg(c, state_, y_, 1, w), 0.3);
  for (const i64 option : {0, 1, 2, 3}) {
    ClassView(w, class_)[pclass::kEnergyOption] = option;
    EXPECT_EQ(integnsz(root, state_, w), kTrue) << option;
  }
}

TEST_F(RadiusIntegration, BinaryEquilibriumAndSizeClassQueries) {
  const PrecipitateView p(w, precipitate(1));
  p[pprec::kSolubilityPrefactor] = 2.0;
  p[pprec::kSolubilityEnergy] = 30000.0;
  double f = 0.0;
  geteqc(precipitate(1), 0.05, f, w);
  ASSERT_EQ(fel1.code, 0);
  const double xa = 2.0 * std::exp(-30000.0 / (kR * 800.0));
  EXPECT_NEAR(p[pprec::kBinaryMatrixFraction] / xa, 1.0, 1e-14);
  EXPECT_NEAR(f, (0.05 - xa) / (0.5 - xa), 1e-14);
  // Another set-up is refused without ending the process.
  RecordView<ElementListHead>(w, root_view()[proot::kElementHead])[pelem::kCount] = 3;
  f = -1.0;
  geteqc(precipitate(1), 0.05, f, w);
  EXPECT_EQ(fel1.code, 3411);
  EXPECT_EQ(f, -1.0);
  reserr();
  RecordView<ElementListHead>(w, root_view()[proot::kElementHead])[pelem::kCount] = 2;
  // A first size class at 3e-9 and a second one at 1e-9 after it.
  i64 second = 0;
  allolpt1(state_, 1, w, second);
  ASSERT_EQ(fel1.code, 0);
  StateView(w, state_)[pstate::kFirstSizeClass] = y_;
  y()[psize::kNext] = second;
  y()[psize::kRadius] = 3e-9;
  SizeClassView(w, second)[psize::kRadius] = 1e-9;
  SizeClassView(w, second)[psize::kNext] = 0;
  i64 found = 0;
  findmeanlpt(state_, 5e-9, found, w);
  EXPECT_EQ(found, y_);
  findmeanlpt(state_, 1e-10, found, w);
  EXPECT_EQ(found, second);
  findmeanlpt(state_, 1.5e-9, found, w);
  EXPECT_EQ(found, second);
  findmeanlpt(state_, 2.5e-9, found, w);
  EXPECT_EQ(found, y_);
  EXPECT_EQ(rdhardim(state_, 1e-9, 2e-9, w), 1e-9);
}

}  // namespace
}  // namespace vn::testing
