// The solver set-up over cells laid out by hand in the diffusion workspace
// of a small A-B system with FCC_A1 and BCC_A2: the first links build the
// grid from a composition file, then `mrxws4` completes the structure; the
// branches are recorded (scheme_recorder.hpp) and the time loop only
// counted (set_up_chain_double.hpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/phase_system_fixture.hpp"
#include "diffusion/homogenization/set_up_chain_double.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3507;

constexpr const char* kDatabase =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : !\n"
    " PHASE BCC_A2 % 1 1 !\n"
    " CONSTITUENT BCC_A2 :A,B : !\n"
    " ENDOFFILE !\n";

// A region: its grid (coordinates from its lower end) and its phases.
struct RegionSpec {
  std::vector<double> grid;
  std::vector<std::string> phases;
};
using CellSpec = std::vector<RegionSpec>;

class SolverSetUp : public HomPhaseSystem {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kDatabase, "A B VA", {"A", "B"}, {"FCC_A1", "BCC_A2"});
    for (const char* name : {"FCC_A1", "BCC_A2"}) scheme_recorder.phase_names[phase_index(name)] = name;
    char pattern[] = "/tmp/vn_hom_solverXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    home_ = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    saved_unit_ = output_unit();
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    set_up_chain = {};
    scheme_recorder.log.clear();
    scheme_recorder.branches.clear();
    iw()[dws::kMainRecord] = take_record(iw(), mainrec::kWords);
    const MainView m(iw(), iw()[dws::kMainRecord]);
    m[mainrec::kTimestep] = 1.0;
    m[mainrec::kEndTime] = 1e4;
    m[mainrec::kMaxRelativeError] = 0.05;
    m[mainrec::kMaxAbsoluteError] = 1e-5;
    m[mainrec::kGridpointRemoval] = -1;
  }
  void TearDown() override {
    set_up_chain = {};
    scheme_recorder.log.clear();
    scheme_recorder.branches.clear();
    scheme_recorder.phase_names.clear();
    capture_.reset();
    set_output_unit(saved_unit_);
    (void)::chdir(home_.c_str());
    std::filesystem::remove_all(folder_);
    HomPhaseSystem::TearDown();
  }

  // The cells in the current time step and the homogenization cells, with
  // every node point at x(B) = 0.3; then the first set-up links.
  void lay_out(const std::vector<CellSpec>& cells) {
    const i64 step = first_time_step(iw(), static_cast<i64>(cells.size()));
    std::string composition;
    i64 previous = s.cell;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const i64 cell = add_cell(iw(), step, static_cast<i64>(c + 1));
      cells_.push_back(cell);
      i64 r = 0;
      for (const RegionSpec& spec : cells[c]) {
        const i64 region = add_region(iw(), add_link(iw(), cell, 0.0), "R" + std::to_string(++r));
        const RegionView view(iw(), region);
        const i64 n = static_cast<i64>(spec.grid.size());
        const i64 grid = take_record(iw(), n + 1);
        for (i64 p = 1; p <= n; ++p) storr(grid + p, iw(), spec.grid[p - 1]);
        view[regrec::kPoints] = n;
        view[regrec::kGrid] = grid;
        for (const std::string& phase : spec.phases) add_matrix_phase(iw(), region, phase_index(phase));
        for (i64 p = 0; p < n; ++p) composition += "0.7 0.3\n";
      }
      i64 hom_cell = s.cell;
      if (c > 0) {
        hom_cell = take(hcell::kWords);
        const i64 geometry = take(hcellgeom::kWords);
        iw()[hom_cell + hcell::kGeometry.word] = geometry;
        iw()[geometry + hcellgeom::kGrid.word] = take(hcellgrid::kWords);
        iw()[previous + hcell::kNext.word] = hom_cell;
      }
      RecordView<HomCellRecord>(iw(), hom_cell)[hcell::kNumber] = static_cast<i64>(c + 1);
      previous = hom_cell;
    }
    const RecordView<HomSystemRecord> system(iw(), s.system);
    ASSERT_TRUE(take_hom_array(system, hsys::kSubstitutional, 2));
    iw()[system[hsys::kSubstitutional]] = iw()[system[hsys::kSubstitutional] + 1] = 1;
    system[hsys::kMoleFractionBasis] = 1;
    iw()[s.utilities + hutil::kReadInitialComposition.word] = 1;
    std::ofstream("XF.TXT") << composition;
    i64 error = 0;
    std::vector<double> work(512);
    mrxws1(iw(), p3(), w, scratch(), kFalse, error, work.data());
    ASSERT_EQ(error, 0) << out();
    ASSERT_EQ(set_up_chain.solver_setups, 1);
    // The cell counts that the run's start writes.
    i64 volumes = 0;
    for (const i64 c : chain<HomCellRecord>(iw(), s.cell))
      volumes += iw()[hom_cell_grid(iw(), c) + hcellgrid::kVolumes.word];
    iw()[s.cell_set + hcellset::kCells.word] = static_cast<i64>(cells.size());
    iw()[s.cell_set + hcellset::kVolumes.word] = volumes;
  }
  i64 solve(i64 no_questions = kTrue) {
    set_up_chain.run_solver_setup = true;
    i64 error = 0;
    mrxws4(iw(), p3(), w, scratch(), no_questions, error, work_.data());
    return error;
  }
  std::vector<i64> subregions(std::size_t cell = 0) {
    i64 grid = s.cell_grid;
    if (cell > 0) {
      i64 c = s.cell;
      for (std::size_t k = 0; k < cell; ++k) c = iw()[c + hcell::kNext.word];
      grid = hom_cell_grid(iw(), c);
    }
    std::vector<i64> subs;
    for (const i64 r : chain<HomSubregionRecord>(iw(), iw()[grid + hcellgrid::kFirstSubregion.word])) subs.push_back(r);
    return subs;
  }
  i64 branches_defined() {
    i64 n = 0;
    for (const std::string& l : scheme_recorder.log) n += l.rfind("init_branch ", 0) == 0 ? 1 : 0;
    return n;
  }
  RecordView<HomInterpolationSettings> interpolation() { return {iw(), s.interpolation}; }
  RecordView<HomUtilitiesSettings> options() { return {iw(), s.utilities}; }
  std::string out() { return capture_->text(); }

  std::vector<i64> cells_;
  std::vector<double> work_ = std::vector<double>(4096, 0.0);

 private:
  std::string folder_, home_;
  i64 saved_unit_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

const RegionSpec kFcc{{0.0, 1e-6, 2e-6, 3e-6}, {"FCC_A1"}};
const RegionSpec kBcc{{0.0, 1e-6, 2e-6}, {"BCC_A2"}};
const RegionSpec kBoth{{0.0, 1e-6, 2e-6}, {"FCC_A1", "BCC_A2"}};

TEST_F(SolverSetUp, ThreeSubregionsOfOnePhaseSetMakeFiveBranches) {
  lay_out({{kFcc, kFcc, kFcc}});
  ASSERT_EQ(solve(), 0) << out();
  EXPECT_EQ(branches_defined(), 5);
  const RecordView<HomSystemRecord> system(iw(), s.system);
  EXPECT_EQ(system[hsys::kMovingInterfaces], 0);
  for (const i64 r : subregions()) EXPECT_EQ(iw()[r + hsubregion::kPhaseSetNumber.word], 1);
  // Every volume has the branch of its subregion, an interface volume that
  // of its border.
  std::vector<i64> branch_of_volume;
  for (const i64 v : chain<HomVolumeRecord>(iw(), iw()[s.cell_grid + hcellgrid::kFirstVolume.word]))
    branch_of_volume.push_back(iw()[v + hvol::kBranch.word]);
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
    TearDown();
    SetUp();
    lay_out({{kFcc}});
    const MainView m(iw(), iw()[dws::kMainRecord]);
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
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(solve(), 0) << out();
  EXPECT_EQ(interpolation()[hinterp::kConstantTemperature], 0);
  EXPECT_DOUBLE_EQ(interpolation()[hinterp::kLowestTemperature], 1000.0);
  EXPECT_DOUBLE_EQ(interpolation()[hinterp::kHighestTemperature], 1100.0);
  EXPECT_DOUBLE_EQ(RecordView<HomSystemRecord>(iw(), s.system)[hsys::kTemperature], 1000.0);
}

TEST_F(SolverSetUp, InterfacesNeedPhasesOfTheirOwnOnBothSides) {
  lay_out({{kFcc, kBoth}});
  EXPECT_EQ(solve(), kHomNoUniquePhasesError);
  EXPECT_NE(out().find("ERROR 803"), std::string::npos) << out();
  EXPECT_NE(out().find("ERROR. NO UNIQUE PHASES IN REGION."), std::string::npos);
  EXPECT_EQ(RecordView<HomSystemRecord>(iw(), s.system)[hsys::kMovingInterfaces], 1);
  EXPECT_EQ(set_up_chain.time_loops, 0);
}

TEST_F(SolverSetUp, MovingInterfacesAreRefusedAfterTheirPhases) {
  lay_out({{kFcc, kBcc}});
  EXPECT_EQ(solve(), 1);
  EXPECT_NE(out().find("MOVING PHASE INTERFACES ARE NOT SUPPORTED"), std::string::npos) << out();
  EXPECT_EQ(out().find("ERROR 80"), std::string::npos) << out();
  EXPECT_EQ(set_up_chain.time_loops, 0);
  // The interface volume's pairs start half and half.
  for (const i64 v : chain<HomVolumeRecord>(iw(), iw()[s.cell_grid + hcellgrid::kFirstVolume.word])) {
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
    e[labrec::kCell] = 1;
    e[labrec::kFunction] = 77;
    e.set_text(labrec::kRegionName, fixed_width(region, 24));
    e[labrec::kNext] = m[mainrec::kRegionFunctions];
    m[mainrec::kRegionFunctions] = e.address();
  };
  entry("R2");
  ASSERT_EQ(solve(), 0) << out();
  const std::vector<i64> subs = subregions();
  EXPECT_EQ(iw()[subs[0] + hsubregion::kLabyrinthFunction.word], 0);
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
  for (const auto& [store, hid] : cases) EXPECT_EQ(hom_data_file_name(store), hid) << store;
}

}  // namespace
}  // namespace vn::testing
