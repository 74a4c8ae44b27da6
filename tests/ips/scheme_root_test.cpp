// The scheme's root on the Cu-Ni system: the phase names it keeps, its
// refusals, the ROVA-3 settings it carries across the reinitialisation,
// the optimisation levels, the release of live branches and the memory
// figures.
#include <gtest/gtest.h>

#include "ips/scheme_fixture.hpp"
#include "zuvo/global/global.hpp"

namespace vn::testing {
namespace {

using SchemeRoot = CuNiScheme;

TEST_F(SchemeRoot, PhaseNamesAreFullNamesWithTheirSetAndDistinctNamesCountSets) {
  // Four spellings go in: LIQ is completed to LIQUID, and a name without a set gets set 1. One
  // digit after the # counts, so FCC_A1#10 becomes set 1, not 10. Leading blanks and lower case
  // are accepted.
  ASSERT_EQ(top({"LIQ", "FCC_A1#10", "FCC_A1#2", "  liquid#3"}), 0) << fresh();
  const ips::IpsRoot& r = ips::ipsroot();
  EXPECT_EQ(r.phase_names,
            (std::vector<std::string>{"LIQUID#1", "FCC_A1#1", "FCC_A1#2", "LIQUID#3"}));
  EXPECT_EQ(r.composition_sets, (std::vector<i64>{1, 1, 2, 3}));
  EXPECT_EQ(r.element_names, (std::vector<std::string>{"CU", "NI"}));
  EXPECT_EQ(r.element_indices, (std::vector<i64>{1, 2}));
  // A branch's equilibrium number is this offset plus the branch number; branch 1 gets 101.
  EXPECT_EQ(r.equilibrium_offset, 100);
  // Four requests reduce to two distinct names, in order of first appearance.
  ASSERT_EQ(r.nr_of_phase_names, 2);
  EXPECT_EQ(r.distinct_phase_names[0], "LIQUID");
  EXPECT_EQ(r.distinct_phase_names[1], "FCC_A1");
  // The highest requested set; ROVA-3 knows no further ones here.
  EXPECT_EQ(r.composition_set_counts[0], 3);
  EXPECT_EQ(r.composition_set_counts[1], 2);
  // The index belongs to the phase, not to the composition set: LIQUID#1 and LIQUID#3 share one.
  EXPECT_EQ(r.phase_indices[0], r.phase_indices[3]);
  EXPECT_EQ(r.phase_indices[1], r.phase_indices[2]);
  EXPECT_FALSE(error_pending());
}

TEST_F(SchemeRoot, RefusalsWriteOneLineAndSetTheFlag) {
  struct Case {
    std::vector<std::string> phases;
    i64 elements;
    const char* line;
  };
  // The unknown phase must stay last: the error state is cleared before each case, and the check
  // after the loop sees what the last case left.
  const Case cases[] = {
      {{"LIQUID"}, 0, " NO ELEMENTS\n"},
      {{"LIQUID", "FCC_A1#0"}, 2, " ERROR. COMPOSITION SET SHOULD BE BETWEEN 1 AND 9\n"},
      {{"FCC_A1#X"}, 2, " ERROR. COMPOSITION SET SHOULD BE BETWEEN 1 AND 9\n"},
      {{"LIQUID", "BCC_FOO"}, 2, " ERROR SELECTING EQUILIBRIUM FROM INIT_TOP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    reserr();
    EXPECT_EQ(top(c.phases, c.elements), 1);
    EXPECT_EQ(fresh(), c.line);
  }
  // An unknown phase leaves the data model's error for the caller.
  EXPECT_TRUE(error_pending());
  reserr();
}

TEST_F(SchemeRoot, SettingsThatTheReinitialisationResetsAreKept) {
  const Ws w = rova3();
  // Bits 5 and 9 set, 6 to 8 cleared; then the opposite pattern.
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first);
    for (const i64 bit : {5, 9}) first ? setb(bit, w.at(7)) : clrb(bit, w.at(7));
    for (const i64 bit : {6, 7, 8}) first ? clrb(bit, w.at(7)) : setb(bit, w.at(7));
    // Each setting differs between the two passes, so a fixed default written by the
    // reinitialisation could match at most one of them.
    roptim1.grid_points = first ? 777 : 3;
    roptim2.mode = first ? -2 : 1;
    roptim2.classic_map_bits = first ? 42 : -1;
    w[4] = first ? -1 : 0;
    w[23] = first ? 17 : 5;
    storr(25, w, first ? 1.25e-7 : 3.5);
    storr(26, w, first ? 3e-13 : 1e-30);
    // The mask covers shifts 55 to 59. Counting bits from 1 at the most significant end, these are
    // bits 5 to 9: 64 - 9 = 55 and 64 - 5 = 59.
    const i64 before7 = w[7] & (0x1FLL << 55);
    // Words 25 and 26 hold reals but are read here as integers, so the comparison is of exact bit
    // patterns, without a tolerance.
    const std::vector<i64> kept = {roptim1.grid_points, roptim2.mode, roptim2.classic_map_bits, w[4], w[23],
                                   w[25],      w[26]};
    // Emptied first, so that the comparison below proves the set-up sends exactly one line.
    qequic_lines().clear();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    EXPECT_EQ(qequic_lines(), std::vector<std::string>{"REINITIATE_MODULE,,,,,,,;!"});
    EXPECT_EQ(w[7] & (0x1FLL << 55), before7);
    EXPECT_EQ((std::vector<i64>{roptim1.grid_points, roptim2.mode, roptim2.classic_map_bits, w[4], w[23],
                                w[25], w[26]}),
              kept);
  }
}

TEST_F(SchemeRoot, OptimisationLevels) {
  i64 err = 0;
  // No set-up has run in this test yet, so even the legal level 1 is refused.
  ips_set_optimization(rez(), rova3(), 1, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. NOT INITIALIZED\n");
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  err = 0;
  ips_set_optimization(rez(), rova3(), 3, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. ARGUMENT LEVEL ILLEGAL.\n");
  EXPECT_EQ(ips::ipsroot().optimization, 1);

  const Ws w = rova3();
  struct Level {
    i64 level;
    i64 mode;
    bool bits_6_7;
    bool bit_8;
  };
  // The level is already 1, so 2 comes first; the return to 1 is then a real change of mode and
  // bits.
  for (const Level l : {Level{2, -2, true, false}, Level{1, 1, false, true}}) {
    err = 0;
    ips_set_optimization(rez(), w, l.level, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ips::ipsroot().optimization, l.level);
    EXPECT_EQ(roptim2.mode, l.mode);
    EXPECT_EQ(testb(6, w.at(7)), l.bits_6_7);
    EXPECT_EQ(testb(7, w.at(7)), l.bits_6_7);
    EXPECT_EQ(testb(8, w.at(7)), l.bit_8);
  }
}

// Live branches when the root is set up again: their equilibria go with
// the reinitialisation, so the branches go too and numbering starts again.
TEST_F(SchemeRoot, SettingUpAgainReleasesLiveBranchesAndKeepsSettings) {
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  ASSERT_EQ(branch(), 1);
  ASSERT_EQ(branch(), 2);
  i64 err = 0;
  // Leaves branch 2 live and number 1 given back, so the next set-up has both a branch and a freed
  // number to drop.
  clear_branch(rez(), rova3(), 1, err);
  ASSERT_EQ(err, 0);
  set_force(rez(), rova3(), kTrue, err);
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  // Starts at -1 so that a count of 0 must have been written by the query.
  i64 n = -1;
  query_number_of_branches(n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ips::ipsroot().branches.empty());
  EXPECT_TRUE(ips::ipsroot().free_numbers.empty());
  EXPECT_TRUE(ips::ipsroot().force);

  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  qneweq_numbers().clear();
  err = 0;
  EXPECT_EQ(branch(err), 1);
  EXPECT_EQ(err, 0) << fresh();
  EXPECT_EQ(qneweq_numbers(), std::vector<i64>{101});
  EXPECT_EQ(branch_record(1).equilibrium, 101);
  query_number_of_branches(n);
  EXPECT_EQ(n, 1);
}

TEST_F(SchemeRoot, ClearTopResetsTheRootButNotTheSlotSetting) {
  // Before any set-up the call leaves the status as it was; 5 would show a write of either 0 or 1.
  i64 untouched = 5;
  clear_top(rez(), rova3(), untouched);
  EXPECT_EQ(untouched, 5);
  EXPECT_EQ(fresh(), "");
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  ASSERT_EQ(branch(), 1);
  // The setting reads back one lower, 20 as 19, and still does after the root is cleared.
  set_hardwired_nr_of_slots(20);
  i64 err = 0;
  set_global(rez(), rova3(), kTrue, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(qequic_lines().back(), "ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!");
  clear_top(rez(), rova3(), err);
  EXPECT_EQ(err, 0);
  const ips::IpsRoot& r = ips::ipsroot();
  EXPECT_EQ(r.nr_of_elements, 0);
  EXPECT_TRUE(r.branches.empty());
  // It was switched on just above, so false proves the reset; setting up again, by contrast, keeps
  // the force flag.
  EXPECT_FALSE(r.global);
  EXPECT_EQ(r.hardwired_slots, 19);
  EXPECT_EQ(query_expsmall_log(), -12);
}

}  // namespace
}  // namespace vn::testing
