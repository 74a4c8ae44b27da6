// Conditions and results of the programming interface on the public Cu-Ni
// database: condition slots, unit conversion and failed look-ups.
#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"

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

  i64 ni_ = 0;
};

// The console computes -48456.865 J/mol for this state (the figure the
// programs on the interface check as well).
constexpr double kCuniGm = -48456.865;

TEST_F(InterfaceEquilibrium, ConditionsByNameComputeCuNi) {
  set_cuni();
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(get("GM"), kCuniGm, 0.05);
  EXPECT_NEAR(get("X%", -1, ni_), 50.0, 1e-9);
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


}  // namespace
}  // namespace vn::testing
