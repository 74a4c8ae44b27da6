// Phase look-ups with the mobility pseudo-phases left out, and the index of
// the homogenization module's ghost phase.
#include <gtest/gtest.h>

#include <string>

#include "rez/data/data.hpp"
#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

using PhaseNameAndGhostLookup = PhaseTest;

TEST_F(PhaseNameAndGhostLookup, UnknownNameIsReportedUpperCased) {
  element("FE");
  phase("FCC_A1", "", {1, 1}, "FE ; VA");
  i64 index = -5;
  dgspha("bcc", index, w);
  EXPECT_EQ(code(), 1115);
  EXPECT_EQ(std::string(fel2.name), "DGSPHA");
  EXPECT_EQ(message(), "NO PHASE NAMED BCC");
  reserr();
}

TEST_F(PhaseNameAndGhostLookup, GhostPhaseIndexFollowsPhaseEntries) {
  element("FE");
  phase("LIQUID", "", {1}, "FE");
  EXPECT_TRUE(is_true(ghost_phase.initialised));
  EXPECT_EQ(ghost_phase.index, 0);  // no ghost phase yet

  phase("ZZVOLKEN_GHOST", "", {1}, "FE");
  const i64 before = index_of("ZZVOLKEN_GHOST");
  EXPECT_GT(before, 0);
  EXPECT_EQ(ghost_phase.index, before);

  // A phase sorted in front of it moves its index; the entry refreshes it.
  phase("BCC_A2", "", {1}, "FE");
  EXPECT_EQ(index_of("ZZVOLKEN_GHOST"), before + 1);
  EXPECT_EQ(ghost_phase.index, before + 1);
}

TEST_F(PhaseNameAndGhostLookup, GhostPhaseRefreshKeepsAHeldError) {
  element("FE");
  phase("ZZVOLKEN_GHOST", "", {1}, "FE");
  const i64 ghost = index_of("ZZVOLKEN_GHOST");
  st2err(1234, "CALLER", "HELD ERROR");
  ghost_phase.index = 0;
  init_ghost_phase_index(w);
  EXPECT_EQ(ghost_phase.index, ghost);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(std::string(fel2.name), "CALLER");
  EXPECT_EQ(message(), "HELD ERROR");
  reserr();
}

TEST_F(PhaseNameAndGhostLookup, NoGhostPhaseLeavesNoError) {
  element("FE");
  phase("FCC_A1", "", {1}, "FE");
  ghost_phase.index = 99;
  init_ghost_phase_index(w);
  EXPECT_EQ(ghost_phase.index, 0);
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
