// The quasichemical ionic liquid: the quasi-species phase and its records
// built from an ionic liquid, the configurational term against its formula
// evaluated here for several bond numbers, its derivatives against central
// differences, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "rez/gibbs/model_derivatives.hpp"
#include "rez/gibbs/quasichemical_ionic_liquid.hpp"
#include "rez/ionic_fixture.hpp"

namespace vn::testing {
namespace {

// Derives a one-sublattice phase with gzqil2, found under QUASION_ plus the source name, and
// evaluates its configurational term with gzqil3. The fixture's quasi does the derivation, ordered
// arranges named fractions as that phase lists them, and term loads them, runs gsqseq and returns
// what gzqil3 leaves in gsq0(1, 1). The result blocks are global, so term resets the mode switches
// and gsq0 on every evaluation. closed_form gives the value to compare with. The refusal tests
// call gzqil2 and gzqil3 directly and clear each error before the next call.
class QuasiIonic : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    ionic_species(*this);
  }
  // The quasi-species phase of (CA+2,NA+1)(O-2,VA) with bond number z.
  i64 quasi(const std::string& name, double z) {
    // Type Y is required by gzqil2: the PLAIN case below is entered without it and refused with
    // 1812.
    phase_with_type(name, "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA");
    gzqil2(rec_of(name), z, w);
    EXPECT_EQ(code(), 0) << message();
    return rec_of("QUASION_" + name);
  }
  // The fractions by species name, in the phase's list order.
  std::vector<double> ordered(i64 rec, const std::map<std::string, double>& y) {
    std::vector<double> out;
    // at() throws for a name missing from the map, so an unexpected constituent fails the test
    // instead of passing as a zero fraction.
    for (const std::string& n : names(rec, 1)) out.push_back(y.at(n));
    return out;
  }
  double term(i64 rec, const std::vector<double>& y) {
    // Full derivatives, whatever mode an earlier calculation left.
    gzfast.values_only = gzfast.no_second_derivatives = 0;
    fractions(rec, y);
    gsqseq(rec, w);
    for (double& r : gsq0.r) r = 0.0;
    gzqil3(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
};

// The term of the (CA+2,NA+1)(O-2,VA) quasi-species phase from its
// definition.
double closed_form(double z, double cao, double ca, double nao, double na) {
  // The coefficients are the a and b factors of the pair record checked below, in the order QCAO,
  // CA, QNA2O, NA. For 0.3, 0.15, 0.35, 0.2 the sums are 1.8 and 1.35, so r = 4/3.
  const double sa = 2 * cao + 2 * ca + 2 * nao + na;
  const double sb = cao + ca + 2 * nao + na;
  const double r = sa / sb;
  // 0.5 and 1.0 are b/a of the two pairs, 1/2 and 2/2. The first logarithm is then taken of 0.3 *
  // 0.5 * 4/3 = 0.2.
  const double pair = cao * std::log(cao * 0.5 * r) + nao * std::log(nao * 1.0 * r);
  const double metal = ca * std::log(ca) + na * std::log(na);
  const double cca = cao + ca, cna = 2 * nao + na;
  // Inside the logarithms a QNA2O counts as two NA, but the factors in front count it once. With
  // the same fractions cca = 0.45 and cna = 0.9 give logarithms of 1/3 and 2/3, weighted by 0.45
  // and 0.55.
  const double cation = (cao + ca) * std::log(cca / (cca + cna)) +
                        (nao + na) * std::log(cna / (cca + cna));
  const double yo = cao + nao;
  const double sm = ca + na;
  return z * (pair + metal) + (1 - z) * (cation + yo * std::log(yo) + sm * std::log(sm));
}

TEST_F(QuasiIonic, SetUpBuildsThePhaseAndItsRecords) {
  const i64 q = quasi("IL", 2.0);
  ASSERT_GT(q, 0);
  std::vector<std::string> list = names(q, 1);
  // Sorted, because the test does not fix the order in which the phase lists its constituents.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{"CA", "NA", "QCAO", "QNA2O"}));
  EXPECT_TRUE(phase_bit(q, phase_bit::kQuasichemical));
  EXPECT_FALSE(phase_bit(q, 1));
  const i64 pairs = w[q + phw::kDisorderLink];
  ASSERT_EQ(w[pairs + 1], 1);
  ASSERT_EQ(w[pairs + 2], 4);
  EXPECT_DOUBLE_EQ(loadr(pairs + 7, w), 2.0);
  const std::vector<std::string> entry = {"QCAO", "CA", "QNA2O", "NA"};
  const double a[4] = {2, 2, 2, 1}, b[4] = {1, 1, 2, 1};
  for (i64 u = 1; u <= 4; ++u) {
    // The words from pairs + 3 are one-based positions in the phase's constituent list, hence the
    // - 1. The reals after the bond number hold four a factors, then four b factors.
    EXPECT_EQ(names(q, 1)[w[pairs + 2 + u] - 1], entry[u - 1]);
    EXPECT_DOUBLE_EQ(loadr(pairs + 7 + u, w), a[u - 1]);
    EXPECT_DOUBLE_EQ(loadr(pairs + 11 + u, w), b[u - 1]);
  }
  const i64 metals = w[pairs];
  EXPECT_EQ(w[metals + 1], 2);
  EXPECT_EQ(w[metals + 2], 2);
  // Word 0 of each record links to the next and word 1 tells its kind. From the pair record the
  // kinds run 1, 2, 3, 3, 4, with one record of kind 3 for each of the two metals, and a zero link
  // ends the chain.
  i64 rec = w[metals];
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(w[rec + 1], 3);
    EXPECT_EQ(w[rec + 2], 2);
    rec = w[rec];
  }
  EXPECT_EQ(w[rec + 1], 4);
  EXPECT_EQ(w[rec], 0);
}

TEST_F(QuasiIonic, TermForSeveralBondNumbers) {
  const std::map<std::string, double> y = {
      {"QCAO", 0.3}, {"CA", 0.15}, {"QNA2O", 0.35}, {"NA", 0.2}};
  int k = 0;
  // z = 1 leaves only the pair and metal part and z = 0 only the part weighted by 1 - z, so an
  // error can be placed in one of them.
  for (const double z : {2.0, 1.0, 0.0, 3.5}) {
    const i64 q = quasi(numbered("IL", ++k), z);
    const std::vector<double> yy = ordered(q, y);
    EXPECT_NEAR(term(q, yy), closed_form(z, 0.3, 0.15, 0.35, 0.2), 1e-12) << z;
    const ModelEval eval = [&](const std::vector<double>& v) { return term(q, v); };
    expect_fraction_derivatives(eval, yy, true);
    expect_temperature_derivative(eval, yy, w);
  }
}

TEST_F(QuasiIonic, NeutralStandsForItsPair) {
  species_of("CAO", {"CA", "O"}, {1.0, 1.0});
  phase_with_type("NL", "Y", {1.0, 1.0}, "CA+2 ; O-2 VA CAO");
  gzqil2(rec_of("NL"), 2.0, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 q = rec_of("QUASION_NL");
  std::vector<std::string> list = names(q, 1);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{"CA", "CAO"}));
  const i64 pairs = w[q + phw::kDisorderLink];
  EXPECT_EQ(w[pairs + 3], 0);
  // The neutral counts once, in the neutral term; the metal's terms and
  // the vacancy term (S_M = y_CA) remain; no pair is left.
  const std::map<std::string, double> y = {{"CA", 0.4}, {"CAO", 0.6}};
  // With a single cation the cation term is ln 1 = 0. The metal's factors 2 and 1 - 2 add up to
  // one, so the value is 0.6 ln 0.6 + 0.4 ln 0.4, about -0.673.
  const double expected = 0.6 * std::log(0.6) + 2.0 * 0.4 * std::log(0.4) +
                          (1 - 2.0) * 0.4 * std::log(0.4);
  EXPECT_NEAR(term(q, ordered(q, y)), expected, 1e-12);
}

TEST_F(QuasiIonic, RefusedSetUps) {
  // The coefficient of /- has the opposite sign to the charge: -2.0 makes a cation of +2, and 10.0
  // below an anion of -10.
  species_of("SIO+2", {"SI", "O", "/-"}, {1.0, 1.0, -2.0});
  species_of("O5-10", {"O", "/-"}, {5.0, 10.0});
  species_of("FE+2", {"FE", "/-"}, {1.0, -2.0});
  species_of("NI+2", {"NI", "/-"}, {1.0, -2.0});
  species_of("CR+3", {"CR", "/-"}, {1.0, -3.0});
  species_of("CO+2", {"CO", "/-"}, {1.0, -2.0});
  struct Case {
    const char* name;
    const char* type;
    const char* constituents;
    i64 code;
  };
  const std::vector<Case> cases = {
      {"PLAIN", "", "CA+2 ; O-2", 1812},
      {"TWOEL", "Y", "CA+2 SIO+2 ; O-2", 1811},
      {"VALENCY", "Y", "NA+1 ; O5-10", 1814},
      {"MANY", "Y", "CA+2 NA+1 FE+2 NI+2 CR+3 CO+2 ; O-2 VA", 1815},
  };
  for (const Case& c : cases) {
    phase_with_type(c.name, c.type, {1.0, 1.0}, c.constituents);
    gzqil2(rec_of(c.name), 2.0, w);
    EXPECT_EQ(code(), c.code) << c.name;
    EXPECT_EQ(error_name(), "GZQIL2") << c.name;
    // Cleared first, so that the code tested after ixnamx is that of the lookup, which has to
    // fail.
    reserr();
    // Nothing was entered.
    i64 index = 0, rec = 0;
    ixnamx(fixed_width(std::string("QUASION_") + c.name, 24), rezh::kPhaseTable, index, rec, w);
    EXPECT_NE(code(), 0) << c.name;
    reserr();
  }
  EXPECT_EQ(message(), "");
}

TEST_F(QuasiIonic, RefusedTerms) {
  // A quasichemical phase without its records, and one of two sublattices.
  const i64 bare = phase_with_type("BARE", "", {1.0}, "CA NA");
  gzqil3(bare, 1, w);
  EXPECT_EQ(code(), 1817);
  EXPECT_EQ(message(), "GZQIL3: No Q record");
  reserr();
  // This phase never went through gzqil2 either, yet 1816 is expected and not 1817: the sublattice
  // count is checked before the records.
  const i64 two = phase_with_type("TWO", "", {1.0, 1.0}, "CA ; NA");
  gzqil3(two, 1, w);
  EXPECT_EQ(code(), 1816);
  EXPECT_EQ(message(), "More than one sublattice in GZQIL3");
  reserr();
}

}  // namespace
}  // namespace vn::testing
