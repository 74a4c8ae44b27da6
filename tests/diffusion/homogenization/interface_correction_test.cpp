// Interface correction against the lever-rule property double: a planar
// cell of two elements, pair 1 (x1 = 0.8) below and pair 2 (x1 = 0.2)
// above each interface, every volume one mole wide.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/lever_rule_properties.hpp"

namespace vn::testing {
namespace {

class InterfaceCorrectionTest : public GridChangeFixture {
 protected:
  void TearDown() override {
    lever_rule = {};
    GridChangeFixture::TearDown();
  }
  // regions: the table's regions; numbers: the volumes' region words;
  // sets: the pair flags of every subregion; x1: element 1's fraction of
  // every volume.
  void cell(const CellTable& table, const std::vector<i64>& numbers,
            const std::vector<std::vector<i64>>& sets, const std::vector<double>& x1) {
    build(table, 2, numbers, 0, 2);
    i64 k = 0;
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, 2));
      iw[sub[hsubregion::kPhasesPresent]] = sets[k][0];
      iw[sub[hsubregion::kPhasesPresent] + 1] = sets[k][1];
      ++k;
    }
    const std::vector<i64> v = volumes();
    for (std::size_t i = 0; i < v.size(); ++i) {
      set_moles(v[i], {x1[i], 1.0 - x1[i]});
      const VolumeView vol(iw, v[i]);
      if (vol[hvol::kRegion] > 0) continue;
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfacePhaseX, 4));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceFractions, 2));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfacePhaseWork, 2));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceUFractions, 4));
      storr(vol[hvol::kInterfacePhaseWork], iw, 0.5);
      storr(vol[hvol::kInterfacePhaseWork] + 1, iw, 0.5);
      // Side compositions: pair 1 below, pair 2 above.
      for (const auto& [at, value] : {std::pair{0, 0.8}, {1, 0.2}, {2, 0.2}, {3, 0.8}})
        storr(vol[hvol::kInterfaceUFractions] + at, iw, value);
    }
    grid_settings()[hgrid::kThinLimit] = 1.0e-4;
    grid_settings()[hgrid::kAccuracyFactor] = 0.02;
    grid_settings()[hgrid::kRelativeTolerance] = 1.0e-4;
    coord();
    lever_rule.armed = true;
  }
  i64 correct() {
    i64 error = 0;
    mrxgridupdate_corrintlfi(s.root, hom_cells[0], 2.0, iw, Ws(), Ws(), Ws(), work.data(), error);
    return error;
  }
};

const CellTable kTwoRegions = {{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}};
const std::vector<i64> kTwoNumbers = {1, 1, -1, 2, 2};
const std::vector<std::vector<i64>> kTwoSets = {{1, 0}, {0, 1}};

TEST_F(InterfaceCorrectionTest, ShortLowerSideGrowsUntilItHoldsHalfItsIdealShare) {
  // Pair 1 holds 0.1 of the interface volume (x1 = 0.26). Step 1 moves
  // t = 0.1 x 0.9 in from below and out above (x1 0.314, share 0.19, still
  // short); step 2 t = 0.1 x 0.81 (x1 0.3626, share 0.271): done.
  cell(kTwoRegions, kTwoNumbers, kTwoSets, {0.8, 0.8, 0.26, 0.2, 0.2});
  const std::vector<double> before = totals();
  ASSERT_EQ(correct(), 0);
  const std::vector<i64> v = volumes();
  const double t = 0.09 + 0.081;
  EXPECT_NEAR(moles(v[2])[0], 0.3626, 1e-14);
  EXPECT_NEAR(moles(v[2])[1], 0.6374, 1e-14);
  EXPECT_NEAR(moles(v[1])[0], 0.8 * (1.0 - t), 1e-14);
  EXPECT_NEAR(moles(v[3])[1], 0.8 + 0.8 * t, 1e-14);
  // Equal areas: as much goes in as comes out.
  EXPECT_NEAR(VolumeView(iw, v[1])[hvol::kTotalMoles], 1.0 - t, 1e-14);
  EXPECT_NEAR(VolumeView(iw, v[3])[hvol::kTotalMoles], 1.0 + t, 1e-14);
  EXPECT_NEAR(VolumeView(iw, v[2])[hvol::kTotalMoles], 1.0, 1e-14);
  expect_conserved(before);
}

TEST_F(InterfaceCorrectionTest, SidesAtHalfTheirIdealShareStay) {
  for (const double x : {0.38, 0.62}) {  // shares 0.3 / 0.7 and 0.7 / 0.3
    SCOPED_TRACE(x);
    TearDown();
    SetUp();
    cell(kTwoRegions, kTwoNumbers, kTwoSets, {0.8, 0.8, x, 0.2, 0.2});
    ASSERT_EQ(correct(), 0);
    EXPECT_DOUBLE_EQ(moles(volumes()[2])[0], x);
  }
}

TEST_F(InterfaceCorrectionTest, ThinFirstVolumeOfTheGrowingSideBlocks) {
  struct Case {
    double thin_limit;
    bool moved;
  };
  // The lower subregion is one volume of width 1 in a cell of length 4.
  for (const Case c : {Case{0.5, false}, Case{1.0e-4, true}}) {
    SCOPED_TRACE(c.thin_limit);
    TearDown();
    SetUp();
    cell({{{0.0, 1.0}, {1.0, 2.0, 3.0}}}, {1, -1, 2, 2}, kTwoSets, {0.8, 0.26, 0.2, 0.2});
    grid_settings()[hgrid::kThinLimit] = c.thin_limit;
    ASSERT_EQ(correct(), 0);
    EXPECT_EQ(moles(volumes()[1])[0] != 0.26, c.moved);
  }
}

TEST_F(InterfaceCorrectionTest, EmptiedSideIsUndoneAndRetriedWithHalfTheStep) {
  cell(kTwoRegions, kTwoNumbers, kTwoSets, {0.8, 0.8, 0.26, 0.2, 0.2});
  lever_rule.one_sided_calls = {2};  // the evaluation after the first step
  const std::vector<double> before = totals();
  ASSERT_EQ(correct(), 0);
  // The retry moves 0.05 x 0.9: x1 = 0.287, share 0.145, still short;
  // then 0.05 x 0.855 more.
  const double t = 0.045 + 0.05 * 0.855;
  EXPECT_NEAR(moles(volumes()[2])[0], 0.26 + 0.6 * t, 1e-14);
  expect_conserved(before);
}

TEST_F(InterfaceCorrectionTest, MissingIdealFractionsFail) {
  cell(kTwoRegions, kTwoNumbers, kTwoSets, {0.8, 0.8, 0.26, 0.2, 0.2});
  release_hom_array(iw, iw[volumes()[2] + hvol::kInterfacePhaseWork.word], 2);
  EXPECT_EQ(correct(), 1);
  EXPECT_NE(said().find("ERROR. NO IDEAL PHASE FRACTION DATA"), std::string::npos);
}

TEST_F(InterfaceCorrectionTest, SingleVolumeSubregionIsReshapedOnlyAfterTheFirstInterface) {
  struct Case {
    CellTable table;
    std::vector<i64> numbers;
    std::vector<double> x1;
    std::size_t middle;
    bool reshaped;
  };
  const std::vector<std::vector<i64>> three = {{1, 0}, {0, 1}, {1, 0}};
  const std::vector<std::vector<i64>> four = {{1, 0}, {0, 1}, {1, 0}, {0, 1}};
  const Case cases[] = {
      {{{{0.0, 1.0}, {1.0, 1.5, 2.0}, {2.0, 3.0}}}, {1, -1, 2, -2, 3}, {0.8, 0.5, 0.2, 0.5, 0.8}, 2, true},
      {{{{0.0, 1.0}, {1.0, 1.5, 2.0, 3.0}, {3.0, 3.5, 4.0}, {4.0, 5.0}}},
       {1, -1, 2, 2, -2, 3, -3, 4},
       {0.8, 0.5, 0.2, 0.2, 0.5, 0.8, 0.5, 0.2},
       5,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reshaped);
    TearDown();
    SetUp();
    cell(c.table, c.numbers, c.reshaped ? three : four, c.x1);
    const std::vector<i64> v = volumes();
    // The middle volume is far too wide for its third of the span.
    set_moles(v[c.middle], {3.0 * c.x1[c.middle], 3.0 * (1.0 - c.x1[c.middle])});
    const std::vector<double> widened = totals();
    coord();
    ASSERT_EQ(correct(), 0);
    EXPECT_EQ(moles(v[c.middle])[0] != 3.0 * c.x1[c.middle], c.reshaped);
    expect_conserved(widened);
  }
}

}  // namespace
}  // namespace vn::testing
