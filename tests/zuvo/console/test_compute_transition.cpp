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

class PbSnTransition : public DriverTest {};

TEST_F(PbSnTransition, FailedGlobalTestPutsConditionAndStatusBack) {
  load(std::string(VN_SHARED_TDB_DIR) + "/pbsn.tdb", "PB SN");
  std::vector<i64> store(1000, 0);
  auto run = [&](const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store.data()), w);
  };
  rova3_console_state().kgsama = -1;
  run("");
  conditions(450, 101325, 1);
  condition("X(SN)", 0.3);
  run("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid = status("LIQUID");
  probe().on = true;
  probe().test_code = 2099;
  vokdbg[2] = 0;
  run("COMPUTE_TRANSITION LIQUID T");
  EXPECT_EQ(probe().tests, 1);
  EXPECT_TRUE(vokdbg[2] == 2099 || code() == 2099) << vokdbg[2] << " " << message();
  reserr();
  probe() = EquilibriumProbe{};
  const std::array<i64, 4> indices{};
  const double factor = 1.0;
  const i64 c = iqfcon(1, 1, indices.data(), &factor, z, w);
  ASSERT_GT(c, 0);
  EXPECT_NE(z[c + cnw::kStatus], 0);
  EXPECT_DOUBLE_EQ(loadr(c + cnw::kValue, z), 450.0);
  EXPECT_EQ(status("LIQUID"), liquid);
}

}  // namespace
}  // namespace vn::testing
