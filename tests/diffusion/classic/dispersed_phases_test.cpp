// ALPHA's region of the couple holding BETA as SPHEROID phase. Both phases
// are ideal, so a point inside the two-phase field splits into the
// hand-worked tie-line compositions and BETA's share of one mole is the
// lever rule (x_ALPHA - u)/(x_ALPHA - x_BETA).
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/dispersed_phase_drivers.hpp"
#include "diffusion/classic/dispersed_phase_equilibria.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "numerics/solver_test_support.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"

namespace vn::testing {
namespace {

class DispersedPhases : public TwoPhaseCouple {
 protected:
  void SetUp() override {
    TwoPhaseCouple::SetUp();
    if (HasFatalFailure()) return;
    const Ws w = iw();
    d_ = region_[0];
    n_ = w[d_ + regrec::kPoints];
    matrix_ = lap_[0];
    beta_ = take(phrec::kWords);
    gspha("BETA", w[beta_ + phrec::kPhase], rez());
    w[beta_ + phrec::kSet] = 1;
    w[beta_ + phrec::kType] = phrec::kSpheroid;
    w[matrix_ + phrec::kNext] = beta_;
    w[beta_ + phrec::kVolumeFractions] = take(n_ + 1);
    fill_volume_fractions(kMissingReal);
    std::vector<double> y(static_cast<std::size_t>(2 * n_), kMissingReal);
    ASSERT_EQ(cfd_enter_compositions(1, "ALPHA", "BETA", "A", 2, n_, y.data()), 0) << message();
    clear_site_fractions(beta_);
    define_equilibria();
    if (HasFatalFailure()) return;
    set_real(mainrec::kMaxAbsoluteError, 1e-6);
    set_real(mainrec::kMaxRelativeError, 1e-6);
  }

  void clear_site_fractions(i64 lap) const {
    const i64 a = iw()[lap + phrec::kSiteFractions];
    for (i64 k = 0; k < 2 * n_; ++k) storr(a + yfarr::kFirstValue + k, iw(), kMissingReal);
  }
  void fill_volume_fractions(double v) const {
    const i64 a = iw()[beta_ + phrec::kVolumeFractions];
    for (i64 p = 1; p <= n_; ++p) storr(a + p, iw(), v);
  }
  // The matrix's stored x(B) profile of region d: u_p at point p.
  void matrix_profile(i64 d, const std::vector<double>& ub) const {
    const i64 lap = iw()[d + regrec::kFirstPhase];
    for (i64 p = 1; p <= n_; ++p) {
      const double u = ub[static_cast<std::size_t>(p - 1)];
      const double y[2] = {1.0 - u, u};
      dsyfw(d, lap, p, y, iw());
    }
  }
  static double phi_of(i64 lap, i64 p) { return loadr(iw()[lap + phrec::kVolumeFractions] + p, iw()); }
  // The stored y(B) of phase record lap at point p.
  double yb(i64 lap, i64 p) const {
    const i64 a = iw()[lap + phrec::kSiteFractions];
    return loadr(a + 1 + n_ + p, iw());
  }
  double lever(double u) const { return (tie_.alpha - u) / (tie_.alpha - tie_.beta); }
  std::vector<double> two_phase_profile() const {
    std::vector<double> ub;
    for (i64 p = 1; p <= n_; ++p) ub.push_back(0.30 + 0.02 * static_cast<double>(p - 1));
    return ub;
  }
  // Text written on the output unit while f runs.
  template <class F>
  static std::string output_of(F f) {
    constexpr i64 kUnit = 88;
    const i64 output = output_unit();
    std::string text;
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      f();
      text = unit.text();
    }
    set_output_unit(output);
    return text;
  }

  TieLine tie_ = hand_tie_line();
  i64 d_ = 0, n_ = 0, matrix_ = 0, beta_ = 0;
};

TEST_F(DispersedPhases, StartSplitsThePureMatrixIntoTheTieLineWithLeverRuleAmounts) {
  ASSERT_LT(tie_.beta, 0.30);
  ASSERT_GT(tie_.alpha, 0.50);
  const std::vector<double> ub = two_phase_profile();
  matrix_profile(d_, ub);
  qseleq(1101, p3());
  const i64 freedom = iqfri(p3());
  dsphgc(lts_, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  for (i64 p = 1; p <= n_; ++p) {
    EXPECT_NEAR(yb(matrix_, p), tie_.alpha, 1e-7) << p;
    EXPECT_NEAR(yb(beta_, p), tie_.beta, 1e-7) << p;
    EXPECT_NEAR(phi_of(beta_, p), lever(ub[static_cast<std::size_t>(p - 1)]), 1e-7) << p;
  }
  qseleq(1101, p3());
  EXPECT_EQ(iqfri(p3()), freedom) << "the point conditions are removed";
  // Once the dispersed phase has a composition the region is left alone.
  matrix_profile(d_, std::vector<double>(static_cast<std::size_t>(n_), 0.40));
  dsphgc(lts_, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(yb(matrix_, 1), 0.40);
  EXPECT_NEAR(phi_of(beta_, 1), lever(ub[0]), 1e-7);
}

TEST_F(DispersedPhases, AMissingVolumeFractionArrayIsCreatedWithAWarning) {
  iw()[beta_ + phrec::kVolumeFractions] = 0;
  matrix_profile(d_, std::vector<double>(static_cast<std::size_t>(n_), 0.40));
  const std::string text = output_of([&] { dsphgc(lts_, iw(), p3(), rez()); });
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find(" WARNING: BETA HAS NO VOLUME FRACTION, CREATING ONE"), std::string::npos)
      << text;
  const i64 a = iw()[beta_ + phrec::kVolumeFractions];
  ASSERT_GT(a, 0);
  EXPECT_EQ(iw()[a], n_ + 1);
  for (i64 p = 1; p <= n_; ++p) EXPECT_NEAR(phi_of(beta_, p), lever(0.40), 1e-7) << p;
}

// A further phase record without site fractions adds nothing to a point's
// composition (it once added the fractions of the phase before it again).
TEST_F(DispersedPhases, APhaseWithoutSiteFractionsAddsNothingToThePoint) {
  const Ws w = iw();
  const i64 extra = take(phrec::kWords);
  w[extra + phrec::kPhase] = w[beta_ + phrec::kPhase];
  w[extra + phrec::kSet] = 1;
  w[extra + phrec::kType] = phrec::kLamellar;
  const i64 a = take(yfarr::kFirstValue + 2 * n_);
  w[a + yfarr::kPerPoint] = 2;
  w[extra + phrec::kSiteFractions] = a;
  w[extra + phrec::kVolumeFractions] = take(n_ + 1);
  for (i64 p = 1; p <= n_; ++p) storr(w[extra + phrec::kVolumeFractions] + p, w, kMissingReal);
  w[beta_ + phrec::kNext] = extra;
  clear_site_fractions(extra);
  const std::vector<double> ub = two_phase_profile();
  matrix_profile(d_, ub);
  dsphgc(lts_, w, p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  for (i64 p = 1; p <= n_; ++p) {
    EXPECT_NEAR(phi_of(beta_, p), lever(ub[static_cast<std::size_t>(p - 1)]), 1e-7) << p;
  }
}

TEST_F(DispersedPhases, WithoutTimeStepNothingIsDone) {
  for (const char* routine : {"DSPHGC", "DECWUF"}) {
    if (std::string(routine) == "DSPHGC") {
      dsphgc(0, iw(), p3(), rez());
    } else {
      word(mainrec::kCurrentTimeStep) = 0;
      decwuf(iw(), p3(), rez(), ws2());
    }
    EXPECT_EQ(fel1.code, 1234) << routine;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), routine);
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), " NO TIMESTEP");
    EXPECT_EQ(fel3.written, 0) << "set silently";
    reserr();
  }
  EXPECT_EQ(phi_of(beta_, 1), kMissingReal);
}

// After a step that changed the matrix by d_p at rest, the point's total is
// the old BETA content plus the new matrix content:
// u' = f x_BETA + (x_ALPHA + d_p)(1 - f), f = lever(u_p), and the
// re-equilibrated point holds lever(u') of BETA.
TEST_F(DispersedPhases, AfterAStepEveryPointHoldsTheOldPhasesPlusTheMatrixChange) {
  const std::vector<double> ub = two_phase_profile();
  matrix_profile(d_, ub);
  dsphgc(lts_, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  dtcopy(lts_, iw(), rez());
  const i64 now = iw()[lts_ + tsrec::kNext];
  ASSERT_GT(now, 0);
  word(mainrec::kPreviousTimeStep) = lts_;
  word(mainrec::kCurrentTimeStep) = now;
  const i64 d = iw()[iw()[iw()[now + tsrec::kFirstCell] + cellrec::kFirstLink] + linkrec::kRegion];
  storr(d + regrec::kLowerVelocity, iw(), 0.0);
  storr(d + regrec::kUpperVelocity, iw(), 0.0);
  std::vector<double> moved, expected;
  for (i64 p = 1; p <= n_; ++p) {
    const double delta = 0.004 * static_cast<double>(p % 3) - 0.003;
    moved.push_back(tie_.alpha + delta);
    const double f = lever(ub[static_cast<std::size_t>(p - 1)]);
    expected.push_back(lever(f * tie_.beta + (tie_.alpha + delta) * (1.0 - f)));
  }
  matrix_profile(d, moved);
  decwuf(iw(), p3(), rez(), ws2());
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 matrix = iw()[d + regrec::kFirstPhase];
  const i64 beta = iw()[matrix + 1];
  for (i64 p = 1; p <= n_; ++p) {
    EXPECT_NEAR(phi_of(beta, p), expected[static_cast<std::size_t>(p - 1)], 1e-7) << p;
    EXPECT_NEAR(yb(matrix, p), tie_.alpha, 1e-7) << p;
  }
  // The previous step is untouched.
  EXPECT_NEAR(phi_of(beta_, 1), lever(ub[0]), 1e-7);
}


// The amounts imposed at one point: the sum of the volume-carrying
// elements is raised to 1 when below it, and an amount of 1 or more is
// imposed just below 1 (B, the last element, is left to the sum).
TEST_F(DispersedPhases, ThePointAmountsAreImposedOverTheirSumRaisedToOne) {
  struct Case {
    double a, b, n_a;
  };
  const Case cases[] = {{0.3, 0.2, 0.3}, {0.9, 0.6, 0.6}, {1.2, 0.0, 0.99999999999999 / 1.2}};
  i64 ea = 0, eb = 0;
  gsela("A", ea, rez());
  gsela("B", eb, rez());
  for (const Case& c : cases) {
    std::vector<double> uft(100, 0.0);
    uft[static_cast<std::size_t>(element_slot(ea, rez()))] = c.a;
    uft[static_cast<std::size_t>(element_slot(eb, rez()))] = c.b;
    qseleq(1101, p3());
    i64 lel = 0;
    std::string cndstr;
    std::vector<double> eqcond;
    dmecag(1, d_, 1, matrix_, lel, 1, uft.data(), cndstr, eqcond, iw(), p3(), rez(), ws2());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(lel, eb);
    EXPECT_EQ(cndstr, "N(A)+N(B)=1;!");
    ASSERT_EQ(eqcond.size(), 1u);
    EXPECT_DOUBLE_EQ(eqcond[0], c.n_a) << c.a;
    double n_a = 0.0;
    qgval("N(A)", n_a, p3(), rez());
    EXPECT_NEAR(n_a, c.n_a, 1e-12) << c.a;
    const double u = 1.0 - c.n_a;
    if (u > tie_.beta && u < tie_.alpha) {
      EXPECT_NEAR(phi_of(beta_, 1), lever(u), 1e-7) << c.a;
    }
    ASSERT_EQ(run_rova3_line("SET_CONDITION N(A)+N(B)=NONE;!", p3(), ws2(), rez()), true);
  }
}

// Within a thousandth of the accuracies of the point computed last a point
// copies the one before it; the first point is always computed.
TEST_F(DispersedPhases, NearPointsCopyThePointBefore) {
  set_real(mainrec::kMaxAbsoluteError, 10.0);
  set_real(mainrec::kMaxRelativeError, 10.0);
  i64 ea = 0;
  gsela("A", ea, rez());
  const std::size_t slot = static_cast<std::size_t>(element_slot(ea, rez()));
  qseleq(1101, p3());
  std::vector<double> eqcond = {0.6};
  std::string cndstr;
  i64 lel = 0;
  const double amounts[] = {0.6, 0.605, 0.62};
  for (i64 p = 1; p <= 3; ++p) {
    std::vector<double> uft(100, 0.0);
    uft[slot] = amounts[p - 1];
    uft[slot + 1] = 1.0 - amounts[p - 1];
    dmecag(1, d_, 1, matrix_, lel, p, uft.data(), cndstr, eqcond, iw(), p3(), rez(), ws2());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  EXPECT_NEAR(phi_of(beta_, 1), lever(0.4), 1e-7) << "computed though unchanged";
  EXPECT_EQ(phi_of(beta_, 2), phi_of(beta_, 1));
  EXPECT_EQ(yb(matrix_, 2), yb(matrix_, 1));
  EXPECT_NEAR(phi_of(beta_, 3), lever(0.38), 1e-7);
  EXPECT_EQ(eqcond, std::vector<double>{0.62});
  word(mainrec::kCurrentTimeStep) = 0;
  dmecag(1, d_, 1, matrix_, lel, 1, std::vector<double>(100, 0.0).data(), cndstr, eqcond, iw(),
         p3(), rez(), ws2());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DMECAG");
  EXPECT_EQ(fel3.written, 0);
  reserr();
}

// At a debug level the conditions of every computed point are listed, and
// the step's commands show that the region's conditions are first cleared
// and in the end removed again.
TEST_F(DispersedPhases, DebugLevelListsThePointConditions) {
  const std::vector<double> ub = two_phase_profile();
  matrix_profile(d_, ub);
  dsphgc(lts_, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  dtcopy(lts_, iw(), rez());
  const i64 now = iw()[lts_ + tsrec::kNext];
  word(mainrec::kPreviousTimeStep) = lts_;
  word(mainrec::kCurrentTimeStep) = now;
  vokdbg.level = 1;
  const std::string text = output_of([&] { decwuf(iw(), p3(), rez(), ws2()); });
  vokdbg.level = 0;
  ASSERT_EQ(fel1.code, 0) << message();
  for (const char* line :
       {" SELECTED EQUILIBRIUM :", "SET_CONDITION *=NONE ;!",
        " List the conditions in grid-point #:", "LI-COND;!", "COMPUTE_EQUILIBRIUM;!",
        "SET_CONDITION N(A)+N(B)=NONE;!", "SET_CONDITION N(A)=NONE;!"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_LT(text.find("SET_CONDITION *=NONE ;!"), text.find("COMPUTE_EQUILIBRIUM;!"));
}

}  // namespace
}  // namespace vn::testing
