// COMPUTE_TRANSITION on a handed-in line, with the global test of the
// result played by the test program: a failure after the condition was
// released puts the condition and the phase's status back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/compute_drivers_fixture.hpp"
#include "zuvo/console_fixture.hpp"
#include "zuvo/console/tzero_temperature.hpp"

namespace vn::testing {
namespace {

class PbSnTransition : public DriverTest {
 protected:
  // Pb-Sn at 450 K and x(SN) = 0.3, calculated; `run` hands in a line.
  void calculated() {
    load(std::string(VN_SHARED_TDB_DIR) + "/pbsn.tdb", "PB SN");
    rova3_console_state().kgsama = -1;
    run("");
    conditions(450, 101325, 1);
    condition("X(SN)", 0.3);
    run("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
  }
  void run(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
  }
  i64 temperature_condition() {
    const std::array<i64, 4> indices{};
    const double factor = 1.0;
    return iqfcon(1, 1, indices.data(), &factor, z, w);
  }
  std::vector<i64> store_ = std::vector<i64>(1000, 0);
};

// Option bit 12 (a caller driving the console quietly) leaves out the
// explanation, the conditions and the result line, but not the work.
TEST_F(PbSnTransition, QuietBitLeavesOutTheTexts) {
  calculated();
  setb(12, z.at(r3h::kOptions));
  fresh();
  run("COMPUTE_TRANSITION LIQUID T");
  const std::string out = fresh();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out, "This command is a combination")) << out;
  EXPECT_FALSE(has(out, "You must release")) << out;
  EXPECT_FALSE(has(out, "To form")) << out;
  const i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NEAR(loadr(c + cnw::kValue, z), 454.562, 0.01);
}

TEST_F(PbSnTransition, FailedGlobalTestPutsConditionAndStatusBack) {
  calculated();
  const i64 liquid = status("LIQUID");
  probe().on = true;
  probe().test_code = 2099;
  vokdbg.failure_code = 0;
  run("COMPUTE_TRANSITION LIQUID T");
  EXPECT_EQ(probe().tests, 1);
  EXPECT_TRUE(vokdbg.failure_code == 2099 || code() == 2099)
      << vokdbg.failure_code << " " << message();
  reserr();
  probe() = EquilibriumProbe{};
  const i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NE(z[c + cnw::kStatus], 0);
  EXPECT_DOUBLE_EQ(loadr(c + cnw::kValue, z), 450.0);
  EXPECT_EQ(status("LIQUID"), liquid);
}

// Without a state-variable answer the condition on T is released; the
// search of ANY under bit 12 leaves out its " PHASE CHANGE AT " line.
TEST_F(PbSnTransition, DefaultVariableAndQuietSearch) {
  calculated();
  fresh();
  run("COMPUTE_TRANSITION LIQUID");
  std::string out = fresh();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out, "To form LIQUID the condition is set to T=")) << out;
  i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NEAR(loadr(c + cnw::kValue, z), 454.562, 0.01);

  calculated();
  setb(12, z.at(r3h::kOptions));
  fresh();
  run("COMPUTE_TRANSITION ANY T 1");
  out = fresh();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out, " PHASE CHANGE AT ")) << out;
  c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NEAR(loadr(c + cnw::kValue, z), 454.562, 0.01);
}

// ANY is a word of the command, taken in any case, as callers that drive
// the console write it ("comp-trans any T -1").
TEST_F(PbSnTransition, AnyInLowerCase) {
  calculated();
  run("comp-trans any T 1");
  EXPECT_EQ(code(), 0) << message();
  const i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NEAR(loadr(c + cnw::kValue, z), 454.562, 0.01);
}

// Both calculations at the transition fail: the code is kept in vokdbg
// word 2 and the command ends without an error.
TEST_F(PbSnTransition, FailedTransitionKeepsTheCodeWithoutError) {
  calculated();
  vokdbg.failure_code = 0;
  run("COMPUTE_TRANSITION LIQUID X(SN)");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(vokdbg.failure_code, 0);
}

// The default answer to "Give the state variable to be removed": without
// a condition on T the first condition's variable, blank when that is N or
// P (then nothing is named and nothing released). The calculation is
// played by the probe.
TEST_F(PbSnTransition, DefaultVariableWithoutTemperatureCondition) {
  struct Case {
    std::vector<std::string> order;
    bool releases_x;
  };
  for (const Case& c : {Case{{"X(SN)", "P", "N"}, true}, Case{{"N", "X(SN)", "P"}, false},
                        Case{{"P", "X(SN)", "N"}, false}}) {
    load(std::string(VN_SHARED_TDB_DIR) + "/pbsn.tdb", "PB SN");
    rova3_console_state().kgsama = -1;
    run("");
    for (const std::string& v : c.order) condition(v, v == "P" ? 101325.0 : v == "N" ? 1.0 : 0.3);
    probe().on = true;
    probe().script = [](Ws, Ws) {};
    fresh();
    run("COMPUTE_TRANSITION LIQUID");
    const std::string out = fresh();
    const std::string front = c.order.front();
    EXPECT_EQ(has(out, "To form LIQUID the condition is set to X(SN)="), c.releases_x) << front << out;
    EXPECT_EQ(code() != 0, !c.releases_x) << front << out;
    reserr();
    probe() = EquilibriumProbe{};
    std::string set(400, ' ');
    qsacnd(set, z, w);
    EXPECT_EQ(has(set, "X(SN)=0.3"), !c.releases_x) << front << set;
  }
}

// The condition cannot be set again at the value the calculation gave:
// the condition and the phase's status go back, then the error stands.
TEST_F(PbSnTransition, FailedSettingAgainPutsConditionAndStatusBack) {
  calculated();
  const i64 liquid = status("LIQUID");
  probe().on = true;
  // The first calculation is the command's check of the last one; the
  // second, at the transition, leaves a temperature no condition takes.
  probe().script = [](Ws zw, Ws) {
    if (equilibrium_probe().calls.size() < 2) return;
    i64 t = 0;
    qpfind(t, 1, 0, zw);
    storr(t + ptw::kValue, zw, -5.0);
  };
  run("COMPUTE_TRANSITION LIQUID T");
  EXPECT_NE(code(), 0);
  reserr();
  probe() = EquilibriumProbe{};
  const i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_NE(z[c + cnw::kStatus], 0);
  EXPECT_DOUBLE_EQ(loadr(c + cnw::kValue, z), 450.0);
  EXPECT_EQ(status("LIQUID"), liquid);
}

// Without global minimisation the forward stepping stops at a cancel
// request with "CANNOT FIND NEW PHASE".
TEST_F(PbSnTransition, CancelledStepping) {
  calculated();
  setb(6, z.at(r3h::kOptions));
  const std::string file = own_temp_path("vn_transition_interrupt").string();
  { std::ofstream(file) << "stop\n"; }
  set_interrupt_file(file);
  std::string text = "T";
  i64 result = 0;
  qbfnp7(text, -1.0, result, z, w);
  EXPECT_EQ(code(), 1633) << message();
  EXPECT_EQ(result, 0);
  reserr();
  set_interrupt_file("");
  reset_cancellation();
  std::remove(file.c_str());
}

// With global minimisation, T and the default test interval, the first
// trial beyond the start is V0 + 50 for a change of 1.
TEST_F(PbSnTransition, GlobalSearchFirstTriesFiftyKelvinUp) {
  calculated();
  probe().on = true;
  std::string text = "T";
  i64 result = 0;
  qbfnp7(text, 1.0, result, z, w);
  EXPECT_EQ(code(), 0) << message();
  std::vector<double> ts;
  for (const EquilibriumProbe::Call& call : probe().calls) ts.push_back(call.t);
  probe() = EquilibriumProbe{};
  std::size_t k = 0;
  while (k < ts.size() && ts[k] == 450.0) ++k;
  ASSERT_LT(k, ts.size());
  EXPECT_DOUBLE_EQ(ts[k], 500.0);
  EXPECT_NEAR(value("T"), 454.562, 0.01);
}

// A failed T0 search loads the start equilibrium back: T is its start
// value, not the last trial temperature.
TEST_F(PbSnTransition, FailedTzeroSearchLeavesTemperatureAtStart) {
  calculated();
  probe().on = true;
  probe().script = [](Ws, Ws) {
    if (equilibrium_probe().calls.size() >= 4) st2err(1611, "TEST", "FAILED");
  };
  std::string line = "LIQUID FCC_A1";
  i64 pos = 0;
  qbtz1(line, pos, 0, Ws(store_.data()), z, w);
  EXPECT_EQ(code(), 1611) << message();
  ASSERT_GE(probe().calls.size(), 4U);
  EXPECT_NE(probe().calls.back().t, 450.0);
  reserr();
  probe() = EquilibriumProbe{};
  const i64 c = temperature_condition();
  ASSERT_GT(c, 0);
  EXPECT_DOUBLE_EQ(loadr(c + cnw::kValue, z), 450.0);
  EXPECT_DOUBLE_EQ(value("T"), 450.0);
}

}  // namespace
}  // namespace vn::testing
