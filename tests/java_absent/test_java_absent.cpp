// The engine as built, with no Java side reachable: only the engine's own
// system serves, and a call that reaches the Java side anyway fails with
// the look-up message and error 404 instead of crashing.
#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "database/database.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Calls of the engine's own equilibrium body.
int& own_equilibria() {
  static int calls = 0;
  return calls;
}

}  // namespace
}  // namespace vn::testing

// The own equilibrium body, counting instead of calculating.
void vn::native_qequil(i64, i64&, Ws, Ws) { ++testing::own_equilibria(); }

namespace vn::testing {
namespace {

class JavaAbsent : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    saved_java_ = java_wrapper;
    saved_database_ = tdb002.current;
    saved_count_ = tdbbo1.count;
    saved_name_ = tdbbo1.name_of(1);
    saved_compatible_ = tdbbo1.compatible;
  }
  void TearDown() override {
    java_wrapper = saved_java_;
    tdb002.current = saved_database_;
    tdbbo1.count = saved_count_;
    tdbbo1.name_of(1) = saved_name_;
    tdbbo1.compatible = saved_compatible_;
    GibbsTest::TearDown();
  }
  // A database of the directory loaded, the engine's own system preferred.
  void load_database() {
    tdbbo1.count = 1;
    tdbbo1.name_of(1) = fixed_width("STEEL", 8);
    tdb002.current = 1;
    java_wrapper.preferred_system = 1;
  }

 private:
  JavaWrapperBlock saved_java_;
  i64 saved_database_ = 0;
  i64 saved_count_ = 0;
  std::string saved_name_;
  i64 saved_compatible_ = 0;
};

TEST_F(JavaAbsent, PreferringTheJavaSideStillRoutesToTheOwnSystem) {
  const i64 rec = phase_rec("A", {1.0}, "FE");
  param("G", "A", {"FE"}, {}, {}, {"-1000"});
  load_database();
  ::testing::internal::CaptureStdout();
  set_preferred_run_mode(2);
  EXPECT_EQ(get_preferred_run_mode(), 2);
  EXPECT_FALSE(is_state_vez6_compatible());
  EXPECT_EQ(get_run_mode(), 11);
  double g = 0.0;
  gmc(w[rec + phw::kIndex], 1, g, w);
  EXPECT_NEAR(g, -1000.0, 1e-9);
  // The serialised state is empty and the exit notice goes nowhere.
  EXPECT_EQ(java_get_system_state(kFalse), 0);
  java_prepare_exit();
  java_invalidate_caches();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(code(), 0);
}

TEST_F(JavaAbsent, ACallThatReachesItFailsWithTheLookUpMessage) {
  const i64 rec = phase_rec("A", {1.0}, "FE");
  load_database();
  java_wrapper.preferred_system = 2;
  tdbbo1.compatible = kTrue;
  double g = 5.0;
  ::testing::internal::CaptureStdout();
  gmc(w[rec + phw::kIndex], 1, g, w);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR! Lookup of wrapper method with index 21 failed \n");
  EXPECT_EQ(g, 5.0);
  EXPECT_EQ(code(), 404);
  EXPECT_EQ(trim_blanks(fel2.name), "Java");
  EXPECT_EQ(message(), "Lookup of wrapper method with index 21 failed");
}

TEST_F(JavaAbsent, EquilibriumInJavaModeFailsWithoutRunningTheOwnBody) {
  own_equilibria() = 0;
  i64 result = 0;
  java_wrapper.zuvo_mode = 1;
  qequil(0, result, Ws(), w);
  EXPECT_EQ(own_equilibria(), 1);
  java_wrapper.zuvo_mode = 2;
  ::testing::internal::CaptureStdout();
  qequil(0, result, Ws(), w);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR! Lookup of wrapper method with index 43 failed \n");
  EXPECT_EQ(own_equilibria(), 1);
  EXPECT_EQ(code(), 404);
  EXPECT_EQ(message(), "Lookup of wrapper method with index 43 failed");
}

}  // namespace
}  // namespace vn::testing
