// Dot derivatives of a converged equilibrium: the heat capacity of one
// phase, the phase-count guard and the restoration of the T condition.
#include <gtest/gtest.h>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class DotDerivatives : public EquilibriumTest {
 protected:
  // The T condition record and the T potential record.
  i64 t_condition() {
    const i64 indices[4] = {0, 0, 0, 0};
    const double factor = 1.0;
    return iqfcon(1, 1, indices, &factor, z, w);
  }
  i64 t_potential() {
    i64 loc = 0;
    qpfind(loc, 1, 0, z);
    return loc;
  }
  void expect_t_fixed() {
    ASSERT_NE(t_condition(), 0);
    EXPECT_EQ(z[t_condition() + cnw::kStatus], -1);
    EXPECT_EQ(z[t_potential() + ptw::kStatus], -1);
  }
};

TEST_F(DotDerivatives, HeatCapacityOfOnePhaseIsItsCpPerMole) {
  // Cp of A is 10, of B 20 J/mol/K; ideal mixing adds nothing.
  load(binary_tdb(" PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n"
                  " PARAMETER G(SOLID,A;0) 298.15 -10*T*LN(T); 6000 N !\n"
                  " PARAMETER G(SOLID,B;0) 298.15 -20*T*LN(T); 6000 N !\n"),
       "A B");
  conditions(900, 1e5, 2);
  condition("X(B)", 0.4);
  start("SOLID", 1, 2.0, {0.6, 0.4});
  ASSERT_EQ(compute(), 0) << message();
  double cp = 0.0;
  get_value_of_derivative("HM.T", cp, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(cp, 0.6 * 10.0 + 0.4 * 20.0, 1e-6);
  expect_t_fixed();
  // The system's total heat capacity through the value routines.
  double total = 0.0;
  calculate_system_cp(total, z, w);
  EXPECT_NEAR(total, cp, 1e-9);
}

TEST_F(DotDerivatives, ThreePhasesInABinaryAtFixedPressure) {
  load(lens_and_tdb("GAMMA", "+500", "-500"), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("LIQUID", 1, 0.3, {0.7, 0.3});
  start("SOLID", 1, 0.4, {0.6, 0.4});
  start("GAMMA", 1, 0.3, {0.5, 0.5});
  double value = 1.0;
  get_value_of_derivative("HM.T", value, z, w);
  EXPECT_EQ(code(), 1612);
  EXPECT_EQ(routine(), "QVDCAL");
  EXPECT_EQ(message(), "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
  EXPECT_EQ(value, 0.0);
  expect_t_fixed();
  reserr();
  setb(12, z.at(r3h::kOptions));
  get_value_of_derivative("HM.T", value, z, w);
  EXPECT_NE(code(), 1612) << message();
  reserr();
  expect_t_fixed();
}

TEST_F(DotDerivatives, ADenominatorWithoutItsCondition) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("SOLID", 1, 1.0, {0.6, 0.4});
  double value = 1.0;
  get_value_of_derivative("NP(SOLID).X(A)", value, z, w);
  EXPECT_EQ(code(), 1697);
  EXPECT_EQ(message(), "DOT DERIVATIVE NEED CONDITION TO BE SET");
  EXPECT_EQ(value, 0.0);
  reserr();
  // The same through a denominator record.
  i64 pos = 1;
  i64 no_index = 0;
  i64 x_code = 0;
  i64 x_indices[4] = {};
  qvfind("X(A) ", pos, x_code, no_index, x_indices, z, w);
  i64 link = 0;
  wtake(link, 2, z);
  ASSERT_GT(link, 0) << message();
  const double factor = 1.0;
  qcrlex(link, 1, x_code, x_indices, &factor, z);
  const i64 den = z[link];
  i64 code_np = 0;
  i64 np[4] = {};
  pos = 1;
  qvfind("NP(SOLID) ", pos, code_np, no_index, np, z, w);
  ASSERT_EQ(code(), 0) << message();
  qcavar(value, den, code_np, np, z, w);
  EXPECT_EQ(code(), 1697);
  EXPECT_EQ(routine(), "QCAVAR");
}

}  // namespace
}  // namespace vn::testing
