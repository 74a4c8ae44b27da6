// A region of the couple's ALPHA holding BETA as a second matrix phase.
// Both phases are ideal, so inside the two-phase field every grid point
// splits into the hand-worked tie-line compositions, and BETA's share of
// one mole is the lever rule (x_ALPHA - u)/(x_ALPHA - x_BETA); outside it
// BETA alone holds the whole composition. The averages go the other way:
// each phase's fraction of B weighted by its volume fraction.
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/second_matrix_phase.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"

namespace vn::testing {
namespace {

class SecondMatrixPhase : public TwoPhaseCouple {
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
    w[beta_ + phrec::kType] = phrec::kSecondMatrix;
    w[matrix_ + phrec::kNext] = beta_;
    w[beta_ + phrec::kVolumeFractions] = take(n_ + 1);
    fill_volume_fractions(kMissingReal);
    std::vector<double> y;
    for (i64 p = 1; p <= n_; ++p) {
      y.push_back(1.0 - tie_.beta);
      y.push_back(tie_.beta);
    }
    ASSERT_EQ(cfd_enter_compositions(1, "ALPHA", "BETA", "A", 2, n_, y.data()), 0) << message();
    word(mainrec::kSecondMatrix) = 1;
    define_equilibria();
    if (HasFatalFailure()) return;
    // The block of ALPHA's B at the start of the composition vector.
    w[element_record(matrix_, "B") + elrec::kUnknowns] = 1;
    thresholds(1e-6, 1e-6);
  }

  void fill_volume_fractions(double v) {
    const i64 a = iw()[beta_ + phrec::kVolumeFractions];
    for (i64 p = 1; p <= n_; ++p) storr(a + p, iw(), v);
  }
  // Main-record words 4 and 3: the absolute and relative limits, a
  // thousandth of each being what a point may differ by.
  void thresholds(double absolute, double relative) {
    set_real(mainrec::kMaxAbsoluteError, absolute);
    set_real(mainrec::kMaxRelativeError, relative);
  }
  double phi(i64 p) const { return loadr(iw()[beta_ + phrec::kVolumeFractions] + p, iw()); }
  // The stored y(B) of phase record lap at point p.
  double yb(i64 lap, i64 p) const {
    const i64 a = iw()[lap + phrec::kSiteFractions];
    return loadr(a + 1 + n_ + p, iw());
  }
  double lever(double u) const { return (tie_.alpha - u) / (tie_.alpha - tie_.beta); }
  std::vector<double> composition(const std::vector<double>& ub) const {
    std::vector<double> u(1000, 0.0);
    for (std::size_t k = 0; k < ub.size(); ++k) u[k] = ub[k];
    return u;
  }

  TieLine tie_ = hand_tie_line();
  std::vector<double> y_ = std::vector<double>(1000, 0.0);
  i64 d_ = 0, n_ = 0, matrix_ = 0, beta_ = 0;
};

TEST_F(SecondMatrixPhase, AStepSplitsEveryPointIntoTheTieLineWithLeverRuleAmounts) {
  ASSERT_LT(tie_.beta, 0.30);
  ASSERT_GT(tie_.alpha, 0.50);
  std::vector<double> ub;
  for (i64 p = 1; p <= n_; ++p) ub.push_back(0.30 + 0.02 * static_cast<double>(p - 1));
  std::vector<double> u = composition(ub);
  qseleq(1101, p3());
  const i64 freedom = iqfri(p3());
  // The update after a step reaches the region through its BETA record.
  dmdfvw(lts_, iw(), p3(), rez(), u.data());
  ASSERT_EQ(fel1.code, 0) << message();
  for (i64 p = 1; p <= n_; ++p) {
    const double up = ub[static_cast<std::size_t>(p - 1)];
    EXPECT_NEAR(yb(matrix_, p), tie_.alpha, 1e-7) << p;
    EXPECT_NEAR(yb(beta_, p), tie_.beta, 1e-7) << p;
    EXPECT_NEAR(phi(p), lever(up), 1e-7) << p;
  }
  // The equilibrium keeps none of the conditions set for the points.
  qseleq(1101, p3());
  EXPECT_EQ(iqfri(p3()), freedom);
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(SecondMatrixPhase, NearPointsCopyThePointBeforeAndNegativeFractionsAreRaised) {
  // A point may differ by 0.01 absolutely and 5 % relatively.
  thresholds(10.0, 50.0);
  const std::vector<double> ub = {0.40,  0.405, 0.415, 0.10, 0.108, 0.110,
                                  -0.20, 0.45,  0.45,  0.45, 0.45};
  ASSERT_EQ(static_cast<i64>(ub.size()), n_);
  std::vector<double> u = composition(ub);
  i64 n = 0;
  dcrwsb(d_, n, u.data(), iw(), p3(), rez(), ws2());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(n, n_);
  // Within both limits of the point computed last: a copy, although the
  // lever rule would give BETA another amount there.
  EXPECT_NEAR(phi(1), lever(0.40), 1e-7);
  EXPECT_EQ(phi(2), phi(1));
  EXPECT_EQ(yb(matrix_, 2), yb(matrix_, 1));
  EXPECT_GT(std::fabs(lever(0.405) - phi(1)), 0.01);
  // 0.015 off absolutely though within 5 %: computed.
  EXPECT_NEAR(phi(3), lever(0.415), 1e-7);
  // BETA alone below the field; 0.008 off is within 0.01 but 7 %
  // relatively: computed; the next point within both: copied.
  EXPECT_NEAR(phi(4), 1.0, 1e-7);
  EXPECT_NEAR(yb(beta_, 4), 0.10, 1e-7);
  EXPECT_NEAR(yb(beta_, 5), 0.108, 1e-7);
  EXPECT_EQ(yb(beta_, 6), yb(beta_, 5));
  // A negative average enters as 1E-9, in the composition vector too.
  EXPECT_EQ(u[6], 1e-9);
  EXPECT_NEAR(yb(beta_, 7), 1e-9, 1e-12);
  EXPECT_NEAR(phi(7), 1.0, 1e-7);
  EXPECT_NEAR(phi(8), lever(0.45), 1e-7);
  EXPECT_EQ(phi(11), phi(8));
}

TEST_F(SecondMatrixPhase, WithoutTheSwitchOnlyThePointsAreGivenAndWithoutTimeStepNothing) {
  word(mainrec::kSecondMatrix) = 0;
  std::vector<double> u = composition(std::vector<double>(static_cast<std::size_t>(n_), 0.4));
  i64 n = 0;
  dcrwsb(d_, n, u.data(), iw(), p3(), rez(), ws2());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(n, n_);
  EXPECT_EQ(phi(1), kMissingReal) << "nothing computed";
  word(mainrec::kSecondMatrix) = 1;
  word(mainrec::kCurrentTimeStep) = 0;
  const std::vector<double> before = u;
  for (const char* routine : {"DCRWSB", "DCRWSF"}) {
    if (std::string(routine) == "DCRWSB") {
      dcrwsb(d_, n, u.data(), iw(), p3(), rez(), ws2());
    } else {
      dcrwsf(n_, u.data(), iw(), p3(), rez());
    }
    EXPECT_EQ(fel1.code, 1234) << routine;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), routine);
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), " NO TIMESTEP");
    EXPECT_EQ(fel3.written, 0) << "set silently";
    reserr();
  }
  EXPECT_EQ(u, before);
  EXPECT_EQ(phi(1), kMissingReal);
}

TEST_F(SecondMatrixPhase, TheAverageWeightsEachPhaseByItsVolumeFraction) {
  const Ws w = iw();
  // ALPHA with a volume-fraction array of its own, so that the two
  // fractions add up to one at every point.
  w[matrix_ + phrec::kVolumeFractions] = take(n_ + 1);
  std::vector<double> expected;
  for (i64 p = 1; p <= n_; ++p) {
    const double f = 0.05 * static_cast<double>(p);
    const double ya = 0.5 + 0.01 * static_cast<double>(p);
    const double yb_beta = 0.2 + 0.005 * static_cast<double>(p);
    storr(w[beta_ + phrec::kVolumeFractions] + p, w, f);
    storr(w[matrix_ + phrec::kVolumeFractions] + p, w, 1.0 - f);
    const double alpha_y[2] = {1.0 - ya, ya};
    const double beta_y[2] = {1.0 - yb_beta, yb_beta};
    dsyfw(d_, matrix_, p, alpha_y, w);
    dsyfw(d_, beta_, p, beta_y, w);
    expected.push_back((1.0 - f) * ya + f * yb_beta);
  }
  // BETA's region, of many more points, has only its matrix phase.
  const i64 beta_region = region_[1];
  const i64 nb = w[beta_region + regrec::kPoints];
  ASSERT_GT(nb, n_);
  w[element_record(lap_[1], "B") + elrec::kUnknowns] = n_ + 1;
  std::vector<double> u(1000, -1.0);
  // The reset from the stored profiles averages with the switch set.
  dmovpr(lts_, w, p3(), rez(), u.data(), y_.data());
  ASSERT_EQ(fel1.code, 0) << message();
  for (i64 p = 1; p <= n_; ++p) {
    EXPECT_NEAR(u[static_cast<std::size_t>(p - 1)], expected[static_cast<std::size_t>(p - 1)], 1e-14)
        << p;
  }
  for (i64 p = 1; p <= nb; ++p) {
    EXPECT_NEAR(u[static_cast<std::size_t>(n_ + p - 1)], layout_.beta_b, 1e-14) << p;
  }
  EXPECT_EQ(u[static_cast<std::size_t>(n_ + nb)], -1.0) << "nothing past the blocks";
  EXPECT_EQ(w[main() + mainrec::kCurrentPhase], lap_[1]);
}

TEST_F(SecondMatrixPhase, VolumeFractionsAreStoredOnlyWhereAnArrayHasThePoint) {
  const Ws w = iw();
  dsvfop(w[beta_ + phrec::kPhase], 1, 3, matrix_, 0.25, w);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(phi(3), 0.25);
  EXPECT_EQ(dgvfop(w[beta_ + phrec::kPhase], 1, 3, matrix_, w), 0.25);
  struct Case {
    i64 phase, point, first;
    const char* message;
  };
  const i64 alpha = w[matrix_ + phrec::kPhase];
  const i64 beta = w[beta_ + phrec::kPhase];
  for (const Case& c : {Case{beta, 3, 0, "NO PHASES"},
                        Case{alpha, 3, matrix_, "PHASE NOT FOUND"},  // a matrix phase only
                        Case{beta, 0, matrix_, " NO VOLUME FRACTION AT THIS POINT"},
                        Case{beta, n_ + 1, matrix_, " NO VOLUME FRACTION AT THIS POINT"}}) {
    dsvfop(c.phase, 1, c.point, c.first, 0.75, w);
    EXPECT_EQ(fel1.code, 1234) << c.message;
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), std::string(trim_blanks(c.message)));
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DSVFOP");
    reserr();
  }
  const i64 a = w[beta_ + phrec::kVolumeFractions];
  w[beta_ + phrec::kVolumeFractions] = 0;
  dsvfop(beta, 1, 3, matrix_, 0.75, w);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), " PHASE HAS NO VOLUME FRACTION ARRAY");
  reserr();
  w[beta_ + phrec::kVolumeFractions] = a;
  for (i64 p = 1; p <= n_; ++p) EXPECT_EQ(phi(p), p == 3 ? 0.25 : kMissingReal) << p;
}

}  // namespace
}  // namespace vn::testing
