/*
 * Checks the property getters under the routing codes set by prefer(): 1 uses the own value alone,
 * 2 returns the Java value, and 3 asks both, keeps the own value and reports a difference. The
 * fixture enters phase A, pure FE with G = -1000 J/mol, so own results are known numbers to set
 * against the answers stored in java_side(). Derived properties and the gas constant depart from
 * this pattern and have their own checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

class GetterEntries : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    a_ = pure_phase("A", -1000.0);
  }
  i64 a_ = 0;
};

TEST_F(GetterEntries, OwnCodeNeverReachesTheJavaSide) {
  prefer(1);
  double g = 0.0;
  gmc(a_, 1, g, w);
  EXPECT_NEAR(g, -1000.0, 1e-9);
  EXPECT_NEAR(rsi(w), kR, 1e-9);
  // The temperature in force is 1000, so RT is 1000 times the gas constant.
  EXPECT_NEAR(gzrt(w), kR * 1000.0, 1e-6);
  double s = 0.0;
  gstabt(s, a_, 1, w);
  const i64 kd[4] = {1, 1, 1, 1};
  dgmc(a_, 1, kd, g, w);
  vmc(a_, 1, g, w);
  EXPECT_TRUE(java_side().calls.empty());
}

TEST_F(GetterEntries, JavaCodeReturnsTheJavaValue) {
  prefer(2);
  java_side().value = 42.0;
  double g = 0.0;
  gmc(a_, 1, g, w);
  EXPECT_EQ(g, 42.0);
  // The gas constant stays the engine's own; the Java side is not asked.
  EXPECT_NEAR(rsi(w), kR, 1e-9);
  EXPECT_EQ(java_side().calls, (std::vector<std::string>{"GMC " + std::to_string(a_) + " 1"}));
}

TEST_F(GetterEntries, ComparedCodeKeepsOwnValueAndReportsDifferences) {
  prefer(3);
  java_side().value = -1000.0;
  // Without these entries both names would answer the common -1000, which is far from R and RT;
  // this way they agree if they are asked along the way.
  java_side().value_of["RSI"] = kR;
  java_side().value_of["GZRT"] = kR * 1000.0;
  double g = 0.0;
  gmc(a_, 1, g, w);
  EXPECT_NEAR(g, -1000.0, 1e-9);
  EXPECT_EQ(output(), "");

  // One joule in a thousand, a relative difference of 0.001, is already enough for a report.
  java_side().value = -999.0;
  gmc(a_, 1, g, w);
  EXPECT_NEAR(g, -1000.0, 1e-9);
  const std::string out = output();
  EXPECT_NE(out.find(" ERROR IN GMC: A\n"), std::string::npos) << out;
  EXPECT_NE(out.find("d1 (g5,g6,rel,abs) "), std::string::npos) << out;
  EXPECT_NE(out.find(" -----"), std::string::npos) << out;
}

TEST_F(GetterEntries, GasConstantProductIsComparedOnlyWhenNotNegative) {
  prefer(3);
  java_side().value = 1.0;
  const double saved = rez508.tp[0];
  // At T = -10 the own RT is about -83 and the Java side says 1. The call is made, but nothing may
  // be printed. Once T is restored, the same answer of 1 is reported.
  rez508.tp[0] = -10.0;
  const double rt = gzrt(w);
  rez508.tp[0] = saved;
  EXPECT_LT(rt, 0.0);
  EXPECT_TRUE(java_side().called("GZRT"));
  EXPECT_EQ(output().find("ERROR IN GZRT"), std::string::npos) << output();
  gzrt(w);
  EXPECT_NE(output().find(" ERROR IN GZRT"), std::string::npos);
}

TEST_F(GetterEntries, StabilityIsAskedOnlyWhenTheOwnTestHasAValue) {
  prefer(3);
  java_side().value = 7.0;
  // After gstabb the own test has no value: gstabt returns false and the Java side is not asked.
  gstabb(w);
  double v = -1.0;
  EXPECT_FALSE(gstabt(v, a_, 1, w));
  EXPECT_FALSE(java_side().called("getStability"));
  gstaba(w);
  double g = 0.0;
  gmc(a_, 1, g, w);
  // Dropped so that a getStability line found later can only come from the gstabt call below.
  java_side().calls.clear();
  // The gmc call above may already have printed, as its own -1000 differs from the answer 7, so
  // the output is compared with this snapshot and not with an empty string.
  const std::string before = output();
  EXPECT_TRUE(gstabt(v, a_, 1, w));
  // Returns to the state in which gstabt gives false, so that the setting does not reach later
  // tests.
  gstabb(w);
  EXPECT_TRUE(java_side().called("getStability"));
  // Values differ, yet this tag never prints.
  EXPECT_NE(v, 7.0);
  EXPECT_EQ(output(), before);
}

TEST_F(GetterEntries, EndMemberTagNamesPhaseSpeciesAndIndex) {
  prefer(3);
  java_side().six = {1, 2, 3, 4, 5, 6};
  const i64 fe = species_index("FE");
  double v[6] = {};
  g3pc(a_, fe, v, w);
  std::string name(24, ' ');
  gsspb(name, fe, w);
  ASSERT_EQ(trim_blanks(name), "FE");
  // The tag is built from the phase name, the species name and the species index printed three
  // wide. The Java answer of 1 against the own -1000 is what triggers it.
  EXPECT_NE(output().find(" ERROR IN G3PC: A FE " + fmt_i(fe, 3) + "\n"), std::string::npos)
      << output();
  EXPECT_NEAR(v[0], -1000.0, 1e-9);
}

TEST_F(GetterEntries, FastPathReportsLargeDifferencesOnStandardOutput) {
  prefer(3);
  java_side().value = -2000.0;
  double g = 0.0;
  ::testing::internal::CaptureStdout();
  // This report bypasses output() and goes to the process's standard output, hence the capture
  // around the call.
  kzgmc1(a_, 1, g, w);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NEAR(g, -1000.0, 1e-9);
  EXPECT_EQ(out.rfind("KZGMC: A      ", 0), 0u) << out;
  // The Java value -2000 comes first, followed by the own -1000 twice.
  EXPECT_NE(out.find("-0.200000E+04 -0.100000E+04 -0.100000E+04 "), std::string::npos) << out;
  EXPECT_NE(out.find("  1000.0 "), std::string::npos) << out;
}

TEST_F(GetterEntries, DerivedPropertiesComeOnlyFromTheJavaSide) {
  double v = 3.0;
  prefer(3);
  java_side().value = 5.0;
  get_derived_property_value(a_, 1, "SURF", v, w);
  EXPECT_EQ(v, 5.0);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(java_side().called("getDerivedPropertyValue"));
  prefer(1);
  // The trailing blanks of the name must not show up in the message.
  get_derived_property_value(a_, 1, "VISC   ", v, w);
  EXPECT_EQ(code(), 1789);
  EXPECT_EQ(message(), "Property VISC not supported in DUZ5");
}

TEST_F(GetterEntries, ReferenceEnergiesUnderBothAndCompared) {
  const i64 em = end_member_record(rec_of("A"), {"FE"});
  java_side().six = {1, 2, 3, 4, 5, 6};
  double v[6] = {};
  // Java side after the own body: its values stand (divided by T = 1).
  prefer(2);
  gzcref(a_, 1, em, 1.0, false, v, w);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[5], 6.0);
  EXPECT_TRUE(java_side().called("getReferenceStateValues " + std::to_string(a_) + " 20"));
  // Compared: the own values (per mole of component) stand.
  prefer(3);
  // With T = 2 the own value is -1000 / 2 = -500, while the Java side's first value becomes 1 / 2
  // = 0.5, so the two differ and are reported.
  gzcref(a_, 1, em, 2.0, false, v, w);
  EXPECT_NEAR(v[0], -500.0, 1e-9);
  EXPECT_NE(output().find(" ERROR IN GZCREF (calculate reference energy values)\n"),
            std::string::npos);
}

// The entry divides the Java side's six values by T (the fourth argument),
// or multiplies them by 1E-12 when T is 0, under both routing codes that
// call the Java side.
TEST_F(GetterEntries, ReferenceEnergiesFromTheJavaSideAreDividedByT) {
  const i64 em = end_member_record(rec_of("A"), {"FE"});
  java_side().six = {1, 2, 3, 4, 5, 6};
  double v[6] = {};
  prefer(2);
  gzcref(a_, 1, em, 4.0, false, v, w);
  ASSERT_EQ(code(), 0) << message();
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(v[k], (k + 1) / 4.0) << k;
  // The fixed factor avoids a division by zero: the sixth value becomes 6E-12.
  gzcref(a_, 1, em, 0.0, false, v, w);
  ASSERT_EQ(code(), 0) << message();
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(v[k], (k + 1) * 1e-12) << k;
  // Compared: the saved Java values are the divided ones. The own values
  // per mole of component are -1000/4 J; the Java side answers the same.
  prefer(3);
  // Both sides come to -1000 / 4 = -250. Comparing the undivided -1000 with -250 would print an
  // error, so the empty report proves that the division comes first.
  java_side().six = {-1000, 0, 0, 0, 0, 0};
  gzcref(a_, 1, em, 4.0, false, v, w);
  EXPECT_NEAR(v[0], -250.0, 1e-9);
  EXPECT_EQ(output().find("ERROR IN GZCREF"), std::string::npos) << output();
}

}  // namespace
}  // namespace vn::testing
