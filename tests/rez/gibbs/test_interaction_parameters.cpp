// Interaction parameters: the composition-dependent forms against values
// computed by hand, the constituent lists, and the errors, including the
// texts that now set the error state instead of ending the process.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class InteractionParameters : public GibbsTest {
 protected:
  void TearDown() override {
    gzlyt1 = {};
    gsqcl_reset();
    GibbsTest::TearDown();
  }
  // Excess G in J: the engine's G minus the ideal entropy of the fractions
  // (one sublattice, site 1, or the given sites).
  double excess(i64 rec, const std::vector<std::vector<double>>& y,
                const std::vector<double>& sites = {1.0}) {
    if (!calculate(rec)) return 0.0;
    double ent = 0.0;
    for (std::size_t s = 0; s < y.size(); ++s) {
      for (const double v : y[s]) ent += sites[s] * v * std::log(v);
    }
    return kR * 1000.0 * (gsq0(1, 1) - ent);
  }
  std::string error_name() const { return std::string(trim_blanks(fel2.name)); }
};

TEST_F(InteractionParameters, MuggianuKohlerAndToopKohler) {
  // List order CR, FE, NI.
  const i64 rec = phase_rec("TRI", {1.0}, "FE NI CR");
  param("L", "TRI", {"FE"}, {1}, {"NI"}, {"-4000", "3000"});
  const double cr = 0.2;
  const double fe = 0.5;
  const double ni = 0.3;
  fractions(rec, {cr, fe, ni});
  const std::vector<std::vector<double>> y = {{cr, fe, ni}};
  EXPECT_NEAR(excess(rec, y), fe * ni * (-4000.0 + 3000.0 * (fe - ni)), 1e-8);

  const i64 node = interaction_node(end_member_record(rec, {"FE"}), 1, "NI");
  const i64 list = list_record(node, -1, {}, {}, {constituent(rec, 1, "CR")});
  EXPECT_NEAR(excess(rec, y), fe * ni * (-4000.0 + 3000.0 * (fe - ni) / (1.0 - cr)), 1e-8);
  // Group A: (yFE - yNI + yCR).
  w[list + 2] = 1;
  w[list + 4] = 0;
  EXPECT_NEAR(excess(rec, y), fe * ni * (-4000.0 + 3000.0 * (fe - ni + cr)), 1e-8);
  // Group B: the sum is kept at or above 1E-12, so that a B entry alone
  // adds only that bound.
  w[list + 2] = 0;
  w[list + 3] = 1;
  EXPECT_NEAR(excess(rec, y), fe * ni * (-4000.0 + 3000.0 * (fe - ni + 1e-12)), 1e-8);
}

TEST_F(InteractionParameters, RestOfASublattice) {
  // L(FE,*): the interaction with whatever else the sublattice holds.
  const i64 rec = phase_rec("REST", {1.0}, "FE NI CR");
  param("L", "REST", {"FE"}, {1}, {"*"}, {"-5000"});
  fractions(rec, {0.2, 0.3, 0.5});  // CR FE NI
  EXPECT_NEAR(excess(rec, {{0.2, 0.3, 0.5}}), -5000.0 * 0.3 * 0.7, 1e-9);
}

TEST_F(InteractionParameters, ConstituentListLimit) {
  const i64 rec = phase_rec("TRI", {1.0}, "FE NI CR");
  param("L", "TRI", {"FE"}, {1}, {"NI"}, {"-4000", "3000"});
  fractions(rec, {0.0, 0.5, 0.5});
  const i64 node = interaction_node(end_member_record(rec, {"FE"}), 1, "NI");
  const i64 cr = constituent(rec, 1, "CR");
  // Nine entries (all CR, fraction 0) are accepted; ten are not.
  const i64 nine = list_record(node, -1, {}, {}, std::vector<i64>(9, cr));
  ASSERT_TRUE(calculate(rec));
  w[node + irw::kProperties] = w[nine + prw::kNext];
  list_record(node, -1, {}, {}, std::vector<i64>(10, cr));
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1258);
  EXPECT_EQ(error_name(), "GSQCL");
  EXPECT_EQ(message(), "TOO DEEP TOOP-KOHLER NESTING");
}

TEST_F(InteractionParameters, TernaryWeights) {
  // Stored under CR with FE, then NI: weights of CR, FE, NI.
  const i64 rec = phase_rec("TER", {1.0}, "FE NI CR");
  param("L", "TER", {"CR"}, {1, 1}, {"FE", "NI"}, {"1000", "2000", "4000"});
  struct Case {
    std::vector<double> y;
    double delta;
  };
  for (const Case& c : std::vector<Case>{{{0.2, 0.3, 0.5}, 0.0}, {{0.1, 0.2, 0.4}, 0.1}}) {
    fractions(rec, c.y);
    const double p = c.y[0] * c.y[1] * c.y[2];
    const double f = (c.y[0] + c.delta) * 1000.0 + (c.y[1] + c.delta) * 2000.0 +
                     (c.y[2] + c.delta) * 4000.0;
    EXPECT_NEAR(excess(rec, {c.y}), p * f, 1e-9) << c.delta;
  }
  // Degree 1 is not a ternary parameter.
  const i64 node = node_path(end_member_record(rec, {"CR"}), {"FE", "NI"});
  w[w[node + 2] + 2] = 1;
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1257);
  EXPECT_EQ(error_name(), "GSQCL");
  EXPECT_EQ(message(), "WRONG TERNARY COMPOSITION DEPENDENT PARAMETERS IN TER");
}

TEST_F(InteractionParameters, ReciprocalSeries) {
  // Stored under FE:CO with NI (sublattice 1) and CR (sublattice 2):
  // d1 = yFE - yNI, d2 = yCO - yCR.
  const i64 rec = phase_rec("REC", {1.0, 1.0}, "FE NI ; CR CO");
  param("L", "REC", {"FE", "CO"}, {1, 2}, {"NI", "CR"}, {"-6000", "3000"});
  const std::vector<std::vector<double>> y = {{0.4, 0.6}, {0.25, 0.75}};  // FE NI ; CO CR
  fractions(rec, {0.4, 0.6, 0.25, 0.75});
  const double p = 0.4 * 0.6 * 0.25 * 0.75;
  const double d1 = 0.4 - 0.6;
  const double d2 = 0.25 - 0.75;
  EXPECT_NEAR(excess(rec, y, {1.0, 1.0}), p * (-6000.0 + 3000.0 * d2), 1e-9);
  param("L", "REC", {"FE", "CO"}, {1, 2}, {"NI", "CR"}, {"", "", "500"});
  EXPECT_NEAR(excess(rec, y, {1.0, 1.0}), p * (-6000.0 + 3000.0 * d2 + 500.0 * d1), 1e-9);
  // Degree 9: the series ends at position 7 and position 9 adds F9 / sqrt(p)
  // (times the product: F9 sqrt(p) in G).
  param("L", "REC", {"FE", "CO"}, {1, 2}, {"NI", "CR"},
        {"", "", "", "", "", "", "", "", "", "-800"});
  EXPECT_NEAR(excess(rec, y, {1.0, 1.0}),
              p * (-6000.0 + 3000.0 * d2 + 500.0 * d1) - 800.0 * std::sqrt(p), 1e-9);
  // Degree 8 goes to the short-range-order term, which this engine refuses.
  const i64 node = node_path(end_member_record(rec, {"FE", "CO"}), {"NI", "CR"});
  w[w[node + 2] + 2] = 8;
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1668);
  EXPECT_EQ(error_name(), "GZSROP");
  EXPECT_EQ(message(), "Illegal call to GZSROP");
}

TEST_F(InteractionParameters, PowerSeriesUnderAMarker) {
  const i64 rec = phase_rec("POW", {1.0}, "FE NI");
  param("L", "POW", {"FE"}, {1}, {"NI"}, {"-4000", "3000", "1000"});
  const i64 node = interaction_node(end_member_record(rec, {"FE"}), 1, "NI");
  const i64 marker = list_record(node, -10, {}, {}, {});
  fractions(rec, {0.35, 0.65});
  const std::vector<std::vector<double>> y = {{0.35, 0.65}};
  const double p = 0.35 * 0.65;
  // Variable the end member's fraction (-10), then the interaction's (-20).
  EXPECT_NEAR(excess(rec, y), p * (-4000.0 + 3000.0 * 0.35 + 1000.0 * 0.35 * 0.35), 1e-9);
  w[marker + prw::kType] = -20;
  EXPECT_NEAR(excess(rec, y), p * (-4000.0 + 3000.0 * 0.65 + 1000.0 * 0.65 * 0.65), 1e-9);
  // The marker is cleared with its chain: a second phase is plain again.
  const i64 plain = phase_rec("PLAIN", {1.0}, "FE NI");
  param("L", "PLAIN", {"FE"}, {1}, {"NI"}, {"-4000", "3000"});
  fractions(plain, {0.35, 0.65});
  EXPECT_NEAR(excess(plain, y), p * (-4000.0 + 3000.0 * (0.35 - 0.65)), 1e-9);
}

// Direct calls of gsqcl on a node described by hand.
class DirectCalls : public InteractionParameters {
 protected:
  i64 record(i64 type, i64 degree) {
    i64 rec = 0;
    wtake(rec, 5 + degree, w);
    w[rec + prw::kType] = type;
    w[rec + prw::kDegree] = degree;
    for (i64 d = 0; d <= degree; ++d)
      w[rec + prw::kFunctions + d] = compile(std::to_string(100 * (d + 1)) + ";");
    return rec;
  }
  void node(i64 s1, i64 s2) {
    gsq5.count = 4;
    gsq7.phase_record = rec_;
    gsq8 = Gsq8Block{};
    gsq8.s1 = s1;
    gsq8.s2 = s2;
    gsq8.c(0, 1) = 1;
    gsq8.y(0, 1) = 0.4;
    gsq8.c(1, 1) = 2;
    gsq8.y(1, 1) = 0.6;
    gsq8.c(0, 2) = 3;
    gsq8.y(0, 2) = 0.3;
    gsq8.c(2, 2) = 4;
    gsq8.y(2, 2) = 0.7;
  }
  void expect_error(i64 lokpr, i64 code, const std::string& message) {
    i64 type = 0;
    i64 flag = 0;
    gsqcl(lokpr, type, flag, w);
    EXPECT_EQ(this->code(), code) << message;
    EXPECT_EQ(error_name(), "GSQCL") << message;
    EXPECT_EQ(this->message(), message);
    reserr();
    gsqcl_reset();
  }
  void SetUp() override {
    InteractionParameters::SetUp();
    rec_ = phase_rec("REC", {1.0, 1.0}, "FE NI ; CR CO");
  }
  i64 rec_ = 0;
};

TEST_F(DirectCalls, ValuesAndDerivativesOfTheSeries) {
  node(1, 0);
  i64 lokpr = record(1, 1);
  i64 type = 0;
  i64 flag = 0;
  gsqcl(lokpr, type, flag, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(type, 1);
  EXPECT_EQ(flag, 0);
  // (100 + 200 (0.4 - 0.6)) / T, derivative 200/T and -200/T.
  EXPECT_NEAR(gsq4.v(1), (100.0 + 200.0 * (-0.2)) / 1000.0, 1e-15);
  EXPECT_NEAR(gsq4.d1(1, 1), 0.2, 1e-15);
  EXPECT_NEAR(gsq4.d1(2, 1), -0.2, 1e-15);
}

TEST_F(DirectCalls, ErrorsOfTheForms) {
  node(1, 0);
  expect_error(record(0, 0), 1147, "ILLEGAL PROPERTY TYPE");
  // A binary series on the rest of a sublattice.
  node(1, 0);
  gsq8.c(1, 1) = 0;
  expect_error(record(1, 1), 1414, "NEVER NEVER ERROR 1");
  // A reciprocal parameter on a wildcard position.
  node(1, 2);
  gsq8.c(0, 2) = 0;
  expect_error(record(1, 1), 1149, " *** NEVER NEVER ERROR 2");  // a blank follows
  // Ionic-liquid variants that cannot be evaluated.
  node(1, 0);
  gzlyt1.vacancy_entry1 = -1;
  gzlyt1.vacancy = 4;
  expect_error(record(1, 1), 1149, "GSQCL, LYT COMPABILITY ERROR");
  node(1, 2);
  expect_error(record(1, 1), 1149, "GSQCL: IMPOSSIBLE LYTVA1");
  gzlyt1.vacancy_entry1 = 1;
  gzlyt1.vacancy_entry2 = 0;
  node(1, 2);
  expect_error(record(1, 1), 1149, "GSQCL: IMPOSSIBLE LYTVA2");
  node(1, 0);
  expect_error(record(-10, 0), 1258, "ILLEGAL TO USE LEGENDREA FOR IONIC LIQUID");
}

TEST_F(DirectCalls, IonicLiquidDifferenceWeightedByTheVacancy) {
  // Cation interaction under a vacancy end member: x = (y1 - y2) w with w
  // the end member's sublattice-2 fraction (constituent 3).
  node(1, 0);
  gzlyt1.vacancy_entry1 = 1;
  i64 lokpr = record(1, 1);
  i64 type = 0;
  i64 flag = 0;
  gsqcl(lokpr, type, flag, w);
  ASSERT_EQ(code(), 0) << message();
  const double x = (0.4 - 0.6) * 0.3;
  EXPECT_NEAR(gsq4.v(1), (100.0 + 200.0 * x) / 1000.0, 1e-15);
  EXPECT_NEAR(gsq4.d1(1, 1), 0.2 * 0.3, 1e-15);
  EXPECT_NEAR(gsq4.d1(3, 1), 0.2 * (0.4 - 0.6), 1e-15);
  EXPECT_NEAR(gsq4.d2(iqind(1, 3)), 0.2, 1e-15);
}

}  // namespace
}  // namespace vn::testing
