// The quasichemical pair entropy of a binary bond phase (AA, AB, BA, BB):
// the random bond state against the mean point entropy, the derivatives
// against central differences and the refused layouts; and the refused
// short-range-order term.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Runs gzqce on one-sublattice bond phases and reads the value and derivatives from the global
// blocks gsq0, gsq1 and gsq2. The fixture's bonds enters a phase with its bond number, and g_of
// sets fractions, runs gsqseq, clears old results and calls gzqce, in that order. Each call of
// g_of overwrites the blocks, so derivatives needed later must be copied out first. The refusal
// tests plant values beforehand to show what was left untouched, and gzsrop is tested apart,
// without the fixture.
double xlogx(double v) { return v * std::log(v); }

class Quasichemical : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    const char* names[5] = {"AA", "AB", "BA", "BB", "BC"};
    for (int k = 0; k < 5; ++k) species_of(names[k], {"FE"}, {static_cast<double>(k + 1)});
  }
  i64 bonds(const std::string& name, const std::string& answers, i64 z,
            const std::vector<double>& sites = {1.0}) {
    const i64 rec = phase_rec(name, sites, answers);
    clrb(1, w.at(rec + phw::kBits));
    // The bond number is stored negated, 12 as -12; a zero here means that the phase has no
    // quasichemical term.
    w[rec + phw::kIndependent] = -z;
    return rec;
  }
  double g_of(i64 rec, const std::vector<double>& y) {
    fractions(rec, y);
    gsqseq(rec, w);
    for (double& r : gsq0.r) r = 0.0;
    // Four constituents have 4 * 5 / 2 = 10 packed second derivatives.
    for (i64 b = 1; b <= 10; ++b) gsq2(b, 1) = 0.0;
    gzqce(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
};

TEST_F(Quasichemical, RandomBondsGiveTheMeanPointEntropy) {
  const i64 rec = bonds("QCE", "AA AB BA BB", 12);
  const double a1 = 0.3;
  const double a2 = 0.6;
  // Independent ends give the bond fractions 0.18, 0.12, 0.42 and 0.28, which sum to one.
  const double g = g_of(rec, {a1 * a2, a1 * (1 - a2), (1 - a1) * a2, (1 - a1) * (1 - a2)});
  // About -0.6419. The expected value contains no z, so for random bonds the bond number 12 has to
  // cancel.
  EXPECT_NEAR(g, 0.5 * (xlogx(a1) + xlogx(1 - a1) + xlogx(a2) + xlogx(1 - a2)), 1e-14);
  EXPECT_EQ(gsq5.sublattices, 1);
  EXPECT_EQ(gsq5.end(1), 4);
  // Results are in units of RT. In J the term is RT g, linear in T, so its T-derivative divided by
  // RT is g / T.
  EXPECT_NEAR(gsq0(1, 2), g / temperature(), 1e-16);
  EXPECT_EQ(gsq0(1, 3), 0.0);
}

TEST_F(Quasichemical, DerivativesMatchCentralDifferences) {
  const i64 rec = bonds("QCE", "AA AB BA BB", 8);
  const std::vector<double> y = {0.1, 0.35, 0.2, 0.35};
  g_of(rec, y);
  // One element more than needed, so that the engine's one-based indices can be used unchanged.
  std::vector<double> d1(5);
  std::vector<double> d2(11);
  for (i64 k = 1; k <= 4; ++k) {
    d1[static_cast<std::size_t>(k)] = gsq1(k, 1, 1);
    EXPECT_NEAR(gsq1(k, 1, 2), gsq1(k, 1, 1) / temperature(), 1e-16);
  }
  for (i64 b = 1; b <= 10; ++b) d2[static_cast<std::size_t>(b)] = gsq2(b, 1);
  const double h = 1e-6;
  for (std::size_t k = 1; k <= 4; ++k) {
    // One fraction is moved alone and the sum leaves one by h: the partials treat the four
    // fractions as independent.
    std::vector<double> up = y;
    std::vector<double> down = y;
    up[k - 1] += h;
    down[k - 1] -= h;
    const double gu = g_of(rec, up);
    std::vector<double> du(5);
    // The gradient at the upper point is saved here, because the next g_of replaces gsq1 with that
    // of the lower point, which the loop below reads directly.
    for (i64 m = 1; m <= 4; ++m) du[static_cast<std::size_t>(m)] = gsq1(m, 1, 1);
    const double gd = g_of(rec, down);
    EXPECT_NEAR(d1[k], (gu - gd) / (2.0 * h), 1e-7) << k;
    for (i64 m = 1; m <= 4; ++m) {
      // k and m both run over all four, so each mixed derivative is checked from either side
      // against the same packed entry.
      EXPECT_NEAR(d2[static_cast<std::size_t>(pair(static_cast<i64>(k), m))],
                  (du[static_cast<std::size_t>(m)] - gsq1(m, 1, 1)) / (2.0 * h), 1e-5)
          << k << " " << m;
    }
  }
}

TEST_F(Quasichemical, PhasesItDoesNotTake) {
  // No bond number: nothing is written.
  const i64 plain = bonds("PLAIN", "AA AB BA BB", 0);
  fractions(plain, {0.25, 0.25, 0.25, 0.25});
  gsqseq(plain, w);
  // Arbitrary non-zero marks: a call that cleared or added to the results would change them. The
  // 5.0 also serves the two-sublattice case.
  gsq0(1, 1) = 5.0;
  gsq1(1, 1, 1) = 6.0;
  gzqce(plain, 1, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(gsq0(1, 1), 5.0);
  EXPECT_EQ(gsq1(1, 1, 1), 6.0);
  // Two sublattices: reported at once, nothing written.
  const i64 two = bonds("TWO", "AA AB ; BA BB", 12, {1.0, 1.0});
  gsqseq(two, w);
  gzqce(two, 1, w);
  EXPECT_EQ(code(), 1666);
  EXPECT_EQ(error_name(), "GZQCE");
  EXPECT_EQ(message(), "TOO MANY SUBLATTICES");
  EXPECT_NE(output().find("TOO MANY SUBLATTICES"), std::string::npos);
  EXPECT_EQ(gsq0(1, 1), 5.0);
  reserr();
  // A fifth constituent.
  const i64 five = bonds("FIVE", "AA AB BA BB BC", 12);
  fractions(five, {0.2, 0.2, 0.2, 0.2, 0.2});
  gsqseq(five, w);
  gzqce(five, 1, w);
  EXPECT_EQ(code(), 1667);
  EXPECT_EQ(message(), "More than 4 constituents in binary quasichemical model!");
  reserr();
}

using QuasichemicalDeathTest = Quasichemical;

TEST_F(QuasichemicalDeathTest, CountOtherThanTheEnginesEndsTheProcess) {
  const i64 rec = bonds("QCE", "AA AB BA BB", 12);
  fractions(rec, {0.25, 0.25, 0.25, 0.25});
  gsqseq(rec, w);
  // The statement runs in a child process whose stderr is matched, so the output unit is attached
  // to stderr inside it. The changed gsq5.count is likewise confined to the child.
  EXPECT_EXIT(
      {
        unit_attach(output_unit(), stderr, false);
        gsq5.count = 3;
        gzqce(rec, 1, w);
      },
      ::testing::ExitedWithCode(1), "GZQCE");
}

TEST(ShortRangeOrderTerm, IsRefusedWithClearedResults) {
  const double y[4] = {0.1, 0.2, 0.3, 0.4};
  const double ff[6] = {1, 2, 3, 4, 5, 6};
  double val = 9.0;
  double d1[10];
  double d2[10];
  // Filled with 9 so that the zeros found afterwards can only come from gzsrop.
  for (int k = 0; k < 10; ++k) d1[k] = d2[k] = 9.0;
  gzsrop(y, ff, val, d1, d2);
  EXPECT_EQ(fel1.code, 1668);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "Illegal call to GZSROP");
  EXPECT_EQ(val, 0.0);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(d1[k], 0.0);
    EXPECT_EQ(d2[k], 0.0);
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
