// The global minimiser on systems read from TDB text: equilibria from
// their conditions without start values (the lens, a miscibility gap, Cu-Ni,
// a unary), the test of a calculated result with its 2008 and 2009
// answers, the switches that turn it off or into a test, the grid kept
// between calls and the global test routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace {
bool singular_potentials = false;
}  // namespace

namespace vn {

// The element-potential solve can be made to report a singular matrix.
void rx2x(i64 n, double* a, double* y, double* b, i64& status) {
  using Fn = void (*)(i64, double*, double*, double*, i64&);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn4rx2xElPdS0_S0_Rl");
  engine(n, a, y, b, status);
  if (singular_potentials) status = 1;
}

}  // namespace vn

namespace vn::testing {
namespace {

constexpr double R = 8.31451;
constexpr i64 kOut = 61;

class GlobalMinimiser : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    saved_roptim2_ = roptim2.mode;
    saved_out_ = output_unit();
    roptim2.mode = 0;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  void TearDown() override {
    singular_potentials = false;
    capture_.reset();
    set_output_unit(saved_out_);
    roptim2.mode = saved_roptim2_;
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }
  i64 minimise(i64 mode, i64 message = 1) {
    newphl_ = NewPhaseList{};
    qmjbsv1(mode, message, newphl_.words(), z, w);
    return code();
  }
  std::string output() { return capture_->text(); }
  void option(i64 bit, bool on) {
    if (on) {
      setb(bit, z.at(r3h::kOptions));
    } else {
      clrb(bit, z.at(r3h::kOptions));
    }
  }
  // No record is left with a mark of the minimiser or of the gap test.
  void expect_no_marks() {
    const i64 eq = z[r3h::kCurrent];
    for (i64 loc = z[eq + eqw::kPhases]; loc > 0; loc = z[loc]) {
      EXPECT_NE(z[loc + zpw::kStatus], -17);
      EXPECT_NE(z[loc + zpw::kStatus], -5);
    }
  }
  void gap() {
    load(binary_tdb(" PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
                    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,A,B;0) 298.15 +20000; 6000 N !\n"),
         "A B");
    conditions(800, 1e5, 1);
    condition("X(B)", 0.5);
  }
  // The lens at 1150 K and X(B) = 0.4: the tie-line in closed form.
  void expect_lens() {
    const double rt = R * 1150.0;
    const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
    const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
    const double xs = (1.0 - ka) / (kb - ka);
    const double xl = kb * xs;
    EXPECT_EQ(status("SOLID"), 1);
    EXPECT_EQ(status("LIQUID"), 1);
    EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
    EXPECT_NEAR(value("X(LIQUID,B)"), xl, 1e-6);
    EXPECT_NEAR(value("NP(SOLID)"), (0.4 - xl) / (xs - xl), 1e-6);
    EXPECT_NEAR(value("MU(B)"), rt * std::log(xs), 0.01);
    EXPECT_NEAR(value("GM"), 0.6 * rt * std::log(1.0 - xs) + 0.4 * rt * std::log(xs), 0.01);
    expect_no_marks();
  }
  // Cu-Ni of the shared database at 1000 K and X(NI) = 0.5; the electron,
  // which no species of the system carries, is suspended.
  void copper_nickel() {
    load(shared_tdb("cuni_nims.tdb"), "CU NI");
    conditions(1000, 101325, 1);
    condition("X(NI)", 0.5);
    suspend_electron();
  }
  void suspend_electron() {
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
  }
  // The refinements of a test that may start from the last test's (warm)
  // reach those of the same test from the grid points (cold): the same
  // candidates, constitutions and driving forces. The number of warm
  // candidates started from the last test's constitutions.
  static int expect_same_refinements(const std::vector<RefinedCandidate>& warm,
                                     const std::vector<RefinedCandidate>& cold) {
    EXPECT_EQ(warm.size(), cold.size());
    int from_earlier = 0;
    for (std::size_t k = 0; k < std::min(warm.size(), cold.size()); ++k) {
      EXPECT_EQ(warm[k].phase, cold[k].phase) << k;
      EXPECT_EQ(warm[k].point, cold[k].point) << k;
      EXPECT_FALSE(cold[k].from_earlier) << k;
      if (warm[k].from_earlier) ++from_earlier;
      EXPECT_NEAR(warm[k].force, cold[k].force, 1e-10) << k;
      EXPECT_EQ(warm[k].y.size(), cold[k].y.size()) << k;
      for (std::size_t i = 0; i < std::min(warm[k].y.size(), cold[k].y.size()); ++i) {
        EXPECT_NEAR(warm[k].y[i], cold[k].y[i], 1e-8) << k << " " << i;
      }
    }
    return from_earlier;
  }
  // The phase and set of every stable record of the current equilibrium.
  std::vector<i64> stable_sets() {
    std::vector<i64> out;
    const i64 eq = z[r3h::kCurrent];
    for (i64 loc = z[eq + eqw::kPhases]; loc > 0; loc = z[loc]) {
      if (z[loc + zpw::kStatus] != 1) continue;
      out.push_back(z[loc + zpw::kPhase]);
      out.push_back(z[loc + zpw::kSet]);
    }
    return out;
  }
  // One FCC_A1 phase with the Gibbs energy of the copper-nickel fixture.
  void expect_copper_nickel() {
    EXPECT_EQ(status("FCC_A1"), 1);
    EXPECT_EQ(status("LIQUID"), 0);
    EXPECT_NEAR(value("GM"), -48456.865, 0.05);
  }
  // The binodal of the gap at 800 K: 0.070090858 and its mirror.
  void expect_binodal() {
    const double rt = R * 800.0;
    const double lo = 0.070090858;
    EXPECT_NEAR(std::log(lo / (1 - lo)), 20000.0 / rt * (2 * lo - 1), 1e-7);
    const double a = value("X(ALPHA#1,B)");
    const double b = value("X(ALPHA#2,B)");
    EXPECT_NEAR(std::min(a, b), lo, 1e-6);
    EXPECT_NEAR(std::max(a, b), 1 - lo, 1e-6);
    EXPECT_NEAR(value("NP(ALPHA#1)"), 0.5, 1e-6);
    EXPECT_NEAR(value("GM"), rt * std::log(1 - lo) + 20000.0 * lo * lo, 0.01);
  }

  NewPhaseList newphl_;

 private:
  i64 saved_roptim2_ = 0;
  i64 saved_out_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(GlobalMinimiser, TheLensFromItsConditionsAlone) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  ASSERT_EQ(minimise(0), 0) << message();
  expect_lens();
  const std::string out = output();
  EXPECT_TRUE(has(out, " Using global minimization procedure")) << out;
  EXPECT_TRUE(has(out, "Found the set of lowest grid points in")) << out;
}

TEST_F(GlobalMinimiser, AMassFractionConditionGivesTheTargetThroughTheMasses) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  // Masses 10 and 20: W(B) = 0.4 is x_B = (0.4/20) / (0.6/10 + 0.4/20).
  condition("W(B)", 0.4);
  ASSERT_EQ(minimise(0), 0) << message();
  EXPECT_NEAR(value("X(B)"), 0.25, 1e-9);
  // Below the liquid's side of the lens (0.327): liquid alone.
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(status("SOLID"), 0);
}

TEST_F(GlobalMinimiser, TheTestingDialogueAsksForTheGridSize) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  std::string answers = "        2\n        0\n      300\n        0\n        0\n";
  std::FILE* in = fmemopen(answers.data(), answers.size(), "r");
  const i64 saved_in = sgteio.input();
  unit_attach(63, in, false);
  sgteio.input() = 63;
  UnitCapture six(6);
  EXPECT_EQ(minimise(1), 0) << message();
  sgteio.input() = saved_in;
  unit_close(63);
  std::fclose(in);
  const std::string out = output();
  // Asked again after the answer 2.
  const std::string question = "ENTER: 1=READ SAVED FILE, 0=COMPUTE GRID\n";
  EXPECT_TRUE(has(out, question + question)) << out;
  EXPECT_TRUE(has(out, "STIC<0 number of gridpoints < MNRGPT"));
  EXPECT_TRUE(has(six.text(), "1=SAVE FILE,0=COMPUTE EQUILIBRIA"));
  grid::phasegrid_t* pg = nullptr;
  grid::locatephasegrid(pg, phase_index("SOLID"));
  EXPECT_EQ(pg->mnrgpt, 2000);  // the grid module reads its own setting
  EXPECT_EQ(status("LIQUID"), 1);
}

TEST_F(GlobalMinimiser, CopperNickelFromItsConditionsAlone) {
  copper_nickel();
  ASSERT_EQ(minimise(0), 0) << message();
  expect_copper_nickel();
}

// A test repeated at the state of the test before starts each candidate it
// refines again from the constitution reached then: it reaches the
// constitutions and driving forces that the runs from the grid points
// reach. So do the runs of a test at a state moved by 0.25 K from the one
// before; a state moved by 10 K starts every candidate from its grid point.
TEST_F(GlobalMinimiser, RefiningFromTheLastTestsConstitutionsReachesWhatTheGridPointsReach) {
  copper_nickel();
  ASSERT_EQ(minimise(0), 0) << message();
  const auto test_at = [&](double t) {
    condition("T", t);
    i64 result = 0;
    qequil(0, result, z, w);
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(minimise(30), 0) << message();
  };
  test_at(1000.25);
  ASSERT_EQ(minimise(30), 0) << message();
  const std::vector<RefinedCandidate> warm = last_refined_candidates();
  forget_refined_candidates();
  ASSERT_EQ(minimise(30), 0) << message();
  const std::vector<RefinedCandidate> cold = last_refined_candidates();
  ASSERT_FALSE(cold.empty());
  EXPECT_GT(expect_same_refinements(warm, cold), 0);
  test_at(1000.5);
  const std::vector<RefinedCandidate> moved = last_refined_candidates();
  forget_refined_candidates();
  ASSERT_EQ(minimise(30), 0) << message();
  EXPECT_GT(expect_same_refinements(moved, last_refined_candidates()), 0);
  test_at(1010.0);
  for (const RefinedCandidate& c : last_refined_candidates()) EXPECT_FALSE(c.from_earlier);
}

// Successive computes with T stepped by 0.25 K, each tested from the
// refinements of the one before, end with the Gibbs energy that a test
// refining every candidate from its grid point gives, and fail where it
// fails. Systems of the shared databases: Cu-Ni, Al-Fe (B2 ordering),
// Cr-Ti-V (BCC and Laves) and Al-Zn below the top of its FCC gap.
TEST_F(GlobalMinimiser, SuccessiveComputesEndAsComputesFromTheGridPoints) {
  struct System {
    const char* file;
    const char* elements;
    std::vector<std::pair<const char*, double>> x;
    double t0;
  };
  constexpr int kSteps = 6;
  bool loaded = false;
  for (const System& c :
       {System{"cuni_nims.tdb", "CU NI", {{"X(NI)", 0.5}}, 1000},
        System{"alfe.tdb", "AL FE", {{"X(AL)", 0.3}}, 1000},
        System{"crtiv_ghosh.tdb", "CR TI V", {{"X(TI)", 0.3}, {"X(V)", 0.3}}, 1000},
        System{"alzn_mey.tdb", "AL ZN", {{"X(ZN)", 0.39}}, 610}}) {
    SCOPED_TRACE(c.file);
    const auto set_up = [&](double t) {
      if (loaded) command("REJECT_SYSTEM");
      loaded = true;
      load(shared_tdb(c.file), c.elements);
      conditions(t, 1e5, 1);
      for (const auto& [variable, x] : c.x) condition(variable, x);
      suspend_electron();
      forget_refined_candidates();
    };
    set_up(c.t0);
    ASSERT_EQ(minimise(0), 0) << message();
    std::vector<double> warm_gm;
    std::vector<i64> warm_code;
    int from_earlier = 0;
    for (int k = 1; k <= kSteps; ++k) {
      condition("T", c.t0 + 0.25 * k);
      i64 result = 0;
      qequil(0, result, z, w);
      reserr();
      warm_code.push_back(minimise(30));
      reserr();
      for (const RefinedCandidate& r : last_refined_candidates()) from_earlier += r.from_earlier;
      warm_gm.push_back(value("GM"));
    }
    EXPECT_GT(from_earlier, 0);
    for (int k = 1; k <= kSteps; ++k) {
      SCOPED_TRACE(k);
      set_up(c.t0 + 0.25 * k);
      const i64 cold_code = minimise(0);
      reserr();
      EXPECT_EQ(warm_code[static_cast<std::size_t>(k - 1)], cold_code);
      EXPECT_NEAR(warm_gm[static_cast<std::size_t>(k - 1)], value("GM"), 1e-3);
    }
  }
}

// Stepping T in small steps near the top of the Al-Zn FCC gap, where the
// phase has two minima close together and candidates started from the
// last test's constitutions may end elsewhere than from their grid points,
// every test ends with what a test starting every candidate from its grid
// point then finds: no phase or set to add, the same Gibbs energy (the
// cold run is the reference).
TEST_F(GlobalMinimiser, SteppingThroughAGapsTopRefinesAsFromTheGridPoints) {
  struct Steps {
    double x_zn, t0, t1, dt;
  };
  for (const Steps& c : {Steps{0.15, 560, 620, 1.0}, Steps{0.39, 600, 615, 0.25},
                         Steps{0.5, 600, 618, 1.0}}) {
    SCOPED_TRACE(c.x_zn);
    load(shared_tdb("alzn_mey.tdb"), "AL ZN");
    conditions(c.t0, 101325, 1);
    condition("X(ZN)", c.x_zn);
    suspend_electron();
    forget_refined_candidates();
    ASSERT_EQ(minimise(0), 0) << message();
    for (double t = c.t0 + c.dt; t <= c.t1; t += c.dt) {
      SCOPED_TRACE(t);
      condition("T", t);
      i64 result = 0;
      qequil(0, result, z, w);
      ASSERT_EQ(code(), 0) << message();
      const i64 warm_code = minimise(30);
      reserr();
      const double warm_gm = value("GM");
      const std::vector<i64> warm_set = stable_sets();
      forget_refined_candidates();
      const i64 cold_code = minimise(30);
      reserr();
      EXPECT_EQ(warm_code, cold_code);
      EXPECT_EQ(warm_set, stable_sets());
      EXPECT_NEAR(warm_gm, value("GM"), 1e-3);
    }
  }
}

// The grid kept between calls belongs to the system it was made for. The
// two systems below have the same phases with the same structures; in the
// first ZETA is pure A and never stable, in the second it is pure C, an
// element the first lacks. Read one after the other in the same process,
// the points of each must have the mole fractions of its own system. With
// X(C) = 0.1 and X(B) = 0.36 the rest is the lens at X(B) = 0.4 beside
// 0.1 mol of ZETA.
TEST_F(GlobalMinimiser, ANewSystemGetsAGridOfItsOwn) {
  const auto with_zeta = [](const std::string& element, const std::string& g) {
    return " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n"
           " ELEMENT A SOLID 10 0 0 !\n ELEMENT B SOLID 20 0 0 !\n ELEMENT C SOLID 30 0 0 !\n" +
           std::string(kLensPhases) + " PHASE ZETA % 1 1 !\n CONSTITUENT ZETA :" + element +
           " : !\n PARAMETER G(ZETA," + element + ";0) 298.15 " + g + "; 6000 N !\n ENDOFFILE !\n";
  };
  bool loaded = false;
  for (const bool lens_first : {true, false}) {
    SCOPED_TRACE(lens_first ? "lens, then A-B-C" : "A-B-C, then lens");
    for (const bool lens : {lens_first, !lens_first}) {
      // A new system, without freeing the grid of the one before.
      if (loaded) command("REJECT_SYSTEM");
      loaded = true;
      if (lens) {
        load(with_zeta("A", "+5000"), "A B");
        conditions(1150, 1e5, 1);
        condition("X(B)", 0.4);
      } else {
        load(with_zeta("C", "-5000"), "A B C");
        conditions(1150, 1e5, 1);
        condition("X(B)", 0.36);
        condition("X(C)", 0.1);
      }
      ASSERT_EQ(minimise(0), 0) << message();
      if (lens) {
        expect_lens();
        continue;
      }
      const double rt = R * 1150.0;
      const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
      const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
      const double xs = (1.0 - ka) / (kb - ka);
      const double xl = kb * xs;
      EXPECT_EQ(status("ZETA"), 1);
      EXPECT_NEAR(value("NP(ZETA)"), 0.1, 1e-6);
      EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
      EXPECT_NEAR(value("X(LIQUID,B)"), xl, 1e-6);
      EXPECT_NEAR(value("NP(SOLID)"), 0.9 * (0.4 - xl) / (xs - xl), 1e-6);
      const double lens_gm = 0.6 * rt * std::log(1.0 - xs) + 0.4 * rt * std::log(xs);
      EXPECT_NEAR(value("GM"), 0.9 * lens_gm + 0.1 * -5000.0, 0.01);
    }
  }
}

// The same number of elements and the same structures, but ZETA is pure A
// in the first system and pure B in the second: the kept points must get
// the mole fractions of the second. At 1150 K and X(B) = 0.8 SOLID with
// RT ln x = -5000 lies on the tangent to ZETA.
TEST_F(GlobalMinimiser, ASystemOfTheSameSizeGetsItsOwnMoleFractions) {
  const auto with_zeta = [](const std::string& element, const std::string& g) {
    return binary_tdb(std::string(kLensPhases) + " PHASE ZETA % 1 1 !\n CONSTITUENT ZETA :" +
                      element + " : !\n PARAMETER G(ZETA," + element + ";0) 298.15 " + g +
                      "; 6000 N !\n");
  };
  load(with_zeta("A", "+5000"), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  ASSERT_EQ(minimise(0), 0) << message();
  expect_lens();
  command("REJECT_SYSTEM");
  load(with_zeta("B", "-5000"), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.8);
  ASSERT_EQ(minimise(0), 0) << message();
  const double rt = R * 1150.0;
  const double xs = std::exp(-5000.0 / rt);
  const double nz = (0.8 - xs) / (1.0 - xs);
  // The search would otherwise start from a point of ZETA said to be pure A.
  grid::phasegrid_t* zeta = nullptr;
  grid::locatephasegrid(zeta, phase_index("ZETA"));
  ASSERT_NE(zeta, nullptr);
  EXPECT_EQ(zeta->molefractions(1, 1), 0.0);
  EXPECT_EQ(zeta->molefractions(2, 1), 1.0);
  EXPECT_EQ(status("ZETA"), 1);
  EXPECT_EQ(status("SOLID"), 1);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
  EXPECT_NEAR(value("NP(ZETA)"), nz, 1e-6);
  const double gs = rt * (xs * std::log(xs) + (1.0 - xs) * std::log(1.0 - xs));
  EXPECT_NEAR(value("GM"), (1.0 - nz) * gs + nz * -5000.0, 0.01);
}

TEST_F(GlobalMinimiser, TheGapFromOneSetCreatesTheSecondAndReachesTheBinodal) {
  gap();
  ASSERT_EQ(minimise(0), 0) << message();
  expect_binodal();
  // The record of the created set.
  EXPECT_EQ(newphl_.count(), 1);
  EXPECT_EQ(newphl_.phase(1), phase_index("ALPHA"));
  EXPECT_EQ(newphl_.set(1), 2);
  expect_no_marks();
}

TEST_F(GlobalMinimiser, NoNewSetsWhenForbiddenOrInTheHostsMode) {
  for (const auto& [mode, forbid] : {std::pair<i64, bool>{0, true}, {60, false}}) {
    gap();
    option(7, forbid);
    EXPECT_EQ(minimise(mode), 2008) << mode;
    EXPECT_EQ(message(), "New composition sets needed");
    reserr();
    EXPECT_EQ(newphl_.record(), record("ALPHA"));
    EXPECT_EQ(nocs(phase_index("ALPHA"), w), 1);
    expect_no_marks();
    grid::deallocateglobalgrid();
  }
}

TEST_F(GlobalMinimiser, TestingAMetastableResultNamesTheRecordAndQbscaeClearsIt) {
  gap();
  i64 set = 2;
  newcs(phase_index("ALPHA"), set, w);
  qnewpb(z[r3h::kCurrent], z, w);
  start("ALPHA", 0, 0.0, {0.5, 0.5}, 2);
  start("ALPHA", 1, 1.0, {0.5, 0.5}, 1);
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_EQ(minimise(30), 2009);
  EXPECT_EQ(message(), "Current equilibrium not global, try again");
  reserr();
  EXPECT_EQ(newphl_.record(), record("ALPHA", 2));
  i64 result[2] = {-7, -7};
  qbscae(0, result, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(result[0], record("ALPHA", 2));
  // After the test's start the calculation finds the gap.
  ASSERT_EQ(compute(), 0) << message();
  expect_binodal();
  // A result at the binodal passes the test.
  EXPECT_EQ(minimise(30), 0) << message();
}

TEST_F(GlobalMinimiser, ASingularElementMatrixEndsTheTest) {
  gap();
  start("ALPHA", 1, 1.0, {0.5, 0.5});
  ASSERT_EQ(compute(), 0) << message();
  singular_potentials = true;
  EXPECT_EQ(minimise(30), 21413);
  EXPECT_EQ(message(), "Lin eq error");
  EXPECT_EQ(routine(), "QMJBSV");
}

TEST_F(GlobalMinimiser, SwitchedOffItAnswers2005OrTestsWithBit8) {
  gap();
  start("ALPHA", 1, 1.0, {0.9, 0.1});
  roptim2.mode = -2;
  EXPECT_EQ(minimise(0), 2005);
  EXPECT_EQ(message(), "Global minimization turned off");
  reserr();
  EXPECT_EQ(status("ALPHA"), 1);
  option(8, true);
  ASSERT_EQ(compute(), 0) << message();
  minimise(0);
  EXPECT_TRUE(has(output(), "Testing ZUVO result by global minimization procedure"));
  EXPECT_FALSE(has(output(), " Using global minimization procedure"));
}

TEST_F(GlobalMinimiser, AnUntranslatableConditionAndMissingDegreesOfFreedom) {
  gap();
  // MU(B) in place of X(B): no component fraction for B.
  remove_condition("X(B)");
  condition("MU(B)", -1000.0);
  EXPECT_EQ(minimise(0), 2004);
  EXPECT_EQ(message(), "Condition not supported for global equilibrium");
  EXPECT_EQ(routine(), "QBZMBV");
  reserr();
  remove_condition("MU(B)");
  remove_condition("N");
  EXPECT_EQ(minimise(0), 2003);
  EXPECT_EQ(message(), "Degrees of freedom not zero");
}

TEST_F(GlobalMinimiser, TheGridIsKeptForTheSameTemperature) {
  gap();
  ASSERT_EQ(minimise(0), 0) << message();
  EXPECT_TRUE(has(output(), "Calculated "));
  // The Gibbs energy system takes no change of T this small from a
  // condition: its temperature is moved directly.
  for (const auto& [dt, kept] : {std::pair{5e-9, true}, {2e-8, false}}) {
    UnitCapture fresh_capture(kOut);
    rez508.tp[0] = 800.0 + dt;
    ASSERT_EQ(minimise(0), 0) << message();
    EXPECT_EQ(has(fresh_capture.text(), "Using already calculated grid"), kept) << dt;
  }
}

TEST_F(GlobalMinimiser, AUnarySkipsTheSearch) {
  load(lens_tdb(), "A");
  conditions(1150, 1e5, 1);
  start("SOLID", 1, 1.0, {1.0});
  ASSERT_EQ(minimise(0), 0) << message();
  EXPECT_FALSE(has(output(), "Found the set of lowest grid points"));
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_NEAR(value("GM"), 10000.0 - 10.0 * 1150.0, 1e-6);
}

TEST_F(GlobalMinimiser, GlobalTestRoutinesWhenSwitchedOff) {
  gap();
  start("ALPHA", 1, 1.0, {0.9, 0.1});
  roptim2.mode = -2;
  i64 result[2] = {5, 5};
  qbscae(0, result, z, w);
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(code(), 0);
  // Only the ordinary calculation: one set stays in the gap.
  computeequilibrium(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nocs(phase_index("ALPHA"), w), 1);
  roptim2.mode = 0;
  condition("T", 800.0);  // the conditions stay complete
  computeequilibrium(z, w);
  ASSERT_EQ(code(), 0) << message();
  expect_binodal();
}

TEST_F(GlobalMinimiser, ComputeEquilibriumReturns2003WithoutRetry) {
  gap();
  remove_condition("X(B)");
  remove_condition("T");
  computeequilibrium(z, w);
  EXPECT_EQ(code(), 2003);
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kIterations], 0);
}

}  // namespace
}  // namespace vn::testing
