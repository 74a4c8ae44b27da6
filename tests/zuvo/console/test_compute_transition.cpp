// COMPUTE_TRANSITION on a handed-in line, with the global test of the
// result played by the test program: a failure after the condition was
// released puts the condition and the phase's status back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/compute_drivers_fixture.hpp"
#include "zuvo/console_fixture.hpp"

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
  vokdbg[2] = 0;
  run("COMPUTE_TRANSITION LIQUID T");
  EXPECT_EQ(probe().tests, 1);
  EXPECT_TRUE(vokdbg[2] == 2099 || code() == 2099) << vokdbg[2] << " " << message();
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

// Both calculations at the transition fail: the code is kept in vokdbg
// word 2 and the command ends without an error.
TEST_F(PbSnTransition, FailedTransitionKeepsTheCodeWithoutError) {
  calculated();
  vokdbg[2] = 0;
  run("COMPUTE_TRANSITION LIQUID X(SN)");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(vokdbg[2], 0);
}

}  // namespace
}  // namespace vn::testing
