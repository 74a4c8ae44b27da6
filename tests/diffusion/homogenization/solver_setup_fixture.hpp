// Cells laid out by hand in the diffusion workspace of a small A-B system
// with FCC_A1 and BCC_A2, in a private working folder: the first set-up
// links build the grid from a composition file (x(B) = 0.3 at every node
// point), the time loop is only counted (set_up_chain_double.hpp) and the
// branches recorded (scheme_recorder.hpp).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/phase_system_fixture.hpp"
#include "diffusion/homogenization/set_up_chain_double.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

inline constexpr i64 kSolverSetUpOut = 3507;

inline constexpr const char* kSolverSetUpDatabase =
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
    set_up(database(), "A B VA", {"A", "B"}, phases());
    for (const std::string& name : phases()) scheme_recorder.phase_names[phase_index(name)] = name;
    char pattern[] = "/tmp/vn_hom_solverXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    home_ = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    saved_unit_ = output_unit();
    set_output_unit(kSolverSetUpOut);
    capture_ = std::make_unique<UnitCapture>(kSolverSetUpOut);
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
  // The system's database and its phases: the A-B system above unless a
  // test's fixture needs other phases.
  virtual const char* database() const { return kSolverSetUpDatabase; }
  virtual std::vector<std::string> phases() const { return {"FCC_A1", "BCC_A2"}; }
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
  // With first_links false only the diffusion side and the file are made.
  void lay_out(const std::vector<CellSpec>& cells, bool first_links = true) {
    const i64 step = first_time_step(iw(), static_cast<i64>(cells.size()));
    std::string composition;
    i64 previous = s.cell;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const i64 cell = add_cell(iw(), step, static_cast<i64>(c + 1));
      cells_.push_back(cell);
      i64 r = 0;
      double start = 0.0;
      for (const RegionSpec& spec : cells[c]) {
        const i64 region = add_region(iw(), add_link(iw(), cell, start), numbered("R", ++r));
        start += spec.grid.back();
        const RegionView view(iw(), region);
        const i64 n = static_cast<i64>(spec.grid.size());
        const i64 grid = take_record(iw(), n + 1);
        for (i64 p = 1; p <= n; ++p) storr(grid + p, iw(), spec.grid[p - 1]);
        view[regrec::kPoints] = n;
        view[regrec::kGrid] = grid;
        for (const std::string& phase : spec.phases) add_matrix_phase(iw(), region, phase_index(phase));
        for (i64 p = 0; p < n; ++p) composition += "0.7 0.3\n";
      }
      add_link(iw(), cell, start);  // the closing record: the cell's upper end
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
    std::ofstream("XF.TXT") << composition;
    if (!first_links) return;
    const RecordView<HomSystemRecord> system(iw(), s.system);
    ASSERT_TRUE(take_hom_array(system, hsys::kSubstitutional, 2));
    iw()[system[hsys::kSubstitutional]] = iw()[system[hsys::kSubstitutional] + 1] = 1;
    system[hsys::kMoleFractionBasis] = 1;
    iw()[s.utilities + hutil::kReadInitialComposition.word] = 1;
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
    set_up_chain.run_time_loop = false;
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

}  // namespace vn::testing
