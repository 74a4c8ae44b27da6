// The overall composition from the conditions of the current equilibrium:
// the condition text, the values it gives, the conditions it refuses and
// what the driver of the global minimisation makes of the refusals.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "cr_fe_ni_fixture.hpp"

namespace {
// Calls that reached the iteration through the wrapper below; SetUp zeroes it, so a test that
// expects 0 shows that the exact rules were enough.
int completions = 0;
// Error code that the wrapper of qbzmbv3 raises after the real translation has run; 0 leaves the
// result as it is.
long long raised = 0;
}  // namespace

namespace vn {

// Counts the iterations run; can make the translation fail with a code.
void qbzmbv5(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
             double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi, double* wi,
             i64* lwi) {
  using Fn = void (*)(i64, const double*, double&, i64&, double*, i64*, double*, i64*, double&,
                      i64&, double*, i64*, double*, i64*);
  // Looked up once, by mangled name, as the next definition behind this one; a plain call to
  // qbzmbv5 here would come back to this function. The string encodes the parameter types, so it
  // has to change together with the signature.
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qbzmbv5ElPKdRdRlPdPlS4_S5_S2_S3_S4_S5_S4_S5_");
  ++completions;
  engine(ne, mass, ntot, lntot, ni, lni, xi, lxi, btot, lbtot, bi, lbi, wi, lwi);
}

// Runs the real translation first and raises the code afterwards, so ne and values are already
// filled when the caller sees the error.
void qbzmbv3(i64& ne, double* values, Ws w, Ws g) {
  using Fn = void (*)(i64&, double*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qbzmbv3ERlPdNS_2WsES2_");
  engine(ne, values, w, g);
  if (raised != 0) st2err(raised, "QBZMBV3", "raised by the test");
}

}  // namespace vn

namespace vn::testing {
namespace {

// Both counters live at file scope because the wrappers are free functions; resetting them for
// each test keeps one test's raised code out of the next.
class Conditions : public CrFeNi {
 protected:
  void SetUp() override {
    CrFeNi::SetUp();
    completions = 0;
    raised = 0;
  }
  // Cleared even if a test stopped early at an ASSERT with a code still set.
  void TearDown() override {
    raised = 0;
    CrFeNi::TearDown();
  }
  // qbzmbv3 into values_; the error code.
  i64 translate() {
    ne_ = 0;
    // The filler -7 is no possible fraction, so a place that still holds it was not written.
    values_.fill(-7.0);
    qbzmbv3(ne_, values_.data(), z, w);
    return code();
  }
  // Only the first ne_ places, the ones the translation claims to have filled.
  std::vector<double> values() const { return {values_.begin(), values_.begin() + ne_}; }
  std::string text() {
    // The text is written into a string of fixed length, blank beforehand, so that trimming leaves
    // just the text.
    std::string t(2500, ' ');
    qsacnd(t, z, w);
    EXPECT_EQ(code(), 0) << message();
    return std::string(trim_blanks(t));
  }

  i64 ne_ = 0;
  std::array<double, 80> values_{};
};

TEST_F(Conditions, TheConditionTextBreaksAtEachConditionAndEndsWithTheDegreesOfFreedom) {
  usual_conditions();
  // Three components plus temperature and pressure need five conditions, and five are set: 0
  // degrees of freedom. The fixed phase below counts as a sixth and gives -1.
  EXPECT_EQ(text(), "T=1000,@P=100000,@N=1,@X(CR)=0.2,@X(NI)=0.1   @DEGREES OF FREEDOM 0");
  start("LIQUID", kStatusFixed, 0.0, {0.3, 0.4, 0.3});
  EXPECT_EQ(text(),
            "T=1000,@P=100000,@N=1,@X(CR)=0.2,@X(NI)=0.1 @FIXED PHASES: LIQUID=0 "
            "@DEGREES OF FREEDOM -1");
  // The fixed-phase text is not scanned.
  remove_condition("X(NI)");
  // Four conditions and the fixed phase leave no degree of freedom, yet the translation counts
  // only the four and refuses.
  EXPECT_EQ(translate(), 1313);
  EXPECT_EQ(message(), "TO FEW DIFFERENT CONDITIONS FOUND");
}

TEST_F(Conditions, MoleFractionsGiveTheCompositionWithoutTheIteration) {
  usual_conditions();
  condition("T", 1234.5);
  condition("P", 2e5);
  ASSERT_EQ(translate(), 0) << message();
  EXPECT_EQ(ne_, 3);
  // FE has no condition and gets the rest, 1 - 0.2 - 0.1 = 0.7. The place behind the third must
  // still hold the filler.
  EXPECT_EQ(values(), (std::vector<double>{0.2, 0.7, 0.1}));
  EXPECT_EQ(values_[3], -7.0);
  EXPECT_EQ(completions, 0);
  // Values other than the usual 1000 and 1e5, so the numbers read back must come from the two
  // conditions set here.
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  EXPECT_EQ(tp[0], 1234.5);
  EXPECT_EQ(tp[1], 2e5);
}

TEST_F(Conditions, AnAmountOrASymbolInPlaceOfAFraction) {
  conditions(1000, 1e5, 1);
  condition("N(CR)", 0.2);
  condition("X(NI)", 0.1);
  ASSERT_EQ(translate(), 0) << message();
  EXPECT_NEAR(values_[0], 0.2, 1e-15);
  EXPECT_NEAR(values_[1], 0.7, 1e-15);
  EXPECT_NEAR(values_[2], 0.1, 1e-15);

  remove_condition("N(CR)");
  qcrcon("XCR0", 0.2, z);
  condition_on_symbol("X(CR)", "XCR0");
  // The blank after the name matters: X(CR) is the last condition, so its symbol ends at a blank.
  ASSERT_TRUE(has(text(), "@X(CR)=XCR0 "));
  ASSERT_EQ(translate(), 0) << message();
  EXPECT_EQ(values(), (std::vector<double>{0.2, 0.7, 0.1}));
  // Before another condition the symbol's name ends at the ",".
  qcrcon("XNI0", 0.1, z);
  condition_on_symbol("X(NI)", "XNI0");
  ASSERT_TRUE(has(text(), "@X(NI)=XNI0,@X(CR)=XCR0 "));
  ASSERT_EQ(translate(), 0) << message();
  EXPECT_EQ(values(), (std::vector<double>{0.2, 0.7, 0.1}));
  EXPECT_EQ(completions, 0);

  // An amount must be a number.
  remove_condition("X(CR)");
  qcrcon("NCR0", 0.2, z);
  condition_on_symbol("N(CR)", "NCR0");
  // The same 0.2 was accepted for N(CR) as a number at the start of the test.
  EXPECT_EQ(translate(), 1034);
  EXPECT_EQ(message(), "NO DIGIT");
}

TEST_F(Conditions, MassFractionsAndAnAmountNeedTheIteration) {
  // X(CR) = 0.2, W(NI) = 0.1, N(FE) = 1: with n the total amount,
  // N(NI) = 0.8 n - 1 and 0.9 M_NI N(NI) = 0.1 (M_CR 0.2 n + M_FE).
  conditions(1000, 1e5, 0);
  condition("X(CR)", 0.2);
  condition("W(NI)", 0.1);
  condition("N(FE)", 1.0);
  ASSERT_EQ(translate(), 0) << message();
  EXPECT_EQ(completions, 1);
  // The second equation solved for n: 0.9 M_NI (0.8 n - 1) = 0.1 (0.2 M_CR n + M_FE) gives n =
  // 58.406 / 41.217 = 1.4170, hence X(FE) = 0.7057 and X(NI) = 0.0943.
  const double n = (0.9 * 58.69 + 0.1 * 55.847) / (0.72 * 58.69 - 0.02 * 51.996);
  EXPECT_NEAR(values_[0], 0.2, 1e-10);
  EXPECT_NEAR(values_[1], 1.0 / n, 1e-9);
  EXPECT_NEAR(values_[2], (0.8 * n - 1.0) / n, 1e-9);
}

TEST_F(Conditions, ASuspendedComponentCountsAsNone) {
  conditions(1000, 1e5, 1);
  condition("X(CR)", 0.2);
  component_status(3, 0);
  ASSERT_EQ(translate(), 0) << message();
  // NI keeps its place with the value 0, and FE takes the whole rest, 1 - 0.2 = 0.8.
  EXPECT_EQ(values(), (std::vector<double>{0.2, 0.8, 0.0}));
  condition("X(NI)", 0.1);
  // With NI suspended two components remain, so X(CR) already fixes the composition and X(NI) is
  // one condition too many.
  EXPECT_EQ(translate(), 1313);
  EXPECT_EQ(message(), "REDUNDANT CONDITION FOUND");
}

// One change to the usual conditions and the error expected from it; the removals are made before
// the additions.
struct Refusal {
  std::vector<std::pair<std::string, double>> set;
  std::vector<std::string> removed;
  i64 code;
  std::string message;
};

TEST_F(Conditions, ConditionsItCannotUse) {
  const std::string unsupported = "Condition not supported for global equilibrium";
  const std::vector<Refusal> cases = {
      {{{"AC(NI)", 0.1}}, {"X(NI)"}, 2004, unsupported},
      {{{"MU(NI)", -5000.0}}, {"X(NI)"}, 2004, unsupported},
      {{{"LNAC(NI)", -2.0}}, {"X(NI)"}, 2004, unsupported},
      {{{"X(LIQUID,NI)", 0.1}}, {"X(NI)"}, 2004, unsupported},
      {{{"NP(LIQUID)", 1.0}}, {"N"}, 1312, "identifier NOT FOLLOWED BY \"=\" ERROR"},
      {{{"H", -1000.0}}, {"X(NI)"}, 1313, "TO FEW DIFFERENT CONDITIONS FOUND"},
      {{{"W(CR)", 0.1}}, {"X(NI)"}, 1313, "REDUNDANT CONDITION FOUND"},
      {{}, {"T"}, 1313, "TEMPERATURE NOT SET"},
      {{}, {"P"}, 1313, "PREASURE NOT SET"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.message + " " + (r.set.empty() ? r.removed[0] : r.set[0].first));
    usual_conditions();
    for (const std::string& v : r.removed) remove_condition(v);
    for (const auto& [v, value] : r.set) condition(v, value);
    EXPECT_EQ(translate(), r.code);
    EXPECT_EQ(message(), r.message);
    EXPECT_EQ(routine(), "QBZMBV");
    // The error state outlasts the call, so it is cleared before the next case is translated.
    reserr();
    // Conditions added for this case would otherwise still count in the next one; those removed
    // come back with usual_conditions.
    for (const auto& [v, value] : r.set) remove_condition(v);
  }
}

TEST_F(Conditions, NoConditionAtAllIsWrittenOut) {
  UnitCapture out(output_unit());
  EXPECT_EQ(translate(), 1314);
  EXPECT_EQ(message(), "Condition for a component missing");
  EXPECT_EQ(routine(), "QBZMBV");
  // Five is three components plus temperature and pressure with nothing set.
  EXPECT_TRUE(has(out.text(), "DEGREES OF FREEDOM 5")) << out.text();
}

TEST_F(Conditions, TheDriverReportsTheRefusalsAsOne) {
  const i64 saved = roptim2.mode;
  roptim2.mode = 0;
  NewPhaseList newphl;
  const auto minimise = [&] {
    qmjbsv1(0, 0, newphl.words(), z, w);
    return code();
  };
  usual_conditions();
  // The driver folds these four codes into 2004 under its own routine name; 2141 below is passed
  // on unchanged.
  for (const i64 c : {1311, 1312, 1313, 1314}) {
    raised = c;
    EXPECT_EQ(minimise(), 2004) << c;
    EXPECT_EQ(message(), "Condition not supported for global equilibrium");
    EXPECT_EQ(routine(), "QMJBSV");
    reserr();
  }
  raised = 2141;
  EXPECT_EQ(minimise(), 2141);
  reserr();
  raised = 0;
  // A real one: an enthalpy in place of a fraction.
  remove_condition("X(NI)");
  condition("H", -1000.0);
  // The translation itself gives 1313 for this set, as in the table of refusals above, and the
  // driver turns it into 2004.
  EXPECT_EQ(minimise(), 2004);
  EXPECT_EQ(routine(), "QMJBSV");
  reserr();
  roptim2.mode = saved;
}

TEST_F(Conditions, AComponentWithoutMassThatNeedsTheIterationIsRefused) {
  i64 ni = 0;
  ixind(3, rezh::kElementTable, ni, w);
  // Overwrites the molar mass in the element record of NI; the ASSERT on wela confirms that this
  // word is the one read as the mass.
  storr(ni + 8, w, 0.0);
  ASSERT_EQ(wela(3, w), 0.0);
  conditions(1000, 1e5, 1);
  condition("X(CR)", 0.2);
  condition("W(FE)", 0.7);
  // One mole fraction beside one mass fraction leaves X(FE) and X(NI) open to the exact rules, and
  // NI has neither a mass nor a known amount to start from.
  EXPECT_EQ(translate(), 1313);
  EXPECT_EQ(message(), "ZERO MOLAR MASS OF A COMPONENT WITHOUT A KNOWN AMOUNT");
  reserr();
  const i64 saved = roptim2.mode;
  roptim2.mode = 0;
  NewPhaseList newphl;
  qmjbsv1(0, 0, newphl.words(), z, w);
  EXPECT_EQ(code(), 2004);
  EXPECT_EQ(routine(), "QMJBSV");
  roptim2.mode = saved;
}

TEST_F(Conditions, TheNarrowTranslation) {
  // Calls qbzmbv1, which has no wrapper here, so raised has no effect on it.
  const auto narrow = [&] {
    ne_ = 0;
    values_.fill(-7.0);
    qbzmbv1(ne_, values_.data(), z, w);
    return code();
  };
  usual_conditions();
  ASSERT_EQ(narrow(), 0) << message();
  EXPECT_EQ(values_[0], 0.2);
  EXPECT_NEAR(values_[1], 0.7, 1e-15);
  EXPECT_EQ(values_[2], 0.1);

  // Mass fractions: x = (w / M) / sum(w / M), the rest to FE.
  remove_condition("X(CR)");
  remove_condition("X(NI)");
  condition("W(CR)", 0.2);
  condition("W(NI)", 0.1);
  ASSERT_EQ(narrow(), 0) << message();
  // Numerically s = 0.018085, which gives about 0.2127, 0.6931 and 0.0942 for CR, FE and NI.
  const double s = 0.2 / 51.996 + 0.7 / 55.847 + 0.1 / 58.69;
  EXPECT_NEAR(values_[0], 0.2 / 51.996 / s, 1e-14);
  EXPECT_NEAR(values_[1], 0.7 / 55.847 / s, 1e-14);
  EXPECT_NEAR(values_[2], 0.1 / 58.69 / s, 1e-14);

  const std::string unsupported =
      "Some condition used not supported in     global equilibrium calculation";
  condition("X(FE)", 0.5);
  EXPECT_EQ(narrow(), 2004);
  EXPECT_EQ(message(), "Mixed X and W not supported");
  reserr();
  remove_condition("X(FE)");
  // Replaces the earlier 0.2; with W(NI) = 0.1 the sum is 1.05 and nothing is left for FE.
  condition("W(CR)", 0.95);
  EXPECT_EQ(narrow(), 1311);
  EXPECT_EQ(message(), "Sum of fractions exceed unity");
  reserr();
  remove_condition("W(CR)");
  UnitCapture out(output_unit());
  // Only W(NI) is left, so two components lack a condition and the rest cannot be divided between
  // them.
  EXPECT_EQ(narrow(), 1314);
  EXPECT_EQ(message(), "Condition for a component missing");
  EXPECT_TRUE(has(out.text(), "Current conditions are:")) << out.text();
  reserr();
  condition("AC(CR)", 0.5);
  EXPECT_EQ(narrow(), 2004);
  EXPECT_EQ(message(), unsupported);
  EXPECT_EQ(routine(), "QBZMBV");
}

TEST_F(Conditions, ComponentFractionsIntoElementFractions) {
  // NI2 as the last component (it sorts behind the other species, whose
  // indices stay): NI counts twice before the normalisation.
  i64 ni2 = 0;
  i64 created = 0;
  gsspz("NI2", ni2, created, w);
  ASSERT_EQ(code(), 0) << message();
  // The first word of each record holds the index of the next, and a value not above 0 ends the
  // list.
  i64 last = z[r3h::kComponentDefinitions];
  while (z[last] > 0) last = z[last];
  ASSERT_EQ(z[last + cdw::kElement], 3);
  z[last + cdw::kSpecies] = ni2;
  std::array<double, 3> x = {0.5, 0.3, 0.2};
  rc2a(x.data(), z, w);
  ASSERT_EQ(code(), 0) << message();
  // The conversion works in place: NI becomes 2 * 0.2 = 0.4, the sum 1.2, and each entry is
  // divided by it.
  EXPECT_NEAR(x[0], 0.5 / 1.2, 1e-15);
  EXPECT_NEAR(x[1], 0.3 / 1.2, 1e-15);
  EXPECT_NEAR(x[2], 0.4 / 1.2, 1e-15);

  // Only the count is raised; the list of definitions stays as it was, so the two disagree.
  z[r3h::kComponentCount] = 4;
  rc2a(x.data(), z, w);
  EXPECT_EQ(code(), 2141);
  EXPECT_EQ(message(), "Number of components inconsistent");
}

using CopperNickel = EquilibriumTest;

TEST_F(CopperNickel, AnElectronEnteredAsAnElementIsNoComponent) {
  // The database enters "/-" and "VA" as elements: neither is counted,
  // neither has an index of its own or a condition.
  load(shared_tdb("cuni_nims.tdb"), "CU NI");
  ASSERT_EQ(nel(w), 2);
  ASSERT_EQ(nelnova(w), 2);
  conditions(1000, 101325, 1);
  condition("X(NI)", 0.3);
  i64 ne = 0;
  std::array<double, 3> values{};
  qbzmbv3(ne, values.data(), z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(ne, 2);
  EXPECT_EQ(values[0], 0.7);
  EXPECT_EQ(values[1], 0.3);
  // One potential for each of the two real components; the call must succeed without entries for
  // the electron or the vacancy.
  const double mu[2] = {-1.0, -2.0};
  rp3zur(mu, z, w);
  EXPECT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing
