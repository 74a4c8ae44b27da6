// Reading a computed point of a branch out of ROVA-3 on the Cu-Ni system
// (elements CU, NI; phases LIQUID#1, FCC_A1#1), and the clamping of
// non-negative values on their way out.
#include <gtest/gtest.h>

#include <vector>

#include "ips/equilibrium_values.hpp"
#include "ips/scheme_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

class EquilibriumValues : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    number_ = branch();
    ASSERT_EQ(number_, 1);
    fresh();
  }

  i64 add(const std::string& text) {
    i64 err = 0;
    init_function(rez(), rova3(), text, number_, err);
    return err;
  }

  // The branch's equilibrium at 1000 K (its T condition) and x(NI) = 0.4:
  // FCC_A1 alone, so the FCC_A1 fractions are the overall composition.
  void compute_fcc() {
    qseleq(branch_record(number_).equilibrium, rova3());
    for (const char* line :
         {"SET_CONDITION N(CU)=0.6;!", "SET_CONDITION N(NI)=0.4;!", "COMPUTE_EQUILIBRIUM;!"}) {
      ASSERT_TRUE(ips::send_rova3_line(line, rez(), rova3())) << line << fresh();
    }
    fresh();
  }

  i64 number_ = 0;
};

TEST_F(EquilibriumValues, PhaseAndElementValuesComePhaseOuterElementInner) {
  ASSERT_EQ(add("X(*,*)"), 0) << fresh();
  ASSERT_EQ(add("X(NI)"), 0) << fresh();
  compute_fcc();
  i64 err = 0;
  get_equil_values(rez(), rova3(), number_, err);
  ASSERT_EQ(err, 0) << fresh();
  ips::Branch& b = branch_record(number_);
  ASSERT_EQ(b.value_buffers.size(), 2u);
  const std::vector<double>& x = b.value_buffers[0].values;
  ASSERT_EQ(x.size(), 4u);
  // LIQUID (CU, NI), then FCC_A1 (CU, NI); the unstable liquid still has
  // a composition of its own, read as ROVA-3 gives it.
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-9);
  EXPECT_NEAR(x[2], 0.6, 1e-9);
  EXPECT_NEAR(x[3], 0.4, 1e-9);
  EXPECT_NEAR(b.value_buffers[1].values[0], 0.4, 1e-9);
  EXPECT_EQ(fresh(), "");
}

TEST_F(EquilibriumValues, AFreeTemperatureIsReadBackAfterEachExtraction) {
  ASSERT_EQ(add("GM(FCC_A1)"), 0) << fresh();
  compute_fcc();
  ips::Branch& b = branch_record(number_);
  b.t_condition = false;
  b.t_value = 0.0;
  i64 err = 0;
  get_equil_values(rez(), rova3(), number_, err);
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_DOUBLE_EQ(b.t_value, 1000.0);
}

TEST_F(EquilibriumValues, RefusesAMissingBranchOrOneWithoutFunctions) {
  struct Case {
    i64 branch;
    const char* line;
  };
  for (const Case& c : {Case{0, " ERROR. WRONG BRANCH NUMBER.\n"},
                        Case{7, " ERROR. WRONG BRANCH NUMBER.\n"},
                        Case{1, " ERROR. NO FUNCTION DEFINED\n"}}) {
    SCOPED_TRACE(c.branch);
    i64 err = 0;
    get_equil_values(rez(), rova3(), c.branch, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(fresh(), c.line);
  }
}

// Three elements: Cr-Ti-V with LIQUID#1 and BCC_A2#1.
class ThreeElementValues : public CuNiScheme {
 protected:
  std::string directory_text() const override {
    return CuNiScheme::directory_text() + "CRTIV " + shared("crtiv_ghosh.tdb") + " Cr-Ti-V !\n";
  }
};

TEST_F(ThreeElementValues, EveryPhaseEntryTimesEveryElementPhaseOuter) {
  read_system("CRTIV", {"CR", "TI", "V"});
  ASSERT_EQ(top({"LIQUID", "BCC_A2"}, 3), 0) << fresh();
  ASSERT_EQ(ips::ipsroot().element_names, (std::vector<std::string>{"CR", "TI", "V"}));
  const i64 axes[3] = {kTrue, kTrue, kTrue};
  const double x_min[3] = {0.0, 0.0, 0.0};
  const double x_max[3] = {1.0, 1.0, 1.0};
  const i64 status[2] = {1, 1};
  const double amounts[2] = {1.0, 1.0};
  i64 err = 0;
  i64 b = 0;
  init_branch(rez(), rova3(), kTrue, kTrue, kTrue, kTrue, axes, 1, 100, status, 1500.0, 500.0,
              2000.0, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max, b, err);
  init_function(rez(), rova3(), "X(*,*)", b, err);
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_EQ(branch_record(b).nr_of_values, 6);
  for (const char* line : {"SET_CONDITION N(CR)=0.4;!", "SET_CONDITION N(TI)=0.3;!",
                           "SET_CONDITION N(V)=0.3;!", "COMPUTE_EQUILIBRIUM;!"}) {
    ASSERT_TRUE(ips::send_rova3_line(line, rez(), rova3())) << line << fresh();
  }
  double liquid = 1.0;
  qgval("NP(LIQUID)", liquid, rova3(), rez());
  ASSERT_NEAR(liquid, 0.0, 1e-12);
  get_equil_values(rez(), rova3(), b, err);
  ASSERT_EQ(err, 0) << fresh();
  const std::vector<double>& x = branch_record(b).value_buffers[0].values;
  ASSERT_EQ(x.size(), 6u);
  // LIQUID (CR, TI, V), then the stable BCC_A2 at the overall composition.
  EXPECT_NEAR(x[0] + x[1] + x[2], 1.0, 1e-9);
  EXPECT_NEAR(x[3], 0.4, 1e-9);
  EXPECT_NEAR(x[4], 0.3, 1e-9);
  EXPECT_NEAR(x[5], 0.3, 1e-9);
}

TEST(ConvertValues, ClampsNegativeValuesOfNonNegativeFunctionsButNotTheirQuotients) {
  ips::Branch b;
  b.nr_of_axes = 2;
  ips::FunctionDescription ac;
  ac.n_values = 2;
  ac.non_negative = true;
  ac.with_derivatives = true;
  ips::FunctionDescription gm;
  gm.n_values = 1;
  ips::FunctionDescription np;
  np.n_values = 1;
  np.non_negative = true;
  b.functions = {ac, gm, np};
  // AC: 2 values, then 2 x 2 x 2 quotients; GM: 1 value; NP: 1 value.
  std::vector<double> v = {-1e-3, 0.5, -1, -2, -3, -4, 5, -6, 7, -8, -9, -0.25};
  std::vector<double> expected = {0.0, 0.5, -1, -2, -3, -4, 5, -6, 7, -8, -9, 0.0};
  convert_values(b, v.data(), nullptr, true);
  EXPECT_EQ(v[0], -1e-3);  // the storing direction changes nothing
  convert_values(b, v.data(), nullptr, false);
  EXPECT_EQ(v, expected);
}

}  // namespace
}  // namespace vn::testing
