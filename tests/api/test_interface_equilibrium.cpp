// Conditions and results of the programming interface on the public Cu-Ni
// database: condition slots, unit conversion and failed look-ups.
#include <cmath>
#include <string>
#include <vector>

#include "api/vn_kz.h"
#include "interface_fixture.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

class InterfaceEquilibrium : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    read_system("CUNI", {"CU", "NI"});
    kzgsci(ni_, "NI", rez(), rova3());
    ASSERT_GT(ni_, 0);
  }

  i64 set(const std::string& name, i64 index1, i64 index2, double value) {
    i64 number = 0;
    kzsetc(name, index1, index2, value, number, rez(), rova3());
    return number;
  }

  double get(const std::string& name, i64 index1 = -1, i64 index2 = -1) {
    double value = 0.0;
    kzget1(name, index1, index2, value, rez(), rova3());
    return value;
  }

  // T=1000, P=101325, N=1, X(NI)=0.5.
  void set_cuni() {
    set("T", -1, -1, 1000.0);
    set("P", -1, -1, 101325.0);
    set("N", -1, -1, 1.0);
    set("X", -1, ni_, 0.5);
    ASSERT_EQ(code(), 0);
  }

  // The phases with an amount, by name.
  std::vector<std::string> stable_phases() {
    i64 count = 0;
    kzgnp(count, rez(), rova3());
    std::vector<std::string> names;
    for (i64 p = 1; p <= count; ++p) {
      if (get("NP", p, -1) > 1e-10) names.push_back(phase_name(p));
    }
    return names;
  }

  i64 ni_ = 0;
};

// Independent values for Cu-Ni at x(NI) = 0.5 and 101325 Pa: GM at 1000 K
// (the figure the programs on the interface check as well) and at 500 K,
// inside the FCC_A1 miscibility gap, whose top lies at 631 K.
constexpr double kCuniGm = -48456.858;
constexpr double kCuniGm500 = -17651.99;

TEST_F(InterfaceEquilibrium, ConditionsByNameComputeCuNi) {
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  const double gm = get("GM");
  EXPECT_NEAR(gm, kCuniGm, 0.05);
  EXPECT_NEAR(get("X%", -1, ni_), 50.0, 1e-9);
  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  ASSERT_GT(fcc, 0);
  // One stable phase: its GM is the system's.
  EXPECT_NEAR(kzggm(fcc, rez(), rova3()), gm, 1e-6);
  i64 phases = 0;
  kzgnp(phases, rez(), rova3());
  std::vector<double> x(static_cast<std::size_t>(phases), -1.0);
  kzgetv("X", 0, ni_, phases, x.data(), rez(), rova3());
  ASSERT_EQ(code(), 0);
  for (i64 p = 1; p <= phases; ++p) {
    double one = 0.0;
    kzget1("X", p, ni_, one, rez(), rova3());
    EXPECT_EQ(x[static_cast<std::size_t>(p - 1)], one) << p;
  }
  EXPECT_NEAR(x[static_cast<std::size_t>(fcc - 1)], 0.5, 1e-9);

  // The heat capacity against a central difference of HM over T +- 1.
  const double cp = get("HM.T");
  ASSERT_EQ(code(), 0);
  set("T", -1, -1, 1001.0);
  kzce("", 0, 0, 0.0, rez(), rova3());
  const double above = get("HM");
  set("T", -1, -1, 999.0);
  kzce("", 0, 0, 0.0, rez(), rova3());
  const double below = get("HM");
  ASSERT_EQ(code(), 0);
  EXPECT_NEAR(cp, (above - below) / 2.0, 1e-3 * std::abs(cp));
}

// After a calculation that failed (a condition short) the getters give no
// value as if it were a result: error 1692 and the marked value, until a
// calculation succeeds again.
TEST_F(InterfaceEquilibrium, GettersRefuseTheValuesOfAFailedCalculation) {
  set("T", -1, -1, 1000.0);
  set("P", -1, -1, 101325.0);
  set("N", -1, -1, 1.0);
  ASSERT_EQ(code(), 0);
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_NE(code(), 0);
  reserr();
  fresh();
  EXPECT_EQ(get("GM"), kKzNoValue);
  EXPECT_EQ(code(), 1692);
  EXPECT_EQ(message(), "No equilibrium calculated");
  reserr();
  EXPECT_EQ(kzgmu(ni_, rez(), rova3()), kKzNoValue);
  EXPECT_EQ(code(), 1692);
  reserr();
  fresh();
  set("X", -1, ni_, 0.5);
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
  EXPECT_EQ(code(), 0);
}

// An error left pending (as a stream set-up may leave one) makes the first
// iteration fail at once; the retry computes and leaves no error.
TEST_F(InterfaceEquilibrium, FailedFirstAttemptRetriesWithoutError) {
  set_cuni();
  st2err(4711, "CALLER", "LEFT PENDING");
  kzce("", 0, 0, 0.0, rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
}

TEST_F(InterfaceEquilibrium, ForcedStartValuesComputeWithoutError) {
  set_cuni();
  // Every phase back to no amount and automatic start values.
  kzfasv(rez(), rova3());
  EXPECT_NE(fresh().find("Forcing automatic start values"), std::string::npos);
  kzce("", 0, 0, 0.0, rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
}

// Inside the miscibility gap the two calculations differ: from the
// one-phase state of 1000 K the local one stays in one FCC_A1 above the
// stable GM, the global one finds the two FCC_A1 sets.
TEST_F(InterfaceEquilibrium, GlobalAndLocalDifferInTheMiscibilityGap) {
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  set("T", -1, -1, 500.0);
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  const double local = get("GM");
  EXPECT_EQ(stable_phases(), std::vector<std::string>{"FCC_A1"});
  kzceg(rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  const double global = get("GM");
  EXPECT_NEAR(global, kCuniGm500, 0.1);
  EXPECT_GT(local, global + 1.0);
  EXPECT_EQ(stable_phases(), (std::vector<std::string>{"FCC_A1", "FCC_A1#2"}));
}

// A condition on a chemical potential is one the global minimisation does
// not take: the ordinary iteration computes instead.
TEST_F(InterfaceEquilibrium, GlobalFormFallsBackForAPotentialCondition) {
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  const double mu = get("MU", -1, ni_);
  ASSERT_EQ(code(), 0);
  set("X", -1, ni_, 0.3);  // the state moved off the answer
  kzce("", 0, 0, 0.0, rez(), rova3());
  kzremc(4, rez(), rova3());
  set("MU", -1, ni_, mu);
  ASSERT_EQ(code(), 0);
  kzceg(rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("X", -1, ni_), 0.5, 1e-6);
}

TEST_F(InterfaceEquilibrium, MassEnthalpySetAsAConditionGivesTheTemperatureBack) {
  kzssu("MASS", "LB", rez(), rova3());
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  const double hw = get("HW");
  ASSERT_EQ(code(), 0);
  kzremc(1, rez(), rova3());  // T
  set("HW", -1, -1, hw);
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("T"), 1000.0, 1e-4);
}

TEST_F(InterfaceEquilibrium, MuOfAPhaseSetsTheReferenceAndAConditionOnMur) {
  set("T", -1, -1, 1000.0);
  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  const i64 slot = set("MU", fcc, ni_, -5000.0);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(kzb1().slot(1, slot).code, -9);
  EXPECT_EQ(kzb1().slot(1, slot).indices[0], ni_);
  std::string text(60, ' ');
  double value = 0.0;
  qgcnd(2, text, value, rova3(), rez());
  EXPECT_EQ(trim_blanks(text), "MUR(NI)");
  EXPECT_NEAR(value, -5000.0, 1e-6);
  i64 number = 0;
  kzgcdn(number, "mur(ni)", rova3(), rova3(), rez());
  EXPECT_EQ(number, 2);
  kzgcdn(number, "X(NI)", rova3(), rova3(), rez());
  EXPECT_EQ(code(), 2000);
  EXPECT_EQ(routine(), "KZGCDN");
  reserr();
}

TEST_F(InterfaceEquilibrium, InputAmountsAreEntriesOfTheirOwn) {
  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  i64 cu = 0;
  kzgpci(fcc, cu, "CU", rez(), rova3());
  i64 ni = 0;
  kzgpci(fcc, ni, "NI", rez(), rova3());
  set("T", -1, -1, 1000.0);
  set("P", -1, -1, 101325.0);
  EXPECT_EQ(set("IN", fcc, cu, 0.5), 1);
  EXPECT_EQ(set("in", fcc, ni, 0.5), 2);
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  i64 count = 0;
  kzgncon(count, rez(), rova3());
  EXPECT_EQ(count, 2);  // T and P; input amounts are not slots
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
  // The site fraction times the phase's amount.
  EXPECT_NEAR(get("IN", fcc, ni), 0.5, 1e-9);
  EXPECT_NEAR(get("IM", fcc, ni), 0.5 * 58.69 / 1000.0, 1e-6);
  // kzremc takes input amounts while there are any.
  kzremc(1, rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(kzc2()[1], 1);
  EXPECT_EQ(trim_blanks(kzc34().entry(1, 1).text), "N(NI)");
  kzremi(5, rez(), rova3());
  EXPECT_EQ(code(), 1021);
  reserr();
  // Removing all conditions frees the slots and keeps the input amount.
  kzremac(rez(), rova3());
  kzgncon(count, rez(), rova3());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kzc2()[1], 1);
  // A 26th entry is refused.
  kzc2()[1] = kKzInputAmounts;
  set("IN", fcc, cu, 0.5);
  EXPECT_EQ(code(), 1023);
  reserr();
  clear_interface_conditions(1);
}

TEST_F(InterfaceEquilibrium, SegmentsKeepTheirOwnConditions) {
  set_cuni();
  kznseg("A", rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(npreq(rez(), rova3()), 2);
  i64 count = -1;
  kzgncon(count, rez(), rova3());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(set("T", -1, -1, 800.0), 1);
  kzremac(rez(), rova3());
  kznseg("A", rez(), rova3());
  EXPECT_EQ(code(), 1100);
  reserr();
  kzsseg("B", rez(), rova3());
  EXPECT_EQ(code(), 7010);
  EXPECT_EQ(message(), "Illegal segment id");
  reserr();
  EXPECT_EQ(npreq(rez(), rova3()), 2);
  ie()[0] = "FIRST";
  kzsseg("FIRST", rez(), rova3());
  EXPECT_EQ(npreq(rez(), rova3()), 1);
  kzsseg("A", rez(), rova3());
  EXPECT_EQ(npreq(rez(), rova3()), 2);
  for (auto& name : ie()) name.assign(24, ' ');
}

// The interface's tables end at equilibrium 100.
TEST_F(InterfaceEquilibrium, AHundredAndFirstSegmentIsRefused) {
  for (i64 k = 2; k <= kKzEquilibria; ++k) {
    kznseg(concat({"S", std::to_string(k)}), rez(), rova3());
    ASSERT_EQ(code(), 0) << k;
  }
  EXPECT_EQ(npreq(rez(), rova3()), kKzEquilibria);
  kznseg("ONE MORE", rez(), rova3());
  EXPECT_EQ(code(), 1101);
  EXPECT_EQ(routine(), "KZNSEG");
  reserr();
  EXPECT_EQ(npreq(rez(), rova3()), kKzEquilibria);
  // An equilibrium made past the tables by another route is refused too.
  qneweq(2, kKzEquilibria + 1, rova3(), rez());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(npreq(rez(), rova3()), 0);
  EXPECT_EQ(code(), 2001);
  reserr();
  for (auto& name : ie()) name.assign(24, ' ');
}

TEST_F(InterfaceEquilibrium, DrivingForceOfADormantPrecipitate) {
  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  i64 liquid = 0;
  kzgpi(liquid, "LIQUID", rez(), rova3());
  i64 phases = 0;
  kzgnp(phases, rez(), rova3());
  std::vector<double> matrix(2, 0.5);
  std::vector<double> precipitate(2, 0.0);
  double force = 0.0;
  kzgdf(fcc, liquid, phases, 2, matrix.data(), precipitate.data(), 1000.0, force, rez(),
        rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  const double dgm = get("DGM", liquid);
  EXPECT_LT(dgm, 0.0);
  EXPECT_NEAR(force, 8.31451 * 1000.0 * dgm, 1e-6);
  EXPECT_NEAR(precipitate[0] + precipitate[1], 1.0, 1e-9);
  EXPECT_GT(precipitate[ni_ - 1], 0.0);
}

TEST_F(InterfaceEquilibrium, LiquidStreamAtConstantEnthalpy) {
  i64 liquid = 0;
  kzgpi(liquid, "LIQUID", rez(), rova3());
  set_cuni();
  kzcstm("S1", 1500.0, 101325.0, rez(), rova3());
  kzssc("S1", liquid, 1, 0.5, 0, rez(), rova3());
  kzssc("S1", liquid, 2, 0.5, 0, rez(), rova3());
  kzssic("HD", 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("HD"), 0.0, 1e-3);
  const double t = get("T");
  EXPECT_NE(t, 1000.0);
  // A second calculation mixes anew: the same input amounts, the same T.
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(kzc2()[1], 2);
  EXPECT_NEAR(get("T"), t, 1e-6);
  // Another invariant is refused, and the error reaches the caller.
  kzssic("UD", 0.0, rez(), rova3());
  kzce("", 0, 0, 0.0, rez(), rova3());
  EXPECT_EQ(code(), 2020);
  EXPECT_EQ(message(), "WRONG STREAM INVARIANT VARIABLE");
  reserr();
  kzdstm("", rez(), rova3());
  clear_interface_conditions(1);
}

TEST_F(InterfaceEquilibrium, FailedLookupLeavesItsErrorAndAMarkedValue) {
  EXPECT_EQ(get("XYZ"), -1e-36);
  EXPECT_EQ(code(), 1661);
  EXPECT_EQ(message(), "NO SUCH STATE VARIABLE");
  EXPECT_TRUE(written());
  reserr();
  // A vector stops at the first failure.
  std::vector<double> values(3, 7.0);
  kzgetv("XYZ", 0, ni_, 3, values.data(), rez(), rova3());
  EXPECT_EQ(values[0], -1e-36);
  EXPECT_EQ(values[1], 7.0);
  reserr();
  // A derivative by a quantity that is not a condition.
  EXPECT_EQ(get("HM.B"), -1e-36);
  EXPECT_EQ(code(), 1616);
}

TEST_F(InterfaceEquilibrium, ConditionSlotsAreReusedAndFreed) {
  EXPECT_EQ(set("T", -1, -1, 900.0), 1);
  EXPECT_EQ(set("T", -1, -1, 1000.0), 1);
  EXPECT_EQ(kzb1().slot(1, 1).value, 1000.0);
  EXPECT_EQ(get("T"), 1000.0);
  EXPECT_EQ(set("X", -1, ni_, 0.3), 2);
  EXPECT_EQ(set("P", -1, -1, 101325.0), 3);
  // With slot 2 freed, P set again still finds its own slot 3.
  kzremc(2, rez(), rova3());
  EXPECT_EQ(set("P", -1, -1, 1e5), 3);
  i64 count = 0;
  kzgncon(count, rez(), rova3());
  EXPECT_EQ(count, 2);
  EXPECT_EQ(set("N", -1, -1, 1.0), 2);
  kzremc(3, rez(), rova3());
  EXPECT_EQ(set("X", -1, ni_, 0.5), 3);
  ASSERT_EQ(code(), 0);

  kzremc(99, rez(), rova3());
  EXPECT_EQ(code(), 7022);
  EXPECT_EQ(routine(), "KZREMC");
  EXPECT_EQ(message(), "No such condition");
  reserr();
  kzremc(4, rez(), rova3());
  EXPECT_EQ(code(), 7022);
  reserr();

  kzremac(rez(), rova3());
  kzgncon(count, rez(), rova3());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(code(), 0);
}

TEST_F(InterfaceEquilibrium, TwentyOneConditionsAreTooMany) {
  for (i64 s = 1; s <= kKzConditionSlots; ++s) kzb1().code(1, s) = 1000 + s;
  EXPECT_EQ(set("T", -1, -1, 1000.0), 21);
  EXPECT_EQ(code(), 7020);
  EXPECT_EQ(message(), "Too many conditions");
  reserr();
  clear_interface_conditions(1);
}

TEST_F(InterfaceEquilibrium, PercentAndUnitsConvertOnTheWayIn) {
  const i64 w = set("W%", -1, ni_, 5.0);
  EXPECT_DOUBLE_EQ(kzb1().slot(1, w).value, 0.05);
  kzssu("TEMP", "c", rez(), rova3());
  const i64 t = set("T", -1, -1, 726.85);
  EXPECT_NEAR(kzb1().slot(1, t).value, 1000.0, 1e-9);
  kzssu("TEMP", "F", rez(), rova3());
  set("T", -1, -1, 32.0);
  EXPECT_NEAR(kzb1().slot(1, t).value, 273.15, 0.005);  // the constants are rounded
  ASSERT_EQ(code(), 0);
}

// Per-mass and plain quantities convert both ways by their unit factors.
TEST_F(InterfaceEquilibrium, UnitConversionRoundTrips) {
  kzssu("ENERGY", "CAL", rez(), rova3());
  kzssu("MASS", "LB", rez(), rova3());
  struct Case {
    const char* name;
    double user;
    double internal;
  };
  const std::vector<Case> cases = {
      {"GM", 1.0, 4.184},                    // energy
      {"HW", 1.0, 4.184 / 453.59237},        // energy per user mass unit
      {"B", 1.0, 453.59237},                 // mass in grams
      {"W(NI)", 0.25, 0.25},                 // a fraction
      {"P", 2.0, 2.0}};
  for (const Case& c : cases) {
    double value = c.user;
    qsutr(c.name, value, 0);
    EXPECT_NEAR(value, c.internal, 1e-12 * std::abs(c.internal)) << c.name;
    qsutr(c.name, value, 1);
    EXPECT_NEAR(value, c.user, 1e-12 * std::abs(c.user)) << c.name;
  }
}


// A new composition set is a new interface phase at the end of the table;
// an index without a phase name adds nothing.
TEST_F(InterfaceEquilibrium, NewCompositionSetIsAppended) {
  i64 before = 0;
  kzgnp(before, rez(), rova3());
  kzpacs(0, rez(), rova3());
  EXPECT_NE(code(), 0);
  reserr();
  i64 count = 0;
  kzgnp(count, rez(), rova3());
  EXPECT_EQ(count, before);

  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  ASSERT_GT(fcc, 0);
  kzpacs(fcc, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  kzgnp(count, rez(), rova3());
  EXPECT_EQ(count, before + 1);
  EXPECT_EQ(phase_name(count), "FCC_A1#2");
  EXPECT_EQ(phase_name(fcc), "FCC_A1");
}

// NaN and the infinities are no condition values: refused through the
// error state with the conditions as they were, so that the next
// calculation computes the earlier state.
TEST_F(InterfaceEquilibrium, NonFiniteConditionValuesAreRefused) {
  set_cuni();
  fresh();
  kzlc(rez(), rova3());
  const std::string listed = fresh();
  struct Case {
    const char* name;
    i64 index2;
  };
  const Case cases[] = {{"X", ni_}, {"T", -1}, {"N", -1}, {"W%", ni_}, {"IN", 1}};
  for (const Case& c : cases) {
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
      std::int64_t number = -5;
      kz_setc(c.name, -1, c.index2, bad, &number, rez_.data(), rova3_.data());
      EXPECT_EQ(code(), 7021) << c.name << " " << bad;
      EXPECT_EQ(routine(), "KZSETC");
      EXPECT_EQ(message(), "Condition value is not a finite number");
      EXPECT_EQ(number, -5);
      reserr();
      kzlc(rez(), rova3());
      EXPECT_EQ(fresh(), listed) << c.name << " " << bad;
    }
  }
  kz_ce("", 0, 0, 0.0, rez_.data(), rova3_.data());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
  EXPECT_NEAR(get("X", -1, ni_), 0.5, 1e-12);
}

// A condition that holds no number by another route than the interface's
// setter: the calculations refuse it rather than report the last state.
TEST_F(InterfaceEquilibrium, CalculationsRefuseAConditionThatHoldsNoNumber) {
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  const Kzb1Slot& x = kzb1().slot(1, 4);
  const double factor = 1.0;
  qscond(1, x.code, x.indices.data(), &factor, std::nan(""), 0.0, 0, -1, 0, rova3(), rez());
  ASSERT_EQ(code(), 0);
  kz_ce("", 0, 0, 0.0, rez_.data(), rova3_.data());
  EXPECT_EQ(code(), 7021);
  EXPECT_EQ(routine(), "KZCE");
  reserr();
  kz_ceg(rez_.data(), rova3_.data());
  EXPECT_EQ(code(), 7021);
  EXPECT_EQ(routine(), "KZCEG");
  reserr();
  // Set again through the interface, the condition computes.
  set("X", -1, ni_, 0.5);
  kz_ce("", 0, 0, 0.0, rez_.data(), rova3_.data());
  EXPECT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
}

// An index outside the system is refused by the look-up, before any slot
// or ROVA-3 condition is written.
TEST_F(InterfaceEquilibrium, IndicesOutsideTheSystemAreRefused) {
  set_cuni();
  fresh();
  kzlc(rez(), rova3());
  const std::string listed = fresh();
  i64 used = 0;
  kzgncon(used, rez(), rova3());
  struct Case {
    const char* name;
    i64 index1;
    i64 index2;
    const char* message;
  };
  const Case cases[] = {{"X", -1, 99, "NO SUCH COMPONENT INDEX"},
                        {"X", -1, 0 - 99, "NO SUCH STATE VARIABLE"},
                        {"W", 1, 3, "NO SUCH COMPONENT INDEX"},
                        {"MU", -1, 99, "NO SUCH COMPONENT INDEX"},
                        {"NP", 99, -1, "No phase with this index"},
                        {"X", 99, 1, "No phase with this index"}};
  for (const Case& c : cases) {
    std::int64_t number = -5;
    kz_setc(c.name, c.index1, c.index2, 0.5, &number, rez_.data(), rova3_.data());
    EXPECT_NE(code(), 0) << c.name << " " << c.index1 << " " << c.index2;
    EXPECT_EQ(message(), c.message) << c.name << " " << c.index1 << " " << c.index2;
    EXPECT_EQ(number, -5);
    reserr();
    kzlc(rez(), rova3());
    EXPECT_EQ(fresh(), listed) << c.name;
    i64 now = 0;
    kzgncon(now, rez(), rova3());
    EXPECT_EQ(now, used);
  }
  EXPECT_EQ(code(), 0);
}

// A program that computes before it has read a system gets the console's
// error from every calculation entry, never a success with no values.
using InterfaceWithoutSystem = InterfaceTest;

TEST_F(InterfaceWithoutSystem, CalculationsEndWithNoElementsDefined) {
  i64 number = 0;
  kzsetc("T", -1, -1, 1000.0, number, rez(), rova3());
  kzsetc("P", -1, -1, 101325.0, number, rez(), rova3());
  reserr();
  struct Entry {
    const char* name;
    void (*call)(Ws rez, Ws rova3);
  };
  const Entry entries[] = {
      {"qequil", [](Ws r, Ws z) {
         i64 result = 0;
         qequil(0, result, z, r);
       }},
      {"kzce", [](Ws r, Ws z) { kzce("", 0, 0, 0.0, r, z); }},
      {"kzcea", [](Ws r, Ws z) { kzcea("T", -1, -1, 1000.0, r, z); }},
      {"kzceg", [](Ws r, Ws z) { kzceg(r, z); }},
  };
  for (const Entry& e : entries) {
    reserr();
    e.call(rez(), rova3());
    EXPECT_EQ(code(), 1001) << e.name << ": " << routine() << " " << message();
    EXPECT_EQ(message(), "NO ELEMENTS DEFINED IN REZ") << e.name;
  }
  reserr();
  double gm = 0.0;
  kzget1("GM", -1, -1, gm, rez(), rova3());
  EXPECT_NE(code(), 0) << "GM read as " << gm;
}

}  // namespace
}  // namespace vn::testing
