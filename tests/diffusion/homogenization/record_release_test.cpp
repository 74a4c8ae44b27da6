// The release of a homogenization run's records: what is given back to the
// workspace and what the settings look like afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/set_up_fixture.hpp"

namespace vn::testing {
namespace {

class ReleaseTest : public SetUpFixture {
 protected:
  i64 used_words() {
    i64 used = 0;
    wrkchk(used, kWords, iw);
    return used;
  }
  // The pair table of a run: REZ phases and composition sets of the pairs.
  void pairs(const std::vector<i64>& phases, const std::vector<i64>& sets) {
    const i64 n = static_cast<i64>(phases.size());
    ASSERT_TRUE(take_hom_array(iw, iw[s.system + hsys::kPhaseIndices.word], n));
    ASSERT_TRUE(take_hom_array(iw, iw[s.system + hsys::kPhaseSets.word], n));
    for (i64 j = 0; j < n; ++j) {
      iw[iw[s.system + hsys::kPhaseIndices.word] + j] = phases[j];
      iw[iw[s.system + hsys::kPhaseSets.word] + j] = sets[j];
    }
  }
  void release(i64 output) {
    i64 status = 0;
    mrxrel_all(output, s.root, iw, Ws(), Ws(), status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(fel1.code, 0) << fel1.code;
  }
  i64& fn(i64 word) { return iw[s.function + word]; }
  double memory() { return RecordView<HomInterpolationSettings>(iw, s.interpolation)[hinterp::kMemoryFraction]; }
};

TEST_F(ReleaseTest, PrescribedMatrixPhaseBackAsPhaseAndSet) {
  struct Case {
    i64 output, function;
    i64 word2, word3;
  };
  // Pair 1 is REZ phase 7, composition set 2.
  const Case cases[] = {{0, 5, 1, 0}, {1, 5, 7, 2}, {1, 17, 0, 0}, {1, 15, 1, 0}};
  for (const Case& c : cases) {
    SetUp();
    lay_out({{{0.0, 1.0}}}, 1, 1);
    pairs({7}, {2});
    fn(hfunc::kFunction) = c.function;
    fn(hfunc::kMatrixPhase) = 1;
    fn(hfunc::kMatrixSet) = 0;
    UnitCapture out(6);
    release(c.output);
    EXPECT_EQ(fn(hfunc::kMatrixPhase), c.word2) << c.output << " " << c.function;
    EXPECT_EQ(fn(hfunc::kMatrixSet), c.word3) << c.output << " " << c.function;
    EXPECT_EQ(out.text().find("DEALLOCATING") != std::string::npos, c.output == 1);
    if (c.output == 0) {
      EXPECT_EQ(out.text(), "");
    }
    TearDown();
  }
  SetUp();
}

TEST_F(ReleaseTest, ExcludedPhasesComeBackAsEnteredAndASecondReleaseKeepsThem) {
  lay_out({{{0.0, 1.0}}}, 1, 3);
  pairs({10, 11, 12}, {1, 2, 1});
  // As the set-up leaves it: pair 2 excluded, the flags of the three pairs
  // and then the excluded pair index.
  fn(hfunc::kExcludedGiven) = 1;
  fn(hfunc::kExcludedCount) = 1;
  const i64 layout[] = {1, 0, 1, 2};
  for (int k = 0; k < 4; ++k) fn(hfunc::kExcludedPairs + k) = layout[k];
  release(0);
  EXPECT_EQ(fn(hfunc::kExcludedCount), 1);
  EXPECT_EQ(fn(hfunc::kExcludedPairs), 11);
  EXPECT_EQ(fn(hfunc::kExcludedPairs + 1), 2);
  EXPECT_EQ(fn(hfunc::kExcludedPairs + 2), 0);
  EXPECT_EQ(fn(hfunc::kExcludedPairs + 3), 0);

  // Nothing of a run is left: both settings records stay as they are.
  RecordView<HomInterpolationSettings>(iw, s.interpolation)[hinterp::kMemoryFraction] = 0.05;
  fn(hfunc::kMatrixPhase) = 1;
  release(1);
  EXPECT_EQ(fn(hfunc::kExcludedPairs), 11);
  EXPECT_EQ(fn(hfunc::kExcludedPairs + 1), 2);
  EXPECT_EQ(fn(hfunc::kMatrixPhase), 1);
  EXPECT_DOUBLE_EQ(memory(), 0.05);
}

TEST_F(ReleaseTest, MemoryFractionComesBackAsEntered) {
  struct Case {
    i64 recorded;     // branches the set-up divided by (0: none recorded)
    int subregions;   // subregions at the end of the run
    double fraction;  // after the set-up
    double expected;
  };
  const Case cases[] = {
      {0, 2, 0.05, 0.15},  // 3 branches of one cell with two subregions
      {7, 1, 0.2, 0.8},    // 1.4 is capped
      {3, 3, 0.05, 0.15},  // a subregion more than at set-up
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<std::vector<double>> regions(static_cast<std::size_t>(c.subregions), {0.0, 1.0});
    lay_out({regions}, 1, 1);
    i64 error = 0;
    std::vector<double> work(64);
    mrxlinrend(iw, work.data(), error, s.utilities);
    ASSERT_EQ(error, 0);
    RecordView<HomInterpolationSettings>(iw, s.interpolation)[hinterp::kMemoryFraction] = c.fraction;
    iw[s.two_word + htwoword::kSetUpBranches.word] = c.recorded;
    release(0);
    EXPECT_NEAR(memory(), c.expected, 1e-15) << c.recorded;
    TearDown();
  }
  SetUp();
}

TEST_F(ReleaseTest, SetUpOfOneAndTwoCellsIsGivenBackWhole) {
  for (const std::size_t cells : {1u, 2u}) {
    SetUp();
    CellTable table;
    for (std::size_t c = 0; c < cells; ++c) table.push_back({{0.0, 1.0, 2.0}, {0.0, 0.5, 1.0, 1.5}});
    lay_out(table, 1, 1);
    // What the release gives back besides what the set-up takes: the
    // further cells' records and the substitutional flags.
    const i64 extra = 2 + static_cast<i64>(cells - 1) * (hcell::kWords + hcellgeom::kWords + hcellgrid::kWords);
    const i64 before = used_words();
    iw[s.utilities + hutil::kReadInitialComposition.word] = 1;
    std::string text;
    for (int p = 0; p < 7 * static_cast<int>(cells); ++p) text += "1.0\n";
    write_file("XF.TXT", text);
    i64 error = 0;
    std::vector<double> work(256);
    mrxws1(iw, Ws(), Ws(), Ws(), kFalse, error, work.data());
    ASSERT_EQ(error, 0);
    EXPECT_GT(used_words(), before);
    release(1);
    EXPECT_EQ(used_words(), before - extra) << cells;
    EXPECT_EQ(iw[s.root + hroot::kCellSet.word], s.cell_set);
    EXPECT_EQ(iw[s.cell_set + hcellset::kFirstCell.word], s.cell);
    EXPECT_EQ(iw[s.cell + hcell::kNext.word], 0);
    EXPECT_EQ(iw[s.cell + hcell::kFirstRegionBlock.word], 0);
    EXPECT_EQ(iw[s.cell + hcell::kGeometry.word], s.cell_geometry);
    EXPECT_EQ(iw[s.cell_geometry + hcellgeom::kGrid.word], s.cell_grid);
    for (i64 w = 1; w < hcellgrid::kWords; ++w) EXPECT_EQ(iw[s.cell_grid + w], 0) << w;
    TearDown();
  }
  SetUp();
}

}  // namespace
}  // namespace vn::testing
