// The critical nucleus and the nucleation rate against classical
// nucleation theory worked out here: a sphere's radius, barrier and
// Zeldovich factor, the shape of a grain-boundary lens, the clamps of the
// radius; and the nucleation step on the A-B system, whose driving force
// beside BETA and mobilities D0/RT are known in closed form.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "precipitation/core/setup_fixture.hpp"
#include "support/engine_workspaces.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kKb = 1.3806505e-23;
constexpr double kNa = 6.0221415e23;

class CriticalNucleus : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({1}, 2);
    state_ = state(1);
    class_ = class_record(1);
    ClassView(w, class_)[pclass::kGrowthModel] = 1;
  }
  // crisph on the class with the given shape and a strain energy e.
  void run(double g, double e, double c, double agb, double a, double b) {
    g_ = g;
    zel_ = 0.0;
    crisph(parmat_.data(), par_.data(), cond_.data(), g_, e, 1, strain_, barrier_, rstar_, zel_, c,
           agb, a, b, state_, w);
  }
  std::array<double, 5> parmat_ = {0.0, 0.0, 7e-6, 0.0, 0.0};
  // v = 1e-5 m3/mol, sigma = 0.2 J/m2.
  std::array<double, 6> par_ = {0.0, 0.0, 1e-5, 0.0, 0.2, 0.0};
  const std::array<double, 3> cond_ = {800.0, 101325.0, 1.0};
  i64 state_ = 0;
  i64 class_ = 0;
  double g_ = 0.0;
  double strain_ = 0.0;
  double barrier_ = 0.0;
  double rstar_ = 0.0;
  double zel_ = 0.0;
};

TEST_F(CriticalNucleus, SphereOfClassicalTheory) {
  const double s = 0.2;
  const double v = 1e-5;
  const double g = -5000.0;
  run(g, 0.0, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  const double dgv = g / v;
  const double r = -2.0 * s / dgv;
  const double omega = v / kNa;
  EXPECT_NEAR(rstar_ / r, 1.0, 1e-12);
  EXPECT_NEAR(barrier_ / (16.0 * kPi * s * s * s / (3.0 * dgv * dgv)), 1.0, 1e-12);
  EXPECT_NEAR(zel_ / (omega / (2.0 * kPi * r * r) * std::sqrt(s / (kKb * 800.0))), 1.0, 1e-12);
  EXPECT_EQ(strain_, 0.0);
  // A lens on a grain boundary with c = 0 has the sphere's barrier.
  const double sphere = barrier_;
  run(g, 0.0, 0.0, kPi, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_NEAR(barrier_ / sphere, 1.0, 1e-12);
  // Strain energy per volume lowers the driving force by e.
  run(g, 1e8, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_NEAR(rstar_ / (-2.0 * s / (dgv + 1e8)), 1.0, 1e-12);
  EXPECT_EQ(strain_, 1e8 * v);
}

TEST_F(CriticalNucleus, StrainAboveTheDrivingForce) {
  // e > -g / v: no nucleus, and no Zeldovich factor written.
  run(-5000.0, 6e8, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_EQ(rstar_, 0.0);
  EXPECT_EQ(zel_, 0.0);
  // Growth model 2 keeps the negative radius.
  ClassView(w, class_)[pclass::kGrowthModel] = 2;
  run(-5000.0, 6e8, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_NEAR(rstar_ / (-2.0 * 0.2 / (-5e8 + 6e8)), 1.0, 1e-12);
  EXPECT_LT(rstar_, 0.0);
  EXPECT_EQ(zel_, 0.0);
}

TEST_F(CriticalNucleus, CompositionRatioOfABinaryClass) {
  // x0 = 0.02, xe = 0.01, xp = 0.5: the radius of the Gibbs-Thomson
  // solubility, and the driving force that goes with it.
  parmat_[3] = 0.02;
  parmat_[4] = 0.01;
  par_[5] = 0.5;
  const double c1 = 2.0 * 0.2 * 1e-5 / (8.31451 * 800.0);
  const double l = std::log(2.0);
  ClassView(w, class_)[pclass::kGrowthModel] = -1;
  run(-1.0, 0.0, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_NEAR(rstar_ / (c1 / l), 1.0, 1e-12);
  EXPECT_NEAR(g_ / (-2.0 * 0.2 / rstar_ * 1e-5), 1.0, 1e-12);
  EXPECT_NEAR(barrier_ / (4.0 * kPi * 0.2 * rstar_ * rstar_ / 3.0), 1.0, 1e-12);
  const double atoms = std::pow(rstar_, 3) * (4.0 * kPi / 3.0) / (1e-5 / kNa);
  EXPECT_NEAR(zel_ / std::sqrt(barrier_ / (3.0 * kPi * kKb * 800.0 * atoms * atoms)), 1.0, 1e-12);
  // The positive models: the dilute binary radius with the sphere's shape
  // factor (A - h) / (3B) = 1.
  ClassView(w, class_)[pclass::kGrowthModel] = 0;
  run(-1.0, 0.0, 0.0, 0.0, 4.0 * kPi, 4.0 * kPi / 3.0);
  EXPECT_NEAR(rstar_ / (c1 * 0.99 / (l * 0.49)), 1.0, 1e-12);
  EXPECT_EQ(tnrate(2.0, 10.0, 10.0), 2.0 * std::exp(-1.0));
}

// The nucleation step on the A-B system: FCC_A1 at x(B) = 0.2 beside BETA
// (one atom of B at G_BETA), both mobilities D0 / RT.
class NucleationStep : public AbSystem {
 protected:
  static constexpr double kT = 773.0;
  static constexpr double kD0 = 1e-14;
  static constexpr double kSigma = 0.2;
  static constexpr double kVm = 7e-6;

  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    iniwst(pw);
    const i64 classes = 1;
    const i64 sizes = 1;
    alldat2(root, 1, &classes, &sizes, 2, pw);
    ASSERT_EQ(code(), 0) << message();
    i64 k = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement]))
      PrecipitationElementView(pw, e)[pelem::kElement] = el(std::string(1, "AB"[k++]));
    precipitate_ = RootView(pw, root)[proot::kFirstPrecipitate];
    class_ = RootView(pw, root)[proot::kFirstClass];
    state_ = RootView(pw, root)[proot::kFirstStartState];
    const PrecipitateView p(pw, precipitate_);
    p[pprec::kPhase] = phase_index("BETA");
    p[pprec::kSet] = 1;
    p[nth(pprec::kAlloySiteFractions, 1)] = 1.0;
    const PrecipitationConditionView c = condition_of(root, pw);
    c[pcond::kTemperature] = kT;
    c[pcond::kPressure] = 101325.0;
    c[pcond::kSystemSize] = 1.0;
    c[pcond::kDependent] = el("A");
    c[pcond::kPrecipitates] = 1;
    c[pcond::kSmallestRadiusAtoms] = 10000.0;
    c[nth(pcond::kAlloySiteFractions, 1)] = 0.8;
    c[nth(pcond::kAlloySiteFractions, 2)] = 0.2;
    const TimeView tr(pw, RootView(pw, root)[proot::kStartTime]);
    tr[ptime::kMatrixPhase] = phase_index("FCC_A1");
    tr[ptime::kMatrixSet] = 1;
    tr[ptime::kMatrixVolume] = kVm;
    tr[ptime::kUserVolume] = 1;
    tr[nth(ptime::kMatrixComposition, 1)] = 0.8;
    tr[nth(ptime::kMatrixComposition, 2)] = 0.2;
    const StateView s(pw, state_);
    s[pstate::kMolarVolume] = kVm;
    s[pstate::kInterfacialEnergy] = kSigma;
    ClassView(pw, class_)[pclass::kUserVolume] = 1;
    ClassView(pw, class_)[pclass::kGrowthModel] = 1;
    cct = CctBlock{};
    clmessc();
  }
  void TearDown() override {
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    cct = CctBlock{};
    AbSystem::TearDown();
  }
  void run() { nucl(root, state_, p3(), ws2(), w, pw); }
  StateView state() const { return StateView(pw, state_); }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
  i64 precipitate_ = 0;
  i64 class_ = 0;
  i64 state_ = 0;
};

TEST_F(NucleationStep, RatePerSiteOfClassicalTheory) {
  run();
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double rt = kR * kT;
  // The driving force beside BETA, stored over -RT.
  const double g = -state()[pstate::kDrivingForce] * rt;
  EXPECT_NEAR(g, -(rt * std::log(0.2) - g_beta()), 1e-6);
  const double dgv = g / kVm;
  const double r = -2.0 * kSigma / dgv;
  const double omega = kVm / kNa;
  const double z = omega / (2.0 * kPi * r * r) * std::sqrt(kSigma / (kKb * kT));
  const double barrier = 16.0 * kPi * std::pow(kSigma, 3) / (3.0 * dgv * dgv);
  // Attachment through the composition difference of nucleus (pure B) and
  // matrix over x_i M_i = x_i D0 / RT, on an FCC cell of four atoms.
  const double s1 = (0.8 * 0.8 / (0.8 * kD0) + 0.8 * 0.8 / (0.2 * kD0));
  const double a = std::cbrt(4.0 * kVm / kNa);
  const double beta = 4.0 * kPi * r * r / (std::pow(a, 4) * s1);
  EXPECT_NEAR(state()[pstate::kCriticalRadius] / r, 1.0, 1e-10);
  EXPECT_NEAR(state()[pstate::kAttachmentRate] / beta, 1.0, 1e-10);
  EXPECT_NEAR(state()[pstate::kRatePerSite] / (beta * z * std::exp(-barrier / (kKb * kT))), 1.0,
              1e-10);
  EXPECT_NEAR(state()[pstate::kIncubationTime] / (1.0 / (2.0 * beta * z * z)), 1.0, 1e-8);
  // The new nuclei are larger than r* by one Zeldovich width.
  const double atoms = r * r * r * (4.0 * kPi / 3.0) / omega + 1.0 / (z * std::sqrt(kPi));
  EXPECT_NEAR(state()[pstate::kNucleusRadius] / std::cbrt(omega * atoms / (4.0 * kPi / 3.0)), 1.0,
              1e-8);
  EXPECT_GT(ClassView(pw, class_)[pclass::kNucleusFactor], 0.0);
  EXPECT_GT(ClassView(pw, class_)[pclass::kSmallestKept], 0.0);
  // Attachment option 1 takes the diagonal diffusivities: tau = 1/(2 Z b1).
  PrecipitateView(pw, precipitate_)[pprec::kAttachmentOption] = 1;
  run();
  ASSERT_EQ(code(), 0) << message();
  const double beta1 = 4.0 * kPi * r * r * kD0 * 0.2 / std::pow(a, 4);
  EXPECT_NEAR(state()[pstate::kAttachmentRate] / beta1, 1.0, 1e-8);
  EXPECT_NEAR(state()[pstate::kIncubationTime] / (1.0 / (2.0 * z * beta1)), 1.0, 1e-8);
}

TEST_F(NucleationStep, RadiusLimitsAndFlags) {
  // A first size class far below r* cuts it to 0, and with it the
  // Zeldovich width of new nuclei.
  SizeClassView(pw, state()[pstate::kFirstSizeClass])[psize::kRadius] = 1e-12;
  run();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(state()[pstate::kCriticalRadius], 0.0);
  EXPECT_EQ(ClassView(pw, class_)[pclass::kNucleusFactor], 0.0);
  // A negative growth model puts 0.1 in class word 11.
  SizeClassView(pw, state()[pstate::kFirstSizeClass])[psize::kRadius] = 0.0;
  ClassView(pw, class_)[pclass::kGrowthModel] = -1;
  run();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(ClassView(pw, class_)[pclass::kNucleusFactor], 0.1);
  // A smallest radius already set stays.
  EXPECT_GT(ClassView(pw, class_)[pclass::kSmallestKept], 0.0);
  ClassView(pw, class_)[pclass::kSmallestKept] = 3e-10;
  ClassView(pw, class_)[pclass::kGrowthModel] = 1;
  run();
  EXPECT_EQ(ClassView(pw, class_)[pclass::kSmallestKept], 3e-10);
}

TEST_F(NucleationStep, MissingVolumesAreErrors) {
  state()[pstate::kMolarVolume] = 0.0;
  fresh();
  run();
  EXPECT_EQ(code(), 1114);
  EXPECT_EQ(routine(), "NUCL");
  EXPECT_EQ(message(), "FOUND NO VOLUME DATA");
  reserr();
  nucl1(root, state_, p3(), ws2(), w, pw);
  EXPECT_EQ(code(), 1114);
  EXPECT_EQ(routine(), "NUCL1");
  reserr();
  state()[pstate::kMolarVolume] = kVm;
  TimeView(pw, RootView(pw, root)[proot::kStartTime])[ptime::kMatrixVolume] = 0.0;
  for (const auto step : {&nucl, &nucl1}) {
    step(root, state_, p3(), ws2(), w, pw);
    EXPECT_EQ(code(), 1114);
    EXPECT_EQ(message(), "FOUND NO VOLUME DATA");
    reserr();
  }
}

TEST_F(NucleationStep, StoredDrivingForceIsChecked) {
  const PrecipitationConditionView c = condition_of(root, pw);
  c[pcond::kNewEquilibrium] = 1;
  ClassView(pw, class_)[pclass::kDrivingForce] = -1.0;
  fresh();
  run();
  EXPECT_EQ(code(), 4000);
  EXPECT_EQ(message(), "DOUBTFUL DRIVING FORCE");
  EXPECT_TRUE(has(fresh(), "DRIVING FORCE CALCULATION IS DOUBTFUL (NUCL)"));
  reserr();
  nucl1(root, state_, p3(), ws2(), w, pw);
  EXPECT_EQ(code(), 4000);
  EXPECT_EQ(message(), "NO DRIVING FORCE AVAILABLE");
  reserr();
}

TEST_F(NucleationStep, WithoutRateAndAfterAStep) {
  nucl1(root, state_, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  const double r = state()[pstate::kCriticalRadius];
  EXPECT_GT(r, 0.0);
  EXPECT_EQ(state()[pstate::kRatePerSite], 0.0);
  EXPECT_EQ(state()[pstate::kIncubationTime], 0.0);
  // nucl2 with r0 = 0 (no earlier state of the class) accepts.
  state()[pstate::kMoles] = 1e-3;
  const std::array<double, 2> x = {0.85, 0.15};
  double factor = -1.0;
  nucl2(root, state_, x.data(), 0.0, factor, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(factor, 0.0);
}

TEST_F(NucleationStep, NegativeIncubationTimeIsDropped) {
  // The binary incubation time of attachment option 2 is negative when the
  // matrix lies below its equilibrium fraction.
  const PrecipitateView p(pw, precipitate_);
  p[pprec::kAttachmentOption] = 2;
  p[pprec::kBinaryPrecipitateFraction] = 1.0;
  p[pprec::kBinaryMatrixFraction] = 0.5;
  p[pprec::kIncubationFactor] = 1.0;
  fresh();
  run();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(state()[pstate::kIncubationTime], 0.0);
  EXPECT_EQ(state()[pstate::kRatePerSite], 0.0);
  EXPECT_EQ(cct.negative, 1);
  EXPECT_EQ(cct.temperature, kT);
  EXPECT_TRUE(has(fresh(), "*** NEGATIVE TAO AND NUCL RATE DUE TO LOW T ***"));
}

TEST_F(NucleationStep, CriticalRadiusRisingTooFastHalvesTheStep) {
  const std::array<double, 2> x = {0.8, 0.2};
  nucl1(root, state_, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  const double r = state()[pstate::kCriticalRadius];
  // A growing class whose previous state had a mean radius near r*.
  state()[pstate::kMoles] = 1e-3;
  state()[pstate::kOlderCopy] = state_;
  state()[pstate::kMeanRadius] = r;
  ClassView(pw, class_)[pclass::kEquilibriumAmount] = 0.1;
  double factor = -1.0;
  state()[pstate::kCriticalRadius] = r / 1.2;
  nucl2(root, state_, x.data(), 0.0, factor, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(factor, 0.5);
  state()[pstate::kCriticalRadius] = r / 1.05;
  nucl2(root, state_, x.data(), 0.0, factor, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(factor, 0.0);
}

TEST_F(NucleationStep, AtomsPerLatticeCell) {
  EXPECT_EQ(atoms_per_cell(phase_index("FCC_A1"), w), 4.0);
  EXPECT_EQ(atoms_per_cell(phase_index("BCC_A2"), w), 2.0);
  EXPECT_EQ(atoms_per_cell(phase_index("HCP_A3"), w), 2.0);
}

TEST_F(NucleationStep, ParaequilibriumClassAttachesThroughTheComposition) {
  // B taken as the interstitial: a paraequilibrium class has no sum over
  // the diagonal diffusivities, and under attachment option 1 takes the
  // attachment through the composition difference of B.
  i64 k = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement]))
    PrecipitationElementView(pw, e)[pelem::kZeroVolume] = ++k == 2 ? 1 : 0;
  ClassView(pw, class_)[pclass::kInterfaceCondition] = pinterface::kParaequilibrium;
  PrecipitateView(pw, precipitate_)[pprec::kAttachmentOption] = 1;
  const std::array<double, 3> cond = {kT, 101325.0, 1.0};
  const std::array<double, 2> conx = {0.8, 0.2};
  std::array<double, 31> va{};
  ce1p(phase_index("FCC_A1"), 1, 2, el("A"), cond.data(), conx.data(), va.data(), p3(), ws2(), w);
  ASSERT_EQ(code(), 0) << message();
  std::array<double, 5> parmat = {0.0, 0.0, kVm, 0.0, 0.0};
  std::vector<double> parpre(60 * 5, 0.0);
  parpre_entry(parpre.data(), 1, 3) = kVm;
  parpre_entry(parpre.data(), 1, 5) = kSigma;
  std::vector<double> xnucl(60 * 20, 0.0);
  nucleus_entry(xnucl.data(), 1, 2) = 1.0;
  const double g = -9000.0;
  std::array<double, 1> gch = {g};
  std::array<double, 1> gstrain{}, rate{}, rc{}, tao{}, attach{}, zel{};
  const i64 idpre[1] = {phase_index("BETA")};
  const i64 ipcs[1] = {1};
  ratenucl(root, state_, phase_index("FCC_A1"), 1, idpre, ipcs, parmat.data(), parpre.data(),
           el("A"), cond.data(), conx.data(), xnucl.data(), 2, gch.data(), gstrain.data(),
           rate.data(), rc.data(), tao.data(), attach.data(), 0.0, zel.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double r = -2.0 * kSigma / (g / kVm);
  const double a = std::cbrt(4.0 * kVm / kNa);
  const double s1 = 0.8 * 0.8 / (0.2 * kD0);
  const double beta = 4.0 * kPi * r * r / (std::pow(a, 4) * s1);
  EXPECT_NEAR(rc[0] / r, 1.0, 1e-12);
  EXPECT_NEAR(attach[0] / beta, 1.0, 1e-8);
  EXPECT_TRUE(std::isfinite(tao[0]));
  EXPECT_NEAR(tao[0] * 2.0 * zel[0] * beta, 1.0, 1e-8);
}

TEST_F(NucleationStep, CriticalRadiusDrop) {
  // One class: a drop of more than 5 % is too large whatever its rate.
  state()[pstate::kCriticalRadius] = 1e-9;
  state()[pstate::kRatePerSite] = 0.0;
  EXPECT_EQ(isrcdrop(root, state_, 0.0, 0.94e-9, pw), kTrue);
  EXPECT_EQ(isrcdrop(root, state_, 0.0, 0.96e-9, pw), kFalse);
  const std::array<double, 3> x = {0.1, 0.2, 0.0};
  EXPECT_EQ(isnegcomp(2, x.data()), kFalse);
  EXPECT_EQ(isnegcomp(3, x.data()), kTrue);
}

}  // namespace
}  // namespace vn::testing
