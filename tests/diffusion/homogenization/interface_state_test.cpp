// The interface state after a step over a planar cell of two subregions
// with their interface volume (numbers 1, 1, -1, 2, 2), the regions' matrix
// phases 11 and 12, the property evaluation answered by the lever-rule
// double (which leaves the potentials as the test sets them).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/lever_rule_properties.hpp"
#include "diffusion/interface/start_value_support.hpp"

namespace vn::testing {
namespace {

class InterfaceStateTest : public GridChangeFixture {
 protected:
  void TearDown() override {
    lever_rule = {};
    GridChangeFixture::TearDown();
  }
  void cell(i64 nel, bool moving = true) {
    nel_ = nel;
    build({{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}}, nel, {1, 1, -1, 2, 2}, 0, 2);
    const RecordView<HomSystemRecord> system(iw, s.system);
    system[hsys::kMovingInterfaces] = moving ? 1 : 0;
    ASSERT_TRUE(take_hom_array(system, hsys::kElementIndices, nel));
    for (i64 k = 0; k < nel; ++k) iw[system[hsys::kElementIndices] + k] = 21 + k;
    i64 k = 0;
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, 2));
      iw[sub[hsubregion::kPhasesPresent] + k] = 1;
      ++k;
    }
    for (const i64 v : volumes()) {
      std::vector<double> m(static_cast<std::size_t>(nel), 0.1);
      m[0] = 0.5;
      set_moles(v, m);
      const VolumeView vol(iw, v);
      ASSERT_TRUE(take_hom_array(vol, hvol::kPotentials, nel));
      if (vol[hvol::kRegion] > 0) continue;
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfacePhaseX, 2 * nel));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceFractions, 2));
    }
    coord();
    step_ = MainView(iw, iw[dws::kMainRecord])[mainrec::kCurrentTimeStep];
    i64 phase = 11;
    for (const i64 region : hom_cell_regions(iw, TimeStepView(iw, step_)[tsrec::kFirstCell]))
      add_matrix_phase(iw, region, phase++);
    lever_rule.armed = true;
  }
  i64 state(double dt, double time, bool rebuild = false) {
    i64 error = 0;
    mrxintstate(step_, s.root, dt, time, iw, Ws(), Ws(), Ws(), work.data(), error, rebuild);
    return error;
  }
  void potentials(i64 v, const std::vector<double>& mu) {
    storrn(nel_, iw.at(VolumeView(iw, v)[hvol::kPotentials]), mu.data());
  }
  StartValueView data() { return StartValueView(iw, TimeStepView(iw, step_)[tsrec::kStartValues]); }
  template <class Kind>
  std::vector<i64> chain_of(i64 head) {
    return records<Kind>(head);
  }
  i64 step_ = 0;
  i64 nel_ = 0;
};

// The interface moves by 0.3 of its volume's width between two calls: its
// velocity is that over the step's length, 0 for a step of length 0.
TEST_F(InterfaceStateTest, VelocityOfTheInterfaceOverTheStep) {
  for (const double dt : {2.0, 0.0}) {
    SCOPED_TRACE(dt);
    TearDown();
    SetUp();
    cell(2);
    const SubregionView lower(iw, cell_grid()[hcellgrid::kFirstSubregion]);
    lower[hsubregion::kUpperShare] = 0.5;
    ASSERT_EQ(state(1.0, 1.0), 0) << said();
    const i64 v = volumes()[2];
    lower[hsubregion::kUpperShare] = 0.8;
    ASSERT_EQ(state(dt, 1.0 + dt), 0) << said();
    const std::vector<i64> states =
        chain_of<HomRootChainRecord>(RecordView<HomRootRecord>(iw, s.root)[hroot::kNineWordChain]);
    ASSERT_EQ(states.size(), 3U);
    const RecordView<HomRootChainRecord> point(iw, states[1]);
    EXPECT_EQ(point[hrootchain::kCell], 1);
    EXPECT_EQ(point[hrootchain::kPoint], 2);
    const double expected = dt == 0.0 ? 0.0 : 0.3 * width(v) / dt;
    EXPECT_NEAR(point[hrootchain::kVelocity], expected, 1e-12);
    const std::vector<i64> interfaces = chain_of<InterfaceStartEntry>(data()[startrec::kInterfaces]);
    ASSERT_EQ(interfaces.size(), 1U);
    const InterfaceStartView entry(iw, interfaces[0]);
    EXPECT_NEAR(entry[ifstart::kVelocity], expected, 1e-12);
    EXPECT_EQ(entry[ifstart::kBoundary], 2);
    EXPECT_EQ(entry[ifstart::kCell], 1);
    EXPECT_EQ(entry[ifstart::kLeftPhase], 11);
    EXPECT_EQ(entry[ifstart::kRightPhase], 12);
    // Two elements: no potentials are stored.
    EXPECT_EQ(data()[startrec::kPotentials], 0);
  }
}

// Three elements: the one whose potential at the interface changed most
// is stored, as its potential or its activity exp(mu / RT) at the default
// 273.15 K.
TEST_F(InterfaceStateTest, PotentialOfTheElementThatChangedMost) {
  for (const i64 activities : {0, 1}) {
    SCOPED_TRACE(activities);
    TearDown();
    SetUp();
    cell(3);
    MainView(iw, iw[dws::kMainRecord])[mainrec::kUnknownKind] = activities;
    const i64 v = volumes()[2];
    potentials(v, {-100.0, -200.0, -300.0});
    ASSERT_EQ(state(1.0, 1.0), 0) << said();
    potentials(v, {-101.0, -250.0, -310.0});
    ASSERT_EQ(state(1.0, 2.0), 0) << said();
    const std::vector<i64> p = chain_of<PotentialStartEntry>(data()[startrec::kPotentials]);
    ASSERT_EQ(p.size(), 1U);
    const PotentialStartView entry(iw, p[0]);
    EXPECT_EQ(entry[potstart::kElement], 22);
    const double expected = activities == 1 ? std::exp(-250.0 / (8.31451 * 273.15)) : -250.0;
    EXPECT_NEAR(entry[potstart::kValue], expected, 1e-12 * std::abs(expected));
    EXPECT_EQ(entry[potstart::kBoundary], 2);
    EXPECT_EQ(entry[potstart::kCell], 1);
    EXPECT_EQ(entry[potstart::kIndex], 1);
    EXPECT_EQ(entry[potstart::kLeftPhase], 11);
    EXPECT_EQ(entry[potstart::kRightPhase], 12);
  }
}

// A gas interface at the cell's lower end is a moving interface too: its
// record has no phase below, and the activity stored for it is taken at
// the end's own temperature (the default 273.15 K without a temperature
// function), not at 0 K.
TEST_F(InterfaceStateTest, GasInterfaceAtTheLowerEnd) {
  cell(3, false);
  cell_grid()[hcellgrid::kLowerBoundaryKind] = kGasInterfaceBoundary;
  MainView(iw, iw[dws::kMainRecord])[mainrec::kUnknownKind] = 1;
  const i64 first = volumes().front();
  potentials(first, {-100.0, -200.0, -300.0});
  ASSERT_EQ(state(1.0, 1.0), 0) << said();
  potentials(first, {-100.0, -200.0, -900.0});
  ASSERT_EQ(state(1.0, 2.0), 0) << said();
  // The lower end first, then the interface between the subregions.
  const std::vector<i64> interfaces = chain_of<InterfaceStartEntry>(data()[startrec::kInterfaces]);
  ASSERT_EQ(interfaces.size(), 2U);
  EXPECT_EQ(InterfaceStartView(iw, interfaces[0])[ifstart::kBoundary], 1);
  EXPECT_EQ(InterfaceStartView(iw, interfaces[0])[ifstart::kLeftPhase], 0);
  EXPECT_EQ(InterfaceStartView(iw, interfaces[0])[ifstart::kRightPhase], 11);
  const std::vector<i64> p = chain_of<PotentialStartEntry>(data()[startrec::kPotentials]);
  ASSERT_EQ(p.size(), 2U);
  EXPECT_EQ(PotentialStartView(iw, p[0])[potstart::kBoundary], 1);
  EXPECT_EQ(PotentialStartView(iw, p[0])[potstart::kElement], 23);
  EXPECT_NEAR(PotentialStartView(iw, p[0])[potstart::kValue], std::exp(-900.0 / (8.31451 * 273.15)),
              1e-12);
}

// Interface records left from a step with more interfaces go, also with
// two elements.
TEST_F(InterfaceStateTest, RecordsOfAnEarlierStepWithMoreInterfacesGo) {
  cell(2);
  const TimeStepView step(iw, step_);
  dtake(step[tsrec::kStartValues], startrec::kWords, iw);
  i64* link = &data()[startrec::kInterfaces];
  for (int k = 0; k < 3; ++k) {
    dtake(*link, startrec::kInterfaceWords, iw);
    link = &InterfaceStartView(iw, *link)[ifstart::kNext];
  }
  ASSERT_EQ(state(1.0, 1.0), 0) << said();
  EXPECT_EQ(chain_of<InterfaceStartEntry>(data()[startrec::kInterfaces]).size(), 1U);
}

// One cell without moving interfaces or a gas-interface boundary: the
// step's interface data go, with every chain, and the workspace gets its
// words back.
TEST_F(InterfaceStateTest, NoMovingInterfacesRemoveTheInterfaceData) {
  cell(3, false);
  const i64 free_before = iwfree(iw);
  const TimeStepView step(iw, step_);
  dtake(step[tsrec::kStartValues], startrec::kWords, iw);
  dtake(data()[startrec::kInterfaces], startrec::kInterfaceWords, iw);
  dtake(data()[startrec::kPotentials], startrec::kPotentialWords, iw);
  dtake(data()[startrec::kCellBoundaries], startrec::kCellBoundaryWords, iw);
  dtake(data()[startrec::kOuterBoundaries], startrec::kOuterBoundaryWords, iw);
  ASSERT_EQ(state(1.0, 1.0), 0) << said();
  EXPECT_EQ(step[tsrec::kStartValues], 0);
  // Only the interface-state chain is left taken: three records of 9
  // words with two arrays of 3 each.
  EXPECT_EQ(free_before - iwfree(iw), 3 * (hrootchain::kWords + 2 * 3));
}

TEST_F(InterfaceStateTest, RebuildReplacesTheChainWithoutLeaking) {
  cell(2);
  ASSERT_EQ(state(1.0, 1.0), 0);
  const i64 free_after_first = iwfree(iw);
  ASSERT_EQ(state(1.0, 2.0, true), 0);
  EXPECT_EQ(iwfree(iw), free_after_first);
  EXPECT_EQ(chain_of<HomRootChainRecord>(RecordView<HomRootRecord>(iw, s.root)[hroot::kNineWordChain]).size(), 3U);
}

TEST(InterfaceStateSelection, ElementsWhosePotentialsChangedMost) {
  struct Case {
    std::vector<double> changes;
    std::vector<bool> selected;
  };
  const Case cases[] = {
      {{1, 5, 3, 4}, {false, true, false, true}},
      {{3, 1, 2, 5}, {false, false, true, true}},
      {{4, 2}, {false, false}},
  };
  for (const Case& c : cases) {
    const i64 n = static_cast<i64>(c.changes.size());
    std::vector<double> before(c.changes.size(), 0.0), d(c.changes.size());
    bool flags[4] = {true, true, true, true};
    mrxintstate_3(n, c.changes.data(), before.data(), flags, d.data());
    for (i64 k = 0; k < n; ++k) EXPECT_EQ(flags[k], c.selected[static_cast<std::size_t>(k)]) << k;
  }
}

}  // namespace
}  // namespace vn::testing
