// The modified quasichemical liquid: the configurational term against its
// closed form computed here, its derivatives against central differences,
// the two species modes (kept per phase) and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs/fact_quasichemical.hpp"
#include "rez/gibbs/model_derivatives.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class FactQuasichemical : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    element("O");
    species_of("FE2", {"FE"}, {2.0});
    species_of("NI2", {"NI"}, {2.0});
    species_of("FENI", {"FE", "NI"}, {1.0, 1.0});
    species_of("FEO", {"FE", "O"}, {1.0, 1.0});
    species_of("NIO", {"NI", "O"}, {1.0, 1.0});
    species_of("FENIO", {"FE", "NI", "O"}, {1.0, 1.0, 1.0});
  }
  // A one-sublattice FACT liquid of the species with VK parameters for the
  // given like pairs.
  i64 liquid(const std::string& name, const std::string& constituents,
             const std::vector<std::pair<std::string, std::string>>& vk) {
    const i64 rec = phase_with_type(name, "", {1.0}, constituents);
    for (const auto& [sp, z] : vk) param("VK", name, {sp}, {}, {}, {z});
    setb(phase_bit::kQuasichemical, w.at(rec + phw::kBits));
    setb(phase_bit::kFactQuasichemical, w.at(rec + phw::kBits));
    return rec;
  }
  // The term alone at the fractions y (list order), results cleared.
  double term(i64 rec, const std::vector<double>& y) {
    // Full derivatives, whatever mode an earlier calculation left.
    gzfast.values_only = gzfast.no_second_derivatives = 0;
    fractions(rec, y);
    gsqseq(rec, w);
    const i64 n = gsq5.count;
    for (double& r : gsq0.r) r = 0.0;
    for (i64 k = 1; k <= n; ++k) gsq1(k, 1, 1) = gsq1(k, 1, 2) = 0.0;
    for (i64 b = 1; b <= n * (n + 1) / 2; ++b) gsq2(b, 1) = 0.0;
    gzfq03(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
  // y in the order (like A, like B, unlike AB) placed in the list order.
  std::vector<double> ordered(i64 rec, const std::vector<std::string>& species,
                              const std::vector<double>& y) {
    std::vector<double> out;
    for (const std::string& n : names(rec, 1)) {
      for (std::size_t k = 0; k < species.size(); ++k) {
        if (species[k] == n) out.push_back(y[k]);
      }
    }
    return out;
  }
};

// G/RT of a binary with like pairs (factor a of the component in each) and
// the unlike pair (factor 1 each), from the model's definition.
double binary_closed_form(double a, double za, double zb, double yaa, double ybb, double yab) {
  const double s = a * (yaa + ybb) + 2.0 * yab;
  const double xa = (a * yaa + yab) / s;
  const double xb = (a * ybb + yab) / s;
  const double zbar = za * xa + zb * xb;
  const double ya = za * xa / zbar;
  const double yb = zb * xb / zbar;
  const double p = yaa * std::log(yaa / (ya * ya)) + ybb * std::log(ybb / (yb * yb)) +
                   yab * std::log(yab / (2.0 * ya * yb));
  return s * (zbar * p / 2.0 + xa * std::log(xa) + xb * std::log(xb));
}

TEST_F(FactQuasichemical, BinaryValueAndDerivatives) {
  const i64 rec = liquid("LIQ", "FE2 NI2 FENI", {{"FE2", "6"}, {"NI2", "6"}});
  const std::vector<std::string> order = {"FE2", "NI2", "FENI"};
  EXPECT_NEAR(term(rec, ordered(rec, order, {0.3, 0.3, 0.4})), -1.2654812798157, 1e-12);
  EXPECT_DOUBLE_EQ(gesfq1.components_per_unit, 2.0);
  EXPECT_NEAR(gsq0(1, 2), -1.2654812798157 / 1000.0, 1e-14);
  // The components of every pair and the pair weights.
  const i64 fe = element_index("FE");
  const i64 ni = element_index("NI");
  const std::vector<std::string> list = names(rec, 1);
  for (i64 j = 1; j <= 3; ++j) {
    const std::string& n = list[j - 1];
    const i64 c1 = n == "NI2" ? ni : fe;
    const i64 c2 = n == "FE2" ? fe : ni;
    EXPECT_EQ(gesfq4.first_component[j], c1) << n;
    EXPECT_EQ(gesfq4.second_component[j], c2) << n;
    const double wfe = n == "FE2" ? 1.0 : n == "FENI" ? 0.5 : 0.0;
    EXPECT_DOUBLE_EQ(gesfq2.pair_weight(j, fe), wfe) << n;
  }

  // Unequal coordination numbers, an asymmetric constitution.
  const i64 rec2 = liquid("LIQ2", "FE2 NI2 FENI", {{"FE2", "6"}, {"NI2", "3"}});
  const std::vector<double> y = ordered(rec2, order, {0.2, 0.5, 0.3});
  EXPECT_NEAR(term(rec2, y), binary_closed_form(2.0, 6.0, 3.0, 0.2, 0.5, 0.3), 1e-12);
  const double zbar = gesfq1.mean_coordination;
  EXPECT_NEAR(gesfq2.fraction(fe) + gesfq2.fraction(ni), 1.0, 1e-14);
  EXPECT_NEAR(gesfq2.fraction(fe), 6.0 * 0.35 / zbar, 1e-14);
  const ModelEval eval = [&](const std::vector<double>& v) { return term(rec2, v); };
  expect_fraction_derivatives(eval, y, true);
  expect_temperature_derivative(eval, y, w);
  // The values-only form gives the same value.
  const double full = term(rec2, y);
  gsq0(1, 1) = 0.0;
  gzfq031(rec2, 1, w);
  EXPECT_DOUBLE_EQ(gsq0(1, 1), full);
}

TEST_F(FactQuasichemical, CommonElementModeIsKeptPerPhase) {
  // A three-element species switches to oxygen as the common element:
  // FEO and NIO become like pairs of factor 1.
  const i64 ox = liquid("SLAG", "FEO NIO FENIO", {{"FEO", "4"}, {"NIO", "2"}});
  const std::vector<std::string> order = {"FEO", "NIO", "FENIO"};
  const std::vector<double> y = ordered(ox, order, {0.25, 0.35, 0.4});
  const double expected = binary_closed_form(1.0, 4.0, 2.0, 0.25, 0.35, 0.4);
  EXPECT_NEAR(term(ox, y), expected, 1e-12);
  const ModelEval eval = [&](const std::vector<double>& v) { return term(ox, v); };
  expect_fraction_derivatives(eval, y, true);
  // A single-element phase calculated afterwards keeps its own mode.
  const i64 rec = liquid("LIQ", "FE2 NI2 FENI", {{"FE2", "6"}, {"NI2", "6"}});
  EXPECT_NEAR(term(rec, ordered(rec, {"FE2", "NI2", "FENI"}, {0.3, 0.3, 0.4})),
              -1.2654812798157, 1e-12);
  EXPECT_NEAR(term(ox, y), expected, 1e-12);
}

TEST_F(FactQuasichemical, Refusals) {
  struct Case {
    const char* name;
    const char* constituents;
    std::vector<std::pair<std::string, std::string>> vk;
    i64 code;
  };
  const std::vector<Case> cases = {
      // A three-element species after a single-element like pair.
      {"MIXED", "FE2 FENIO", {{"FE2", "6"}}, 1314},
      // A component without a coordination number: no ln(y/0).
      {"NOVK", "FE2 NI2 FENI", {{"FE2", "6"}}, 1317},
      {"ZEROVK", "FE2 NI2 FENI", {{"FE2", "6"}, {"NI2", "0"}}, 1317},
  };
  for (const Case& c : cases) {
    const i64 rec = liquid(c.name, c.constituents, c.vk);
    std::vector<double> y(names(rec, 1).size(), 0.5);
    fractions(rec, y);
    gsqseq(rec, w);
    gzfq03(rec, 1, w);
    EXPECT_EQ(code(), c.code) << c.name;
    EXPECT_EQ(error_name(), "GZFQ03") << c.name;
    reserr();
  }
  // Two sublattices.
  const i64 two = phase_with_type("TWO", "", {1.0, 1.0}, "FE2 ; NI2");
  gzfq03(two, 1, w);
  EXPECT_EQ(code(), 1315);
  EXPECT_EQ(message(), "More than one sublattice in GZFQ03");
  reserr();
}

}  // namespace
}  // namespace vn::testing
