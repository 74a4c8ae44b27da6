// A new matrix equilibrium on the A-B system at 773 K against the closed
// forms of an ideal matrix beside the stoichiometric BETA: the matrix at
// x_e = exp((G_BETA + (V_beta - V_m) P)/RT), the lever-rule amount, the
// driving force RT ln(x_e/x0); what is set after the driving forces (molar
// volumes, site numbers, interfacial energy, smallest radius) and when it
// is not; and the smallest radius of a sphere of at least five atoms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/core/start_fixture.hpp"
#include "precipitation/core/system_fixture.hpp"
#include "support/units.hpp"

namespace vn::testing {
namespace {

constexpr double kNa = 6.0221415e23;
constexpr double kSphere = 4.18879020478639;
constexpr double kBulkSites = 1e28;
constexpr double kSigma = 0.2;

class NewEquilibrium : public StartOfRun {
 protected:
  void SetUp() override {
    StartOfRun::SetUp();
    if (HasFatalFailure()) return;
    prepare();
  }
  // The user's interfacial energy, bulk nucleation sites computed at the
  // start, and sentinels in the words written after the driving forces.
  void prepare() {
    const PrecipitationConditionView c = cond();
    c[pcond::kSimulationType] = 1;
    c[pcond::kBulkSites] = kBulkSites;
    c[pcond::kGrainSize] = 1e-4;
    c[pcond::kGrainAspectRatio] = 1.0;
    for (const i64 k : chain<ClassRecord>(pw, RootView(pw, root)[proot::kFirstClass])) {
      ClassView(pw, k)[pclass::kEnergyOption] = 2;
      ClassView(pw, k)[pclass::kGivenEnergy] = kSigma;
      ClassView(pw, k)[pclass::kSmallestRadius] = -1.0;
      ClassView(pw, k)[pclass::kSites] = -1.0;
    }
    for (const i64 s : chain<ClassState>(pw, first_state())) {
      StateView(pw, s)[pstate::kMolarVolume] = -1.0;
      StateView(pw, s)[pstate::kInterfacialEnergy] = -1.0;
    }
    start()[ptime::kMatrixVolume] = -1.0;
  }
  i64 run() {
    i64 flag = -5;
    reinisim(flag, first_state(), p3(), ws2(), w, pw);
    return flag;
  }
  // x(B) of the matrix at the interface and the lever-rule amount of BETA.
  double amount(double x0) const { return (x0 - xe()) / (1.0 - xe()); }
  bool untouched_after_driving_forces() const {
    return state(1)[pstate::kMolarVolume] == -1.0 && start()[ptime::kMatrixVolume] == -1.0 &&
           klass(1)[pclass::kSmallestRadius] == -1.0 && klass(1)[pclass::kSites] == -1.0 &&
           state(1)[pstate::kInterfacialEnergy] == -1.0;
  }
};

TEST_F(NewEquilibrium, SupersaturatedMatrixAt773K) {
  cct = CctBlock{};
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double rt = kR * kT;
  // The alloy equilibrium and the interface of the class (growth model 1).
  EXPECT_NEAR(cond()[nth(pcond::kMatrixComposition, 2)] / xe(), 1.0, 1e-8);
  EXPECT_NEAR(cond()[nth(pcond::kMatrixComposition, 1)], 1.0 - xe(), 1e-10);
  EXPECT_NEAR(klass(1)[nth(pclass::kInterfaceMatrixComposition, 2)] / xe(), 1.0, 1e-8);
  EXPECT_NEAR(klass(1)[pclass::kEquilibriumAmount] / amount(kX0), 1.0, 1e-8);
  EXPECT_NEAR(precipitate(1)[nth(pprec::kAlloySiteFractions, 1)], 1.0, 1e-12);
  EXPECT_EQ(cct.all_stable, 1);
  // The driving force from the current matrix (x0) and the nucleus.
  EXPECT_NEAR(klass(1)[pclass::kDrivingForce], rt * std::log(xe() / kX0), 1e-5);
  EXPECT_NEAR(klass(1)[nth(pclass::kComposition, 2)], 1.0, 1e-10);
  // What follows the driving forces.
  EXPECT_NEAR(start()[ptime::kMatrixVolume] / kMatrixVolume, 1.0, 1e-10);
  EXPECT_NEAR(state(1)[pstate::kMolarVolume] / kBetaVolume, 1.0, 1e-10);
  EXPECT_EQ(klass(1)[pclass::kSites], kBulkSites);
  EXPECT_EQ(precipitate(1)[pprec::kTotalSites], kBulkSites);
  EXPECT_EQ(state(1)[pstate::kInterfacialEnergy], kSigma);
  // BETA has one atom a formula unit: the sphere of five atoms.
  EXPECT_NEAR(klass(1)[pclass::kSmallestRadius] / std::cbrt(kBetaVolume * 5.0 / kNa / kSphere), 1.0,
              1e-12);

  // The same equilibrium again leaves the stability flag as it was.
  cct.all_stable = 7;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(cct.all_stable, 7);
}

TEST_F(NewEquilibrium, KineticMatricesOfAGeneralModelClass) {
  // At the interface equilibrium: D0 and the chemical mobility D0 over the
  // ideal thermodynamic factor RT / (x (1 - x)).
  klass(1)[pclass::kGrowthModel] = 5;
  run();
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double x = xe();
  EXPECT_NEAR(klass(1)[nth(pclass::kInterfaceMatrixComposition, 2)] / x, 1.0, 1e-8);
  EXPECT_NEAR(precipitate(1)[nth(pprec::kDiffusionMatrix2, 1)] / 1e-14, 1.0, 1e-8);
  EXPECT_NEAR(precipitate(1)[nth(pprec::kMobilityMatrix2, 1)] / (1e-14 * x * (1 - x) / (kR * kT)),
              1.0, 1e-6);
}

TEST_F(NewEquilibrium, BinaryClassTakesTheUsersSolubility) {
  // The binary option: no alloy equilibrium, the lever rule on the user's
  // x_alpha = A exp(-B/RT) with B = 0, and the dilute driving force
  // against the matrix fraction kept in the class's first interface word. A class with an
  // initial distribution and no particle composition takes the nucleus's.
  const double xa = 0.012;
  klass(1)[pclass::kEnergyOption] = 1;
  klass(1)[pclass::kInitialDistribution] = 1;
  klass(1)[pclass::kInterfaceMatrixComposition] = xa;
  precipitate(1)[pprec::kBinaryPrecipitateFraction] = 1.0;
  precipitate(1)[pprec::kSolubilityPrefactor] = xa;
  precipitate(1)[pprec::kSolubilityEnergy] = 0.0;
  EXPECT_TRUE(is_true(needbiny(root, pw)));
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(klass(1)[pclass::kEquilibriumAmount], (kX0 - xa) / (1.0 - xa), 1e-12);
  EXPECT_EQ(klass(1)[pclass::kInterfaceMatrixComposition], xa);
  EXPECT_NEAR(klass(1)[pclass::kDrivingForce], -kR * kT * std::log(kX0 / xa), 1e-8);
  EXPECT_NEAR(klass(1)[nth(pclass::kComposition, 2)], 1.0, 1e-12);
}

TEST_F(NewEquilibrium, NothingCanPrecipitate) {
  // Below the solubility every driving force is positive: flag 1, and
  // without initial distributions nothing after the driving forces is set.
  set_alloy(0.5 * xe());
  start()[nth(ptime::kMatrixComposition, 1)] = 1.0 - 0.5 * xe();
  start()[nth(ptime::kMatrixComposition, 2)] = 0.5 * xe();
  cct.all_stable = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(klass(1)[pclass::kDrivingForce], kR * kT * std::log(2.0), 1e-5);
  EXPECT_EQ(klass(1)[pclass::kEquilibriumAmount], 0.0);
  EXPECT_EQ(cct.all_stable, 0);
  EXPECT_TRUE(untouched_after_driving_forces());

  // A class with an initial distribution goes on to the volumes.
  klass(1)[pclass::kInitialDistribution] = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(state(1)[pstate::kMolarVolume] / kBetaVolume, 1.0, 1e-10);
  EXPECT_GT(klass(1)[pclass::kSmallestRadius], 0.0);
}

TEST_F(NewEquilibrium, BinaryInterfaceFractionsOfEitherIndependentComponent) {
  // Growth model 0 keeps the interface fractions of the independent
  // component (3 minus the dependent one) in the precipitate record.
  struct Case {
    const char* dependent;
    double precipitate;
    double matrix;
  };
  const Case cases[] = {{"A", 1.0, xe()}, {"B", 0.0, 1.0 - xe()}};
  for (const Case& c : cases) {
    cond()[pcond::kDependent] = el(c.dependent);
    klass(1)[pclass::kGrowthModel] = 0;
    run();
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(precipitate(1)[pprec::kBinaryPrecipitateFraction], c.precipitate, 1e-10) << c.dependent;
    EXPECT_NEAR(precipitate(1)[pprec::kBinaryMatrixFraction] / c.matrix, 1.0, 1e-8) << c.dependent;
  }
}

TEST_F(NewEquilibrium, FailedAlloyEquilibriumIsNoFailureOfTheRun) {
  // HCP_A3 as precipitate with the alloy far on the B side: no matrix
  // phase, which the new equilibrium passes over; the set-up of initial
  // distributions stops on it and tells the host.
  precipitate(1)[pprec::kPhase] = phase_index("HCP_A3");
  set_alloy(0.9);
  klass(1)[pclass::kDrivingForce] = 1234.0;
  run();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(klass(1)[pclass::kDrivingForce], 1234.0);
  clmessc();
  reinissd(first_state(), p3(), ws2(), w, pw);
  EXPECT_EQ(code(), 9000);
  bool told = false;
  for (i64 k = 0; k < tksmes.count; ++k)
    told = told || has(tksmes.slots[static_cast<std::size_t>(k)], "CALL PREQCALC ERROR IN REINISSD");
  EXPECT_TRUE(told);
  reserr();
}

TEST_F(NewEquilibrium, SetUpOfInitialDistributions) {
  reinissd(first_state(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  // The precipitate's volume at the alloy equilibrium, the matrix's site
  // fractions at the alloy composition, the nucleus composition.
  EXPECT_NEAR(state(1)[pstate::kMolarVolume] / kBetaVolume, 1.0, 1e-10);
  EXPECT_NEAR(start()[ptime::kMatrixVolume] / kMatrixVolume, 1.0, 1e-10);
  EXPECT_NEAR(cond()[nth(pcond::kSavedSiteFractions, 2)], kX0, 1e-10);
  EXPECT_NEAR(cond()[nth(pcond::kCurrentSiteFractions, 2)], kX0, 1e-10);
  EXPECT_NEAR(cond()[nth(pcond::kMatrixComposition, 2)] / xe(), 1.0, 1e-8);
  EXPECT_NEAR(klass(1)[nth(pclass::kComposition, 2)], 1.0, 1e-10);
  EXPECT_NEAR(klass(1)[pclass::kSmallestRadius] / std::cbrt(kBetaVolume * 5.0 / kNa / kSphere), 1.0,
              1e-12);
  // No site numbers and no interfacial energy here.
  EXPECT_EQ(klass(1)[pclass::kSites], -1.0);
  EXPECT_EQ(state(1)[pstate::kInterfacialEnergy], -1.0);
}

TEST_F(NewEquilibrium, SetUpsBeyondTheArraysAreRefused) {
  allocate({61});
  prepare();
  run();
  EXPECT_EQ(code(), 9002);
  EXPECT_EQ(routine(), "REINIS");
  reserr();
  reinissd(first_state(), p3(), ws2(), w, pw);
  EXPECT_EQ(code(), 9002);
  reserr();
}

TEST_F(NewEquilibrium, SiteNumbersOfTheClasses) {
  // Two classes: bulk and a given number (kind 6, which gets 0); only
  // before the first accepted step of a set-up computing its sites.
  allocate({2});
  prepare();
  klass(2)[pclass::kSiteKind] = 6;
  start()[ptime::sites(0)] = 5.0;
  ininste(start().address(), state(1).address(), pw);
  ininste(start().address(), state(2).address(), pw);
  EXPECT_EQ(klass(1)[pclass::kSites], 5.0);
  EXPECT_EQ(klass(2)[pclass::kSites], 0.0);
  EXPECT_EQ(precipitate(1)[pprec::kTotalSites], 5.0);
  cond()[pcond::kAcceptedSteps] = 1;
  ininste(start().address(), state(1).address(), pw);
  EXPECT_EQ(precipitate(1)[pprec::kTotalSites], 5.0);
  // setinste acts on the matching kind only.
  setinste(state(1).address(), 1, 9.0, pw);
  EXPECT_EQ(klass(1)[pclass::kSites], 5.0);
  setinste(state(1).address(), 0, 9.0, pw);
  EXPECT_EQ(klass(1)[pclass::kSites], 9.0);
  EXPECT_EQ(precipitate(1)[pprec::kTotalSites], 14.0);
}

// More than 80 site fractions in the matrix or a precipitate: an error,
// where the run used to stop with the error state clear.
class CrowdedPhase : public NewEquilibrium {
 protected:
  const char* database() const override {
    std::string text = NewEquilibrium::database();
    std::string species;
    std::string constituents;
    for (int i = 1; i <= 81; ++i) {
      species += " SPECIES S" + std::to_string(i) + " A1B" + std::to_string(i) + " !\n";
      if (i > 1) constituents += ',';
      constituents += numbered("S", i);
    }
    text.insert(text.find(" PHASE FCC_A1"), species);
    text.insert(text.find(" ENDOFFILE"),
                " PHASE CROWD % 1 1 !\n CONSTITUENT CROWD :" + constituents + " : !\n");
    text_ = text;
    return text_.c_str();
  }
};

TEST_F(CrowdedPhase, MoreThan80SiteFractionsAreAnError) {
  for (const bool matrix : {false, true}) {
    if (matrix) {
      start()[ptime::kMatrixPhase] = phase_index("CROWD");
    } else {
      precipitate(1)[pprec::kPhase] = phase_index("CROWD");
    }
    fresh();
    run();
    const std::string printed = fresh();
    EXPECT_EQ(code(), 3412) << matrix;
    EXPECT_EQ(routine(), "REINIS");
    EXPECT_EQ(message(), "TOO MANY ELEMENTS IN YFR (REINISIM)!");
    // A precipitate's overflow is also printed.
    EXPECT_EQ(has(printed, "TOO MANY ELEMENTS IN YFR (REINISIM)!"), !matrix);
    EXPECT_TRUE(untouched_after_driving_forces());
    reserr();
  }
}

// The atoms of a formula unit on the A-B-C system, where C and VA are
// zero-volume, and the smallest radius they give.
class AtomsPerFormula : public PrecipitationSystem {};

TEST_F(AtomsPerFormula, VolumeCarryingAtoms) {
  struct Case {
    const char* phase;
    std::vector<double> y;
    double expected;
  };
  // FCC_A1 (A,B)1(C,VA)1; GRAPH (C): none volume-carrying; fractions
  // summing to 0: -1; A fewer than one without zero-volume atoms: 1/A.
  const Case cases[] = {{"FCC_A1", {0.3, 0.7, 0.2, 0.8}, 1.0},
                        {"BCC_A2", {0.5, 0.5, 0.0, 1.0}, 1.0},
                        {"GRAPH", {1.0}, 0.0},
                        {"FCC_A1", {0.0, 0.0, 0.0, 0.0}, -1.0},
                        {"FCC_A1", {0.25, 0.25, 0.0, 0.0}, 2.0}};
  for (const Case& c : cases) {
    set_constitution(c.phase, c.y);
    double n = 99.0;
    gnatom(phase_index(c.phase), 1, n, w);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_NEAR(n, c.expected, 1e-12) << c.phase << " " << c.y[0];
  }
}

TEST_F(AtomsPerFormula, SmallestRadiusOfEveryClass) {
  allocate({1});
  const i64 state = RootView(pw, root)[proot::kFirstStartState];
  const StateView s(pw, state);
  const ClassView k(pw, s[pstate::kClass]);
  struct Case {
    double volume;
    double stored;
    double expected;
  };
  // The Part's figure 2.71e-10 m for 1e-5 m3/mol and five atoms; without
  // a volume a usable stored radius stays, another becomes 5e-10 m.
  const double r = std::cbrt(1e-5 * 5.0 / kNa / kSphere);
  EXPECT_NEAR(r, 2.71e-10, 0.005e-10);
  const Case cases[] = {{1e-5, 0.0, r}, {0.0, 3e-10, 3e-10}, {0.0, 0.0, 5e-10}, {0.0, 2e5, 5e-10}};
  set_constitution("BCC_A2", {0.5, 0.5, 0.0, 1.0});
  for (const Case& c : cases) {
    s[pstate::kMolarVolume] = c.volume;
    k[pclass::kSmallestRadius] = c.stored;
    calcminr(root, state, w, pw);
    EXPECT_NEAR(k[pclass::kSmallestRadius], c.expected, 1e-22) << c.volume << " " << c.stored;
  }
}

}  // namespace
}  // namespace vn::testing
