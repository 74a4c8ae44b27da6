// The matrix before a run on the A-B system: its molar volume from the
// database, its composition once initial particles have taken their share
// (the balance worked out by hand), and the interface composition of a
// general-model class under an energy offset on BETA against
// x_e = exp((G_BETA + E)/RT).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/core/start_fixture.hpp"

namespace vn::testing {
namespace {

class MatrixStart : public StartOfRun {};

TEST_F(MatrixStart, MolarVolumeOfTheMatrix) {
  struct Case {
    i64 phase;
    i64 user;
    double stored;
    double expected;
  };
  // The database's volume; a user's volume (even 0) is kept; a phase
  // without volume data and a phase that does not exist keep the stored
  // value, and neither leaves an error.
  const i64 fcc = phase_index("FCC_A1");
  const Case cases[] = {{fcc, 0, 0.0, kMatrixVolume},
                        {fcc, 1, 0.0, 0.0},
                        {fcc, 1, 3e-6, 3e-6},
                        {phase_index("HCP_A3"), 0, 4e-6, 4e-6},
                        {99, 0, 5e-6, 5e-6}};
  const std::array<double, 2> x = {1.0 - kX0, kX0};
  for (const Case& c : cases) {
    start()[ptime::kMatrixPhase] = c.phase;
    start()[ptime::kUserVolume] = c.user;
    start()[ptime::kMatrixVolume] = c.stored;
    calmatvol(first_state(), x.data(), p3(), ws2(), w, pw);
    EXPECT_EQ(code(), 0) << c.phase << message();
    EXPECT_NEAR(start()[ptime::kMatrixVolume], c.expected, 1e-15) << c.phase << " " << c.user;
  }
}

TEST_F(MatrixStart, CompositionLeftByTheInitialParticles) {
  allocate({2, 1});
  set_alloy(0.2);
  // Class 1: 0.1 mol of particles of composition u; class 2 an initial
  // distribution of no amount; class 3 an amount without a distribution,
  // which does not count.
  const std::array<double, 2> u = {0.25, 0.75};
  klass(1)[pclass::kInitialDistribution] = 1;
  klass(1)[pclass::kInitialAmount] = 0.1;
  klass(1)[nth(pclass::kComposition, 1)] = u[0];
  klass(1)[nth(pclass::kComposition, 2)] = u[1];
  klass(2)[pclass::kInitialDistribution] = 1;
  klass(3)[pclass::kInitialAmount] = 0.3;
  const std::array<double, 2> expected = {(0.8 - 0.1 * u[0]) / 0.9, (0.2 - 0.1 * u[1]) / 0.9};

  const std::vector<i64> before(words_);
  std::array<double, 2> x = {-1.0, -1.0};
  calinicp(root, 0, x.data(), pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(x[0], expected[0], 1e-14);
  EXPECT_NEAR(x[1], expected[1], 1e-14);
  EXPECT_TRUE(words_ == before);

  // Once at the start of a run: the amounts are consumed, and a second
  // call finds the alloy itself.
  inicomp(pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(start()[nth(ptime::kMatrixComposition, 1)], expected[0], 1e-14);
  EXPECT_NEAR(start()[nth(ptime::kMatrixComposition, 2)], expected[1], 1e-14);
  for (i64 k = 1; k <= 3; ++k) EXPECT_EQ(klass(k)[pclass::kInitialAmount], 0.0) << k;
  // The matrix amount left by the particles, with or without grains.
  EXPECT_NEAR(start()[ptime::kMatrixMoles], 0.9, 1e-15);
  inicomp(pw);
  EXPECT_NEAR(start()[nth(ptime::kMatrixComposition, 2)], 0.2, 1e-15);
}

TEST_F(MatrixStart, StartCompositionWithoutParticlesAndWithGrains) {
  // No initial distribution: the alloy, the amounts left alone.
  klass(1)[pclass::kInitialAmount] = 0.3;
  start()[ptime::kMatrixMoles] = -1.0;
  inicomp(pw);
  EXPECT_EQ(start()[nth(ptime::kMatrixComposition, 2)], kX0);
  EXPECT_EQ(klass(1)[pclass::kInitialAmount], 0.3);
  EXPECT_EQ(start()[ptime::kMatrixMoles], double(cond()[pcond::kSystemSize]));

  // With grain growth the grain volumes follow the matrix amount left.
  klass(1)[pclass::kInitialDistribution] = 1;
  klass(1)[pclass::kInitialAmount] = 0.25;
  klass(1)[nth(pclass::kComposition, 2)] = 1.0;
  cond()[pcond::kGrainGrowth] = 1;
  allolgt(start().address(), 2, pw);
  ASSERT_EQ(code(), 0) << message();
  for (const i64 g : chain<GrainList>(pw, start()[ptime::kFirstGrain])) GrainView(pw, g)[pgrain::kGrains] = 8.0;
  inicomp(pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(start()[ptime::kMatrixMoles], 0.75);
  EXPECT_NEAR(start()[nth(ptime::kMatrixComposition, 2)], (kX0 - 0.25) / 0.75, 1e-15);
  i64 grains = 0;
  for (const i64 g : chain<GrainList>(pw, start()[ptime::kFirstGrain])) {
    EXPECT_EQ(GrainView(pw, g)[pgrain::kGrains], 6.0);
    ++grains;
  }
  EXPECT_EQ(grains, 2);
}

TEST_F(MatrixStart, ParticlesTakingTheWholeSystemAreRefused) {
  klass(1)[pclass::kInitialDistribution] = 1;
  klass(1)[pclass::kInitialAmount] = 1.0;
  klass(1)[nth(pclass::kComposition, 2)] = 1.0;
  std::array<double, 2> x = {-1.0, -1.0};
  calinicp(root, 0, x.data(), pw);
  EXPECT_EQ(code(), 9001);
  EXPECT_EQ(routine(), "CALINI");
  EXPECT_EQ(message(), "INITIAL PARTICLES TAKE THE WHOLE SYSTEM");
  EXPECT_EQ(x[1], kX0);
  reserr();
  // The run's start keeps the amounts for the host and the alloy as matrix.
  inicomp(pw);
  EXPECT_EQ(code(), 9001);
  reserr();
  EXPECT_EQ(klass(1)[pclass::kInitialAmount], 1.0);
  EXPECT_EQ(start()[nth(ptime::kMatrixComposition, 2)], kX0);
}

class EnergyOffset : public StartOfRun {
 protected:
  void SetUp() override {
    StartOfRun::SetUp();
    if (HasFatalFailure()) return;
    klass(1)[pclass::kGrowthModel] = 5;
    klass(1)[nth(pclass::kInterfaceMatrixComposition, 2)] = -1.0;
  }
  double interface_b() const { return klass(1)[nth(pclass::kInterfaceMatrixComposition, 2)]; }
  // x(B) of the matrix beside BETA as the equilibrium now stands.
  double plain_interface_b() {
    const std::array<double, 2> x = {1.0 - kX0, kX0};
    const std::array<double, 4> c{};
    std::array<double, 20> xm{};
    std::array<double, 20> xp{};
    calcequil1(phase_index("FCC_A1"), 1, phase_index("BETA"), 1, el("A"), kT, x.data(), c.data(),
               2, 0.0, xm.data(), xp.data(), p3(), ws2(), w);
    return xm[1];
  }
};

TEST_F(EnergyOffset, InterfaceAndMobilitiesOfAGeneralClass) {
  caleqwed(root, first_state(), 40.0, p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(interface_b() / xe(40.0), 1.0, 1e-8);
  EXPECT_NEAR(klass(1)[nth(pclass::kInterfaceMatrixComposition, 1)], 1.0 - xe(40.0), 1e-10);
  // Equal mobilities D0/RT in an ideal solution: the interdiffusion
  // coefficient is D0 (1e-14 m2/s) at any composition, and the chemical
  // mobility D0 over the thermodynamic factor RT / (x (1 - x)).
  const double x = xe(40.0);
  EXPECT_NEAR(precipitate(1)[nth(pprec::kDiffusionMatrix2, 1)] / 1e-14, 1.0, 1e-8);
  EXPECT_NEAR(precipitate(1)[nth(pprec::kMobilityMatrix2, 1)] / (1e-14 * x * (1 - x) / (kR * kT)),
              1.0, 1e-6);
  // No addition is left behind.
  EXPECT_NEAR(plain_interface_b() / xe(), 1.0, 1e-8);
}

TEST_F(EnergyOffset, SelectionOfTheClasses) {
  struct Case {
    double d;
    i64 model;
    double expected;  // x(B) at the interface; -1 when not computed
  };
  // A tenth of a negative value's magnitude, times the one substitutional
  // atom of BETA; values >= 0 and other growth models are skipped.
  const Case cases[] = {{-100.0, 5, xe(10.0)}, {0.0, 5, -1.0}, {50.0, 5, -1.0}, {-100.0, 4, -1.0}};
  for (const Case& c : cases) {
    klass(1)[pclass::kGrowthModel] = c.model;
    klass(1)[nth(pclass::kInterfaceMatrixComposition, 2)] = -1.0;
    calinmob(root, first_state(), &c.d, p3(), ws2(), w, pw);
    ASSERT_EQ(code(), 0) << message();
    if (c.expected < 0.0) {
      EXPECT_EQ(interface_b(), -1.0) << c.d << " " << c.model;
    } else {
      EXPECT_NEAR(interface_b() / c.expected, 1.0, 1e-8) << c.d;
    }
  }
}

TEST_F(EnergyOffset, FailedEquilibriumIsClearedAndAdditionRemoved) {
  // BETA as matrix too: nothing holds the A of the alloy. The failed
  // equilibrium is reported to the host and cleared; the missing mobility
  // data of that matrix then stay pending.
  start()[ptime::kMatrixPhase] = phase_index("BETA");
  clmessc();
  caleqwed(root, first_state(), 40.0, p3(), ws2(), w, pw);
  ASSERT_GT(tksmes.count, 0);
  EXPECT_TRUE(has(tksmes.slots[0], "Calculation failed in CALCEQUIL2!"));
  EXPECT_EQ(code(), 3411);
  EXPECT_EQ(routine(), "GETCHM");
  reserr();
  EXPECT_NEAR(plain_interface_b() / xe(), 1.0, 1e-8);
}

}  // namespace
}  // namespace vn::testing
