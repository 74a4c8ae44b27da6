// Interface adjustment over a planar cell of two elements: subregion 1
// (volumes of branch 1), the interface volume (branch 3) and subregion 2
// (branch 2), every volume one unit wide and one mole, the pairs' amounts
// answered per branch by the look-up double and, for the property
// evaluation, by the lever rule between x1 = 0.8 (pair 1) and x1 = 0.2
// (pair 2).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/lever_rule_properties.hpp"
#include "diffusion/homogenization/phase_amounts_double.hpp"

namespace vn::testing {
namespace {

// The lever rule's amounts of pairs 1 and 2 at element 1's fraction x.
std::vector<double> lever(double x) {
  const double f = std::min(1.0, std::max(0.0, (x - 0.2) / 0.6));
  return {f, 1.0 - f};
}

class InterfaceAdjustmentTest : public GridChangeFixture {
 protected:
  void TearDown() override {
    lever_rule = {};
    phase_amounts = {};
    GridChangeFixture::TearDown();
  }
  // sets: the pair flags of subregions 1 and 2; x1: element 1's fraction
  // of every volume.
  void cell(const std::vector<std::vector<i64>>& sets, const std::vector<double>& x1) {
    const i64 nph = static_cast<i64>(sets[0].size());
    build({{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}}, 2, {1, 1, -1, 2, 2}, 0, nph);
    i64 k = 0;
    const char* names[2] = {"LOWER_LAYER", "UPPER_LAYER"};
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, nph));
      for (i64 j = 0; j < nph; ++j) iw[sub[hsubregion::kPhasesPresent] + j] = sets[k][j];
      sub.set_text(hsubregion::kRegionName, names[k]);
      ++k;
    }
    const std::vector<i64> v = volumes();
    for (std::size_t i = 0; i < v.size(); ++i) {
      set_moles(v[i], {x1[i], 1.0 - x1[i]});
      const VolumeView vol(iw, v[i]);
      ASSERT_TRUE(take_hom_array(vol, hvol::kPotentials, 2));
      const i64 region = vol[hvol::kRegion];
      vol[hvol::kBranch] = region < 0 ? 3 : region;
      if (region > 0) continue;
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfacePhaseX, 2 * nph));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceFractions, nph));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceUFractions, 4));
      for (const auto& [at, value] : {std::pair{0, 0.8}, {1, 0.2}, {2, 0.2}, {3, 0.8}})
        storr(vol[hvol::kInterfaceUFractions] + at, iw, value);
    }
    grid_settings()[hgrid::kThinLimit] = 0.01;
    grid_settings()[hgrid::kCriticalSteps] = 20;
    grid_settings()[hgrid::kAccuracyFactor] = 0.02;
    grid_settings()[hgrid::kRelativeTolerance] = 1.0e-4;
    coord();
    for (const i64 x : v) VolumeView(iw, x)[hvol::kTargetWidth] = width(x);
    // The interface volume's width is its target unless a test says
    // otherwise.
    grid_settings()[hgrid::kInterfaceWidth] = width(v[2]);
    lever_rule.armed = true;
    phase_amounts.armed = true;
    phase_amounts.answer = [](i64 branch, const double* x) {
      if (branch == 1) return std::vector<double>{1.0, 0.0};
      if (branch == 2) return std::vector<double>{0.0, 1.0};
      return lever(x[0]);
    };
  }
  struct Outcome {
    i64 error = 0;
    bool massive = false, changed = false;
  };
  Outcome adjust(bool no_massive = false) {
    Outcome o;
    mrxinitinter(no_massive, s.root, iw, Ws(), Ws(), Ws(), work.data(), 0.0, o.error, o.massive,
                 o.changed);
    return o;
  }
  SubregionView subregion(int k) {
    std::vector<i64> subs = records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion]);
    return SubregionView(iw, subs[static_cast<std::size_t>(k)]);
  }
};

const std::vector<std::vector<i64>> kOwnPairs = {{1, 0}, {0, 1}};

// x1 = 0.23 at the interface volume: pair 1 holds 0.05 of it. Below the
// smallest share 0.1 the lower side counts as missing: one shift of
// s = 0.1 (a tenth of the smaller total) brings 0.1 of the lower
// neighbour's (0.8, 0.2) in and sends 0.1 of the volume's own u-fractions
// (0.23, 0.77) up, x1 = 0.287, share 0.145. With a smallest share of 0.01
// nothing moves.
TEST_F(InterfaceAdjustmentTest, SideBelowTheSmallestShareIsBroughtIn) {
  struct Case {
    double share;
    bool moved;
  };
  for (const Case c : {Case{0.1, true}, Case{0.01, false}}) {
    SCOPED_TRACE(c.share);
    TearDown();
    SetUp();
    cell(kOwnPairs, {0.8, 0.8, 0.23, 0.2, 0.2});
    grid_settings()[hgrid::kThinLimit] = c.share;
    const std::vector<double> before = totals();
    const Outcome o = adjust();
    ASSERT_EQ(o.error, 0) << said();
    EXPECT_FALSE(o.massive);
    const std::vector<i64> v = volumes();
    if (c.moved) {
      EXPECT_NEAR(moles(v[2])[0], 0.23 + 0.08 - 0.023, 1e-14);
      EXPECT_NEAR(moles(v[2])[1], 0.77 + 0.02 - 0.077, 1e-14);
      EXPECT_NEAR(moles(v[1])[0], 0.8 - 0.08, 1e-14);
      EXPECT_NEAR(moles(v[3])[1], 0.8 + 0.077, 1e-14);
    } else {
      EXPECT_DOUBLE_EQ(moles(v[2])[0], 0.23);
      EXPECT_DOUBLE_EQ(moles(v[1])[0], 0.8);
    }
    expect_conserved(before);
  }
}

// Subregion 1 holds pairs 1 and 2, subregion 2 pairs 2 and 3: pair 1 is
// the lower side's own. At x1 = 0.1 the lower subregion holds pair 2 only,
// so pair 1 is stable nowhere there.
TEST_F(InterfaceAdjustmentTest, LowerSideStableNowhere) {
  struct Case {
    bool no_massive;
    i64 error;
    const char* line;
  };
  const Case cases[] = {{false, 0, "MASSIVE TRANSFORMATION OF REGION LOWER_LAYER\n"},
                        {true, 1, "REQUIRED PHASE NOT STABLE IN REGION"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no_massive);
    TearDown();
    SetUp();
    cell({{1, 1, 0}, {0, 1, 1}}, {0.1, 0.1, 0.1, 0.1, 0.1});
    phase_amounts.answer = [](i64 branch, const double*) {
      if (branch == 2) return std::vector<double>{0.0, 0.5, 0.5};
      if (branch == 1) return std::vector<double>{0.0, 1.0, 0.0};
      return std::vector<double>{0.0, 0.4, 0.6};
    };
    const std::vector<double> before = totals();
    const Outcome o = adjust(c.no_massive);
    EXPECT_EQ(o.error, c.error) << said();
    EXPECT_NE(said().find(c.line), std::string::npos) << said();
    EXPECT_EQ(o.massive, !c.no_massive);
    EXPECT_EQ(subregion(0)[hsubregion::kCriticalSteps], c.no_massive ? 0 : 21);
    EXPECT_EQ(subregion(1)[hsubregion::kCriticalSteps], 0);
    expect_conserved(before);
    EXPECT_DOUBLE_EQ(moles(volumes()[2])[0], 0.1);
  }
}

// The interface volume (taken as twice the size of the volume below that
// holds the missing pair) first keeps 0.9 x 1/2 of its content and gives
// the rest to the side that is present; the shifts after it keep its
// total in a planar cell (as much comes in as goes out). The width
// adjustment is kept out by a wide tolerance.
TEST_F(InterfaceAdjustmentTest, OversizedInterfaceVolumeFirstHandsOnMostOfItsContent) {
  cell(kOwnPairs, {0.8, 0.8, 0.23, 0.2, 0.2});
  grid_settings()[hgrid::kThinLimit] = 0.1;
  grid_settings()[hgrid::kAccuracyFactor] = 10.0;
  const std::vector<i64> v = volumes();
  VolumeView(iw, v[2])[hvol::kSize] = 2.0 * double(VolumeView(iw, v[1])[hvol::kSize]);
  const std::vector<double> before = totals();
  ASSERT_EQ(adjust().error, 0) << said();
  EXPECT_NEAR(VolumeView(iw, v[2])[hvol::kTotalMoles], 0.45, 1e-14);
  EXPECT_GT(moles(v[3])[0], 0.2 + 0.55 * 0.23 - 1e-14);
  expect_conserved(before);
}

TEST_F(InterfaceAdjustmentTest, NeitherSidesPhasesAtTheInterface) {
  cell({{1, 1, 0}, {0, 1, 1}}, {0.5, 0.5, 0.5, 0.5, 0.5});
  phase_amounts.answer = [](i64, const double*) { return std::vector<double>{0.0, 1.0, 0.0}; };
  EXPECT_EQ(adjust().error, 1);
  EXPECT_NE(said().find("REQUIRED PHASES NOT STABLE AT INTERFACE"), std::string::npos) << said();
}

// The missing side never appears however much comes in: the shifts stop
// at 20 per element with an error, and no matter is lost on the way.
TEST_F(InterfaceAdjustmentTest, ShiftsAreBounded) {
  cell(kOwnPairs, {0.8, 0.8, 0.23, 0.2, 0.2});
  phase_amounts.answer = [](i64 branch, const double*) {
    return branch == 1 ? std::vector<double>{1.0, 0.0} : std::vector<double>{0.0, 1.0};
  };
  const std::vector<double> before = totals();
  const Outcome o = adjust();
  EXPECT_EQ(o.error, 1);
  EXPECT_NE(said().find("ERROR ADJUSTING PHASE INTERFACE"), std::string::npos) << said();
  // The first look-up at the interface volume, one at the neighbour below,
  // then one after each of the 41 shifts.
  EXPECT_EQ(phase_amounts.calls, 2 + 41);
  expect_conserved(before);
}

TEST_F(InterfaceAdjustmentTest, FailingLookUps) {
  struct Case {
    i64 failing;
    const char* line;
  };
  for (const Case c : {Case{1, "ERROR INITIALIZING PHASE INTERFACE"}, Case{2, "ERROR ADJUSTING INTERFACE 2"},
                       Case{3, "ERROR ADJUSTING PHASE INTERFACE"}}) {
    SCOPED_TRACE(c.line);
    TearDown();
    SetUp();
    cell(kOwnPairs, {0.8, 0.8, 0.23, 0.2, 0.2});
    grid_settings()[hgrid::kThinLimit] = 0.1;
    phase_amounts.failing_calls = {c.failing};
    EXPECT_NE(adjust().error, 0);
    EXPECT_NE(said().find(c.line), std::string::npos) << said();
  }
}

// Too narrow: the interface volume (width 1) is to become 2 wide; each
// face moves by half the difference into a neighbour of width 1, so the
// volume takes half of each neighbour's moles (planar: the share of the
// neighbour's width).
TEST_F(InterfaceAdjustmentTest, NarrowInterfaceVolumeTakesFromBothNeighbours) {
  cell(kOwnPairs, {0.8, 0.8, 0.5, 0.2, 0.2});
  grid_settings()[hgrid::kInterfaceWidth] = 2.0;
  const std::vector<double> before = totals();
  ASSERT_EQ(adjust().error, 0) << said();
  const std::vector<i64> v = volumes();
  EXPECT_NEAR(moles(v[1])[0], 0.4, 1e-14);
  EXPECT_NEAR(moles(v[3])[1], 0.4, 1e-14);
  EXPECT_NEAR(moles(v[2])[0], 0.5 + 0.4 + 0.1, 1e-14);
  EXPECT_NEAR(moles(v[2])[1], 0.5 + 0.1 + 0.4, 1e-14);
  expect_conserved(before);
}

// The evaluation after the width change finds one side gone (the property
// double answers (1, 0) on that call): the change is undone once and the
// restored state stands; a second failure ends with an error.
TEST_F(InterfaceAdjustmentTest, WidthChangeThatEmptiesASideIsUndoneOnce) {
  struct Case {
    std::vector<i64> one_sided;
    i64 error;
  };
  for (const Case& c : {Case{{2}, 0}, Case{{2, 3}, 1}}) {
    SCOPED_TRACE(c.error);
    TearDown();
    SetUp();
    cell(kOwnPairs, {0.8, 0.8, 0.5, 0.2, 0.2});
    grid_settings()[hgrid::kInterfaceWidth] = 2.0;
    lever_rule.one_sided_calls = c.one_sided;
    EXPECT_EQ(adjust().error, c.error) << said();
    const std::vector<i64> v = volumes();
    EXPECT_DOUBLE_EQ(moles(v[2])[0], 0.5);
    EXPECT_DOUBLE_EQ(moles(v[1])[0], 0.8);
    EXPECT_EQ(said().find("ERROR CHECKING INTERFACE") != std::string::npos, c.error != 0) << said();
  }
}

TEST_F(InterfaceAdjustmentTest, WidthWithinTheToleranceStays) {
  // Width 1 against targets just inside and just outside 1 +- 2 %.
  struct Case {
    double target;
    bool moved;
  };
  for (const Case c : {Case{1.0 / 1.0199, false}, Case{1.0 / 0.98, true}}) {
    SCOPED_TRACE(c.target);
    TearDown();
    SetUp();
    cell(kOwnPairs, {0.8, 0.8, 0.5, 0.2, 0.2});
    grid_settings()[hgrid::kInterfaceWidth] = c.target;
    ASSERT_EQ(adjust().error, 0) << said();
    EXPECT_EQ(moles(volumes()[2])[0] != 0.5, c.moved);
  }
}

}  // namespace
}  // namespace vn::testing
