// The ionic two-sublattice liquid: classes and site numbers, the entropy
// term against its closed form and central differences, the combination of
// the two groups, and a whole liquid against a hand calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/ionic_fixture.hpp"

namespace vn::testing {
namespace {

// Tests build a type Y phase from the shared ionic species and read results from the engine's
// global blocks. Those blocks hold only the latest evaluation, so anything needed after another
// call must be copied first.
class IonicLiquid : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    ionic_species(*this);
  }
  double site_number(i64 rec, i64 s) {
    const i64 sub = w[rec + phw::kSublattices];
    // The site numbers are stored as reals behind three words per sublattice: with w[sub] = 2,
    // that of sublattice 1 is at sub + 8.
    return loadr(sub + 3 * w[sub] + 1 + s, w);
  }
  // The entropy term alone for the fractions y (list order), results
  // cleared first.
  double entropy(i64 rec, const std::vector<double>& y) {
    fractions(rec, y);
    // gsqseq has to run before the clearing, as it supplies the constituent count that bounds the
    // loops and that gslyt2 works with.
    gsqseq(rec, w);
    const i64 n = gsq5.count;
    for (double& r : gsq0.r) r = 0.0;
    for (i64 k = 1; k <= n; ++k) gsq1(k, 1, 1) = gsq1(k, 1, 2) = 0.0;
    // Second derivatives are kept as a packed triangle, so 5 constituents take 15 entries.
    for (i64 b = 1; b <= n * (n + 1) / 2; ++b) gsq2(b, 1) = 0.0;
    gslyt2(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
};

TEST_F(IonicLiquid, CalciumOxideWithVacancies) {
  const i64 rec = phase_with_type("CAO", "Y", {1.0, 1.0}, "CA+2 ; O-2 VA");
  ASSERT_EQ(names(rec, 2), (std::vector<std::string>{"O-2", "VA"}));
  fractions(rec, {1.0, 0.6, 0.4});
  ASSERT_TRUE(calculate(rec));
  // The single cation contributes ln 1 = 0, which leaves Q times the second sublattice's sum: 2 *
  // (0.6 ln 0.6 + 0.4 ln 0.4) = -1.34602.
  EXPECT_NEAR(gsq0(1, 1), -1.3460233340185, 1e-13);
  // P is the anion charge plus Q times the vacancy fraction: 2 * 0.6 + 2 * 0.4 = 2.
  EXPECT_DOUBLE_EQ(gzlyt2.sites_p, 2.0);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_q, 2.0);
  EXPECT_DOUBLE_EQ(site_number(rec, 1), 2.0);
  EXPECT_DOUBLE_EQ(site_number(rec, 2), 2.0);
  EXPECT_EQ(gzlyt1.vacancy, 3);
  EXPECT_EQ(gzlyt1.first_neutral, 3);
  EXPECT_DOUBLE_EQ(gzlyt2.vacancy_fraction, 0.4);
  EXPECT_EQ(gsq5.count, 3);
  EXPECT_EQ(gsq5.end(1), 1);
  EXPECT_EQ(gsq5.end(2), 3);
  EXPECT_EQ(gsq5.species(1), species_index("CA+2"));
  // A vacancy that no parameter names: nothing is saved, the results stay
  // as summed.
  param("G", "CAO", {"CA+2", "O-2"}, {}, {}, {"-10000"});
  ASSERT_TRUE(calculate(rec));
  // The parameter of a cation-anion pair enters with the fractions 1 and 0.6 only; it is not
  // multiplied by a site number.
  EXPECT_NEAR(gsq0(1, 1), -1.3460233340185 + 0.6 * -10000.0 / (kR * temperature()), 1e-13);
}

TEST_F(IonicLiquid, ClassesOfTheSecondSublattice) {
  // Cations and anions only: both marks n + 1, and the combination leaves
  // the results alone.
  const i64 salt = phase_with_type("SALT", "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2");
  fractions(salt, {0.3, 0.7, 1.0});
  entropy(salt, {0.3, 0.7, 1.0});
  // With three constituents, 4 is one past the end and marks a class that is absent.
  EXPECT_EQ(gzlyt1.vacancy, 4);
  EXPECT_EQ(gzlyt1.first_neutral, 4);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_q, 2.0 * 0.3 + 0.7);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_p, 2.0);
  const double before[3] = {gsq0(1, 1), gsq1(1, 1, 1), gsq2(pair(1, 2), 1)};
  gslyt4(salt, w);
  EXPECT_EQ(gsq0(1, 1), before[0]);
  EXPECT_EQ(gsq1(1, 1, 1), before[1]);
  EXPECT_EQ(gsq2(pair(1, 2), 1), before[2]);

  // Neutrals without a vacancy: word 1 is n + 1, word 2 the first neutral;
  // P is the anion charge alone.
  const i64 silicate = phase_with_type("SILICATE", "Y", {1.0, 1.0}, "CA+2 ; O-2 SIO2");
  ASSERT_EQ(names(silicate, 2), (std::vector<std::string>{"O-2", "SIO2"}));
  entropy(silicate, {1.0, 0.25, 0.75});
  EXPECT_EQ(gzlyt1.vacancy, 4);
  EXPECT_EQ(gzlyt1.first_neutral, 3);
  EXPECT_DOUBLE_EQ(gzlyt2.vacancy_fraction, 0.0);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_p, 0.5);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_q, 2.0);

  // The solver's entry finds the same classes and site numbers.
  gzlyt1.vacancy = gzlyt1.first_neutral = 0;
  gzlyt2.sites_p = 0.0;
  calc_ionic_liquid_common_blocks(index_of("SILICATE"), 1, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(gzlyt1.vacancy, 4);
  EXPECT_EQ(gzlyt1.first_neutral, 3);
  EXPECT_DOUBLE_EQ(gzlyt2.sites_p, 0.5);
}

TEST_F(IonicLiquid, EntropyTermMatchesClosedFormAndDifferences) {
  const i64 rec = phase_with_type("IONIC", "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA SIO2");
  ASSERT_EQ(names(rec, 2), (std::vector<std::string>{"O-2", "VA", "SIO2"}));
  std::vector<double> y = {0.3, 0.7, 0.5, 0.3, 0.2};
  const double g = entropy(rec, y);
  const double q = 2.0 * 0.3 + 0.7;
  // Here Q = 1.3 and P = 1.0 + 1.3 * 0.3 = 1.39. P depends on Q through the vacancy, so a change
  // in a cation fraction moves both.
  const double p = 2.0 * 0.5 + q * 0.3;
  auto yln = [](double v) { return v * std::log(v); };
  EXPECT_NEAR(g, p * (yln(0.3) + yln(0.7)) + q * (yln(0.5) + yln(0.3) + yln(0.2)), 1e-14);
  EXPECT_EQ(gzlyt1.vacancy, 4);
  EXPECT_EQ(gzlyt1.first_neutral, 4);
  const double t = temperature();
  // Results are stored divided by RT. The term in G is RT g, whose temperature derivative R g
  // becomes g / T on that scale.
  EXPECT_NEAR(gsq0(1, 2), g / t, 1e-16);
  const i64 n = 5;
  std::vector<double> d1(n + 1);
  std::vector<double> d2(n * (n + 1) / 2 + 1);
  for (i64 k = 1; k <= n; ++k) {
    d1[k] = gsq1(k, 1, 1);
    EXPECT_NEAR(gsq1(k, 1, 2), d1[k] / t, 1e-15);
    EXPECT_EQ(gsq9.ideal_diagonal(k), gsq2(pair(k, k), 1));
  }
  for (i64 b = 1; b <= n * (n + 1) / 2; ++b) d2[b] = gsq2(b, 1);
  const double h = 1e-6;
  for (i64 k = 1; k <= n; ++k) {
    // One fraction is moved without rescaling the others, because the engine's derivatives treat
    // all fractions as independent; the sublattice sum is briefly off 1 by h.
    std::vector<double> up = y;
    std::vector<double> down = y;
    up[k - 1] += h;
    down[k - 1] -= h;
    const double gu = entropy(rec, up);
    std::vector<double> du(n + 1);
    // The first derivatives at the upper point must be saved here, since the next entropy call
    // overwrites gsq1.
    for (i64 m = 1; m <= n; ++m) du[m] = gsq1(m, 1, 1);
    const double gd = entropy(rec, down);
    EXPECT_NEAR(d1[k], (gu - gd) / (2.0 * h), 1e-7) << k;
    for (i64 m = 1; m <= n; ++m) {
      EXPECT_NEAR(d2[pair(k, m)], (du[m] - gsq1(m, 1, 1)) / (2.0 * h), 1e-6) << k << " " << m;
    }
  }
}

TEST_F(IonicLiquid, TooManyConstituentsWritesNoSiteNumbers) {
  std::string first;
  std::string second;
  for (int k = 1; k <= 201; ++k) {
    const std::string name = numbered("S", k);
    // A different amount of NA in each species keeps the 201 formulas distinct.
    species_of(name, {"NA"}, {static_cast<double>(k)});
    (k <= 150 ? first : second) += name + " ";
  }
  const i64 rec = phase_rec("BIG", {1.0, 1.0}, first + "; " + second);
  // -7 is a marker: the count must be refused before either entry writes P or Q, in the common
  // block or in the phase's own record, which stays at 1.
  gzlyt2.sites_p = gzlyt2.sites_q = -7.0;
  for (auto run : {0, 1}) {
    if (run == 0) {
      gslyt2(rec, 1, w);
    } else {
      calc_ionic_liquid_common_blocks(index_of("BIG"), 1, w);
    }
    EXPECT_EQ(code(), 1234);
    EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
    EXPECT_EQ(error_name(), run == 0 ? "GSLYT2" : "CALC_I");
    // The error is cleared so that the second entry has to raise it by itself.
    reserr();
    EXPECT_EQ(gzlyt2.sites_p, -7.0);
    EXPECT_EQ(gzlyt2.sites_q, -7.0);
    EXPECT_EQ(site_number(rec, 1), 1.0);
    EXPECT_EQ(site_number(rec, 2), 1.0);
  }
}

TEST_F(IonicLiquid, WholeLiquidMatchesHandCalculation) {
  const i64 rec = ionic_liquid(*this, "IONIC", constant_ionic_parameters());
  ASSERT_EQ(end_members(rec),
            (std::vector<std::string>{"CA+2:O-2", "NA+1:O-2", "CA+2:VA", "NA+1:VA", "CA+2:SIO2"}));
  const double ca = 0.35;
  const double na = 0.65;
  const double o = 0.45;
  const double va = 0.35;
  const double si = 0.2;
  fractions(rec, {ca, na, o, va, si});
  ASSERT_TRUE(calculate(rec));
  const double rt = kR * temperature();
  const double q = 2.0 * ca + na;
  const double p = 2.0 * o + q * va;
  auto yln = [](double v) { return v * std::log(v); };
  // Terms with an anion in the end member go in without a site number, including the interactions
  // of that anion with a vacancy or a neutral.
  const double ions = ca * o * -30000.0 + na * o * -20000.0 + ca * na * o * -8000.0 +
                      ca * o * va * 3000.0 + ca * o * si * -2500.0;
  // Terms under a vacancy or a neutral are multiplied by Q, here 1.35. The neutral end member
  // carries si alone, without a cation fraction, and the cation interaction under the vacancy
  // carries va squared.
  const double per_q = va * (ca * -5000.0 + na * -4000.0) + si * -15000.0 +
                       ca * na * va * va * -6000.0 + ca * va * si * -7000.0;
  const double expected = p * (yln(ca) + yln(na)) + q * (yln(o) + yln(va) + yln(si)) +
                          (ions + q * per_q) / rt;
  EXPECT_NEAR(gsq0(1, 1), expected, 1e-12);
}

}  // namespace
}  // namespace vn::testing
