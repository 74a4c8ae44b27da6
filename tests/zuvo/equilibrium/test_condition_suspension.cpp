// Conditions and suspended components: suspending a component makes the
// conditions that name it inactive, a condition naming a suspended
// component enters it again; the phase-status getter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Fe-C-Cr-Va with a species of two components (CR3C2) in a GAS phase, so
// that conditions can name a component directly, through a species or
// through a constituent position.
class ConditionSuspension : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    for (const char* e : {"FE", "C", "CR"}) element(e);
    gsxsts(0, 1, 0, w);
    species("CR3C2", {"CR", "C"}, {3.0, 2.0});
    phase("LIQUID", "", {1.0}, "C FE");
    phase("FCC", "", {1.0, 1.0}, "FE CR ; C VA");
    phase("GAS", "", {1.0}, "C CR3C2");
    read_system();
  }

  i64 component(const char* name) {
    i64 e = 0;
    gsela(name, e, w);
    EXPECT_EQ(code(), 0) << name;
    return e;
  }
  i64 status_of(const char* name) {
    i64 status = -7;
    qelstg(component(name), status, z, w);
    return status;
  }
  // Sets an active condition (a sum of state variables of one kind, each
  // with factor 1) to 0.5 and returns its record.
  i64 condition(const std::vector<std::string>& terms) {
    i64 c = 0;
    std::vector<i64> indices;
    for (const std::string& t : terms) {
      i64 idx[4] = {};
      parse(t, c, idx);
      indices.insert(indices.end(), idx, idx + 4);
    }
    const std::vector<double> factors(terms.size(), 1.0);
    const i64 n = static_cast<i64>(terms.size());
    qscond(n, c, indices.data(), factors.data(), 0.5, 0.0, 0, -1, 0, z, w);
    EXPECT_EQ(code(), 0) << terms[0] << ": " << message();
    return iqfcon(n, c, indices.data(), factors.data(), z, w);
  }
  bool active(i64 record) { return z[record + cnw::kStatus] != 0; }
};

TEST_F(ConditionSuspension, SuspendingAComponentMakesTheConditionsNamingItInactive) {
  struct Case {
    std::vector<std::string> terms;
    bool after_carbon;  // active after C alone was suspended
    bool after_all;     // active after every component was suspended
  };
  const std::vector<Case> cases = {
      {{"T"}, true, true},
      {{"N"}, true, true},
      {{"NP(FCC)"}, true, true},
      {{"X(C)"}, false, false},
      {{"X(FE)"}, true, false},
      {{"MU(CR)"}, true, false},
      {{"W(FCC,C)"}, false, false},
      {{"W(FCC,CR)"}, true, false},
      {{"Y(FCC,C#2)"}, false, false},
      {{"Y(FCC,VA#2)"}, true, false},
      // Through the stoichiometry of a species.
      {{"AC(CR3C2,GAS)"}, false, false},
      {{"Y(GAS,CR3C2)"}, false, false},
      // Through constituent positions (C is the first of LIQUID).
      {{"D2G0(LIQUID,C,FE)"}, false, false},
      {{"D2G0(FCC,FE,CR)"}, true, false},
      // Any term names the component.
      {{"X(LIQUID,FE)", "X(FCC,C)"}, false, false},
  };
  std::vector<i64> records;
  for (const Case& c : cases) records.push_back(condition(c.terms));
  // A condition that was already inactive stays so and is not looked at.
  const i64 inactive = condition({"X(LIQUID,C)"});
  z[inactive + cnw::kStatus] = 0;

  qelsts(component("C"), 0, z, w);
  clear_suspended_component_conditions(component("C"), z, w);
  ASSERT_EQ(code(), 0) << message();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(active(records[k]), cases[k].after_carbon) << cases[k].terms[0];
  }
  EXPECT_FALSE(active(inactive));

  for (const i64 r : records) z[r + cnw::kStatus] = 1;
  qelsts(0, 0, z, w);
  clear_all_component_conditions(z);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(active(records[k]), cases[k].after_all) << cases[k].terms[0];
  }
  // The records and their values stay.
  EXPECT_EQ(loadr(records[3] + cnw::kValue, z), 0.5);
}

TEST_F(ConditionSuspension, AConditionNamingASuspendedComponentEntersIt) {
  struct Case {
    const char* variable;
    std::vector<const char*> entered;
  };
  const std::vector<Case> cases = {
      {"T", {}},
      {"X(*)", {}},
      {"X(C)", {"C"}},
      {"W(FCC,CR)", {"CR"}},
      {"Y(FCC,C#2)", {"C"}},
      {"AC(CR3C2,GAS)", {"CR", "C"}},
      {"D2G0(LIQUID,C,FE)", {"C", "FE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    qelsts(0, 1, z, w);
    i64 code_of = 0;
    i64 indices[4] = {};
    parse(c.variable, code_of, indices);
    qelsts(0, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
    unsuspend_component_in_condition(code_of, indices, z, w);
    ASSERT_EQ(code(), 0) << message();
    for (const char* e : {"FE", "C", "CR"}) {
      const bool expected = std::find_if(c.entered.begin(), c.entered.end(), [&](const char* n) {
                              return std::string(n) == e;
                            }) != c.entered.end();
      EXPECT_EQ(status_of(e), expected ? 1 : 0) << e;
    }
  }
  // Entering the components brings their species and phases back.
  EXPECT_TRUE(qspent(species_index("C"), eq(), z));
  EXPECT_GE(z[record("LIQUID") + zpw::kStatus], 0);
}

TEST_F(ConditionSuspension, PhaseStatusAndNameTable) {
  EXPECT_EQ(kbqph(index_of("FCC"), 1, z), 0);
  qphsts(index_of("GAS"), 1, -3, 0.0, z, w);
  EXPECT_EQ(kbqph(index_of("GAS"), 1, z), -3);
  EXPECT_EQ(kbqph(index_of("FCC"), 2, z), kMissingInt);
  EXPECT_EQ(code(), 1604);
  reserr();

  std::vector<i64> kinds(200, -9);
  std::vector<i64> codes(200, -9);
  get_zuvo_codes_for_local_use(kinds.data(), codes.data());
  EXPECT_EQ(kinds[0], 0);   // T
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(kinds[59], 1);  // DGM, refused in conditions
  EXPECT_EQ(codes[59], -76);
  EXPECT_EQ(codes[199], 0);
}

}  // namespace
}  // namespace vn::testing
