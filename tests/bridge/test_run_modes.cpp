/*
 * Checks which side serves a call, as a code worked out from the preferred system, the phase and
 * the database state. System 1 gives 11, the engine's own body; system 2 gives 12 for reading and
 * 13 for setting; system 3 gives 14. The code falls back to 11 without a database or registered
 * hooks, and under system 2 the phase codes do so for a phase the Java side cannot take.
 */
#include <gtest/gtest.h>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

using RunModes = BridgeTest;

// The expected lists below follow this order: the general mode, the setter mode, then the getter
// and setter modes of the phase.
std::vector<i64> codes(i64 phase, Ws w) {
  return {get_run_mode(), get_setter_run_mode(), get_phase_getter_run_mode(phase, w),
          get_phase_setter_run_mode(phase, w)};
}

TEST_F(RunModes, WithoutDatabaseEveryRoutingIsOwn) {
  const i64 a = pure_phase("A", -1000.0);
  for (i64 preferred : {1, 2, 3}) {
    prefer(preferred);
    // Written after prefer in each pass, so the codes are read with no database whatever prefer
    // sets up.
    tdb002.current = -9999;
    EXPECT_EQ(codes(a, w), (std::vector<i64>{11, 11, 11, 11})) << preferred;
    EXPECT_FALSE(is_state_vez6_compatible());
    EXPECT_EQ(running_vez6_with_no_database_loaded(), preferred != 1);
  }
}

TEST_F(RunModes, CodesByPreferredSystemAndPhase) {
  const i64 a = pure_phase("A", -1000.0);
  const i64 b = pure_phase("B", -2000.0);
  // This bit makes B incompatible with the Java side: under system 2 its phase codes drop to 11
  // while the general ones stay 12 and 13.
  setb(26, w.at(rec_of("B") + phw::kBits));
  prefer(1);
  EXPECT_EQ(codes(a, w), (std::vector<i64>{11, 11, 11, 11}));
  EXPECT_EQ(get_read_vez6_state_run_mode(), 11);
  prefer(2);
  EXPECT_EQ(codes(a, w), (std::vector<i64>{12, 13, 12, 13}));
  EXPECT_EQ(codes(b, w), (std::vector<i64>{12, 13, 11, 11}));
  EXPECT_EQ(get_read_vez6_state_run_mode(), 13);
  prefer(3);
  EXPECT_EQ(codes(a, w), (std::vector<i64>{14, 14, 14, 14}));
  EXPECT_EQ(get_read_vez6_state_run_mode(), 13);
  prefer(3, false);
  EXPECT_EQ(codes(a, w), (std::vector<i64>{11, 11, 11, 11}));
}

// Before the database module and the bridge have registered (or without
// them), the routing sends every call to the engine's own body and the
// Java side's table does nothing, whatever the run-mode words say.
TEST_F(RunModes, UnregisteredHooksRouteEverythingToTheOwnBody) {
  const i64 a = pure_phase("A", -1000.0);
  prefer(2);
  // The hooks are global, so they are copied here and put back before the checks; the last check
  // needs them registered again.
  const RunModeHooks registered_facts = run_mode_hooks;
  const JavaSideHooks registered_java = java_side_hooks;
  run_mode_hooks = RunModeHooks{};
  java_side_hooks = JavaSideHooks{};
  const std::vector<i64> own_codes = codes(a, w);
  const bool compatible = is_state_vez6_compatible();
  set_vez6_compatibility_state(kFalse);
  set_preferred_run_mode(3);
  // A start value other than the expected -1000 shows that gmc really wrote its result.
  double g = 7.0;
  gmc(a, 1, g, w);
  const i64 exit_answer = java_side_hooks.java_prepare_exit();
  run_mode_hooks = registered_facts;
  java_side_hooks = registered_java;
  EXPECT_EQ(own_codes, (std::vector<i64>{11, 11, 11, 11}));
  EXPECT_FALSE(compatible);
  EXPECT_TRUE(is_true(tdbbo1.compatible)) << "no registered setter, nothing stored";
  EXPECT_NEAR(g, -1000.0, 1e-9);
  EXPECT_EQ(exit_answer, 0);
  EXPECT_TRUE(java_side().calls.empty());
  // Registered again, the same words route to the Java side.
  EXPECT_EQ(codes(a, w), (std::vector<i64>{14, 14, 14, 14}));
}

TEST_F(RunModes, GhostPhaseAndForeignModelsAreNotJavaCompatible) {
  const i64 a = pure_phase("A", 0.0);
  const i64 ghost = pure_phase("ZZVOLKEN_GHOST", 0.0);
  EXPECT_TRUE(isjavacompatiblephase(a, w));
  EXPECT_FALSE(isjavacompatiblephase(ghost, w));
  for (i64 bit : {13, 15, 17, 25, 26, 27, 28}) {
    setb(bit, w.at(rec_of("A") + phw::kBits));
    EXPECT_FALSE(isjavacompatiblephase(a, w)) << bit;
    // Cleared again so that the next bit is tested alone.
    clrb(bit, w.at(rec_of("A") + phw::kBits));
  }
  EXPECT_EQ(code(), 0);
}

TEST_F(RunModes, SettersRefuseOtherValuesAndRecomputeCompatibilityFromOwn) {
  // No database: the recomputed state is false.
  tdb002.current = -9999;
  for (i64 m : {0, 4}) {
    java_wrapper.preferred_system = 1;
    tdbbo1.compatible = kTrue;
    set_preferred_run_mode(m);
    EXPECT_EQ(get_preferred_run_mode(), 1) << m;
    EXPECT_EQ(tdbbo1.compatible, kFalse) << m;
  }
  tdbbo1.compatible = kTrue;
  set_preferred_run_mode(2);
  EXPECT_EQ(get_preferred_run_mode(), 2);
  EXPECT_EQ(tdbbo1.compatible, kFalse);
  tdbbo1.compatible = kTrue;
  // This call starts from system 2 and leaves the state true. The calls above started from system
  // 1 and recomputed it, even when they refused the value.
  set_preferred_run_mode(3);
  EXPECT_EQ(get_preferred_run_mode(), 3);
  EXPECT_EQ(tdbbo1.compatible, kTrue);
  set_preferred_run_mode_no_compatibility_check(0);
  EXPECT_EQ(get_preferred_run_mode(), 3);

  set_zuvo_run_mode(2);
  set_zuvo_run_mode(3);
  EXPECT_EQ(get_zuvo_run_mode(), 2);
  EXPECT_TRUE(is_zuvo4_mode());
  set_allow_switch_to_vez6(true);
  EXPECT_TRUE(is_switching_to_vez6_allowed());
}

TEST_F(RunModes, JavaTakesPartInZuvoModeTwoWhateverThePreferredSystem) {
  prefer(1);
  EXPECT_FALSE(should_call_java());
  java_wrapper.zuvo_mode = 2;
  EXPECT_TRUE(should_call_java());
  // Back to 1, so that the answer below comes from the preferred system alone.
  java_wrapper.zuvo_mode = 1;
  prefer(2);
  EXPECT_TRUE(should_call_java());
}

}  // namespace
}  // namespace vn::testing
