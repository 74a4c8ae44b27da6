// Potentials and activities of a component straight from a phase's Gibbs
// energy, against the closed forms of a regular solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/regular_solution_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"

namespace vn::testing {
namespace {

class ComponentPotentials : public RegularSolution {
 protected:
  double muk_of(const std::string& phase, const std::string& k, i64 iref = 0) {
    double mu = 0.0;
    muk(phase_index(phase), 1, sp(k), iref, mu, w, 0, p3());
    return mu;
  }
  double fik_of(const std::string& phase, const std::string& k, const std::vector<i64>& r,
                const std::vector<double>& y) {
    double f = 0.0;
    fik(phase_index(phase), 1, sp(k), r.data(), y.data(), f, w, 0, p3());
    return f;
  }
};

TEST_F(ComponentPotentials, ChemicalPotentialActivityAndLnActivityFollowTheRegularSolution) {
  for (const std::string phase : {"REG", "LIQ"}) {
    const double ya = 0.3, yb = 0.7;
    set_constitution(phase, phase == "REG" ? std::vector<double>{ya, yb, 1.0}
                                           : std::vector<double>{ya, yb});
    const double mu_a = rt() * std::log(ya) + kL * yb * yb;
    const double mu_b = rt() * std::log(yb) + kL * ya * ya;
    EXPECT_NEAR(muk_of(phase, "A"), mu_a, 1e-6) << phase << message();
    EXPECT_NEAR(muk_of(phase, "B", 1), mu_b, 1e-6) << phase << message();
    double ln = 0.0, ac = 0.0;
    lnack(phase_index(phase), 1, sp("A"), 1, ln, w, 0, p3());
    ack(phase_index(phase), 1, sp("A"), 1, ac, w, 0, p3());
    EXPECT_NEAR(ln, mu_a / rt(), 1e-10) << phase;
    EXPECT_NEAR(ac, std::exp(mu_a / rt()), 1e-12) << phase;
    EXPECT_EQ(code(), 0) << message();
  }
  // Pure B in PURE as B's reference state: measured from it, mu_B is
  // lower by G(PURE,B).
  qequic_runs_lines() = true;
  ASSERT_TRUE(run_rova3_line("SET-REFERENCE-STATE B PURE * 100000 ;!", p3(), ws2(), w))
      << message();
  qequic_runs_lines() = false;
  set_constitution("LIQ", {0.3, 0.7});
  EXPECT_NEAR(muk_of("LIQ", "B", 1), muk_of("LIQ", "B", 0) - 3000.0, 1e-6) << message();
  const std::vector<double> y = {0.3, 0.7};
  const double difference = muk_of("LIQ", "A") - muk_of("LIQ", "B");
  EXPECT_NEAR(fik_of("LIQ", "A", {sp("B"), sp("VA")}, y), difference + 3000.0, 1e-6);
}

TEST_F(ComponentPotentials, PotentialAgainstAReferenceComponentAndItsDerivative) {
  // fik of A against B is mu_A - mu_B (no reference states set); dfikdu
  // by the fraction of A alone is its central difference.
  const std::vector<i64> r = {sp("B"), sp("VA")};
  for (const std::string phase : {"REG", "LIQ"}) {
    const double ya = 0.4, yb = 0.6;
    std::vector<double> y = {ya, yb};
    if (phase == "REG") y.push_back(1.0);
    const double f = fik_of(phase, "A", r, y);
    EXPECT_NEAR(f, rt() * std::log(ya / yb) + kL * (yb * yb - ya * ya), 1e-6) << phase << message();
    double d = 0.0;
    dfikdu(phase_index(phase), 1, sp("A"), sp("A"), r.data(), y.data(), d, w, 0);
    EXPECT_EQ(code(), 0) << message();
    const double h = 1e-5;
    std::vector<double> up = y, down = y;
    up[0] += h;
    down[0] -= h;
    const double central = (fik_of(phase, "A", r, up) - fik_of(phase, "A", r, down)) / (2 * h);
    EXPECT_NEAR(d, central, 1e-4 * std::abs(central)) << phase;
  }
}

TEST_F(ComponentPotentials, InterstitialIsMeasuredAgainstTheVacancyPerSiteOfItsSublattice) {
  // C on the second sublattice of 3 sites, against the vacancy:
  // (g_C - g_VA)/3 = ln(yC/yVA) + yA L (yVA - yC)/(3 RT).
  const double ya = 0.6, yc = 0.2, yv = 0.8;
  const std::vector<i64> r = {sp("B"), sp("VA")};
  const std::vector<double> y = {ya, 1 - ya, yc, yv};
  EXPECT_NEAR(fik_of("INT", "C", r, y), rt() * std::log(yc / yv) + ya * kL * (yv - yc) / 3, 1e-6)
      << message();
  // By the fraction of A on the first sublattice.
  double d = 0.0;
  dfikdu(phase_index("INT"), 1, sp("C"), sp("A"), r.data(), y.data(), d, w, 0);
  EXPECT_NEAR(d, kL * (yv - yc) / 3, 1e-6) << message();
}

TEST_F(ComponentPotentials, ZeroVolumeComponentOfAClassThreePhaseSubtractsNoReferenceSpecies) {
  // For the zero-volume C of (A,C): mu_C = RT ln yC + L yA^2, whatever
  // reference species is passed; A is measured against C.
  const double ya = 0.8, yc = 0.2;
  const std::vector<double> y = {ya, yc};
  const double mu_c = rt() * std::log(yc) + kL * ya * ya;
  EXPECT_NEAR(fik_of("ZV", "C", {sp("A"), sp("VA")}, y), mu_c, 1e-6) << message();
  const double mu_a = rt() * std::log(ya) + kL * yc * yc;
  EXPECT_NEAR(fik_of("ZV", "A", {sp("C"), sp("VA")}, y), mu_a - mu_c, 1e-6) << message();
  // Its derivative by the fraction of C, the fractions of the others
  // scaled to keep the sum (closed form: (dmu_C/dyC) (1 - Z) with Z = yC).
  double d = 0.0;
  const std::vector<i64> r = {sp("A"), sp("VA")};
  dfikdu(phase_index("ZV"), 1, sp("C"), sp("C"), r.data(), y.data(), d, w, 0);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(d, (rt() / yc - 2 * kL * ya) * (1 - yc) * (1 - yc), 1e-6);
}

TEST_F(ComponentPotentials, RefusalsLeaveTheMissingMarker) {
  struct Case {
    std::string phase, k;
    std::vector<double> y;
    i64 code;
    std::string routine, text;
  };
  const std::vector<Case> cases = {
      {"SIG", "A", {0.5, 0.5, 1.0}, 1000, "FIK", "THIS PHASE TYPE IS NOT SUPPORTED YET"},
      {"LIQ", "C", {0.5, 0.5}, 1001, "FIK", "NO SUCH COMPONENT IN PHASE"},
  };
  for (const Case& c : cases) {
    reserr();
    EXPECT_EQ(fik_of(c.phase, c.k, {sp("B"), sp("VA")}, c.y), kMissingReal) << c.phase;
    EXPECT_EQ(code(), c.code) << c.phase;
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.text);
  }
  reserr();
  set_constitution("SIG", {0.5, 0.5, 1.0});
  EXPECT_EQ(muk_of("SIG", "A"), kMissingReal);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "MUK");
  EXPECT_EQ(message(), "THIS PHASE TYPE IS NOT SUPPORTED YET");
  reserr();
  set_constitution("LIQ", {0.5, 0.5});
  const i64 a = sp("A");
  const i64 liq = phase_index("LIQ");
  double ac = 0.0;
  ack(liq, 1, sp("C"), 0, ac, w, 0, p3());
  EXPECT_EQ(ac, kMissingReal);
  EXPECT_EQ(code(), 1001);
  EXPECT_EQ(routine(), "MUK");
  // A pending error: nothing computed, the error kept.
  double mu = 0.0;
  muk(liq, 1, a, 0, mu, w, 0, p3());
  EXPECT_EQ(code(), 1001);
  EXPECT_EQ(mu, kMissingReal);
  reserr();
  fresh();
}

}  // namespace
}  // namespace vn::testing
