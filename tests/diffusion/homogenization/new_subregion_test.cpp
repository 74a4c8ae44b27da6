// A new subregion where a waiting phase becomes stable, with ROVA-3's
// values from a table: FCC_A1#1 below and BCC_A2#1 above the interface,
// LIQUID#1 waiting between them (or at a cell boundary).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diffusion/homogenization/appearance_fixture.hpp"

namespace vn::testing {
namespace {

using Table = std::map<std::string, double>;

// Pair amounts of one mole (0.5, 0.5): FCC 0.4 at x_A 0.8, BCC 0.4 at
// x_A 0.2, LIQUID 0.2 at x_A 0.5.
Table equilibrium(double np_fcc = 0.4, double np_bcc = 0.4, double np_liquid = 0.2) {
  // The contents N(...) stay fixed whatever pair amounts are passed, so a caller that sets a phase
  // to zero changes its NP entry alone. With the defaults the table balances: A sums to 0.32 +
  // 0.08 + 0.1 = 0.5, and so does B.
  return {{"NP(FCC_A1#1)", np_fcc},  {"NP(BCC_A2#1)", np_bcc},  {"NP(LIQUID#1)", np_liquid},
          {"N(FCC_A1#1,A)", 0.32},   {"N(FCC_A1#1,B)", 0.08},   {"N(BCC_A2#1,A)", 0.08},
          {"N(BCC_A2#1,B)", 0.32},   {"N(LIQUID#1,A)", 0.1},    {"N(LIQUID#1,B)", 0.1}};
}

// two_subregions has to run before run_between, which relies on q and on BETA being the second
// subregion. Tests on a single subregion build their own cell, set record themselves and call
// mrxgridupdate_newsubr2 directly.
class NewSubregionTest : public AppearanceFixture {
 protected:
  // Two subregions ALPHA (FCC) and BETA (BCC) with the interface volume in
  // the middle; extra: a third subregion of the given set above them.
  void two_subregions(const std::vector<i64>& third = {}) {
    CellTable table = {{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}};
    // One region number for each volume from the bottom up, with -1 for an interface volume. With
    // a third subregion BETA keeps a single volume between two interfaces. Index 2 is the
    // ALPHA/BETA interface in both layouts, and the choice of q below depends on that.
    std::vector<i64> numbers = {1, 1, -1, 2, 2};
    std::vector<std::vector<i64>> sets = {{1, 0, 0}, {0, 1, 0}};
    if (!third.empty()) {
      table[0].push_back({4.0, 5.0, 6.0});
      numbers = {1, 1, -1, 2, -1, 3, 3};
      sets.push_back(third);
    }
    cell(table, numbers, std::vector<double>(numbers.size(), 0.5), {"FCC_A1#1", "BCC_A2#1", "LIQUID#1"},
         sets);
    const char* names[] = {"ALPHA", "BETA", "GAMMA"};
    std::size_t k = 0;
    for (const i64 r : subregions()) SubregionView(iw, r).set_text(hsubregion::kRegionName, names[k++]);
    for (const i64 v : volumes()) {
      const VolumeView vol(iw, v);
      // Volumes inside a subregion have a positive region number and need neither the interface
      // arrays nor a branch of their own.
      if (vol[hvol::kRegion] > 0) continue;
      for (const auto& [word, n] : {std::pair{hvol::kInterfacePhaseX, 6}, {hvol::kInterfaceFractions, 3},
                                    {hvol::kInterfacePhaseWork, 3}, {hvol::kInterfaceUFractions, 4}})
        ASSERT_TRUE(take_hom_array(vol, word, n));
      RecordedBranch b;
      // The number follows the volume number, and the recorder and the volume get the same one, so
      // the branch a volume names is one the recorder knows.
      b.number = 50 + vol[hvol::kNumber];
      scheme_recorder.branches.push_back(b);
      vol[hvol::kBranch] = b.number;
    }
    q = volumes()[2];
  }
  // The appearance of LIQUID#1 between ALPHA and BETA (on BETA's lower list).
  i64 run_between(i64& new_phase, i64& made) {
    const i64 beta = subregions()[1];
    // Second subregion, lower list, third phase of the cell, which is LIQUID#1. The record has to
    // exist before the call, because both it and the head of the list it hangs on are passed in.
    record = flag(1, true, 3);
    i64 error = 0;
    // The two flags give the place of the entry: false, true is between two subregions, while the
    // tests below pass true, false at the lower end of the cell and false, false at the upper end.
    mrxgridupdate_newsubr2(new_phase, made, false, true, s.root, hom_cells[0], q, beta, record,
                           iw[beta + hsubregion::kLowerInactive.word], iw, rova3_, Ws(), Ws(),
                           work.data(), error);
    return error;
  }
  std::vector<i64> region_numbers() {
    std::vector<i64> n;
    for (const i64 v : volumes()) n.push_back(VolumeView(iw, v)[hvol::kRegion]);
    return n;
  }

  i64 q = 0;
  i64 record = 0;
};

TEST_F(NewSubregionTest, StablePhaseEntersBetweenTwoSubregions) {
  two_subregions();
  rova3_values.values = equilibrium();
  lever_rule.armed = true;
  const std::vector<double> before = totals();
  i64 new_phase = 1, made = 0;
  ASSERT_EQ(run_between(new_phase, made), 0);
  EXPECT_EQ(new_phase, 1);
  EXPECT_EQ(made, 0);
  // Five volumes have become seven: the old interface is replaced by an interface, one volume of
  // the new subregion and a second interface. BETA moves up from number 2 to 3.
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, -1, 2, -1, 3, 3}));
  const std::vector<i64> r = subregions();
  ASSERT_EQ(r.size(), 3u);
  const SubregionView added(iw, r[1]);
  EXPECT_EQ(added[hsubregion::kNumber], 2);
  EXPECT_EQ(SubregionView(iw, r[2])[hsubregion::kNumber], 3);
  EXPECT_EQ(trim_blanks(added.text(hsubregion::kRegionName)), "NOTSAVEDYET");
  // No existing set holds LIQUID alone, so the new set gets the number after 1 and 2.
  EXPECT_EQ(added[hsubregion::kPhaseSetNumber], 3);
  EXPECT_EQ(added[hsubregion::kNewRegion], 1);
  // The offsets follow the phase list of the cell: 0 is FCC_A1#1, 1 is BCC_A2#1 and 2 is LIQUID#1.
  EXPECT_EQ(iw[added[hsubregion::kPhasesPresent] + 2], 1);
  EXPECT_EQ(iw[added[hsubregion::kPhasesPresent]], 0);
  // The record is used up and the list is empty.
  EXPECT_EQ(SubregionView(iw, r[2])[hsubregion::kLowerInactive], 0);
  EXPECT_EQ(RecordView<HomSystemRecord>(iw, s.system)[hsys::kMovingInterfaces], 1);
  // Shares: FCC's (0.32, 0.08) is cut to a third of LIQUID's 0.2, the rest
  // goes to the volume below; LIQUID is shared in thirds.
  const std::vector<i64> v = volumes();
  // A third of LIQUID is 0.2 / 3 = 0.0667 mole, a sixth of FCC's 0.4. The lower interface
  // therefore keeps 0.32 / 6 of FCC's A and adds 0.1 / 3 of LIQUID's, while the other five sixths
  // of FCC go to v[1].
  EXPECT_NEAR(moles(v[2])[0], 0.32 / 6.0 + 0.1 / 3.0, 1e-14);
  EXPECT_NEAR(moles(v[3])[0], 0.1 / 3.0, 1e-14);
  EXPECT_NEAR(moles(v[4])[1], 0.32 / 6.0 + 0.1 / 3.0, 1e-14);
  EXPECT_NEAR(moles(v[1])[0], 0.5 + 0.32 * 5.0 / 6.0, 1e-14);
  expect_conserved(before);
  // Ideal fractions: FCC and LIQUID below the new subregion, LIQUID and
  // BCC above.
  EXPECT_EQ(loadr(VolumeView(iw, v[2])[hvol::kInterfacePhaseWork], iw), 0.5);
  // Both phases bring 0.0667 mole to the interface volume, hence exactly one half each. These
  // differ from the lever rule's answer: at x_A = 0.65 that would be (0.65 - 0.2) / 0.6 = 0.75.
  EXPECT_EQ(loadr(VolumeView(iw, v[2])[hvol::kInterfacePhaseWork] + 2, iw), 0.5);
  EXPECT_EQ(loadr(VolumeView(iw, v[4])[hvol::kInterfacePhaseWork] + 1, iw), 0.5);
  const std::string text = said();
  const std::string expected = std::string(" INFO:\n LIQUID#1\n HAS BECOME STABLE\n") +
                               " AND WILL BE ENTERED BETWEEN REGIONS\n ALPHA\n AND\n BETA\n " +
                               std::string(48, '-') + "\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // The grid is whole: positions follow the contents.
  EXPECT_EQ(points().size(), 8u);
  // Five volumes of one mole each went in, so the cell ends at 5.0 and not at the 4.0 of the table
  // it was built from.
  EXPECT_DOUBLE_EQ(points().back(), 5.0);
}

// A zero amount of LIQUID is a normal outcome and not an error: the call returns 0 and clears
// new_phase, which went in as 1. The record loses its activation mark but stays at the head of
// BETA's lower list, and the grid keeps its size.
TEST_F(NewSubregionTest, UnstablePhaseIsRejected) {
  two_subregions();
  rova3_values.values = equilibrium(0.5, 0.5, 0.0);
  i64 new_phase = 1, made = 0;
  ASSERT_EQ(run_between(new_phase, made), 0);
  EXPECT_EQ(new_phase, 0);
  EXPECT_EQ(RecordView<HomInactivePhaseRecord>(iw, record)[hinact::kActivate], 0);
  EXPECT_EQ(volumes().size(), 5u);
  EXPECT_EQ(subregions().size(), 2u);
  EXPECT_EQ(iw[subregions()[1] + hsubregion::kLowerInactive.word], record);
}

// LIQUID is stable together with BCC but without FCC, the phase of the lower neighbour. The
// subregion is still made, and made comes back as -1 instead of the 0 of the two-sided entry.
TEST_F(NewSubregionTest, OneSidedStabilityStillMakesTheSubregion) {
  two_subregions();
  rova3_values.values = equilibrium(0.0, 0.8, 0.2);
  lever_rule.armed = true;
  i64 new_phase = 1, made = 0;
  ASSERT_EQ(run_between(new_phase, made), 0);
  EXPECT_EQ(made, -1);
  EXPECT_EQ(subregions().size(), 3u);
  EXPECT_EQ(lever_rule.calls, 0);  // no properties in this call
}

TEST_F(NewSubregionTest, PhaseSetNumberReusedOrNew) {
  struct Case {
    std::vector<i64> third;
    i64 number;
  };
  // The third subregion's set is renumbered to 7 so that the two rules can be told apart. A set of
  // LIQUID alone matches the new one and lends it 7; the set of FCC and BCC does not match, so the
  // new number is 7 + 1 = 8, not the count of sets plus one.
  for (const Case& c : {Case{{0, 0, 1}, 7}, Case{{1, 1, 0}, 8}}) {
    SCOPED_TRACE(c.number);
    // Each case changes the grid, so the fixture is rebuilt to start the next one from a fresh
    // cell.
    TearDown();
    SetUp();
    two_subregions(c.third);
    SubregionView(iw, subregions()[2])[hsubregion::kPhaseSetNumber] = 7;
    rova3_values.values = equilibrium();
    lever_rule.armed = true;
    i64 new_phase = 1, made = 0;
    ASSERT_EQ(run_between(new_phase, made), 0);
    // Index 1 is now the new subregion; before the call it was BETA.
    EXPECT_EQ(SubregionView(iw, subregions()[1])[hsubregion::kPhaseSetNumber], c.number);
  }
}

TEST_F(NewSubregionTest, ThinVolumeIsTestedWithItsNeighboursThenAlone) {
  struct Case {
    std::vector<Table> rounds;
    i64 equilibria;
    double prev_total;
  };
  // With 0.9 of both neighbours the test amount is 2.8 moles: FCC's 0.4 x
  // 2.8 is cut to a third of LIQUID's 0.2 x 2.8 and the rest joins the 0.1
  // mole left below. Alone: 0.4 - 0.2 / 3 joins the whole mole below.
  const Case cases[] = {
      {{equilibrium(), equilibrium()}, 1, 0.1 + (0.4 - 0.2 / 3.0) * 2.8},
      {{equilibrium(0.5, 0.5, 0.0), equilibrium()}, 2, 1.0 + 0.4 - 0.2 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equilibria);
    TearDown();
    SetUp();
    two_subregions();
    grid_settings()[hgrid::kThinLimit] = 0.1;  // 1 / 5 < 20 x 0.1: q is thin
    // The rounds answer successive equilibria. In the first case LIQUID is stable at once, so one
    // equilibrium is enough; in the second the test with the neighbours finds none and the volume
    // is tried again alone.
    rova3_values.rounds = c.rounds;
    lever_rule.armed = true;
    const std::vector<double> before = totals();
    // Taken before the entry, so that v[1] still names the volume below the old interface once new
    // volumes have been linked in.
    const std::vector<i64> v = volumes();
    i64 new_phase = 1, made = 0;
    ASSERT_EQ(run_between(new_phase, made), 0);
    EXPECT_EQ(scheme_recorder.equilibria, c.equilibria);
    EXPECT_EQ(subregions().size(), 3u);
    EXPECT_NEAR(VolumeView(iw, v[1])[hvol::kTotalMoles], c.prev_total, 1e-13);
    expect_conserved(before);
  }
}

TEST_F(NewSubregionTest, NamedRecordGivesItsNameAndTheGhostStaysOut) {
  cell({{{0.0, 1.0, 2.0}}}, {1, 1, 1}, {0.5, 0.5, 0.5}, {"FCC_A1#1", "LIQUID#1", "ZZVOLKEN_GHOST#1"},
       {{1, 0, 0}});
  SubregionView(iw, subregions()[0]).set_text(hsubregion::kRegionName, "ALPHA");
  // The ghost is flagged on the same upper list as LIQUID#1, so the entry meets both records and
  // has to pass over this one.
  const i64 ghost = flag(0, false, 3);
  (void)ghost;
  record = flag(0, false, 2);
  RecordView<HomInactivePhaseRecord> in(iw, record);
  in.set_text(hinact::kRegionName, "OLDLIQUID");
  // With this mark set the new subregion takes the record's name; without it, as in the first
  // test, it is called NOTSAVEDYET.
  in[hinact::kNamed] = 1;
  rova3_values.values = {{"NP(FCC_A1#1)", 0.8}, {"NP(LIQUID#1)", 0.2}, {"N(FCC_A1#1,A)", 0.4},
                         {"N(FCC_A1#1,B)", 0.4}, {"N(LIQUID#1,A)", 0.1}, {"N(LIQUID#1,B)", 0.1}};
  lever_rule.armed = true;
  const std::vector<double> before = totals();
  const i64 last = volumes().back();
  i64 new_phase = 1, made = 0, error = 0;
  const i64 alpha = subregions()[0];
  mrxgridupdate_newsubr2(new_phase, made, false, false, s.root, hom_cells[0], last, alpha, record,
                         iw[alpha + hsubregion::kUpperInactive.word], iw, rova3_, Ws(), Ws(),
                         work.data(), error);
  ASSERT_EQ(error, 0);
  const std::vector<i64> r = subregions();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(trim_blanks(SubregionView(iw, r[1]).text(hsubregion::kRegionName)), "OLDLIQUID");
  EXPECT_EQ(iw[SubregionView(iw, r[1])[hsubregion::kPhasesPresent] + 2], 0);
  // At the cell boundary the entry adds one interface and one volume above it, with no second
  // interface: three volumes become five.
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, -1, 2}));
  for (const std::string& line : rova3_values.log) EXPECT_NE(line, "dsetst 3 1 3");
  const std::string text = said();
  EXPECT_EQ(text.find("ZZVOLKEN_GHOST"), std::string::npos);
  EXPECT_NE(text.find(" AND WILL BE ENTERED BETWEEN REGION\n ALPHA\n AND THE UPPER BOUNDARY\n"), std::string::npos);
  expect_conserved(before);
}

TEST_F(NewSubregionTest, FailedFirstBranchAtABoundaryStopsTheEntry) {
  cell({{{0.0, 1.0, 2.0}}}, {1, 1, 1}, {0.5, 0.5, 0.5});
  record = flag(0, true, 2);
  rova3_values.values = {{"NP(FCC_A1#1)", 0.8}, {"NP(LIQUID#1)", 0.2}};
  // The first branch initialisation is made to fail. The error has to come back to the caller, and
  // the single failed call counted below shows that no other branch is tried after it.
  scheme_recorder.init_branch_error = 1;
  const i64 sub = subregions()[0];
  i64 new_phase = 1, made = 0, error = 0;
  mrxgridupdate_newsubr2(new_phase, made, true, false, s.root, hom_cells[0], volumes()[0], sub, record,
                         iw[sub + hsubregion::kLowerInactive.word], iw, rova3_, Ws(), Ws(), work.data(),
                         error);
  EXPECT_NE(error, 0);
  EXPECT_NE(said().find("ERROR ENTERING NEW REGION"), std::string::npos);
  i64 failed_calls = 0;
  for (const std::string& line : scheme_recorder.log) failed_calls += line == "init_branch failed";
  EXPECT_EQ(failed_calls, 1);
}

}  // namespace
}  // namespace vn::testing
