// The stability test after a phase calculation and the fast one-phase path.
// Expected stability values come from the closed form of a regular
// solution: 1 - 2 (L/RT) y1 y2 on one sublattice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"

namespace vn::testing {
namespace {

class StabilityFastPath : public GibbsTest {
 protected:
  void TearDown() override {
    gstabb(w);
    gsznot(w);
    GibbsTest::TearDown();
  }
  double rt() { return kR * temperature(); }
  // Binary liquid with L0 = l (J), at fractions y.
  i64 regular(const std::string& name, double l, const std::vector<double>& y) {
    const i64 rec = phase_rec(name, {1.0}, "FE NI");
    clrb(1, w.at(rec + phw::kBits));
    if (l != 0.0) param("L", name, {"FE"}, {1}, {"NI"}, {std::to_string(l)});
    fractions(rec, y);
    return rec;
  }
  double stability(i64 rec) {
    gzstab.value = -99.0;
    gstaba(w);
    calculate(rec);
    double value = 0.0;
    EXPECT_TRUE(gstabt(value, w[rec + phw::kIndex], 1, w));
    return value;
  }
};

TEST_F(StabilityFastPath, RegularSolutionCurvature) {
  EXPECT_NEAR(stability(regular("IDEAL", 0.0, {0.3, 0.7})), 1.0, 1e-12);
  const double l3 = 3.0 * rt();
  EXPECT_NEAR(stability(regular("GAP", l3, {0.5, 0.5})), -0.5, 1e-9);
  // Exactly at the spinodal, and within 0.001 of it: reported as 0.
  EXPECT_EQ(stability(regular("SPINODAL", 2.0 * rt(), {0.5, 0.5})), 0.0);
  EXPECT_EQ(stability(regular("NEAR", 1.999 * rt(), {0.5, 0.5})), 0.0);
  EXPECT_NEAR(stability(regular("FAR", 1.99 * rt(), {0.5, 0.5})), 0.005, 1e-9);
  // 2e5 is limited to 1e5.
  EXPECT_EQ(stability(regular("STIFF", -2.0 * (2.0e5 - 1.0) * rt(), {0.5, 0.5})), 1.0e5);
}

// One mixing sublattice beside a one-constituent one, first or second:
// the curvature along it is 1 - 2 (L/RT) y1 y2 / a for its a sites.
TEST_F(StabilityFastPath, OneMixingSublatticeBesideAFixedOne) {
  const double l = 3.0 * rt();
  const i64 first = phase_rec("FIRST", {1.0, 3.0}, "FE NI ; VA");
  clrb(1, w.at(first + phw::kBits));
  param("L", "FIRST", {"FE", "VA"}, {1}, {"NI"}, {std::to_string(l)});
  fractions(first, {0.3, 0.7, 1.0});
  EXPECT_NEAR(stability(first), 1.0 - 2.0 * 3.0 * 0.3 * 0.7, 1e-9);
  const i64 second = phase_rec("SECOND", {1.0, 2.0}, "CR ; FE NI");
  clrb(1, w.at(second + phw::kBits));
  param("L", "SECOND", {"CR", "FE"}, {2}, {"NI"}, {std::to_string(l)});
  fractions(second, {1.0, 0.4, 0.6});
  EXPECT_NEAR(stability(second), 1.0 - 2.0 * 3.0 * 0.4 * 0.6 / 2.0, 1e-9);
}

TEST_F(StabilityFastPath, SeveralDirections) {
  const i64 rec = phase_rec("TERN", {1.0}, "FE NI CR");
  clrb(1, w.at(rec + phw::kBits));
  fractions(rec, {0.2, 0.3, 0.5});
  EXPECT_NEAR(stability(rec), 1.0, 1e-9);
  // Strongly attracting pairs: every curvature is far above 1e5.
  const std::string l = std::to_string(-1.0e7 * rt());
  param("L", "TERN", {"FE"}, {1}, {"NI"}, {l});
  param("L", "TERN", {"FE"}, {1}, {"CR"}, {l});
  param("L", "TERN", {"NI"}, {1}, {"CR"}, {l});
  EXPECT_EQ(stability(rec), 1.0e5);
}

TEST_F(StabilityFastPath, UntestablePhasesAndTheSwitch) {
  const i64 rec = phase_rec("COMPOUND", {1.0, 3.0}, "FE ; NI");
  EXPECT_EQ(stability(rec), 1.0e-20);
  gstabb(w);
  gzstab.value = 5.0;
  double value = -1.0;
  EXPECT_FALSE(gstabt(value, w[rec + phw::kIndex], 1, w));
  EXPECT_EQ(value, 0.0);
}

TEST_F(StabilityFastPath, RefusedModelsAreMarkedUntilLifted) {
  const i64 rt_phase = regular("KOHLER", -10000.0, {0.4, 0.6});
  const i64 iph = index_of("KOHLER");
  for (const i64 model : {2, 10}) {
    w[rt_phase + phw::kExcessModel] = model;
    clrb(18, w.at(rt_phase + phw::kBits));
    double g = 12345.0;
    kzgmc1(iph, 1, g, w);
    EXPECT_EQ(code(), 1100);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "KZGMZ");
    EXPECT_EQ(message(), "Cannot use turbo for KOHLER");
    EXPECT_EQ(g, 12345.0);
    reserr();
    EXPECT_TRUE(testb(19, w.at(rt_phase + phw::kBits)));
    gsznot(w);
    EXPECT_FALSE(testb(19, w.at(rt_phase + phw::kBits)));
  }
}

TEST_F(StabilityFastPath, RepeatsAreNotRecalculated) {
  const i64 rec = regular("LIQ", -10000.0, {0.4, 0.6});
  const i64 iph = index_of("LIQ");
  auto closed = [&](double a, double b, double l) {
    return rt() * (a * std::log(a) + b * std::log(b)) + a * b * l;
  };
  double g = 0.0;
  kzgmc1(iph, 1, g, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(g, closed(0.4, 0.6, -10000.0), 1e-8);
  // Fractions stored behind the engine's back: the same phase, set and
  // data give the stored result.
  storr(list(rec, 1)[0] + 4, w, 0.5);
  storr(list(rec, 1)[1] + 4, w, 0.5);
  double again = 0.0;
  kzgmc1(iph, 1, again, w);
  EXPECT_EQ(again, g);
  // A new parameter raises the change counter and forces a calculation.
  param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"", "1000"});
  kzgmc1(iph, 1, again, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(again, closed(0.5, 0.5, -10000.0), 1e-8);
}

TEST_F(StabilityFastPath, DerivativeRequestAfterAFastCalculationRecalculates) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
  clrb(1, w.at(rec + phw::kBits));
  param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-10000+5*T"});
  fractions(rec, {0.4, 0.6});
  const i64 iph = index_of("LIQ");
  double g = 0.0;
  kzgmc1(iph, 1, g, w);
  ASSERT_EQ(code(), 0) << message();
  double s = 0.0;
  native_smc(iph, 1, s, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(s, -kR * (0.4 * std::log(0.4) + 0.6 * std::log(0.6)) - 0.24 * 5.0, 1e-9);
  // The fast path accepts the phase again after the full calculation.
  kzgmc1(iph, 1, g, w);
  EXPECT_EQ(code(), 0);
  // A constituent that is not in the phase refuses it.
  const i64 ispec[2] = {1, species_index("CR")};
  double val[4];
  EXPECT_FALSE(gztrbo1(rec, 1, ispec, val, 1, w));
  EXPECT_TRUE(testb(19, w.at(rec + phw::kBits)));
}

}  // namespace
}  // namespace vn::testing
