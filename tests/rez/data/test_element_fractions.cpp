// Element fractions of a phase, atoms and charge per formula unit, site
// fractions from element fractions and the comparison of composition sets.

#include <numeric>
#include <string>
#include <vector>

#include "rez/constitution_fixture.hpp"

namespace vn::testing {
namespace {

class ElementFractions : public ConstitutionTest {
 protected:
  void set_mass(std::string_view name, double mass) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 2), rezh::kElementTable, index, rec, w);
    ASSERT_EQ(code(), 0) << name;
    storr(rec + 8, w, mass);
  }
  // Sets the fractions of a set through the setter.
  void set_y(i64 phase, i64 set, std::vector<double> y) {
    gspyf(phase, set, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(ElementFractions, MoleAndMassFractionsMatchAHandCalculation) {
  for (const char* e : {"FE", "CR", "C"}) element(e);
  species("C2", {"C"}, {2.0});
  phase("M", "", {3.0, 1.0}, "CR FE ; C2 VA");
  const i64 p = index_of("M");
  set_y(p, 1, {0.4, 0.6, 0.25, 0.75});
  // Per formula unit: CR 3 * 0.4, FE 3 * 0.6, C 2 * 0.25; the vacancy none.
  const double c = 0.5;
  const double cr = 1.2;
  const double fe = 1.8;
  const i64 ic = element_index("C");
  const i64 icr = element_index("CR");
  const i64 ife = element_index("FE");
  ASSERT_EQ(ife, 3);

  std::vector<double> x(kMaxElementIndex, -1.0);
  gsgxf(p, 1, x.data(), w);
  ASSERT_EQ(code(), 0) << message();
  const double n = c + cr + fe;
  EXPECT_DOUBLE_EQ(x[ic - 1], c / n);
  EXPECT_DOUBLE_EQ(x[icr - 1], cr / n);
  EXPECT_DOUBLE_EQ(x[ife - 1], fe / n);
  EXPECT_NEAR(x[0] + x[1] + x[2], 1.0, 1e-15);
  EXPECT_EQ(x[3], -1.0);  // nothing written beyond the largest element

  set_mass("C", 12.011);
  set_mass("CR", 51.996);
  set_mass("FE", 55.845);
  std::vector<double> wf(kMaxElementIndex, -1.0);
  gsgwf(p, 1, wf.data(), w);
  ASSERT_EQ(code(), 0) << message();
  const double m = c * 12.011 + cr * 51.996 + fe * 55.845;
  EXPECT_DOUBLE_EQ(wf[ic - 1], c * 12.011 / m);
  EXPECT_DOUBLE_EQ(wf[icr - 1], cr * 51.996 / m);
  EXPECT_DOUBLE_EQ(wf[ife - 1], fe * 55.845 / m);
  EXPECT_NEAR(wf[0] + wf[1] + wf[2], 1.0, 1e-15);
  EXPECT_EQ(wf[3], -1.0);
}

TEST_F(ElementFractions, VacancyAndSuspendedConstituentsContributeNothing) {
  for (const char* e : {"C", "FE", "NI"}) element(e);
  phase("M", "", {1.0, 1.0}, "FE NI ; C VA");
  const i64 p = index_of("M");
  const i64 rec = rec_of("M");
  fractions(rec, {0.7, 0.3, 0.2, 0.8});
  suspend_species("NI");
  // FE is taken with its stored 0.7: only listed constituents count.
  std::vector<double> x(kMaxElementIndex, -1.0);
  gsgxf(p, 1, x.data(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(x[element_index("C") - 1], 0.2 / 0.9);
  EXPECT_DOUBLE_EQ(x[element_index("FE") - 1], 0.7 / 0.9);
  EXPECT_EQ(x[element_index("FE")], -1.0);  // NI's place is past e
}

TEST_F(ElementFractions, AtomsAndChargePerFormulaUnit) {
  ions();
  phase("ROCK", "I", {1.0, 1.0}, "CA+2 NA+1 ; O-2");
  set_y(index_of("ROCK"), 1, {0.5, 0.5, 1.0});
  double atoms = 0.0;
  double charge = 0.0;
  getatomsperformulaunitandcharge(index_of("ROCK"), 1, atoms, charge, w);
  ASSERT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(atoms, 2.0);
  EXPECT_DOUBLE_EQ(charge, 0.5 * 2.0 + 0.5 * 1.0 - 2.0);
}

TEST_F(ElementFractions, HighestElementIndex) {
  // 80 elements AA ... and ZE, the 81st, with the largest index.
  std::vector<std::string> names;
  for (char a = 'A'; a <= 'Y' && names.size() < 80; ++a) {
    for (char b = 'A'; b <= 'Z' && names.size() < 80; ++b) names.push_back({a, b});
  }
  for (const std::string& e : names) element(e);
  element("ZE");
  ASSERT_EQ(element_index("ZE"), kMaxElementIndex);
  phase("M", "", {1.0}, "AA ZE");
  set_y(index_of("M"), 1, {0.25, 0.75});
  std::vector<double> x(kMaxElementIndex, -1.0);
  gsgxf(index_of("M"), 1, x.data(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(x[0], 0.25);
  EXPECT_DOUBLE_EQ(x[kMaxElementIndex - 1], 0.75);
  EXPECT_DOUBLE_EQ(std::accumulate(x.begin() + 1, x.end() - 1, 0.0), 0.0);
}

TEST_F(ElementFractions, SiteFractionsFromElementFractions) {
  // More than 200 species in front of the element species, so that the
  // species indices of the constituents lie above 200.
  element("FE");
  element("NI");
  element("CR");
  for (int i = 1; i <= 210; ++i) {
    species(concat({"A", std::to_string(1000 + i)}), {"FE"}, {1.0});
    ASSERT_EQ(code(), 0);
  }
  species("FE2", {"FE"}, {2.0});
  const i64 cr = species_index("CR");
  const i64 fe = species_index("FE");
  const i64 ni = species_index("NI");
  const i64 va = species_index("VA");
  ASSERT_GT(cr, 200);

  struct Case {
    std::vector<i64> given;
    std::vector<double> values;
    std::vector<i64> counts;
    std::vector<i64> constituents;
    std::vector<double> y;
    i64 code;
  };
  const std::vector<Case> cases = {
      // NI the dependent one; the one-constituent sublattice is not written.
      {{cr, fe}, {0.2, 0.3}, {3, 1}, {cr, fe, ni, va}, {0.2, 0.3, 0.5, -9.0}, 0},
      // Both given: no dependent, no remainder written.
      {{cr, fe}, {0.2, 0.3}, {2}, {cr, fe}, {0.2, 0.3}, 0},
      // Values above 1 leave a negative remainder.
      {{cr, fe}, {0.7, 0.6}, {3}, {cr, fe, ni}, {0.7, 0.6, -0.3}, 0},
      {{cr}, {0.2}, {3}, {cr, fe, ni}, {0.2, -9.0, -9.0}, 1334},
      // Absurd species indices, given or constituent, are refused before
      // any place is written.
      {{cr, 1000000000000}, {0.2, 0.3}, {3}, {cr, fe, ni}, {-9.0, -9.0, -9.0}, 1023},
      {{cr}, {0.2}, {2}, {cr, -500000000000}, {-9.0, -9.0}, 1023},
  };
  for (const Case& c : cases) {
    std::vector<double> y(c.constituents.size(), -9.0);
    gsxtoy(static_cast<i64>(c.given.size()), c.given.data(), 0, c.values.data(),
           static_cast<i64>(c.counts.size()), c.counts.data(), c.constituents.data(), y.data(), 0,
           w);
    EXPECT_EQ(code(), c.code) << message();
    expect_near(y, c.y, 1e-15);
    reserr();
  }
  const i64 fe2 = species_index("FE2");
  std::vector<i64> counts{2};
  std::vector<i64> cons{fe, fe2};
  std::vector<double> y(2, -9.0);
  const double value = 0.4;
  gsxtoy(1, &fe, 0, &value, 1, counts.data(), cons.data(), y.data(), 0, w);
  EXPECT_EQ(code(), 1333);
  EXPECT_EQ(message(), "ILLEGAL WITH SPECIES");
}

TEST_F(ElementFractions, DisorderedPhaseSetsComparedFractionByFraction) {
  for (const char* e : {"FE", "CR", "NI"}) element(e);
  phase("FCC", "", {1.0}, "CR FE NI");
  const i64 p = index_of("FCC");
  add_set(rec_of("FCC"));
  set_y(p, 1, {0.2, 0.3, 0.5});
  struct Case {
    std::vector<double> y2;
    i64 result;
  };
  for (const Case& c : std::vector<Case>{{{0.2009, 0.2991, 0.5}, 2},
                                         {{0.2, 0.302, 0.498}, 1}}) {
    set_y(p, 2, c.y2);
    i64 s = 0;
    i64 t = 2;
    i64 result = 0;
    gsscsx(p, s, t, result, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(s, 1);
    EXPECT_EQ(result, c.result);
  }
  i64 s = 1;
  i64 t = 3;
  i64 result = 0;
  gsscsx(p, s, t, result, w);
  EXPECT_EQ(code(), 1110);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSSCSX");
  EXPECT_EQ(result, 1);
}

TEST_F(ElementFractions, OrderedPhaseSetsComparedByCompositionFirst) {
  for (const char* e : {"FE", "CR"}) element(e);
  phase("B2", "", {0.5, 0.5}, "CR FE ; CR FE");
  const i64 p = index_of("B2");
  add_set(rec_of("B2"));
  set_y(p, 1, {0.1, 0.9, 0.7, 0.3});
  // One element differs by 0.002: different states without asking for G.
  set_y(p, 2, {0.704, 0.296, 0.1, 0.9});
  i64 s = 1;
  i64 t = 2;
  i64 result = 0;
  gsscsx(p, s, t, result, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(result, 1);

  // The same state with the sublattices exchanged agrees in composition and
  // is then compared by G and S: with equal sites both are the same.
  set_y(p, 2, {0.7, 0.3, 0.1, 0.9});
  gsscsx(p, s, t, result, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(result, 2);
}

}  // namespace
}  // namespace vn::testing
