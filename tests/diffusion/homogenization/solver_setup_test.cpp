// The solver set-up `mrxws4` over cells laid out by hand
// (solver_setup_fixture.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/homogenization/solver_setup_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the solver set-up on cells put together from the three region layouts below and checks what
// it leaves in the workspace. A test calls `lay_out`, patches single records if its case needs
// that, and then calls `solve`; the returned code, the text from `out` and the records are
// compared afterwards. The `time_loops` count in `set_up_chain` tells whether the set-up got as
// far as the time loop. The data-file naming at the end is a plain function and needs no fixture.
const RegionSpec kFcc{{0.0, 1e-6, 2e-6, 3e-6}, {"FCC_A1"}};
const RegionSpec kBcc{{0.0, 1e-6, 2e-6}, {"BCC_A2"}};
const RegionSpec kBoth{{0.0, 1e-6, 2e-6}, {"FCC_A1", "BCC_A2"}};

TEST_F(SolverSetUp, ThreeSubregionsOfOnePhaseSetMakeFiveBranches) {
  lay_out({{kFcc, kFcc, kFcc}});
  ASSERT_EQ(solve(), 0) << out();
  // Three subregions and the two borders between them: 3 + 2 = 5.
  EXPECT_EQ(branches_defined(), 5);
  const RecordView<HomSystemRecord> system(iw(), s.system);
  // The same phase set lies on both sides of each border, so no interface has to move.
  EXPECT_EQ(system[hsys::kMovingInterfaces], 0);
  for (const i64 r : subregions()) EXPECT_EQ(iw()[r + hsubregion::kPhaseSetNumber.word], 1);
  // Every volume has the branch of its subregion, an interface volume that
  // of its border.
  std::vector<i64> branch_of_volume;
  for (const i64 v : chain<HomVolumeRecord>(iw(), iw()[s.cell_grid + hcellgrid::kFirstVolume.word]))
    branch_of_volume.push_back(iw()[v + hvol::kBranch.word]);
  // There is one volume per distinct grid point: 3 * 4 points less the 2 shared ones make 10. Each
  // shared point becomes an interface volume (branches 2 and 4), which leaves 3 points to each end
  // region and 2 to the middle one.
  EXPECT_EQ(branch_of_volume, (std::vector<i64>{1, 1, 1, 2, 3, 3, 4, 5, 5, 5}));
  // Pair names and the distinct phases.
  EXPECT_EQ(trim_blanks(loadc(24, iw().at(system[hsys::kPhaseNames] + 3))), "BCC_A2#1");
  EXPECT_EQ(system[hsys::kDistinctCount], 2);
  EXPECT_EQ(iw()[system[hsys::kDistinctSetLimits]], 2);
  // Limits of substitutional elements, and the time loop got the flag.
  EXPECT_EQ(loadr(system[hsys::kUpperUBounds] + 1, iw()), 1.0);
  EXPECT_EQ(set_up_chain.time_loops, 1);
  EXPECT_EQ(set_up_chain.no_questions, kTrue);
}

TEST_F(SolverSetUp, TemperatureRangeOfTheRun) {
  struct Case {
    const char* what;
    bool heat_flux;
    bool grain_boundary;
    i64 constant;
    double t_min, t_max;
  };
  // No temperature function: 273.15 K throughout.
  const Case cases[] = {
      {"constant", false, false, 1, 273.15, 273.15},
      {"heat flux", true, false, 0, 300.0, 1300.0},
      {"heat flux, grain boundaries", true, true, 0, 300.0, 1305.0},
  };
  for (const Case& c : cases) {
    // The framework sets the fixture up once per test, so the loop rebuilds it by hand; otherwise
    // a heat-flux switch or a grain-boundary record would carry over into the next case.
    TearDown();
    SetUp();
    lay_out({{kFcc}});
    const MainView m(iw(), iw()[dws::kMainRecord]);
    // Set in each case, yet the constant case has to stay at 273.15. With heat flux the upper
    // bound comes out at 1200 + 100 = 1300, and a grain-boundary record raises it by 5 to 1305
    // while the lower bound stays at 300.
    m[mainrec::kInitialTemperature] = 1200.0;
    iw()[s.root + hroot::kHeatFluxControl.word] = c.heat_flux ? 1 : 0;
    if (c.grain_boundary) {
      const i64 region = LinkView(iw(), CellView(iw(), cells_[0])[cellrec::kFirstLink])[linkrec::kRegion];
      PhaseView(iw(), RegionView(iw(), region)[regrec::kFirstPhase])[phrec::kGrainBoundary] = take(hgb::kWords);
    }
    ASSERT_EQ(solve(), 0) << c.what << out();
    EXPECT_EQ(interpolation()[hinterp::kConstantTemperature], c.constant) << c.what;
    EXPECT_DOUBLE_EQ(interpolation()[hinterp::kLowestTemperature], c.t_min) << c.what;
    EXPECT_DOUBLE_EQ(interpolation()[hinterp::kHighestTemperature], c.t_max) << c.what;
    EXPECT_EQ(interpolation()[hinterp::kConstantPressure], 1) << c.what;
  }
}

TEST_F(SolverSetUp, TemperatureThatChangesWithTime) {
  lay_out({{kFcc}});
  const i64 f = take(funcrec::kWords);
  storc(1, iw().at(f + funcrec::kName), "T");
  iw()[dws::kFunctions] = f;
  std::string line = fixed_width("0 1000+0.01*TIME; * N", 80);
  i64 pos = 0;
  dprmp3("T", line, pos, f + funcrec::kFirstRange, iw());
  // A parse failure is caught here, so that it is not taken for a failure of the set-up.
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(solve(), 0) << out();
  EXPECT_EQ(interpolation()[hinterp::kConstantTemperature], 0);
  EXPECT_DOUBLE_EQ(interpolation()[hinterp::kLowestTemperature], 1000.0);
  // The formula reaches 1100 at TIME = 10000, since 1000 + 0.01 * 10000 = 1100; the system's own
  // temperature, checked next, is the value at TIME = 0.
  EXPECT_DOUBLE_EQ(interpolation()[hinterp::kHighestTemperature], 1100.0);
  EXPECT_DOUBLE_EQ(RecordView<HomSystemRecord>(iw(), s.system)[hsys::kTemperature], 1000.0);
}

TEST_F(SolverSetUp, InterfacesNeedPhasesOfTheirOwnOnBothSides) {
  // FCC_A1 is on both sides, so the first region has no phase that its neighbour lacks; BCC_A2 on
  // one side alone is not enough.
  lay_out({{kFcc, kBoth}});
  EXPECT_EQ(solve(), kHomNoUniquePhasesError);
  EXPECT_NE(out().find("ERROR 803"), std::string::npos) << out();
  EXPECT_NE(out().find("ERROR. NO UNIQUE PHASES IN REGION."), std::string::npos);
  // The interface is already flagged as moving when the error comes, so this flag does not show
  // that the set-up succeeded.
  EXPECT_EQ(RecordView<HomSystemRecord>(iw(), s.system)[hsys::kMovingInterfaces], 1);
  EXPECT_EQ(set_up_chain.time_loops, 0);
}

// The branches of this fixture are only recorded, so the first property
// evaluation of the interface volume fails: the set-up stops in the
// interface start with its code, after the interface volume got its pairs.
TEST_F(SolverSetUp, MovingInterfacesGoOnToTheInterfaceStart) {
  lay_out({{kFcc, kBcc}});
  EXPECT_EQ(solve(), kHomInterfaceAdjustError);
  EXPECT_NE(out().find("ERROR INITIALIZING PHASE INTERFACE\n ERROR 805"), std::string::npos) << out();
  EXPECT_EQ(set_up_chain.time_loops, 0);
  // The interface volume's pairs start half and half.
  for (const i64 v : chain<HomVolumeRecord>(iw(), iw()[s.cell_grid + hcellgrid::kFirstVolume.word])) {
    // Interface volumes carry a negative region number; the others are skipped.
    if (iw()[v + hvol::kRegion.word] >= 0) continue;
    const i64 f = iw()[v + hvol::kInterfacePhaseWork.word];
    ASSERT_GT(f, 0);
    EXPECT_DOUBLE_EQ(loadr(f, iw()) + loadr(f + 1, iw()), 1.0);
  }
}

TEST_F(SolverSetUp, FrameAndBoundaryTypesRefusedWithCells) {
  struct Case {
    i64 lattice, two_types;
    const char* first;
  };
  const Case cases[] = {{1, 0, "SOLVING IN LATTICE-FIXED FRAME OF REFERENCE"}, {0, 1, "TWO TYPES OF BC"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    lay_out({{kFcc}, {kFcc}});
    iw()[s.system + hsys::kLatticeFixed.word] = c.lattice;
    iw()[s.utilities + hutil::kTwoBoundaryTypes.word] = c.two_types;
    EXPECT_EQ(solve(), 1) << c.first;
    const std::string text = out();
    EXPECT_NE(text.find(c.first), std::string::npos) << text;
    EXPECT_NE(text.find("IS NOT COMPATIBLE WITH CELL CALCULATIONS"), std::string::npos) << text;
    EXPECT_EQ(set_up_chain.time_loops, 0);
    // Both cells' patterns and the coupling arrays are there.
    EXPECT_GT(iw()[s.cell_set + hcellset::kCoupledNonZeros.word], 0);
  }
}

TEST_F(SolverSetUp, StoredActivityDecisionWithoutASideIsSwitchedOff) {
  lay_out({{kFcc}});
  options()[hutil::kCheckActivities] = 1;
  ASSERT_EQ(solve(), 0) << out();
  // The switch was set by hand above; the set-up has to clear it and go on to the time loop with
  // code 0 instead of refusing the run.
  EXPECT_EQ(options()[hutil::kCheckActivities], 0);
  EXPECT_EQ(options()[hutil::kActivityMarks], 0);
  EXPECT_EQ(set_up_chain.time_loops, 1);
}

TEST_F(SolverSetUp, LabyrinthFunctionNamesAKnownRegion) {
  lay_out({{kFcc, kFcc}});
  iw()[s.function + hfunc::kFunction.word] = hfunc::kLabyrinthFunction;
  const MainView m(iw(), iw()[dws::kMainRecord]);
  const auto entry = [&](const char* region) {
    const LabyrinthView e(iw(), take(7));
    e[labyrec::kCell] = 1;
    e[labyrec::kTree] = 77;
    e.set_text(labyrec::kRegionName, fixed_width(region, 24));
    // Pushes the entry on the front of the list. It must take over the old head before the head is
    // replaced, or it would point to itself.
    e[labyrec::kNext] = m[mainrec::kRegionFunctions];
    m[mainrec::kRegionFunctions] = e.address();
  };
  entry("R2");
  ASSERT_EQ(solve(), 0) << out();
  const std::vector<i64> subs = subregions();
  EXPECT_EQ(iw()[subs[0] + hsubregion::kLabyrinthFunction.word], 0);
  // 77 is just a marker: finding it in the second subregion and 0 in the first shows that the
  // entry was matched by the region name R2.
  EXPECT_EQ(iw()[subs[1] + hsubregion::kLabyrinthFunction.word], 77);
  EXPECT_EQ(iw()[subs[1] + hsubregion::kLabyrinthPhase.word], 1);

  TearDown();
  SetUp();
  lay_out({{kFcc}});
  iw()[s.function + hfunc::kFunction.word] = hfunc::kLabyrinthFunction;
  entry("NOWHERE");
  EXPECT_EQ(solve(), 1);
  EXPECT_NE(out().find("LABYRINTH FUNCTION ERROR"), std::string::npos);
}

TEST(HomogenizationDataFile, ExtensionOfTheLastComponentOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/v1.2/run.VOK", "/data/v1.2/run.HID"},
      {"/data/run.VOK", "/data/run.HID"},
      {"run.VOK", "run.HID"},
      {"/data/v1.2/run", "/data/v1.2/run.HID"},
      {"   ", "HOMOGENIZATION_DATA.HID"},
  };
  // A dot counts as the start of an extension only after the last slash. In "/data/v1.2/run" the
  // last dot belongs to the folder, so .HID is appended; cutting there would give "/data/v1.HID".
  for (const auto& [store, hid] : cases) EXPECT_EQ(hom_data_file_name(store), hid) << store;
}

}  // namespace
}  // namespace vn::testing
