// The grid update after a time step: which changes it makes, when it
// rebuilds a cell's Jacobian pattern and region blocks, and the order in
// which it hands flagged phases to the new-subregion routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diffusion/homogenization/subregion_fixture.hpp"

namespace vn::testing {
namespace {

const std::vector<std::string> kTwoPairs = {"FCC_A1#1", "LIQUID#1"};

class GridUpdateTest : public SubregionCellFixture {
 protected:
  // Two subregions of volumes [1, 1, -1, 2, 2], each one unit wide, on
  // target widths of 1; no target widths are recomputed (grid settings
  // word 16 = 0).
  void two_subregions() {
    cell_of({{1, 0}, {0, 1}}, kTwoPairs);
    solver_arrays();
    grid_settings()[hgrid::kCriticalSteps] = 3;
  }
  i64 update(bool& changed, i64& new_phases, bool last_step = false) {
    i64 error = 0;
    mrxgridupdate_cell(s.root, hom_cells[0], iw, rova3_, Ws(), Ws(), work.data(), error, changed, true,
                       new_phases, last_step);
    return error;
  }
  // The links of the Jacobian's arrays and of the region blocks.
  std::vector<i64> pattern_links() {
    std::vector<i64> links;
    for (i64 w = hcellgrid::kRows; w <= hcellgrid::kChangeSecondHalf; ++w) links.push_back(iw[grid_of(0) + w]);
    for (const i64 b : records<HomRegionBlock>(iw[hom_cells[0] + hcell::kFirstRegionBlock.word])) links.push_back(b);
    return links;
  }
  // Every array of the Jacobian and of the blocks lies apart from the
  // others, with the lengths the grid now asks for.
  void expect_arrays_apart() {
    const RecordView<HomCellGridRecord> grid = cell_grid();
    const i64 nnz = grid[hcellgrid::kNonZeros];
    const i64 rows = 2 * grid[hcellgrid::kVolumes];
    std::vector<std::pair<i64, i64>> spans;
    for (const auto w : {hcellgrid::kRows, hcellgrid::kFillMap, hcellgrid::kValues, hcellgrid::kFactor})
      spans.emplace_back(grid[w], nnz);
    spans.emplace_back(grid[hcellgrid::kColumns], rows + 1);
    for (const auto w : {hcellgrid::kDiagonal, hcellgrid::kRightHandSide, hcellgrid::kStartMoles,
                         hcellgrid::kChangeFullStep, hcellgrid::kChangeFirstHalf, hcellgrid::kChangeSecondHalf})
      spans.emplace_back(grid[w], rows);
    for (const i64 b : records<HomRegionBlock>(iw[hom_cells[0] + hcell::kFirstRegionBlock.word])) {
      const RecordView<HomRegionBlock> block(iw, b);
      const i64 n = block[hblock::kPoints];
      spans.emplace_back(b, hblock::kWords);
      spans.emplace_back(block[hblock::kPointers], n + 1);
      spans.emplace_back(block[hblock::kIndices], 3 * n - 2);
      spans.emplace_back(block[hblock::kValues], 3 * n - 2);
      spans.emplace_back(block[hblock::kRowScales], n);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 0; k + 1 < spans.size(); ++k)
      EXPECT_LE(spans[k].first + spans[k].second, spans[k + 1].first) << "array at " << spans[k].first;
    i64 code = 0;
    EXPECT_FALSE(sg2err(code)) << code;
  }
  // The point count of each block against the volumes of its subregion.
  std::vector<i64> block_points() {
    std::vector<i64> n;
    for (const i64 b : records<HomRegionBlock>(iw[hom_cells[0] + hcell::kFirstRegionBlock.word]))
      n.push_back(RecordView<HomRegionBlock>(iw, b)[hblock::kPoints]);
    return n;
  }
};

TEST_F(GridUpdateTest, VolumesWithinTheirBandChangeNothing) {
  struct Case {
    const char* what;
    std::size_t volume;
    double target;  // for that volume; the others keep 1
  };
  const std::vector<Case> cases = {
      {"every volume at its target", 0, 1.0},
      {"width exactly twice the target", 1, 0.5},
      {"width exactly half the target", 3, 2.0},
      {"an interface volume three times its target", 2, 1.0 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    two_subregions();
    // Target widths on: had they been computed, they would differ from
    // the ones set here.
    grid_settings()[hgrid::kGridpointRemoval] = 1;
    VolumeView(iw, volumes()[c.volume])[hvol::kTargetWidth] = c.target;
    const std::vector<i64> links = pattern_links();
    const i64 nnz = cell_grid()[hcellgrid::kNonZeros];
    bool changed = true;
    i64 new_phases = 0;
    ASSERT_EQ(update(changed, new_phases), 0) << said();
    EXPECT_FALSE(changed);
    EXPECT_EQ(volumes().size(), 5u);
    EXPECT_EQ(pattern_links(), links);
    EXPECT_EQ(cell_grid()[hcellgrid::kNonZeros], nnz);
    EXPECT_EQ(double(VolumeView(iw, volumes()[c.volume])[hvol::kTargetWidth]), c.target);
  }
}

TEST_F(GridUpdateTest, SplitRebuildsThePatternWithArraysOfTheNewSize) {
  two_subregions();
  // The first volume is three times as wide as its target: it is split,
  // and the arrays taken for five volumes are released as such.
  VolumeView(iw, volumes()[0])[hvol::kTargetWidth] = 1.0 / 3.0;
  const std::vector<double> before = totals();
  bool changed = false;
  i64 new_phases = 0;
  ASSERT_EQ(update(changed, new_phases), 0) << said();
  EXPECT_TRUE(changed);
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, -1, 2, 2}));
  EXPECT_EQ(cell_grid()[hcellgrid::kVolumes], 6);
  EXPECT_EQ(cell_grid()[hcellgrid::kFaces], 7);
  EXPECT_EQ(cell_grid()[hcellgrid::kBoundaryPoints], 7);
  EXPECT_EQ(block_points(), (std::vector<i64>{4, 3}));
  std::vector<i64> index;
  for (const i64 v : volumes()) index.push_back(VolumeView(iw, v)[hvol::kNumber]);
  EXPECT_EQ(index, (std::vector<i64>{1, 2, 3, 4, 5, 6}));
  expect_arrays_apart();
  expect_conserved(before);
}

TEST_F(GridUpdateTest, NewPhasesFlagAloneRebuildsPatternAndBlocks) {
  two_subregions();
  const i64 nnz = cell_grid()[hcellgrid::kNonZeros];
  bool changed = false;
  i64 new_phases = 1;
  ASSERT_EQ(update(changed, new_phases), 0) << said();
  EXPECT_TRUE(changed);
  EXPECT_EQ(volumes().size(), 5u);
  EXPECT_EQ(cell_grid()[hcellgrid::kNonZeros], nnz);
  EXPECT_EQ(block_points(), (std::vector<i64>{3, 3}));
  expect_arrays_apart();
}

TEST_F(GridUpdateTest, LastStepAlsoSplitsAVolumeBetweenTwoInterfaces) {
  // Three subregions; the middle one's single volume lies between two
  // interface volumes. The first volume is too wide, so the width rule
  // runs.
  cell_of({{1, 0}, {0, 1}, {1, 0}}, kTwoPairs);
  solver_arrays();
  VolumeView(iw, volumes()[0])[hvol::kTargetWidth] = 0.4;
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "last step" : "not the last step");
    bool changed = false;
    i64 new_phases = 0;
    const std::vector<i64> before = region_numbers();
    ASSERT_EQ(update(changed, new_phases, last), 0) << said();
    EXPECT_TRUE(changed);
    if (!last) {
      EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, -1, 2, -1, 3, 3}));
      // The halves are within their band now; make the first one too wide
      // again for the next update.
      VolumeView(iw, volumes()[0])[hvol::kTargetWidth] = 0.2;
    } else {
      EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, 1, -1, 2, 2, -1, 3, 3}));
    }
    expect_arrays_apart();
  }
}

TEST_F(GridUpdateTest, SubregionAboveTheCriticalCountIsDeletedOneAtItIsKept) {
  cell_of({{1, 0}, {0, 1}, {1, 0}}, kTwoPairs);
  solver_arrays();
  grid_settings()[hgrid::kCriticalSteps] = 3;
  SubregionView(iw, named("S2"))[hsubregion::kCriticalSteps] = 3;
  bool changed = true;
  i64 new_phases = 0;
  ASSERT_EQ(update(changed, new_phases), 0) << said();
  EXPECT_FALSE(changed);
  EXPECT_EQ(subregions().size(), 3u);
  SubregionView(iw, named("S2"))[hsubregion::kCriticalSteps] = 4;
  const std::vector<double> before = totals();
  ASSERT_EQ(update(changed, new_phases), 0) << said();
  EXPECT_TRUE(changed);
  EXPECT_EQ(subregions().size(), 1u);
  EXPECT_NE(said().find(" INFO: DELETING REGION S2"), std::string::npos);
  // The two volumes beside S2 took 1.5 moles each and, 2.5 wide, were
  // split by the width rule.
  EXPECT_EQ(region_numbers(), (std::vector<i64>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(block_points(), (std::vector<i64>{6}));
  expect_arrays_apart();
  expect_conserved(before);
}

TEST_F(GridUpdateTest, OneCellLeavesTheCouplingArraysAlone) {
  two_subregions();
  VolumeView(iw, volumes()[4])[hvol::kTargetWidth] = 0.25;
  const RecordView<HomCellSetRecord> cells(iw, s.cell_set);
  i64 error = 0, skip = 1;
  bool changed = false, new_phases = false;
  mrxgridupdate(s.root, iw, rova3_, Ws(), Ws(), work.data(), error, changed, skip, new_phases, false);
  ASSERT_EQ(error, 0) << said();
  EXPECT_TRUE(changed);
  EXPECT_EQ(cells[hcellset::kVolumes], 6);
  for (i64 w = hcellset::kCoupledNonZeros; w <= hcellset::kCoupledFactor; ++w) EXPECT_EQ(iw[s.cell_set + w], 0);
}

TEST_F(GridUpdateTest, FlaggedPhasesAreTakenOneACallLowerListOfTheLowerSubregionFirst) {
  two_subregions();
  // LIQUID#1 waits at S2's lower side and at S1's lower side (the cell's
  // lower end); ROVA-3 finds it unstable, so each call rejects one.
  const i64 between = flag(1, true);
  const i64 at_end = flag(0, true);
  rova3_values.values = {{"NP(FCC_A1#1)", 1.0}};
  const auto one_call = [&] {
    i64 new_phases = 1, made = 0, error = 0;
    mrxgridupdate_newsubr(new_phases, made, s.root, hom_cells[0], iw, rova3_, Ws(), Ws(), work.data(), error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(new_phases, 0);
  };
  const auto flagged = [&](i64 r) { return RecordView<HomInactivePhaseRecord>(iw, r)[hinact::kActivate]; };
  one_call();
  EXPECT_EQ(flagged(at_end), 0);
  EXPECT_EQ(flagged(between), 1);
  // The equilibrium was of the cell's first volume.
  EXPECT_DOUBLE_EQ(rova3_values.conditions["N(A)"], moles(volumes()[0])[0]);
  one_call();
  EXPECT_EQ(flagged(between), 0);
  // Then of the interface volume below S2.
  EXPECT_DOUBLE_EQ(rova3_values.conditions["N(A)"], moles(volumes()[2])[0]);
  EXPECT_EQ(volumes().size(), 5u);
}

}  // namespace
}  // namespace vn::testing
