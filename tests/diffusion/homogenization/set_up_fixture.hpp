// A homogenization run laid out by hand: a diffusion workspace whose
// current time step holds cells of regions with the grids of a table, the
// homogenization skeleton with one cell record per cell, and a system of
// nel elements and nph pairs, run in a private working folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

// cells[c][r]: the grid coordinates of region r of cell c.
using CellTable = std::vector<std::vector<std::vector<double>>>;

class SetUpFixture : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 60'000;

  // A test may start over by calling SetUp() again, with or without a
  // TearDown() first: the folder of the earlier start is given back then,
  // and the working folder to come back to stays the one of the first.
  void SetUp() override {
    leave_folder();
    char pattern[] = "/tmp/vn_hom_setupXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    home_ = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data(), kWords);
    winit(kWords, dws::kHeaderWords, iw);
    iw[dws::kMainRecord] = take_record(iw, mainrec::kWords);
    s = mrxini(true, iw);
  }
  void TearDown() override { leave_folder(); }

  // The cells of the table, their homogenization cell records and the
  // system's sizes; every element substitutional.
  void lay_out(const CellTable& cells, i64 nel, i64 nph = 1, i64 geometry = 0) {
    iw[dws::kGeometry] = geometry;
    const i64 step = first_time_step(iw, static_cast<i64>(cells.size()));
    i64 number = 0;
    for (const auto& regions : cells) {
      const i64 cell = add_cell(iw, step, ++number);
      for (const auto& coords : regions) {
        const i64 link = add_link(iw, cell, 0.0);
        const i64 region = add_region(iw, link, concat({"R", std::to_string(regions.size())}));
        const RegionView view(iw, region);
        const i64 n = static_cast<i64>(coords.size());
        const i64 grid = take_record(iw, n + 1);
        for (i64 p = 1; p <= n; ++p) storr(grid + p, iw, coords[p - 1]);
        view[regrec::kPoints] = n;
        view[regrec::kGrid] = grid;
        region_grids.push_back(grid);
      }
      if (number > 1) add_hom_cell();
      hom_cells.push_back(number == 1 ? s.cell : last_cell_);
      RecordView<HomCellRecord>(iw, hom_cells.back())[hcell::kNumber] = number;
    }
    const RecordView<HomSystemRecord> system(iw, s.system);
    system[hsys::kElements] = nel;
    system[hsys::kPairs] = nph;
    system[hsys::kMoleFractionBasis] = 1;
    i64 flags = 0;
    wtake(flags, std::max<i64>(nel, 2), iw);
    for (i64 e = 0; e < nel; ++e) iw[flags + e] = 1;
    system[hsys::kSubstitutional] = flags;
    substitutional_ = flags;
  }
  void add_hom_cell() {
    const i64 cell = take_record(iw, hcell::kWords);
    const i64 geometry = take_record(iw, hcellgeom::kWords);
    const i64 grid = take_record(iw, hcellgrid::kWords);
    iw[cell + hcell::kGeometry.word] = geometry;
    iw[geometry + hcellgeom::kGrid.word] = grid;
    const i64 previous = hom_cells.empty() ? s.cell : hom_cells.back();
    iw[previous + hcell::kNext.word] = cell;
    last_cell_ = cell;
  }
  // The extra records that the run's checks take and the release frees:
  // the further cells and the substitutional flags.
  void release_run_extras() {
    wrels(substitutional_, 2, iw);
    RecordView<HomSystemRecord>(iw, s.system)[hsys::kSubstitutional] = 0;
  }

  i64 grid_of(std::size_t cell) {
    return iw[iw[hom_cells[cell] + hcell::kGeometry.word] + hcellgeom::kGrid.word];
  }
  template <class Kind>
  std::vector<i64> records(i64 first) {
    std::vector<i64> r;
    for (const i64 e : chain<Kind>(iw, first)) r.push_back(e);
    return r;
  }
  std::vector<i64> volumes(std::size_t cell = 0) {
    return records<HomVolumeRecord>(iw[grid_of(cell) + hcellgrid::kFirstVolume.word]);
  }
  std::vector<i64> surfaces(std::size_t cell = 0) {
    return records<HomFaceRecord>(iw[grid_of(cell) + hcellgrid::kFirstFace.word]);
  }
  std::vector<double> points(std::size_t cell = 0) {
    std::vector<double> x;
    for (const i64 p : records<HomGridPointRecord>(iw[grid_of(cell) + hcellgrid::kFirstGridPoint.word]))
      x.push_back(RecordView<HomGridPointRecord>(iw, p)[hgridpt::kCoordinate]);
    return x;
  }
  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
  }

  Ws iw;
  HomSkeleton s;
  std::vector<i64> hom_cells;
  // The grid array of every region, in table order.
  std::vector<i64> region_grids;

 private:
  std::vector<i64> words_;
  std::string folder_, home_;

  // Back to the working folder the test started in, and the private folder
  // removed; nothing when there is none.
  void leave_folder() {
    if (folder_.empty()) return;
    (void)::chdir(home_.c_str());
    std::filesystem::remove_all(folder_);
    folder_.clear();
  }
  i64 last_cell_ = 0;
  i64 substitutional_ = 0;
};

}  // namespace vn::testing
