// Branches on the Cu-Ni system: numbers and their reuse, what a branch
// sends to ROVA-3, its refusals, its data slots and their memory figures,
// and its removal.
#include <gtest/gtest.h>

#include "common/unit_capture.hpp"
#include "ips/scheme_fixture.hpp"

namespace vn::testing {
namespace {

// Branches are made, filled with functions and data slots, and removed through the library's own
// routines, and the tests compare the error flag, the message lines and the recorded ROVA-3
// commands. Set-up starts from the fixture's empty scheme, enters two phases with init_top and
// then empties the recorders, so a test sees what its own branches send. The order is branch,
// function, slots; several tests then write straight into the branch record to reach states that
// would take long look-ups. fresh() hands over the messages gathered since its last call, so each
// comparison also empties them for the next.
class SchemeBranches : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    qequic_lines().clear();
    qneweq_numbers().clear();
  }

  void clear(i64 number) {
    i64 err = 0;
    clear_branch(rez(), rova3(), number, err);
    EXPECT_EQ(err, 0) << fresh();
  }

  // ASSERT_EQ leaves just this helper when it fails; the calling test runs on with the failure
  // recorded.
  void add_function(i64 number, const char* text) {
    i64 err = 0;
    init_function(rez(), rova3(), text, number, err);
    ASSERT_EQ(err, 0) << fresh();
  }
};

// Freed numbers work as a stack. After clear(1) and clear(3) the next branch gets 3 and the one
// after it gets 1.
TEST_F(SchemeBranches, RemovedNumbersAreReusedLastRemovedFirstWithTheirEquilibria) {
  EXPECT_EQ(branch(), 1);
  EXPECT_EQ(branch(), 2);
  EXPECT_EQ(branch(), 3);
  EXPECT_EQ(qneweq_numbers(), (std::vector<i64>{101, 102, 103}));
  clear(2);
  qneweq_numbers().clear();
  EXPECT_EQ(branch(), 2);
  // The number comes back together with its ROVA-3 equilibrium, 100 plus the number at first
  // creation, so qneweq is not called a second time.
  EXPECT_EQ(branch_record(2).equilibrium, 102);
  EXPECT_TRUE(qneweq_numbers().empty());
  clear(1);
  clear(3);
  EXPECT_EQ(branch(), 3);
  EXPECT_EQ(branch(), 1);
  i64 highest = 0;
  query_highest_branch_number(highest);
  EXPECT_EQ(highest, 3);
  std::vector<i64> numbers(3, 0);
  query_branch_numbers(numbers.data());
  // The numbers are listed in order of creation, not by size: 2 was remade first, then 3, then 1.
  EXPECT_EQ(numbers, (std::vector<i64>{2, 3, 1}));
  EXPECT_TRUE(qneweq_numbers().empty());
}

TEST_F(SchemeBranches, SetUpLinesStatusesAndConditions) {
  i64 err = 0;
  // Status 4 becomes FIX and status 3 DORMANT. The 1 after FIX agrees with the amount of 1.0 that
  // the fixture passes for each phase.
  ASSERT_EQ(branch(err, 1, {4, 3}), 1) << fresh();
  // The order counts: old conditions go first, then the phases are suspended as a whole, and after
  // that the single phases get their own status. Suspending later would undo the FIX and DORMANT
  // lines.
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{
                                "SET_CONDITION *=NONE,,,,;!",
                                "CHANGE_STATUS PHASES *=SUSPENDED,,,,;!",
                                "CHANGE_STATUS COMPONENTS *=ENTERED,,,,;!",
                                "CHANGE_STATUS PHASE LIQUID=FIX 1 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE FCC_A1=DORMANT,,,,;!",
                            }));
  ASSERT_EQ(dscond_calls().size(), 2u);
  EXPECT_EQ(dscond_calls()[0], (std::pair<std::string, double>{"T       ", 1000.0}));
  EXPECT_EQ(dscond_calls()[1], (std::pair<std::string, double>{"P       ", 1e5}));
  const ips::Branch& b = branch_record(1);
  EXPECT_EQ(b.nr_of_fixed_phases, 1);
  EXPECT_EQ(b.nr_of_axes, 2);  // x(NI) and T
  // The statuses ROVA-3 holds right after set-up, per distinct phase.
  EXPECT_EQ(b.branch_phases.size(), 2u);
  // Nine consecutive entries belong to one phase, so the second phase starts at entry 9. The first
  // entry must have been filled, while the next one still holds 99.
  for (std::size_t i = 0; i < b.branch_phases.size(); ++i) {
    EXPECT_NE(b.branch_phases[i], 0);
    EXPECT_NE(b.initial_set_status[i * 9], 99);
    EXPECT_EQ(b.initial_set_status[i * 9 + 1], 99);
  }
  EXPECT_FALSE(error_pending());
}

TEST_F(SchemeBranches, Refusals) {
  i64 err = 0;
  // The helper sets err to 0 before it calls init_branch, so a 1 seen here comes from this very
  // call and not from an earlier refusal.
  EXPECT_EQ(branch(err, 1, {1, 5}), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR SETTING STATE OF PHASES\n");

  // The first start-value branch beside a linear one.
  EXPECT_EQ(branch(err, 3), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR: If starting values are used, they must be used for all branches\n");
  EXPECT_EQ(branch(err, 1), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR: If starting values are used, they must be used for all branches\n");

  // An empty root takes away what init_top entered, and with it the ground for creating a branch.
  ips::ipsroot() = ips::IpsRoot{};
  EXPECT_EQ(branch(err), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. NOT INITIALIZED\n");

  // err is still 1 from the refusal before; without the reset the check after clear_branch would
  // prove nothing.
  err = 0;
  clear_branch(rez(), rova3(), 7, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
}

TEST_F(SchemeBranches, SlotCountsAndHashLengths) {
  struct Case {
    i64 hardwired;  // argument of set_hardwired_nr_of_slots, 0 for none
    i64 slots;
    i64 hash;
    i64 err;
  };
  // Counts of 0, 1 or below zero fall back to 1001 slots. The hash length is the largest prime not
  // above the slot count: 997 for 1001, and 13 for 13. Ten slots are refused, with the slot count
  // already stored and the hash length left at 0.
  const Case cases[] = {{0, 1001, 997, 0}, {1, 1001, 997, 0}, {-3, 1001, 997, 0},
                        {13, 13, 13, 0},   {10, 10, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hardwired);
    // The count lives in the root and outlasts clear(), so it must go back to 0 or the first cases
    // would depend on their order in the table.
    ips::ipsroot().hardwired_slots = 0;
    if (c.hardwired != 0) set_hardwired_nr_of_slots(c.hardwired);
    const i64 number = branch();
    add_function(number, "MUR(*)");
    i64 err = 0;
    init_data_slot(number, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(fresh(), c.err == 0 ? "" : " ERROR. INCREASE MEMORY ALLOWANCE\n");
    i64 slots = 0;
    i64 hash = 0;
    query_number_of_data_slots(number, slots, err);
    query_length_of_hash(number, hash, err);
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(hash, c.hash);
    clear(number);
  }
  // A length set before the slots are made is kept.
  set_hardwired_nr_of_slots(10);
  const i64 number = branch();
  add_function(number, "MUR(*)");
  i64 err = 0;
  // Ten slots were refused in the table above. With the length given beforehand the same count is
  // accepted, and the table gets 7 buckets.
  set_length_of_hash(7, number, err);
  init_data_slot(number, err);
  EXPECT_EQ(err, 0);
  i64 slots = 0;
  get_number_of_data_slots(slots, number, err);
  EXPECT_EQ(slots, 10);
  EXPECT_EQ(branch_record(number).hash_table.size(), 7u);
}

TEST_F(SchemeBranches, MemoryAllowanceFromFreeMemory) {
  getmem_free_megabytes() = 2000;
  // 0.5 is taken as a share of the 2000 MB reported free, which gives 1000 MB, whereas 250 is
  // taken as megabytes and comes back unchanged.
  EXPECT_DOUBLE_EQ(slot_memory_allowance(0.5), 1000.0);
  EXPECT_DOUBLE_EQ(slot_memory_allowance(250.0), 250.0);
  // With no more than 128 MB free the slots stop after one batch, however
  // large the allowance.
  getmem_free_megabytes() = 100;
  const i64 number = branch();
  // Replaces the tiny allowance that the fixture passes, so that the low free memory, and not the
  // allowance, is what ends the allocation.
  branch_record(number).memory_allowance = 5000.0;
  add_function(number, "X(*,*)");
  i64 err = 0;
  init_data_slot(number, err);
  EXPECT_EQ(branch_record(number).nr_of_slots, 1001);
  i64 err2 = 0;
  init_data_slot(number + 5, err2);
  EXPECT_EQ(err2, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
}

TEST_F(SchemeBranches, MemoryUsageOfOneBranchOrAll) {
  double fill = -1.0;
  i64 slots = -1;
  i64 used = -1;
  i64 lookups = -1;
  i64 computations = -1;
  i64 err = 0;
  // Number 0 asks for the sum over the branches. With none defined the call fails, yet it still
  // overwrites the -1 in each output with 0.
  memory_usage(rez(), rova3(), 0, fill, slots, used, lookups, computations, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ((std::vector<double>{fill, double(slots), double(used), double(lookups),
                                 double(computations)}),
            std::vector<double>(5, 0.0));

  set_hardwired_nr_of_slots(20);
  err = 0;
  for (i64 k = 1; k <= 3; ++k) {
    ASSERT_EQ(branch(), k);
    add_function(k, "MUR(*)");
    // Made-up counters, so that the sums are known: 10 + 20 + 30 = 60 look-ups and 1 + 2 + 3 = 6
    // computations. Branch 3 counts in both although it has no slots yet.
    branch_record(k).nr_of_lookups = 10 * k;
    branch_record(k).nr_of_computations = k;
  }
  // Branch 3 keeps its slots pending; branch 2 has used 5 of its 20.
  for (const i64 k : {1, 2}) {
    init_data_slot(k, err);
    ASSERT_EQ(err, 0);
  }
  for (i64 k = 0; k < 5; ++k) {
    i64 taken = 0;
    prep_data_slot(branch_record(2), taken);
    EXPECT_EQ(taken, k + 1);
  }
  // Two branches of 20 slots give 40, of which 5 are in use, so the fill is 5 / 40 = 0.125.
  memory_usage(rez(), rova3(), 0, fill, slots, used, lookups, computations, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(slots, 40);
  EXPECT_EQ(used, 5);
  EXPECT_EQ(lookups, 60);
  EXPECT_EQ(computations, 6);
  EXPECT_DOUBLE_EQ(fill, 5.0 / 40.0);
  memory_usage(rez(), rova3(), 2, fill, slots, used, lookups, computations, err);
  EXPECT_EQ((std::vector<i64>{slots, used, lookups, computations}),
            (std::vector<i64>{20, 5, 20, 2}));
}

TEST_F(SchemeBranches, SlotsAreTakenOldestFirstAndLeaveTheirBucket) {
  set_hardwired_nr_of_slots(13);
  const i64 number = branch();
  add_function(number, "MUR(*)");
  i64 err = 0;
  init_data_slot(number, err);
  ips::Branch& b = branch_record(number);
  // Slot 1 stored in bucket 4 ahead of slot 2 (as the look-up links them).
  for (const i64 s : {1, 2}) {
    i64 taken = 0;
    prep_data_slot(b, taken);
    ASSERT_EQ(taken, s);
  }
  // Keys count from 1 and the table from 0, so key 4 is entry 3. The entry holds the first slot of
  // the chain, here 1 followed by 2, and 0 stands for no neighbour.
  b.hash_table[3] = 1;
  b.slot(1).hash_key = 4;
  b.slot(1).hash_next = 2;
  b.slot(2).hash_key = 4;
  b.slot(2).hash_prev = 1;
  // Every slot once: slot 1 is the oldest again only after the other 12.
  b.oldest_slot = 3;
  // Closes the age list behind slot 13, so that slot 1 comes up again once slots 3 to 13 have been
  // taken.
  b.slot(13).newer = 1;
  b.slot(1).older = 13;
  for (i64 s = 3; s <= 13; ++s) {
    i64 taken = 0;
    prep_data_slot(b, taken);
    ASSERT_EQ(taken, s);
  }
  i64 taken = 0;
  prep_data_slot(b, taken);
  EXPECT_EQ(taken, 1);
  // Slot 1 is reused while still the head of its chain. Slot 2 must move up as the new head with
  // no predecessor, otherwise a look-up in bucket 4 would start at a slot that now belongs to
  // another point.
  EXPECT_EQ(b.hash_table[3], 2);
  EXPECT_EQ(b.slot(2).hash_prev, 0);
  EXPECT_EQ(b.slot(1).hash_key, 0);
  EXPECT_TRUE(b.slot(1).in_use);
}

TEST_F(SchemeBranches, RemovalDeletesTheSymbolsOfItsFunctions) {
  const i64 number = branch();
  add_function(number, "MUR(*)");
  // The plain MUR(*) needs no symbol. Its temperature derivative enters HL1 and HL2, one for each
  // element, and these two are what the removal has to delete.
  add_function(number, "MUR(*).T");
  qequic_lines().clear();
  clear(number);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"DELETE_SYMBOL HL1       ,;!",
                                                      "DELETE_SYMBOL HL2       ,;!"}));
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(ips::find_branch(number), nullptr);
  EXPECT_EQ(ips::ipsroot().free_numbers, std::vector<i64>{number});
}

TEST_F(SchemeBranches, ReferenceStatesAreRememberedForLaterBranches) {
  ASSERT_EQ(branch(), 1);
  i64 err = 0;
  {
    UnitCapture out(kStdoutUnit);
    set_ref_state("  CU", "FCC_A1", 298.15, 1e5, rez(), rova3(), err);
    EXPECT_EQ(err, 0);
    // An error raised before the call makes set_ref_state refuse. It also clears that error, and
    // NI is not remembered, so the count below stays at 1.
    st2err(1234, "TEST", "PENDING");
    set_ref_state("NI", "FCC_A1", 298.15, 1e5, rez(), rova3(), err);
    EXPECT_EQ(err, 1);
    EXPECT_FALSE(error_pending());
    EXPECT_EQ(out.text(), " error on arrival\n");
  }
  ASSERT_EQ(ips::ipsroot().nr_of_ref_states, 1);
  EXPECT_EQ(ips::ipsroot().ref_states[0].element, 1);
  // A new branch sets the remembered state in its own equilibrium.
  err = 0;
  EXPECT_EQ(branch(err), 2);
  EXPECT_EQ(err, 0) << fresh();
}

TEST_F(SchemeBranches, PhaseAdditionAndStatusCheck) {
  ASSERT_EQ(branch(), 1);
  // Commands are now recorded without being run, so the phase addition is checked as text and does
  // not act on the equilibrium.
  qequic_runs_lines() = false;
  qequic_lines().clear();
  i64 err = 0;
  phase_addition(rez(), rova3(), 1, branch_record(1).branch_phases[1], 2, -500.0, err);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(qequic_lines().size(), 1u);
  EXPECT_EQ(qequic_lines()[0].substr(0, 41), "ADVANCED_OPTIONS PHASE_ADDITION FCC_A1#2 ");
  // The fixed part of the command is 41 characters long. The number after it is read back as a
  // value, so the test does not depend on how its digits are written.
  EXPECT_DOUBLE_EQ(std::stod(qequic_lines()[0].substr(41)), -500.0);
  EXPECT_EQ(qequic_lines()[0].substr(qequic_lines()[0].size() - 4), ",,,;");
  phase_addition(rez(), rova3(), 4, 1, 1, 1.0, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");

  // Nothing changed since set-up: no command, no error.
  qequic_lines().clear();
  err = 0;
  check_and_fix_phase_status(1, err, rez(), rova3(), kz1());
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(qequic_lines().empty());
  EXPECT_EQ(fresh(), "");
}

}  // namespace
}  // namespace vn::testing
