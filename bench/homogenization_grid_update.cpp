// The grid update after a time step on a cell of 200 finite volumes in two
// subregions: the check alone when every volume lies within its width
// band, and the step that splits one volume and so rebuilds the cell's
// Jacobian pattern and region blocks. Goal: the check below 20 us, the
// step with a grid change below 2 ms.

#include <benchmark/benchmark.h>

#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"

namespace {

class GridUpdateCell : public vn::testing::GridChangeFixture {
 public:
  void TestBody() override {}
  // Regions of 101 and 100 points sharing one border point; one mole of
  // (A, B) per volume; every target width that of its volume.
  void prepare() {
    SetUp();
    std::vector<double> lower(101), upper(100);
    for (std::size_t i = 0; i < lower.size(); ++i) lower[i] = static_cast<double>(i);
    for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = static_cast<double>(i);
    std::vector<vn::i64> regions(200, 1);
    regions[100] = -1;
    for (std::size_t i = 101; i < regions.size(); ++i) regions[i] = 2;
    build({{lower, upper}}, 2, regions);
    for (const vn::i64 v : volumes()) set_moles(v, {0.5, 0.5});
    coord();
    solver_arrays(1.0);
  }
  vn::i64 update() {
    vn::i64 error = 0, skip = 1;
    bool changed = false, new_phases = false;
    mrxgridupdate(s.root, iw, vn::Ws(), vn::Ws(), vn::Ws(), work.data(), error, changed, skip, new_phases,
                  false);
    return error;
  }
  void widen_target(std::size_t k, double target) {
    vn::RecordView<vn::HomVolumeRecord>(iw, volumes()[k])[vn::hvol::kTargetWidth] = target;
  }
  void finish() { TearDown(); }
};

void BM_GridUpdateWithoutChange(benchmark::State& state) {
  GridUpdateCell cell;
  cell.prepare();
  for (auto _ : state)
    if (cell.update() != 0) state.SkipWithError("the update failed");
  cell.finish();
}
BENCHMARK(BM_GridUpdateWithoutChange)->Unit(benchmark::kMicrosecond);

void BM_GridUpdateWithSplitAndRebuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    GridUpdateCell cell;
    cell.prepare();
    cell.widen_target(50, 0.25);
    state.ResumeTiming();
    if (cell.update() != 0) state.SkipWithError("the update failed");
    state.PauseTiming();
    cell.finish();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridUpdateWithSplitAndRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
