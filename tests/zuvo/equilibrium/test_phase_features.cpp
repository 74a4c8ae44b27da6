// Feature blocks of phase records, neutrality of charged phases, the
// normalisation around suspended constituents and the least-squares test of
// constituents that the charge balance forces to zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

using PhaseFeatures = ZuvoTest;
using namespace extended_phase_data;
using namespace zuvo_phase_bits;
using namespace suspend_constituents;

TEST(NeutralityOfStructures, SmallestAndLargestChargePerSublattice) {
  struct Case {
    std::vector<i64> counts;
    std::vector<double> sites;
    std::vector<double> charges;
    bool may;
    bool always;
  };
  const std::vector<Case> cases = {
      {{1, 1}, {2.0, 3.0}, {3.0, -2.0}, true, true},         // (A+3)2(B-2)3
      {{2, 1}, {1.0, 1.0}, {2.0, 3.0, -2.0}, true, false},   // (A+2,B+3)(C-2)
      {{1, 1}, {1.0, 1.0}, {3.0, -2.0}, false, false},       // the same without A
      {{1, 0, 1}, {1.0, 5.0, 1.0}, {2.0, -2.0}, true, true},  // an empty sublattice adds 0
      {{2}, {1.0}, {0.0, 0.0}, true, true},
  };
  for (const Case& c : cases) {
    const i64 n = static_cast<i64>(c.counts.size());
    EXPECT_EQ(may_phase_structure_be_neutral(n, c.counts.data(), c.sites.data(), c.charges.data()),
              c.may);
    EXPECT_EQ(phase_structure_is_neutral(n, c.counts.data(), c.sites.data(), c.charges.data()),
              c.always);
  }
  EXPECT_TRUE(phase_structure_is_neutral(0, nullptr, nullptr, nullptr));
}

TEST_F(PhaseFeatures, ChargedPhaseRecordsAndTheirConstraint) {
  wustite();
  phase("HEMATITE", "", {2.0, 3.0}, "FE+3 ; O-2");
  read_system();
  const i64 wus = record("WUSTITE");
  EXPECT_TRUE(phase_may_be_neutral_zuvo(wus, z, w));
  EXPECT_FALSE(phase_is_neutral_zuvo(wus, z, w));
  EXPECT_TRUE(has_charge_constraint(wus, z));
  EXPECT_TRUE(phase_need_charge_constraint(wus, z, w));
  // A charged phase that is neutral in every constitution gets no block.
  const i64 hem = record("HEMATITE");
  EXPECT_TRUE(phase_is_neutral_zuvo(hem, z, w));
  EXPECT_EQ(z[hem + zpw::kFeatures], 0);
  EXPECT_FALSE(phase_need_charge_constraint(hem, z, w));
  // Without FE+2 the wustite cannot be neutral.
  zuvo_suspend_constituent(species_index("FE+2"), 1, wus, z, w);
  EXPECT_FALSE(phase_may_be_neutral_zuvo(wus, z, w));
  EXPECT_EQ(code(), 0);
}

// The constraint follows the record's bit only for a phase that may be
// charged: a phase of neutral species never needs it, whatever its bit.
TEST_F(PhaseFeatures, ChargeConstraintOnlyWherePhaseMayBeCharged) {
  fe_c_va();
  wustite();
  read_system();
  const i64 fcc = record("FCC");
  const i64 wus = record("WUSTITE");
  struct Case {
    i64 loc;
    bool bit;
    bool needed;
  };
  for (const Case& c : {Case{fcc, true, false}, Case{fcc, false, false}, Case{wus, true, true},
                        Case{wus, false, false}}) {
    set_have_charge_constraint(c.bit, c.loc, z);
    ASSERT_EQ(has_charge_constraint(c.loc, z), c.bit);
    EXPECT_EQ(phase_need_charge_constraint(c.loc, z, w), c.needed) << c.loc << ' ' << c.bit;
  }
  EXPECT_EQ(code(), 0);
}

TEST_F(PhaseFeatures, ZeroFractionConstituentSuspended) {
  wustite();
  read_system();
  set_is_console();
  const i64 wus = record("WUSTITE");
  suspend_zero_site_fraction_constituents_in_phase_in_zuvo(wus, z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(is_constituent_entered(wus, 1, z));
  EXPECT_FALSE(is_constituent_entered(wus, 2, z));  // FE+3
  EXPECT_TRUE(is_constituent_entered(wus, 3, z));
  EXPECT_EQ(get_nosuspended_constituents(wus, z), 1);
  EXPECT_EQ(output(), " FE+3 IN WUSTITE SUBLATTICE   1 REJECTED\n");

  // The constraint matrix over what counts now: FE+2 and O-2.
  std::vector<double> matrix;
  i64 rows = 0;
  i64 columns = 0;
  build_augmented_constraint_zuvo(wus, matrix, rows, columns, z, w);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(matrix, (std::vector<double>{1.0, 0.0, 2.0, 0.0, 1.0, -2.0, 1.0, 1.0, 0.0}));
  // Run again: nothing more to suspend, no line.
  suspend_zero_site_fraction_constituents_in_phase_in_zuvo(wus, z, w);
  EXPECT_EQ(get_nosuspended_constituents(wus, z), 1);
  EXPECT_EQ(output(), " FE+3 IN WUSTITE SUBLATTICE   1 REJECTED\n");
}

TEST_F(PhaseFeatures, PhasesWithoutZeroFractions) {
  wustite();
  // (FE+2,FE+3)1(O-2)1.25 is neutral only with FE+2 = FE+3 = 0.5: no
  // fraction is forced to zero.
  phase("SPINEL", "", {1.0, 1.25}, "FE+2 FE+3 ; O-2");
  phase("FCC", "", {1.0}, "FE");
  read_system();
  set_is_console();
  const i64 spinel = record("SPINEL");
  suspend_zero_site_fraction_constituents_in_phase_in_zuvo(spinel, z, w);
  EXPECT_EQ(get_nosuspended_constituents(spinel, z), 0);
  // A phase that cannot be charged is never examined.
  suspend_zero_site_fraction_constituents_in_phase_in_zuvo(record("FCC"), z, w);
  EXPECT_EQ(z[record("FCC") + zpw::kFeatures], 0);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(code(), 0);
}

TEST_F(PhaseFeatures, ChargeConstraintBit) {
  fe_c_va();
  read_system();
  const i64 fcc = record("FCC");
  EXPECT_EQ(z[fcc + zpw::kFeatures], 0);
  set_have_charge_constraint(false, fcc, z);
  EXPECT_EQ(z[fcc + zpw::kFeatures], 0);  // clearing creates nothing
  EXPECT_FALSE(has_charge_constraint(fcc, z));
  set_have_charge_constraint(true, fcc, z);
  const i64 block = z[fcc + zpw::kFeatures];
  ASSERT_GT(block, 0);
  EXPECT_EQ(z[block], 3);
  EXPECT_TRUE(testb(1, z.at(block + 2)));
  EXPECT_TRUE(has_charge_constraint(fcc, z));
  set_have_charge_constraint(false, fcc, z);
  EXPECT_EQ(z[block + 2], 0);
  EXPECT_EQ(z[fcc + zpw::kFeatures], block);
  deallocate_extended_phase_data(fcc, z);
  EXPECT_EQ(z[fcc + zpw::kFeatures], 0);
}

TEST_F(PhaseFeatures, OldBlockUpgraded) {
  fe_c_va();
  read_system();
  const i64 fcc = record("FCC");
  i64 old = 0;
  wtake(old, 2, z);
  z[old] = 2;
  z[old + 1] = 4321;
  z[fcc + zpw::kFeatures] = old;
  EXPECT_TRUE(is_extended_data_feature_available(1, fcc, z));
  EXPECT_FALSE(is_extended_data_feature_available(2, fcc, z));
  EXPECT_EQ(get_extended_data_feature_root_loc(2, fcc, z), 0);
  const i64 word = getcreate_extended_data_feature_root_loc(2, fcc, z);
  const i64 block = z[fcc + zpw::kFeatures];
  EXPECT_NE(block, old);
  EXPECT_EQ(word, block + 2);
  EXPECT_EQ(z[block], 3);
  EXPECT_EQ(z[block + 1], 4321);
  // A block in the header region is never upgraded or released.
  z[fcc + zpw::kFeatures] = 20;
  upgrade_extended_phase_data(fcc, z);
  EXPECT_EQ(z[fcc + zpw::kFeatures], 20);
  EXPECT_EQ(code(), 0);
}

TEST_F(PhaseFeatures, SuspendedConstituentRecord) {
  fe_c_va();
  read_system();
  const i64 fcc = record("FCC");
  EXPECT_EQ(get_nosuspended_constituents(fcc, z), 0);
  for (i64 k = 1; k <= 3; ++k) EXPECT_TRUE(is_constituent_entered(fcc, k, z));
  zuvo_suspend_constituent(species_index("VA"), 2, fcc, z, w);
  zuvo_suspend_constituent(species_index("VA"), 2, fcc, z, w);  // once only
  EXPECT_EQ(get_nosuspended_constituents(fcc, z), 1);
  EXPECT_FALSE(is_constituent_entered(fcc, 3, z));
  const i64 rec = get_suspend_constituents_status_loc(fcc, z);
  EXPECT_EQ(z[rec], 3);  // one bit word and two
  zuvo_enter_constituent(fcc, 3, z);
  EXPECT_EQ(get_nosuspended_constituents(fcc, z), 0);
  zuvo_suspend_constituent(species_index("C"), 2, fcc, z, w);
  zuvo_enter_all_constituents(fcc, z);
  EXPECT_EQ(get_suspend_constituents_status_loc(fcc, z), 0);
  EXPECT_TRUE(is_constituent_entered(fcc, 2, z));

  // A species that is not a constituent of that sublattice.
  zuvo_suspend_constituent(species_index("FE"), 2, fcc, z, w);
  EXPECT_EQ(code(), 2020);
  reserr();
}

TEST_F(PhaseFeatures, CopiedToAnotherRecordOfThePhase) {
  fe_c_va();
  read_system();
  const i64 fcc = record("FCC");
  zuvo_suspend_constituent(species_index("C"), 2, fcc, z, w);
  // A second record of the same phase, as a new composition set gets one.
  i64 copy = 0;
  wtake(copy, z[fcc + zpw::kSize], z);
  for (i64 k = 1; k < zpw::kFixedWords; ++k) z[copy + k] = z[fcc + k];
  z[copy + zpw::kFeatures] = 0;
  conditionally_copy_data(fcc, copy, z);
  ASSERT_EQ(code(), 0);
  EXPECT_NE(z[copy + zpw::kFeatures], z[fcc + zpw::kFeatures]);
  EXPECT_FALSE(is_constituent_entered(copy, 2, z));
  EXPECT_EQ(get_nosuspended_constituents(copy, z), 1);
  conditionally_copy_data(fcc, record("LIQUID"), z);
  EXPECT_EQ(code(), 2020);
  EXPECT_EQ(message(), " Internal error, no phase data to copy");
  reserr();
}

TEST_F(PhaseFeatures, NormalisationAroundSuspendedConstituents) {
  fe_c_va();
  element("CR");
  phase("MIX", "", {1.0}, "C CR FE");
  clrb(1, w.at(rec_of("MIX") + phw::kBits));  // not ideal
  read_system();
  const i64 mix = record("MIX");
  zuvo_suspend_constituent(species_index("FE"), 1, mix, z, w);
  storr(mix + zpw::kFirstFraction, z, 0.5);
  storr(mix + zpw::kFirstFraction + 1, z, 0.3);
  storr(mix + zpw::kFirstFraction + 2, z, 0.2);
  normalize_sitefractions_loc(mix, z, w);
  ASSERT_EQ(code(), 0);
  EXPECT_NEAR(loadr(mix + zpw::kFirstFraction, z), 0.625, 1e-15);
  EXPECT_NEAR(loadr(mix + zpw::kFirstFraction + 1, z), 0.375, 1e-15);
  EXPECT_EQ(loadr(mix + zpw::kFirstFraction + 2, z), 0.0);
  std::vector<i64> list;
  suspendedconstituents(index_of("MIX"), list, z, w);
  EXPECT_EQ(list, (std::vector<i64>{3}));
  EXPECT_TRUE(is_same_suspended_constituents(index_of("MIX"), {3}, z, w));
  EXPECT_FALSE(is_same_suspended_constituents(index_of("MIX"), {2}, z, w));

  // Nothing suspended: the smallest fraction is raised to m.
  double y[3] = {1.0, 0.999, 1.0e-15};
  normalize_suspended_sitefractions(y, index_of("FCC"), 1.0e-12, z, w);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_NEAR(y[1], 1.0 - 1.0e-12, 1e-15);
  EXPECT_EQ(y[2], 1.0e-12);
}

TEST_F(PhaseFeatures, SmallestFractionAndCounts) {
  fe_c_va();
  read_system();
  EXPECT_TRUE(gstsph(1, index_of("LIQUID"), w));  // one sublattice, ideal
  EXPECT_EQ(smallestsitefraction(index_of("LIQUID"), z, w), 1.0e-30);
  EXPECT_EQ(smallestsitefraction(index_of("FCC"), z, w), 1.0e-12);
  EXPECT_EQ(nosublatticesindex(index_of("CEMENTITE"), 1, z), 2);
  EXPECT_EQ(nositefractionsindex(index_of("FCC"), z), 3);
  i64 count = 9;
  numberofsuspendedconstituents(index_of("FCC"), count, z, w);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(nosublatticesindex(index_of("FCC"), 4, z), 0);
  EXPECT_EQ(code(), 1604);
  reserr();

  set_is_console();
  log_phase(record("FCC"), "REMOVED. IT CAN NOT FORM.", z, w);
  EXPECT_EQ(output(), "FCC                      REMOVED. IT CAN NOT FORM.\n");
}

}  // namespace
}  // namespace vn::testing
