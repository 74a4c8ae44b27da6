// Compositions of a two-phase mixture and the slopes of its boundaries on
// a lens of two ideal phases: G(BETA) - G(ALPHA) = 1000 - T for pure CU
// and 2000 - T for pure NI, so that both phases coexist between 1000 and
// 2000 K.
#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"

namespace vn::testing {
namespace {

class InterfacePhasePair : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    const std::string lens = const_cast<InterfacePhasePair*>(this)->write("lens.tdb", kLens);
    return "LENS " + lens + " lens !\n";
  }

  static constexpr const char* kLens =
      " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
      " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
      " ELEMENT CU   FCC_A1        6.3546E+01 5.0041E+03 3.3150E+01 !\n"
      " ELEMENT NI   FCC_A1        5.8690E+01 4.7870E+03 2.9796E+01 !\n"
      " TYPE_DEFINITION % SEQ *!\n"
      " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
      " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
      " PHASE ALPHA %  1  1.0  !\n"
      "    CONSTITUENT ALPHA :CU,NI :  !\n"
      " PARAMETER G(ALPHA,CU;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(ALPHA,NI;0) 298.15 0; 6000 N !\n"
      " PHASE BETA %  1  1.0  !\n"
      "    CONSTITUENT BETA :CU,NI :  !\n"
      " PARAMETER G(BETA,CU;0) 298.15 1000-T; 6000 N !\n"
      " PARAMETER G(BETA,NI;0) 298.15 2000-T; 6000 N !\n";

  void SetUp() override {
    InterfaceTest::SetUp();
    read_system("LENS", {"CU", "NI"});
    kzgpi(alpha_, "ALPHA", rez(), rova3());
    kzgpi(beta_, "BETA", rez(), rova3());
    ASSERT_GT(alpha_, 0);
    ASSERT_GT(beta_, 0);
  }

  i64 alpha_ = 0;
  i64 beta_ = 0;
};

TEST_F(InterfacePhasePair, MassBalanceAdditionAndRestoredStatuses) {
  kzcsp(alpha_, "FIXED", 0.25, rez(), rova3());
  kzcsp(beta_, "DORMANT", 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0);
  const double t = 1500.0;
  const double amounts[2] = {1.0, 3.0};  // w1 = 0.25, w2 = 0.75
  const double x0[2] = {0.4, 0.6};
  double x1[2] = {0.5, 0.5};
  double x2[2] = {0, 0};
  double gadd = 0.0;
  double dtdx1[2] = {7, 7};
  double dtdx2[2] = {7, 7};
  qbmcrss(alpha_, beta_, amounts, t, 1, x0, x1, x2, gadd, dtdx1, dtdx2, rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(x0[i], 0.25 * x1[i] + 0.75 * x2[i], 1e-9) << i;
  EXPECT_EQ(dtdx1[0], 0.0);
  EXPECT_EQ(dtdx2[0], 0.0);
  EXPECT_NE(dtdx1[1], 0.0);

  // Phase 2 computed dormant against phase 1 of x1 with the addition on it
  // has no driving force: it starts to form at the given T.
  std::string status(12, ' ');
  double amount = 0.0;
  kzgsp(alpha_, status, amount, rez(), rova3());
  EXPECT_EQ(trim_blanks(status), "FIXED");
  EXPECT_DOUBLE_EQ(amount, 0.25);
  kzgsp(beta_, status, amount, rez(), rova3());
  EXPECT_EQ(trim_blanks(status), "DORMANT");
  double left = 1.0;
  kzgga(beta_, left, rez(), rova3());
  EXPECT_EQ(left, 0.0);

  kzcsp(alpha_, "ENTERED", 1.0, rez(), rova3());
  kzcsp(beta_, "FIXED", 0.0, rez(), rova3());
  kzsga(beta_, gadd, rez(), rova3());
  i64 number = 0;
  kzsetc("X", -1, 2, x1[1], number, rez(), rova3());
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  double found = 0.0;
  kzget1("T", -1, -1, found, rez(), rova3());
  EXPECT_NEAR(found, t, 1e-6 * t);
}

TEST_F(InterfacePhasePair, PhaseIndexOutsideTheTableIsAnError) {
  const double amounts[2] = {1.0, 1.0};
  const double x0[2] = {0.4, 0.6};
  double x1[2] = {0.5, 0.5};
  double x2[2] = {};
  double gadd = 0.0;
  double d1[2] = {};
  double d2[2] = {};
  // A phase index outside the table.
  qbmcrss(alpha_, 99, amounts, 1500.0, 1, x0, x1, x2, gadd, d1, d2, rez(), rova3());
  EXPECT_EQ(routine(), "QBMCRS");
}

// Cu-Ni at 1550 K, where liquid and FCC_A1 meet, with the caller's
// condition on X(NI) still set beside the routine's own: every calculation
// inside is over-determined. The failure leaves 7100 with its text, and the
// statuses as they were.
using PhasePairOnCuNi = InterfaceTest;

TEST_F(PhasePairOnCuNi, AFailureLeavesItsCodeWithItsText) {
  read_system("CUNI", {"CU", "NI"});
  i64 ni = 0;
  i64 liquid = 0;
  i64 fcc = 0;
  kzgsci(ni, "NI", rez(), rova3());
  kzgpi(liquid, "LIQUID", rez(), rova3());
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  i64 number = 0;
  kzsetc("X", -1, ni, 0.5, number, rez(), rova3());
  ASSERT_EQ(code(), 0);
  const double amounts[2] = {1.0, 1.0};
  const double x0[2] = {0.5, 0.5};
  double x1[2] = {0.5, 0.5};
  double x2[2] = {};
  double gadd = 0.0;
  double d1[2] = {};
  double d2[2] = {};
  qbmcrss(liquid, fcc, amounts, 1550.0, 2, x0, x1, x2, gadd, d1, d2, rez(), rova3());
  EXPECT_EQ(code(), 7100);
  EXPECT_EQ(routine(), "QBMCRS");
  EXPECT_EQ(message(), "Failed equilibrium calculation 2");
  std::string status(12, ' ');
  double amount = -1.0;
  kzgsp(fcc, status, amount, rez(), rova3());
  EXPECT_EQ(trim_blanks(status), "ENTERED");
}

}  // namespace
}  // namespace vn::testing
