// Property front-ends: SI values from the engine's results, the guards of
// the ratio properties, the cap of the second derivative, the given-T,P and
// given-fractions forms, the refusal of an unknown constituent, and the
// derivatives read in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs/current_derivatives.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class FrontEnds : public GibbsTest {
 protected:
  // Binary liquid whose G holds T ln T and pressure terms (J).
  i64 liquid() {
    const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
    param("G", "LIQ", {"FE"}, {}, {}, {"-8000+3*T-2*T*LN(T)+2E-6*P"});
    param("G", "LIQ", {"NI"}, {}, {}, {"-5000-2.5*T*LN(T)+1E-6*P+1E-12*P**2"});
    param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-10000+3*T+4E-7*T*P"});
    fractions(rec, {0.7, 0.3});
    return rec;
  }
};

TEST_F(FrontEnds, PropertiesOfAPhase) {
  liquid();
  const i64 iph = index_of("LIQ");
  const double t = 1000.0;
  const double p = 100000.0;
  const double ya = 0.7;
  const double yb = 0.3;
  // Closed forms in J.
  const double ga = -8000 + 3 * t - 2 * t * std::log(t) + 2e-6 * p;
  const double gb = -5000 - 2.5 * t * std::log(t) + 1e-6 * p + 1e-12 * p * p;
  const double l = -10000 + 3 * t + 4e-7 * t * p;
  const double g = ya * ga + yb * gb + ya * yb * l + kR * t * (ya * std::log(ya) + yb * std::log(yb));
  const double s = -(ya * (3 - 2 * std::log(t) - 2) + yb * (-2.5 * std::log(t) - 2.5) +
                     ya * yb * (3 + 4e-7 * p) + kR * (ya * std::log(ya) + yb * std::log(yb)));
  const double v = ya * 2e-6 + yb * (1e-6 + 2e-12 * p) + ya * yb * 4e-7 * t;
  const double cp = -t * (ya * (-2 / t) + yb * (-2.5 / t));
  const double dvdt = ya * yb * 4e-7;
  const double dvdp = yb * 2e-12;

  double r = 0.0;
  native_gmc(iph, 1, r, w);
  EXPECT_NEAR(r, g, 1e-7);
  native_smc(iph, 1, r, w);
  EXPECT_NEAR(r, s, 1e-9);
  native_hmc(iph, 1, r, w);
  EXPECT_NEAR(r, g + t * s, 1e-7);
  native_vmc(iph, 1, r, w);
  EXPECT_NEAR(r, v, 1e-15);
  native_cpc(iph, 1, r, w);
  EXPECT_NEAR(r, cp, 1e-9);
  EXPECT_GT(r, 0.0);
  native_vexc(iph, 1, r, w);
  EXPECT_NEAR(r, dvdt / v, 1e-12);
  native_vcbc(iph, 1, r, w);
  EXPECT_NEAR(r, -dvdp / v, 1e-12);
  fmc(iph, 1, r, w);
  EXPECT_NEAR(r, g - p * v, 1e-7);
  EXPECT_NEAR(gzrt(w), kR * t, 1e-9);

  // Constituent derivatives (of G with respect to y_FE).
  const i64 fe[2] = {1, species_index("FE")};
  native_dgmc(iph, 1, fe, r, w);
  EXPECT_NEAR(r, ga + yb * l + kR * t * (1 + std::log(ya)), 1e-7);
  native_dsmc(iph, 1, fe, r, w);
  EXPECT_NEAR(r, -((3 - 2 * std::log(t) - 2) + yb * (3 + 4e-7 * p) + kR * (1 + std::log(ya))), 1e-9);
  native_dvmc(iph, 1, fe, r, w);
  EXPECT_NEAR(r, 2e-6 + yb * 4e-7 * t, 1e-15);
  double dg = 0.0;
  double ds = 0.0;
  native_dgmc(iph, 1, fe, dg, w);
  native_dsmc(iph, 1, fe, ds, w);
  dhmc(iph, 1, fe, r, w);
  EXPECT_NEAR(r, dg + t * ds, 1e-7);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(FrontEnds, GuardsAndCaps) {
  // No pressure dependence: V 0, expansivity 1E20, compressibility -1E20.
  const i64 rec = phase_rec("SOL", {1.0}, "FE NI");
  param("L", "SOL", {"FE"}, {1}, {"NI"}, {"-1000"});
  fractions(rec, {1.0, 0.0});
  const i64 iph = index_of("SOL");
  double r = -1.0;
  native_vmc(iph, 1, r, w);
  EXPECT_EQ(r, 0.0);
  native_vexc(iph, 1, r, w);
  EXPECT_EQ(r, 1e20);
  native_vcbc(iph, 1, r, w);
  EXPECT_EQ(r, -1e20);
  // The diagonal second derivative of a vanishing fraction is capped.
  const i64 ni = species_index("NI");
  const i64 pair_ni[4] = {1, ni, 1, ni};
  native_d2gmc(iph, 1, pair_ni, r, w);
  EXPECT_EQ(r, 1e30);
  const i64 fe = species_index("FE");
  const i64 pair_mixed[4] = {1, fe, 1, ni};
  native_d2gmc(iph, 1, pair_mixed, r, w);
  EXPECT_NEAR(r, -1000.0, 1e-9);
}

TEST_F(FrontEnds, GivenStateForms) {
  liquid();
  const i64 iph = index_of("LIQ");
  const double tp[2] = {1200.0, 200000.0};
  double g1 = 0.0;
  gmb(iph, 1, tp, g1, w);
  EXPECT_EQ(rez508.tp[0], 1200.0);
  double g2 = 0.0;
  native_gmc(iph, 1, g2, w);
  EXPECT_DOUBLE_EQ(g1, g2);
  // Fractions given: composition set 1 recalculated, T and P stay set.
  const std::vector<double> y = {0.4, 0.6};
  double ga = 0.0;
  gma(iph, tp, y.data(), ga, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(ga, g1);
  const i64 rec = rec_of("LIQ");
  EXPECT_DOUBLE_EQ(fraction(list(rec, 1)[0]), 0.4);
  double h = 0.0;
  double s = 0.0;
  hma(iph, tp, y.data(), h, w);
  sma(iph, tp, y.data(), s, w);
  EXPECT_NEAR(h, ga + 1200.0 * s, 1e-7);

  // An unknown phase: error, result untouched, but T and P set.
  const double other[2] = {900.0, 100000.0};
  double r = 12345.0;
  gmb(99, 1, other, r, w);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(r, 12345.0);
  EXPECT_EQ(rez508.tp[0], 900.0);
  reserr();
}

TEST_F(FrontEnds, UnknownConstituentAbandonsTheRequest) {
  liquid();
  const i64 iph = index_of("LIQ");
  const i64 cr[2] = {1, species_index("CR")};
  double r = 7.0;
  native_dgmc(iph, 1, cr, r, w);
  EXPECT_EQ(code(), 1149);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZTRBO");
  EXPECT_EQ(message(), "GZTRBO ERROR");
  EXPECT_EQ(r, 7.0);
  EXPECT_NE(output().find(" *** WARNING *** No turbo for phase LIQ"), std::string::npos);
}

TEST_F(FrontEnds, TraceLines) {
  liquid();
  gdebug.trace_unit = 6;
  double r = 0.0;
  native_gmc(index_of("LIQ"), 1, r, w);
  EXPECT_NE(output().find("GM"), std::string::npos);
}

// Derivatives read in a row give the front-ends' values bit for bit, the
// capped diagonal of a vanishing fraction included; a constituent the
// phase lacks abandons the request as the front does, and under a trace
// every read is the front's (one trace line each).
TEST_F(FrontEnds, DerivativesReadInARow) {
  const i64 rec = phase_rec("SOL", {1.0}, "CR FE NI");
  param("G", "SOL", {"FE"}, {}, {}, {"-8000+3*T-2*T*LN(T)"});
  param("L", "SOL", {"FE"}, {1}, {"NI"}, {"-10000+3*T", "2000"});
  param("L", "SOL", {"CR"}, {1}, {"FE"}, {"5000"});
  fractions(rec, {0.0, 0.7, 0.3});
  const i64 iph = index_of("SOL");
  const i64 cr = species_index("CR");
  const i64 fe = species_index("FE");
  const i64 ni = species_index("NI");
  const i64 sp[3] = {cr, fe, ni};
  CurrentDerivatives reader(iph, 1, w);
  for (int i = 0; i < 3; ++i) {
    const i64 one[2] = {1, sp[i]};
    double row = 0.0;
    double front = 0.0;
    reader.first(one, row);
    native_dgmc(iph, 1, one, front, w);
    EXPECT_EQ(row, front) << i;
    for (int j = 0; j <= i; ++j) {
      const i64 pair[4] = {1, sp[i], 1, sp[j]};
      reader.second(pair, row);
      native_d2gmc(iph, 1, pair, front, w);
      EXPECT_EQ(row, front) << i << " " << j;
    }
  }
  ASSERT_EQ(code(), 0) << message();
  // The closed forms: L0 + 2 L1 (y_FE - y_NI) for the FE-NI pair at
  // T = 1000, and the cap for the vanishing CR.
  const i64 fe_ni[4] = {1, fe, 1, ni};
  const i64 cr_cr[4] = {1, cr, 1, cr};
  double r = 0.0;
  reader.second(fe_ni, r);
  EXPECT_NEAR(r, -7000.0 + 2.0 * 2000.0 * (0.7 - 0.3), 1e-9);
  reader.second(cr_cr, r);
  EXPECT_EQ(r, 1e30);

  liquid();
  const i64 liq = index_of("LIQ");
  CurrentDerivatives other(liq, 1, w);
  const i64 liquid_fe[2] = {1, fe};
  other.first(liquid_fe, r);
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid_cr[2] = {1, cr};
  r = 7.0;
  other.first(liquid_cr, r);
  EXPECT_EQ(code(), 1149);
  EXPECT_EQ(message(), "GZTRBO ERROR");
  EXPECT_EQ(r, 7.0);
  EXPECT_NE(output().find(" *** WARNING *** No turbo for phase LIQ"), std::string::npos);
  reserr();

  gdebug.trace_unit = 6;
  CurrentDerivatives traced(iph, 1, w);
  for (int k = 0; k < 3; ++k) traced.second(fe_ni, r);
  gdebug.trace_unit = 0;
  const std::string text = output();
  std::size_t lines = 0;
  for (std::size_t at = text.find(" D2GM"); at != std::string::npos; at = text.find(" D2GM", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u);
}

// Reads by the results' numbers give the front-ends' values bit for bit,
// the capped diagonal included, and are offered only while the front would
// copy: not before the set is calculated, not after its fractions changed,
// not under a trace, and not for a constituent the results lack.
TEST_F(FrontEnds, DerivativesReadByNumber) {
  const i64 rec = phase_rec("SOL", {1.0}, "CR FE NI");
  param("G", "SOL", {"FE"}, {}, {}, {"-8000+3*T-2*T*LN(T)"});
  param("L", "SOL", {"FE"}, {1}, {"NI"}, {"-10000+3*T", "2000"});
  param("L", "SOL", {"CR"}, {1}, {"FE"}, {"5000"});
  fractions(rec, {0.0, 0.7, 0.3});
  const i64 iph = index_of("SOL");
  const i64 sublattice[3] = {1, 1, 1};
  const i64 sp[3] = {species_index("CR"), species_index("FE"), species_index("NI")};
  i64 k[3] = {};
  CurrentDerivatives early(iph, 1, w);
  EXPECT_FALSE(early.at_hand());

  double g = 0.0;
  native_gmc(iph, 1, g, w);
  CurrentDerivatives reader(iph, 1, w);
  ASSERT_TRUE(reader.at_hand());
  ASSERT_TRUE(reader.numbers(3, sublattice, sp, k));
  for (int i = 0; i < 3; ++i) {
    const i64 one[2] = {1, sp[i]};
    double front = 0.0;
    native_dgmc(iph, 1, one, front, w);
    EXPECT_EQ(reader.first_of(k[i]), front) << i;
    for (int j = 0; j <= i; ++j) {
      const i64 pair[4] = {1, sp[i], 1, sp[j]};
      native_d2gmc(iph, 1, pair, front, w);
      EXPECT_EQ(reader.second_of(k[i], k[j]), front) << i << " " << j;
    }
  }
  EXPECT_EQ(reader.second_of(k[0], k[0]), 1e30);
  const i64 second_sublattice[1] = {2};
  EXPECT_FALSE(reader.numbers(1, second_sublattice, sp + 1, k));
  ASSERT_EQ(code(), 0) << message();

  std::vector<double> y = {0.1, 0.6, 0.3};
  i64 set = 1;
  gspyf(iph, set, y.data(), w);
  ASSERT_EQ(code(), 0) << message();
  CurrentDerivatives moved(iph, 1, w);
  EXPECT_FALSE(moved.at_hand());

  native_gmc(iph, 1, g, w);
  gdebug.trace_unit = 6;
  CurrentDerivatives traced(iph, 1, w);
  EXPECT_FALSE(traced.at_hand());
  gdebug.trace_unit = 0;
}

}  // namespace
}  // namespace vn::testing
