// Every flux of one trial state of the homogenization model on a cell of
// 200 finite volumes of one region, 3 elements, ideal-solution potentials
// and mobilities, both ends closed (no boundary conditions entered):
//   all_fluxes_closed_ends: one mrxcalc_all_fluxes, goal 0.5 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kVolumes = 200;
constexpr i64 kElements = 3;
// Face i sits at i * kDx, so the 200 volumes span 200 * 1e-7 = 2e-5 in the coordinate.
constexpr double kDx = 1e-7;

// The constructor lays out one cell as records inside words_, linked to each other by word
// address, and run() evaluates the fluxes of that state as often as it is called. An address of 0
// ends the volume list.
class Cell {
 public:
  Cell() : words_(200'001, 0) {
    iw_ = Ws(words_.data(), static_cast<i64>(words_.size()) - 1);
    vn::winit(iw_.size(), vn::dws::kHeaderWords, iw_);
    s_ = vn::mrxini(true, iw_);
    const i64 sys = s_.system;
    iw_[sys + vn::hsys::kElements.word] = kElements;
    iw_[sys + vn::hsys::kPairs.word] = 1;
    iw_[sys + vn::hsys::kSubstitutional.word] = ints({1, 1, 1});
    iw_[sys + vn::hsys::kLatticeFixed.word] = 1;
    vn::storr(sys + vn::hsys::kTemperature.word, iw_, 1200.0);
    const i64 region = take(vn::hsubregion::kWords);
    iw_[region + vn::hsubregion::kNumber.word] = 1;
    iw_[region + vn::hsubregion::kElementClasses.word] = ints({0, 0, 0});
    const i64 grid = s_.cell_grid;
    iw_[grid + vn::hcellgrid::kFirstSubregion.word] = region;
    std::vector<i64> volumes, faces;
    for (i64 i = 0; i < kVolumes; ++i) volumes.push_back(take(vn::hvol::kWords));
    // There is one face more than there are volumes. Face i has volume i above it and volume i - 1
    // below it, so face 0 takes the lower outside marker and face 200 the upper one. The volumes
    // are taken in a loop of their own first because a face needs the addresses of both
    // neighbours.
    for (i64 i = 0; i <= kVolumes; ++i) {
      const i64 f = take(vn::hface::kWords);
      iw_[f + vn::hface::kUpper.word] =
          i < kVolumes ? volumes[static_cast<std::size_t>(i)] : vn::hface::kUpperOutside;
      iw_[f + vn::hface::kLower.word] =
          i > 0 ? volumes[static_cast<std::size_t>(i - 1)] : vn::hface::kLowerOutside;
      vn::storr(f + vn::hface::kFactorA.word, iw_, 1.0 / kDx);
      vn::storr(f + vn::hface::kFactorB.word, iw_, 1.0);
      const i64 point = take(vn::hgridpt::kWords);
      vn::storr(point + vn::hgridpt::kCoordinate.word, iw_, static_cast<double>(i) * kDx);
      iw_[f + vn::hface::kGridPoints.word] = ints({point, 0});
      iw_[f + vn::hface::kFluxStart.word] = take(kElements);
      iw_[f + vn::hface::kFluxNew.word] = take(kElements);
      if (!faces.empty()) iw_[faces.back() + vn::hface::kNext.word] = f;
      faces.push_back(f);
    }
    for (i64 i = 0; i < kVolumes; ++i) {
      const i64 v = volumes[static_cast<std::size_t>(i)];
      iw_[v + vn::hvol::kNext.word] =
          i + 1 < kVolumes ? volumes[static_cast<std::size_t>(i + 1)] : 0;
      iw_[v + vn::hvol::kRegion.word] = 1;
      vn::storr(v + vn::hvol::kMidpoint.word, iw_, (static_cast<double>(i) + 0.5) * kDx);
      // The first fraction rises from 0.3 in volume 0 to 0.3 + 0.2 * 199 / 200 = 0.499 in the
      // last, and the other two share the rest equally, 0.35 each in volume 0. The three sum to 1
      // and stay above zero, which the logarithm below needs.
      const double a = 0.3 + 0.2 * static_cast<double>(i) / kVolumes;
      const double u[kElements] = {a, 0.5 - 0.5 * a, 0.5 - 0.5 * a};
      iw_[v + vn::hvol::kUFractions.word] = take(kElements);
      iw_[v + vn::hvol::kPotentials.word] = take(kElements);
      iw_[v + vn::hvol::kMobilities.word] = take(kElements);
      for (i64 k = 0; k < kElements; ++k) {
        vn::storr(iw_[v + vn::hvol::kUFractions.word] + k, iw_, u[k]);
        // The 1200 repeats the temperature stored in the system record and the one run() passes,
        // so all three have to change together.
        vn::storr(iw_[v + vn::hvol::kPotentials.word] + k, iw_, 8.31451 * 1200.0 * std::log(u[k]));
        vn::storr(iw_[v + vn::hvol::kMobilities.word] + k, iw_, 1e-18 * u[k]);
      }
    }
    iw_[grid + vn::hcellgrid::kFirstVolume.word] = volumes[0];
    iw_[grid + vn::hcellgrid::kFirstFace.word] = faces[0];
  }
  i64 run() {
    i64 error = 0;
    double t = 1200.0;
    vn::mrxcalc_all_fluxes(true, s_.root, 0, iw_, Ws(), Ws(), Ws(), work_.data(), error, t);
    return error;
  }

 private:
  i64 take(i64 n) {
    i64 l = 0;
    vn::dtake(l, n, iw_);
    return l;
  }
  // Returns the address of the first copied word, which the caller stores as the link to the list.
  i64 ints(const std::vector<i64>& v) {
    const i64 a = take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) iw_[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  std::vector<i64> words_;
  Ws iw_;
  vn::HomSkeleton s_;
  std::vector<double> work_ = std::vector<double>(3 * kElements, 0.0);
};

// The cell is built and evaluated once before the loop, so the set-up stays out of the timing and
// a state that gives an error is reported instead of timed.
void all_fluxes_closed_ends(benchmark::State& state) {
  Cell cell;
  if (cell.run() != 0) {
    state.SkipWithError("flux evaluation failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(cell.run());
}
BENCHMARK(all_fluxes_closed_ends)->Unit(benchmark::kMicrosecond);

}  // namespace
