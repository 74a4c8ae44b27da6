// Deleting a critically thin subregion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diffusion/homogenization/subregion_fixture.hpp"

namespace vn::testing {
namespace {

class SubregionDeletionTest : public SubregionCellFixture {};

const std::vector<std::string> kTwoPairs = {"FCC_A1#1", "LIQUID#1"};

TEST_F(SubregionDeletionTest, LastOfThreeGivesItsMatterToTheMiddleOne) {
  cell_of({{1, 0}, {0, 1}, {1, 0}}, kTwoPairs);
  ASSERT_EQ(region_numbers(), (std::vector<i64>{1, 1, -1, 2, -1, 3, 3}));
  const std::vector<double> before = totals();
  // The middle subregion's one volume and everything from the interface
  // above it to the cell's end.
  std::vector<double> expected = sum_of(3, 6);
  bool deleted = false;
  ASSERT_EQ(remove("S3", deleted), 0) << said();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(subregions().size(), 2u);
  const SubregionView middle(iw, named("S2"));
  EXPECT_EQ(double(middle[hsubregion::kUpperShare]), 1.0);
  // The middle volume, now the last, was split once.
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, -1, 2, 2}));
  const std::vector<double> got = sum_of(3, 4);
  EXPECT_NEAR(got[0], expected[0], 1e-12);
  EXPECT_NEAR(got[1], expected[1], 1e-12);
  expect_conserved(before);
  EXPECT_EQ(cell_grid()[hcellgrid::kVolumes], 5);
  EXPECT_EQ(cell_grid()[hcellgrid::kFaces], 6);
  EXPECT_EQ(cell_grid()[hcellgrid::kBoundaryPoints], 6);
  // S3's phase waits above S2, group 1, under S3's name.
  EXPECT_EQ(waiting(middle[hsubregion::kUpperInactive]), (std::vector<std::pair<i64, i64>>{{1, 1}}));
  EXPECT_EQ(trim_blanks(RecordView<HomInactivePhaseRecord>(iw, middle[hsubregion::kUpperInactive])
                            .text(hinact::kRegionName)),
            "S3");
  EXPECT_EQ(notices(), (std::vector<std::string>{"S3"}));
  EXPECT_NE(said().find(" INFO: DELETING REGION S3\n " + std::string(48, '-') + "\n"), std::string::npos) << said();
  // The grid is whole: the chain of points and surfaces runs to the end.
  EXPECT_EQ(points().size(), 6u);
  EXPECT_EQ(surfaces().size(), 6u);
  EXPECT_EQ(VolumeView(iw, volumes().back())[hvol::kNext], 0);
}

TEST_F(SubregionDeletionTest, MiddleBetweenEqualSetsMergesTheNeighbours) {
  cell_of({{1, 0, 1}, {0, 1, 0}, {1, 0, 1}}, {"FCC_A1#1", "LIQUID#1", "ZZVOLKEN_GHOST#1"});
  const std::vector<double> before = totals();
  const std::vector<double> lower_gets = sum_of(2, 4);
  const std::vector<double> own_lower = moles(volumes()[1]);
  bool deleted = false;
  ASSERT_EQ(remove("S2", deleted), 0) << said();
  EXPECT_TRUE(deleted);
  ASSERT_EQ(subregions().size(), 1u);
  EXPECT_EQ(trim_blanks(SubregionView(iw, subregions()[0]).text(hsubregion::kRegionName)), "S1");
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, 1}));
  // Half of the removed matter each to the volumes beside it.
  EXPECT_NEAR(moles(volumes()[1])[0], own_lower[0] + 0.5 * lower_gets[0], 1e-12);
  expect_conserved(before);
  // The former third subregion's volumes are on the first one's branch.
  for (const i64 v : volumes()) EXPECT_EQ(VolumeView(iw, v)[hvol::kBranch], 11);
  EXPECT_EQ(notices(), (std::vector<std::string>{"S2", "S3"}));
  const std::string text = said();
  EXPECT_NE(text.find(" INFO: MERGING REGION S1\n WITH REGION S3\n RETAINING ONLY REGION S1\n"),
            std::string::npos)
      << text;
  // The ghost pair is never entered in the equilibrium of the removed
  // matter; the other pairs of the three sets are.
  const auto& log = rova3_values.log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "dsetst 3 1 3"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "dsetst 1 1 3"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "dsetst 2 1 3"), 1);
  EXPECT_EQ(RecordView<HomSystemRecord>(iw, s.system)[hsys::kMovingInterfaces], 0);
}

const std::vector<std::string> kFourPairs = {"A#1", "B#1", "C#1", "D#1"};

TEST_F(SubregionDeletionTest, CrossingSetsMeetInANewInterfaceVolume) {
  // A+B | B+C | B+D: the new interface holds A below and D above.
  cell_of({{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 1}}, kFourPairs);
  lever_rule.armed = true;
  const std::vector<double> before = totals();
  const std::vector<double> removed = sum_of(2, 4);
  const std::vector<double> lp = moles(volumes()[1]);
  const std::vector<double> hn = moles(volumes()[5]);
  bool deleted = false;
  ASSERT_EQ(remove("S2", deleted), 0) << said();
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, -1, 2, 2}));
  const VolumeView iv(iw, volumes()[2]);
  std::vector<double> ideal(4);
  loadrn(4, iw.at(iv[hvol::kInterfacePhaseWork]), ideal.data());
  EXPECT_EQ(ideal, (std::vector<double>{0.5, 0.0, 0.0, 0.5}));
  // The new volume holds half of each neighbour after they took half of
  // the removed matter each.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(moles(volumes()[2])[i], 0.5 * (lp[i] + 0.5 * removed[i]) + 0.5 * (hn[i] + 0.5 * removed[i]), 1e-12);
    EXPECT_NEAR(moles(volumes()[1])[i], 0.5 * (lp[i] + 0.5 * removed[i]), 1e-12);
  }
  expect_conserved(before);
  EXPECT_EQ(iv[hvol::kBranch], scheme_recorder.next_number - 1);
  EXPECT_NE(scheme_recorder.find(11), nullptr);
  EXPECT_EQ(scheme_recorder.find(12), nullptr);
  // Linked both ways, with a surface and a boundary point of its own.
  EXPECT_EQ(VolumeView(iw, volumes()[1])[hvol::kNext], volumes()[2]);
  EXPECT_EQ(VolumeView(iw, volumes()[3])[hvol::kPrevious], volumes()[2]);
  EXPECT_EQ(surfaces().size(), 6u);
  EXPECT_EQ(points().size(), 6u);
  EXPECT_EQ(cell_grid()[hcellgrid::kVolumes], 5);
  // B and C of S2 wait below S3 (now S2).
  EXPECT_EQ(waiting(SubregionView(iw, subregions()[1])[hsubregion::kLowerInactive]),
            (std::vector<std::pair<i64, i64>>{{1, 2}, {1, 3}}));
}

TEST_F(SubregionDeletionTest, RefusedDeletionsChangeNoMatter) {
  struct Case {
    const char* what;
    std::vector<std::vector<i64>> sets;
    std::string victim;
    i64 init_branch_error;
    bool unknown_branch;
    std::vector<std::string> lines;
    bool notice;
  };
  const std::vector<Case> cases = {
      {"one set inside the other", {{1, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}}, "S2", 0, false,
       {" ERROR REMOVING REGION", " INCOMPATIBLE SURROUNDING REGIONS"}, true},
      {"the only subregion", {{1, 0, 0, 0}}, "S1", 0, false, {" ERROR DELETING REGION"}, true},
      {"the new interface's branch fails", {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 1}}, "S2", 3, false,
       {" ERROR REMOVING REGION"}, true},
      {"a removed branch cannot be deleted", {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 1}}, "S2", 0, true,
       {" ERROR REMOVING REGION"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    cell_of(c.sets, kFourPairs);
    scheme_recorder.init_branch_error = c.init_branch_error;
    if (c.unknown_branch)
      std::erase_if(scheme_recorder.branches, [](const RecordedBranch& b) { return b.number == 12; });
    const std::vector<double> before = totals();
    std::vector<std::vector<double>> each;
    for (const i64 v : volumes()) each.push_back(moles(v));
    const std::vector<i64> numbers = region_numbers();
    bool deleted = false;
    EXPECT_EQ(remove(c.victim, deleted), 1);
    EXPECT_TRUE(deleted);
    for (const std::string& line : c.lines) EXPECT_NE(said().find(line + "\n"), std::string::npos) << said();
    expect_conserved(before);
    std::vector<std::vector<double>> after;
    for (const i64 v : volumes()) after.push_back(moles(v));
    EXPECT_EQ(after, each);
    EXPECT_EQ(region_numbers(), numbers);
    EXPECT_EQ(notices().size(), c.notice ? 1u : 0u);
  }
}

TEST_F(SubregionDeletionTest, FailingEquilibriumWaitsAndChangesNothing) {
  cell_of({{1, 0}, {0, 1}, {1, 0}}, kTwoPairs);
  scheme_recorder.failing_equilibria = {1, 2, 3};
  const std::vector<double> before = totals();
  bool deleted = true;
  EXPECT_EQ(remove("S3", deleted), 0);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(said(), "");
  EXPECT_EQ(notices().size(), 0u);
  EXPECT_EQ(subregions().size(), 3u);
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, -1, 2, -1, 3, 3}));
  expect_conserved(before);
}

TEST_F(SubregionDeletionTest, ThreeDeletionsOntoOneListNumberTheirGroups) {
  // A | A | A | B | D: S4, S3 and S2 go in turn, each between A below and
  // D above; their phases wait below the D subregion.
  cell_of({{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}, kFourPairs);
  lever_rule.armed = true;
  const std::vector<double> before = totals();
  for (const char* victim : {"S4", "S3", "S2"}) {
    bool deleted = false;
    ASSERT_EQ(remove(victim, deleted), 0) << victim << said();
    ASSERT_TRUE(deleted);
  }
  EXPECT_EQ(subregions().size(), 2u);
  EXPECT_EQ(waiting(SubregionView(iw, named("S5"))[hsubregion::kLowerInactive]),
            (std::vector<std::pair<i64, i64>>{{1, 2}, {2, 1}, {3, 1}}));
  expect_conserved(before);
  EXPECT_EQ(notices(), (std::vector<std::string>{"S4", "S3", "S2"}));
}

}  // namespace
}  // namespace vn::testing
