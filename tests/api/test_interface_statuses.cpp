// Statuses, start values, Gibbs-energy additions and the interfacial-energy
// checks of the programming interface on the public Cu-Ni database.
#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

class InterfaceStatuses : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    read_system("CUNI", {"CU", "NI"});
    kzgpi(fcc_, "FCC_A1", rez(), rova3());
    kzgpi(liquid_, "LIQUID", rez(), rova3());
    ASSERT_GT(fcc_, 0);
    ASSERT_GT(liquid_, 0);
  }

  // Status text and amount of a phase, and the function's word.
  i64 status_of(i64 phase, std::string& text, double& amount) {
    text.assign(10, ' ');
    return kzgsp(phase, text, amount, rez(), rova3());
  }

  i64 fcc_ = 0;
  i64 liquid_ = 0;
};

TEST_F(InterfaceStatuses, ComponentStatusIsAWholeWord) {
  kzcssc(1, "suspended", rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(kzgssc(1, rez(), rova3()), kFalse);
  kzcssc(1, "entered", rez(), rova3());
  EXPECT_EQ(kzgssc(1, rez(), rova3()), kTrue);
  kzcssc(1, "ENTER", rez(), rova3());
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(routine(), "KZCSSC");
  EXPECT_EQ(message(), "Called with illegal status");
  EXPECT_FALSE(written());
  reserr();
}

TEST_F(InterfaceStatuses, PhaseStatusByAbbreviation) {
  std::string text;
  double amount = -1.0;
  kzcsp(fcc_, "fix", 0.25, rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(status_of(fcc_, text, amount), kTrue);
  EXPECT_EQ(trim_blanks(text), "FIXED");
  EXPECT_EQ(amount, 0.25);

  kzcsp(liquid_, "DORMANT", 0.7, rez(), rova3());
  EXPECT_EQ(status_of(liquid_, text, amount), kFalse);
  EXPECT_EQ(trim_blanks(text), "DORMANT");
  EXPECT_EQ(amount, 0.0);

  kzcsp(liquid_, "sus", 0.0, rez(), rova3());
  EXPECT_EQ(status_of(liquid_, text, amount), kFalse);
  EXPECT_EQ(trim_blanks(text), "SUSPENDED");

  struct Bad {
    i64 phase;
    const char* status;
    i64 code;
    const char* message;
  };
  for (const Bad& b : std::vector<Bad>{{fcc_, "X", 7001, "Called with illegal status"},
                                       {0, "ENTERED", 7000, "No phase with this index"},
                                       {99, "ENTERED", 7000, "No phase with this index"}}) {
    kzcsp(b.phase, b.status, 1.0, rez(), rova3());
    EXPECT_EQ(code(), b.code) << b.status;
    EXPECT_EQ(message(), b.message);
    EXPECT_EQ(routine(), "KZCSP");
    reserr();
  }
  EXPECT_EQ(status_of(99, text, amount), kFalse);
  EXPECT_EQ(code(), 7000);
  reserr();
}

TEST_F(InterfaceStatuses, AdditionRoundTripsInTheCallersEnergyUnit) {
  kzsga(fcc_, 1000.0, rez(), rova3());
  double back = 0.0;
  kzgga(fcc_, back, rez(), rova3());
  ASSERT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(back, 1000.0);
  kzssu("ENERGY", "CAL", rez(), rova3());
  kzgga(fcc_, back, rez(), rova3());
  EXPECT_DOUBLE_EQ(back, 1000.0 / 4.184);
  kzsga(0, 1.0, rez(), rova3());
  EXPECT_EQ(code(), 225);
  reserr();
  kzgga(0, back, rez(), rova3());
  EXPECT_EQ(code(), 226);
  reserr();
}

TEST_F(InterfaceStatuses, StartConstitutionReachesThePhaseRecord) {
  const std::vector<double> y = {0.3, 0.7, 1.0};  // CU, NI; VA
  kzsspc(fcc_, y.data(), rez(), rova3());
  ASSERT_EQ(code(), 0);
  i64 loc = 0;
  qffind(loc, kz2().phase(fcc_), kz2().set(fcc_), rova3());
  EXPECT_DOUBLE_EQ(loadr(loc + zpw::kFirstFraction, rova3()), 0.3);
  EXPECT_DOUBLE_EQ(loadr(loc + zpw::kFirstFraction + 1, rova3()), 0.7);
}

TEST_F(InterfaceStatuses, ConstituentStatusesAreNotProvided) {
  kzcspc(fcc_, rez(), rova3());
  EXPECT_EQ(code(), 1000);
  EXPECT_FALSE(written());
  reserr();
  kzgspc(fcc_, rez(), rova3());
  EXPECT_EQ(code(), 1000);
  EXPECT_TRUE(written());
  reserr();
}

TEST_F(InterfaceStatuses, InterfacialEnergyChecksItsArgumentsInOrder) {
  const std::vector<double> x = {0.5, 0.5};
  struct Case {
    i64 matrix, precipitate, dependent;
    double t, vm, vp;
    i64 code;
  };
  const std::vector<Case> cases = {{0, 1, 1, 1000, 1, 1, 227},  {1, 0, 1, 1000, 1, 1, 228},
                                   {1, 2, 9, 1000, 1, 1, 229},  {1, 2, 1, -1, -1, 1, 230},
                                   {1, 2, 1, 1000, -1, 1, 231}, {1, 2, 1, 1000, 1, -1, 232}};
  for (const Case& c : cases) {
    EXPECT_EQ(kzgse(c.matrix, c.precipitate, c.dependent, c.t, x.data(), c.vm, c.vp, rez(),
                    rova3()),
              0.0);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(routine(), "KZGSE");
    reserr();
  }
  // Valid arguments reach the estimate. At 1000 K liquid does not stand
  // beside FCC_A1, so the broken-bond value is negative and refused.
  const double sigma = kzgse(fcc_, liquid_, 1, 1000.0, x.data(), 7e-6, 7e-6, rez(), rova3());
  EXPECT_LT(sigma, 0.0);
  EXPECT_EQ(code(), 305);
  EXPECT_EQ(message(), "PIE CALCULATION FAILED");
  reserr();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

using InterfaceSetNumbers = InterfaceTest;

// Fraction of the second constituent of the first sublattice of a
// composition set, 0 when the set has no record.
double second_fraction(Ws rova3, i64 phase, i64 set) {
  const i64 eq = rova3[r3h::kCurrent];
  for (i64 p = rova3[eq + eqw::kPhases]; p > 0; p = rova3[p]) {
    if (rova3[p + zpw::kPhase] == phase && rova3[p + zpw::kSet] == set)
      return loadr(p + zpw::kFirstFraction + 1, rova3);
  }
  return 0.0;
}

TEST_F(InterfaceSetNumbers, KeptThroughTwoGlobalCalculations) {
  read_system("ALZN", {"AL", "ZN"});
  i64 zn = 0;
  kzgsci(zn, "ZN", rez(), rova3());
  i64 fcc = 0;
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  ASSERT_GT(fcc, 0);
  const i64 phase = kz2().phase(fcc);
  kzkeep_cs_numbers(rova3(), 1);
  i64 number = 0;
  kzsetc("T", -1, -1, 600.0, number, rez(), rova3());
  kzsetc("P", -1, -1, 1e5, number, rez(), rova3());
  kzsetc("N", -1, -1, 1.0, number, rez(), rova3());
  kzsetc("X", -1, zn, 0.4, number, rez(), rova3());
  kzceg(rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  const double first = second_fraction(rova3(), phase, 1);
  const double second = second_fraction(rova3(), phase, 2);
  kzceg(rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_NEAR(second_fraction(rova3(), phase, 1), first, 1e-6);
  EXPECT_NEAR(second_fraction(rova3(), phase, 2), second, 1e-6);
  kzkeep_cs_numbers(rova3(), 0);
  EXPECT_FALSE(testb(rova3_option::kKeepSetNumbers, rova3().at(r3h::kOptions)));
}

}  // namespace
}  // namespace vn::testing
