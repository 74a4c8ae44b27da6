// The values-only forms of the parameter evaluation, the interaction
// parameters, the ideal entropy and the magnetic term, each against the
// value worked out from the parameters by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class ValuesOnlyForms : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    // Evaluations without the cache and without derivative substitutions.
    gsq7.request_bits = 0;
    gsq7.stamp = -1;
  }
  // The first property record of an end member or interaction record.
  i64 first_property(i64 rec, i64 word) { return w[rec + word]; }
  // Sets the value slots of the result arrays to nine.
  static void fill_gsq4() {
    for (i64 d = 1; d <= 6; ++d) gsq4.v(d) = 9.0;
  }
  double rt() const { return kR * temperature(); }
};

TEST_F(ValuesOnlyForms, EndMemberParameterByType) {
  const i64 rec = phase_rec("A", {1.0}, "FE");
  param("G", "A", {"FE"}, {}, {}, {"-1000+5*T+2*T*LN(T)"});
  param("TE", "A", {"FE"}, {}, {}, {"7"});
  const i64 em = end_member_record(rec, {"FE"});
  i64 g_rec = 0;
  i64 te_rec = 0;
  for (i64 pr = first_property(em, emw::kProperties); pr > 0; pr = w[pr]) {
    (w[pr + prw::kType] == ptype::kG ? g_rec : te_rec) = pr;
  }
  ASSERT_GT(g_rec, 0);
  ASSERT_EQ(w[te_rec + prw::kType], 11);
  const double t = temperature();
  i64 type = 0;
  fill_gsq4();
  gsqcg1(g_rec, type, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(type, ptype::kG);
  EXPECT_NEAR(gsq4.v(1), (-1000.0 + 5.0 * t + 2.0 * t * std::log(t)) / (kR * t), 1e-12);
  for (i64 d = 2; d <= 6; ++d) EXPECT_EQ(gsq4.v(d), 0.0) << d;
  // Type 11 comes back negated and is not evaluated.
  fill_gsq4();
  gsqcg1(te_rec, type, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(type, -11);
  EXPECT_EQ(gsq4.v(1), 9.0);
  // Types beyond 10 are refused.
  for (const i64 bad : {12, 22, 0}) {
    w[te_rec + prw::kType] = bad;
    gsqcg1(te_rec, type, w);
    EXPECT_EQ(type, bad);
    EXPECT_EQ(code(), 1146) << bad;
    EXPECT_EQ(error_name(), "GSQCG");
    EXPECT_EQ(message(), "ILLEGAL PROPERTY TYPE");
    reserr();
  }
}

TEST_F(ValuesOnlyForms, RedlichKisterParameterValueOnly) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
  param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-8000+2*T", "3000"});
  const i64 em = end_member_record(rec, {"FE"});
  const i64 node = interaction_node(em, 1, "NI");
  const double y1 = 0.3;
  const double y2 = 0.7;
  fractions(rec, {y1, y2});
  i64 ics = 1;
  gsqseq(rec, w);
  gsq7.phase_record = rec;
  gsqcl_reset();
  gzlyt1.vacancy_entry1 = gzlyt1.vacancy_entry2 = 0;
  gsq8.s1 = 1;
  gsq8.s2 = 0;
  gsq8.y(0, 1) = y1;
  gsq8.c(0, 1) = 1;
  gsq8.y(1, 1) = y2;
  gsq8.c(1, 1) = 2;
  i64 pr = first_property(node, irw::kProperties);
  i64 type = 0;
  i64 iflag = 0;
  fill_gsq4();
  gsqcl1(pr, type, iflag, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(type, ptype::kG);
  const double t = temperature();
  const double expected = (-8000.0 + 2.0 * t + 3000.0 * (y1 - y2)) / (kR * t);
  EXPECT_NEAR(gsq4.v(1), expected, 1e-13);
  for (i64 d = 2; d <= 6; ++d) EXPECT_EQ(gsq4.v(d), 0.0) << d;
  EXPECT_EQ(gsq4.count, 0);

  // The values-only phase calculation sums its interactions with it:
  // G/RT of the regular solution with the ideal entropy.
  param("G", "LIQ", {"FE"}, {}, {}, {"-1000"});
  param("G", "LIQ", {"NI"}, {}, {}, {"-2000"});
  gzqall1(rec, ics, w);
  ASSERT_EQ(code(), 0) << message();
  const double g = (y1 * -1000.0 + y2 * -2000.0) / (kR * t) + y1 * y2 * expected +
                   y1 * std::log(y1) + y2 * std::log(y2);
  EXPECT_NEAR(gsq0(1, 1), g, 1e-13);
}

TEST_F(ValuesOnlyForms, InteractionErrorsCarryTheValuesOnlyName) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI CR");
  // A ternary parameter needs the degrees 0, 1 and 2.
  param("L", "LIQ", {"FE"}, {1, 1}, {"NI", "CR"}, {"100", "200"});
  fractions(rec, {0.2, 0.3, 0.5});
  i64 ics = 1;
  gzqall1(rec, ics, w);
  EXPECT_EQ(code(), 1257);
  EXPECT_EQ(error_name(), "GSQCL1");
  EXPECT_EQ(message(), "WRONG TERNARY COMPOSITION DEPENDENT PARAMETERS IN LIQ");
  reserr();
  // The full calculation reports the same fault under its own name.
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1257);
  EXPECT_EQ(error_name(), "GSQCL");
  reserr();
}

TEST_F(ValuesOnlyForms, IdealEntropyOfTwoSublattices) {
  const i64 rec = phase_rec("B2", {1.0, 3.0}, "FE NI ; FE NI CR");
  const std::vector<double> y = {0.4, 0.6, 0.1, 0.2, 0.7};
  fractions(rec, y);
  gsqseq(rec, w);
  ASSERT_EQ(code(), 0);
  gsq0(1, 1) = 5.0;
  gsq0(1, 2) = 5.0;
  gsqent1(rec, 1, w);
  ASSERT_EQ(code(), 0) << message();
  auto xlx = [](double v) { return v * std::log(v); };
  EXPECT_NEAR(gsq0(1, 1), xlx(0.4) + xlx(0.6) + 3.0 * (xlx(0.1) + xlx(0.2) + xlx(0.7)), 1e-14);
  EXPECT_EQ(gsq0(1, 2), 5.0);  // no derivative is touched
  EXPECT_EQ(gsq5.sublattices, 2);
  EXPECT_EQ(gsq5.end(1), 2);
  EXPECT_EQ(gsq5.end(2), 5);
  EXPECT_DOUBLE_EQ(loadr1(gzdis.site_ratio[1]), 0.25);
  EXPECT_DOUBLE_EQ(loadr1(gzdis.site_ratio[2]), 0.75);

  // A fraction of 0 counts as 1E-30.
  fractions(rec, {1.0, 0.0, 0.1, 0.2, 0.7});
  gsqent1(rec, 1, w);
  EXPECT_NEAR(gsq0(1, 1), 1e-30 * std::log(1e-30) + 3.0 * (xlx(0.1) + xlx(0.2) + xlx(0.7)),
              1e-14);

  // Numbering that does not match the constituents abandons the term.
  gsq5.count = 4;
  gsq0(1, 1) = 5.0;
  UnitCapture out(63);
  set_output_unit(63);
  gsqent1(rec, 1, w);
  set_output_unit(0);
  EXPECT_EQ(code(), 1333);
  EXPECT_EQ(error_name(), "GSQENT");  // GSQENT1 in six characters
  EXPECT_EQ(gsq0(1, 1), 5.0);
  EXPECT_NE(out.text().find(" Phase B2\n"), std::string::npos) << out.text();
  reserr();
}

// Inden-Hillert-Jarl function below the critical temperature for p = 0.4.
double g_below(double tau) {
  const double p = 0.4;
  const double x = 1.0 / p - 1.0;
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * x;
  const double a = -474.0 / 497.0 * x / d;
  const double b = -79.0 / 140.0 / p / d;
  return 1.0 + b / tau + a / 6.0 * std::pow(tau, 3) + a / 135.0 * std::pow(tau, 9) +
         a / 600.0 * std::pow(tau, 15);
}

TEST_F(ValuesOnlyForms, MagneticTermValueOnly) {
  const i64 rec = phase_rec("BCC", {1.0}, "FE");
  const double t = temperature();
  struct Case {
    double aff;
    double tc;
    double beta;
    double neel;
    double tc_kept;
    double beta_kept;
    double expected;
  };
  const double l = std::log(1.0 + 2.2);
  const Case cases[] = {
      // Curie term; with AFF != 0 negative values are divided by it.
      {-1.0, 1043.0, 2.2, 0.0, 1043.0, 2.2, g_below(t / 1043.0) * l},
      {-3.0, -3129.0, -6.6, 0.0, 1043.0, 2.2, g_below(t / 1043.0) * l},
      // AFF = 0: negative values are 0, the Neel term is added.
      {0.0, -50.0, 2.2, 1250.0, 0.0, 2.2, g_below(t / 1250.0) * l},
      {0.0, 1043.0, -1.0, 1250.0, 1043.0, 0.0, 0.0},
      // No term far above the critical temperature or without one.
      {-1.0, 90.0, 2.2, 0.0, 90.0, 2.2, 0.0},
      {-1.0, 1e-7, 2.2, 0.0, 1e-7, 2.2, 0.0},
  };
  for (const Case& c : cases) {
    const i64 lad = magnetic(rec, 0.4, c.aff);
    gsq0(1, 1) = 0.5;
    gsq0(1, 2) = 7.0;
    gsq0(2, 1) = c.tc;
    gsq0(3, 1) = c.beta;
    gsq0(17, 1) = c.neel;
    gsqmgn1(lad, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(gsq0(1, 1), 0.5 + c.expected, 1e-8) << c.aff << " " << c.tc;
    EXPECT_EQ(gsq0(1, 2), 7.0);
    EXPECT_NEAR(loadr(lad + 9, w), c.expected, 1e-8);
    EXPECT_DOUBLE_EQ(loadr(lad + 7, w), c.tc_kept);
    EXPECT_DOUBLE_EQ(loadr(lad + 8, w), c.beta_kept);
  }
}

}  // namespace
}  // namespace vn::testing
