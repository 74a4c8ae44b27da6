// Degrees of freedom of an equilibrium and the default conditions that
// complete it; the dot-derivative parser of the console.
#include <gtest/gtest.h>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class Freedom : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(lens_tdb(), "A B");
  }
};

TEST_F(Freedom, CountsAndTheDefaultsThatCompleteThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, double>> conditions;
    i64 before;
    const char* logged;  // nullptr: nothing created
    i64 after;
  };
  const std::vector<Case> cases = {
      {"P unset", {{"T", 1000}, {"N", 1}, {"X(B)", 0.4}}, 1, " Creating condition P=1E5", 0},
      {"no size with X", {{"T", 1000}, {"P", 1e5}, {"X(B)", 0.4}}, 1, " Creating condition N=1", 0},
      {"no size with W", {{"T", 1000}, {"P", 1e5}, {"W(B)", 0.4}}, 1, " Creating condition N=1", 0},
      {"N(A) is a size", {{"T", 1000}, {"P", 1e5}, {"N(A)", 0.6}, {"X(B)", 0.4}}, 0, nullptr, 0},
      {"MU only", {{"T", 1000}, {"P", 1e5}, {"MU(B)", -5000}}, 1, nullptr, 1},
      {"AC only", {{"T", 1000}, {"P", 1e5}, {"AC(B)", 0.5}}, 1, nullptr, 1},
      {"too many", {{"T", 1000}, {"P", 1e5}, {"N", 1}, {"X(B)", 0.4}, {"W(A)", 0.3}}, -1, nullptr, -1},
  };
  i64 number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qneweq(2, ++number, z, w);
    ASSERT_EQ(code(), 0) << message();
    for (const auto& [variable, value] : c.conditions) condition(variable, value);
    fresh();
    const i64 dof = iqfri(z);
    EXPECT_EQ(dof, c.before);
    set_p_and_or_system_size_if_missing(dof, z, w);
    EXPECT_EQ(code(), 0) << message();
    const std::string out = fresh();
    if (c.logged != nullptr) {
      EXPECT_NE(out.find(c.logged), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("Creating condition"), std::string::npos) << out;
    }
    EXPECT_EQ(iqfri(z), c.after);
  }
}

TEST_F(Freedom, CountWordsAndRunningNumbers) {
  conditions(1000, 1e5, 1);
  condition("X(B)", 0.4);
  start("LIQUID", 1, 0.5, {0.6, 0.4});
  start("SOLID", kStatusFixed, 0.5, {0.6, 0.4});
  // T, P fixed: potentials of A and B free; N and X(B) active; one FIXED.
  EXPECT_EQ(iqfri(z), 2 - 2 - 1);
  EXPECT_EQ(qkod.fixed_phases, 1);
  EXPECT_EQ(qkod.entered_phases, 1);
  EXPECT_EQ(qkod.phases_in_set, 2);
  EXPECT_EQ(qkod.active_conditions, 2);
  EXPECT_EQ(qkod.total_conditions, 1);      // N
  EXPECT_EQ(qkod.low_digit_conditions, 2);  // N and X(B)
  EXPECT_EQ(qkod.temperature_status, -1);
  EXPECT_EQ(qkod.pressure_status, -1);
  EXPECT_EQ(z[record("LIQUID") + zpw::kStablePosition], 1);
  const i64 eq = z[r3h::kCurrent];
  EXPECT_EQ(z[eq + eqw::kFreePotentials], qkod.free_potentials);
  EXPECT_EQ(z[eq + eqw::kActiveConditions], 2);
  // Without a current equilibrium: -99, the counts untouched.
  z[r3h::kCurrent] = 0;
  EXPECT_EQ(iqfri(z), -99);
  EXPECT_EQ(code(), 1601);
  EXPECT_EQ(qkod.phases_in_set, 2);
  EXPECT_FALSE(system_size_condition_exists(z));
}

TEST_F(Freedom, TwoMissingConditionsStopTheCalculation) {
  condition("T", 1000);
  start("SOLID", 1, 1.0, {0.6, 0.4});
  EXPECT_EQ(compute(), 1607);
  EXPECT_EQ(message(), "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
  EXPECT_EQ(routine(), "QEQUIL");
}

TEST_F(Freedom, DotDerivativeNames) {
  i64 code_ = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  i64 term_indices[80] = {};
  double factors[20] = {};
  // Reads from position 1; the position afterwards.
  const auto read = [&](std::string_view text) {
    i64 pos = 1;
    qfvarn(text, pos, code_, indices, terms, term_code, term_indices, factors, z, w);
    return pos;
  };
  read("hm.t");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(terms, 1);
  EXPECT_EQ(term_code, 1);
  i64 hm = 0;
  i64 pos = 1;
  i64 no_index = 0;
  i64 plain[4] = {};
  qvfind("HM ", pos, hm, no_index, plain, z, w);
  EXPECT_EQ(code_, hm);

  EXPECT_EQ(read("X(LIQUID,B).2*X(A)-X(B)"), 12);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(terms, 2);
  EXPECT_EQ(factors[0], 2.0);
  EXPECT_EQ(factors[1], -1.0);
  EXPECT_EQ(indices[0], phase_index("LIQUID"));

  read("GM");
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(terms, 0);

  // A denominator that does not read leaves the text one state variable:
  // the numerator with its parentheses stands alone, a bare name fails.
  EXPECT_EQ(read("X(LIQUID,B).Q"), 12);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(terms, 0);
  EXPECT_EQ(indices[0], phase_index("LIQUID"));
  for (const char* bad : {"HM.", "HM.T+", "HM.T+X(B)", "HM.0*T", "HM.TT"}) {
    reserr();
    read(bad);
    EXPECT_NE(code(), 0) << bad;
    EXPECT_EQ(terms, 0) << bad;
  }
  // More than 20 terms never reach past the term arrays.
  reserr();
  std::string many = "GM.X(A)";
  for (int k = 0; k < 20; ++k) many += "+X(A)";
  read(many);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(terms, 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
