// A homogenization cell laid out from a table and meshed, with moles,
// mole and u-fractions in every finite volume, region numbers per volume
// (-1 an interface volume), the solver's arrays when asked, and helpers
// that read the grid back.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/set_up_fixture.hpp"

namespace vn::testing {

class GridChangeFixture : public SetUpFixture {
 protected:
  using VolumeView = RecordView<HomVolumeRecord>;
  using SurfaceView = RecordView<HomFaceRecord>;
  using SubregionView = RecordView<HomSubregionRecord>;
  static constexpr i64 kOut = 3476;

  void SetUp() override {
    SetUpFixture::SetUp();
    saved_unit_ = output_unit();
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  void TearDown() override {
    capture_.reset();
    set_output_unit(saved_unit_);
    SetUpFixture::TearDown();
  }
  // The lines written on the output unit so far.
  std::string said() { return capture_->text(); }

  // One cell of the table's regions; regions[k] is the number of volume k.
  void build(const CellTable& cells, i64 nel, const std::vector<i64>& regions, i64 geometry = 0,
             i64 nph = 1) {
    lay_out(cells, nel, nph, geometry);
    i64 error = 0;
    std::vector<double> scratch(256);
    mrxlinrend(iw, scratch.data(), error, s.utilities);
    ASSERT_EQ(error, 0);
    const std::vector<i64> v = volumes();
    ASSERT_EQ(v.size(), regions.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
      const VolumeView vol(iw, v[k]);
      vol[hvol::kRegion] = regions[k];
      for (const auto word : {hvol::kMoles, hvol::kMoleFractions, hvol::kUFractions})
        ASSERT_TRUE(take_hom_array(vol, word, nel));
    }
    nel_ = nel;
    work.assign(static_cast<std::size_t>(split_work_reals(nel) + 64), 0.0);
  }
  // Moles of a volume; its total and fractions follow.
  void set_moles(i64 v, const std::vector<double>& m) {
    storrn(nel_, iw.at(VolumeView(iw, v)[hvol::kMoles]), m.data());
    hom_refresh_amounts(iw, s.system, v);
  }
  std::vector<double> moles(i64 v) {
    std::vector<double> m(static_cast<std::size_t>(nel_));
    loadrn(nel_, iw.at(VolumeView(iw, v)[hvol::kMoles]), m.data());
    return m;
  }
  // Every element's moles summed over the cell.
  std::vector<double> totals() {
    std::vector<double> t(static_cast<std::size_t>(nel_), 0.0);
    for (const i64 v : volumes()) {
      const std::vector<double> m = moles(v);
      for (i64 i = 0; i < nel_; ++i) t[i] += m[i];
    }
    return t;
  }
  void expect_conserved(const std::vector<double>& before) {
    const std::vector<double> after = totals();
    for (i64 i = 0; i < nel_; ++i)
      EXPECT_NEAR(after[i], before[i], 1e-12 * std::max(1.0, std::abs(before[i]))) << "element " << i + 1;
  }
  void coord() { mrxgridupdate_coord(s.root, hom_cells[0], iw, work.data()); }
  double width(i64 v) { return hom_volume_span(iw, v).width(); }
  RecordView<HomGridSettings> grid_settings() { return RecordView<HomGridSettings>(iw, s.grid); }
  RecordView<HomCellGridRecord> cell_grid() { return RecordView<HomCellGridRecord>(iw, grid_of(0)); }

  // What the set-up adds for the solver: every volume's target width, the
  // in-cell Jacobian's arrays with their pattern and one region block per
  // subregion.
  void solver_arrays(double target = 1.0) {
    const i64 cell = hom_cells[0];
    for (const i64 v : volumes()) VolumeView(iw, v)[hvol::kTargetWidth] = target;
    const RecordView<HomCellGridRecord> grid = cell_grid();
    ASSERT_TRUE(take_cell_system(s.root, cell, nel_, iw));
    ASSERT_TRUE(take_cell_step_arrays(grid, nel_ * grid[hcellgrid::kVolumes]));
    i64* link = &iw[hom_cells[0] + hcell::kFirstRegionBlock.word];
    for (const i64 r : records<HomSubregionRecord>(grid[hcellgrid::kFirstSubregion])) {
      const i64 b = take_record(iw, hblock::kWords);
      ASSERT_TRUE(take_region_block_arrays(RecordView<HomRegionBlock>(iw, b), SubregionView(iw, r)[hsubregion::kVolumes]));
      *link = b;
      link = &iw[b + hblock::kNext.word];
    }
  }

  std::vector<double> work;

 private:
  i64 nel_ = 0;
  i64 saved_unit_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

}  // namespace vn::testing
