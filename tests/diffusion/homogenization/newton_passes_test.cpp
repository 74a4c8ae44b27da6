// The Newton iteration's passes over the volumes of two cells: weights,
// the residual measure with each cell's right-hand side, and the copies of
// the iterate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr i64 kN = 2;

// Two cells of two volumes; volume i has N = (1, 3), total 4, flux sum
// f_i and iterate 0.
struct TwoCells {
  TwoCells() {
    Ws iw = g.iw;
    storr(g.s.grid + hgrid::kRelativeTolerance.word, iw, 0.25);
    storr(g.s.grid + hgrid::kAccuracyFactor.word, iw, 2.0);
    for (const i64 cell : {g.s.cell, g.add_cell()}) {
      const std::vector<i64> v = g.chain_of(cell, {1, 1});
      iw[g.grid_of(cell) + hcellgrid::kRightHandSide.word] = reals({-9, -9, -9, -9});
      for (const i64 r : v) {
        storr(r + hvol::kTotalMoles.word, iw, 4.0);
        iw[r + hvol::kMoles.word] = reals({1.0, 3.0});
        iw[r + hvol::kFluxSum.word] = reals({0.0, 0.0});
        iw[r + hvol::kIterate.word] = reals({0.0, 0.0});
        iw[r + hvol::kResidualWeights.word] = reals({0.0, 0.0});
        iw[r + hvol::kChangeAtJacobian.word] = reals({0.0, 0.0});
        volumes.push_back(r);
      }
    }
  }
  i64 reals(const std::vector<double>& x) {
    const i64 at = g.take(static_cast<i64>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) storr(at + static_cast<i64>(i), g.iw, x[i]);
    return at;
  }
  std::vector<double> read(i64 at, i64 count) {
    std::vector<double> x;
    for (i64 i = 0; i < count; ++i) x.push_back(loadr(at + i, g.iw));
    return x;
  }
  std::vector<double> array(std::size_t volume, IntWord<HomVolumeRecord> word) {
    return read(g.iw[volumes[volume] + word.word], kN);
  }
  void set(std::size_t volume, IntWord<HomVolumeRecord> word, const std::vector<double>& x) {
    const i64 at = g.iw[volumes[volume] + word.word];
    for (std::size_t i = 0; i < x.size(); ++i) storr(at + static_cast<i64>(i), g.iw, x[i]);
  }

  GridFixture g{kN};
  std::vector<i64> volumes;
};

TEST(NewtonPasses, WeightsMeasureAndRightHandSides) {
  TwoCells c;
  // Scales N + 4 tol = (2, 4); with dt = 0.5 the weights are (1, 0.5).
  homogenization_residual_weights(c.g.s.root, 0.5, c.g.iw);
  for (std::size_t v = 0; v < 4; ++v)
    EXPECT_EQ(c.array(v, hvol::kResidualWeights), (std::vector<double>{1.0, 0.5})) << v;
  // x = |e| / (scale 0.1 A) = |e| / (0.2 scale): e = 0.2 in element 1 gives
  // x = 0.5 (sigma 1/2, measure 1/16); e = 0.8 in element 2 of the last
  // volume gives x = 1.
  c.set(1, hvol::kFluxSum, {0.2, 0.0});
  c.set(3, hvol::kFluxSum, {0.0, 0.8});
  const double pi = std::acos(-1.0);
  const double sigma1 = (std::atan(pi) + pi / 2.0) / pi;
  EXPECT_NEAR(homogenization_residual_measure(c.g.s.root, c.g.iw), 0.0625 + sigma1 * sigma1, 1e-14);
  const i64 rhs1 = c.g.iw[c.g.grid_of(c.g.s.cell) + hcellgrid::kRightHandSide.word];
  const i64 rhs2 =
      c.g.iw[c.g.grid_of(c.g.iw[c.g.s.cell + hcell::kNext.word]) + hcellgrid::kRightHandSide.word];
  EXPECT_EQ(c.read(rhs1, 4), (std::vector<double>{0.0, 0.0, -0.2, 0.0}));
  EXPECT_EQ(c.read(rhs2, 4), (std::vector<double>{0.0, 0.0, 0.0, -0.4}));
}

TEST(NewtonPasses, IterateCopiedIntoEveryVolume) {
  TwoCells c;
  for (std::size_t v = 0; v < 4; ++v)
    c.set(v, hvol::kIterate, {static_cast<double>(v), -static_cast<double>(v)});
  homogenization_copy_volume_arrays(c.g.s.root, c.g.iw, hvol::kIterate, hvol::kChangeAtJacobian);
  for (std::size_t v = 0; v < 4; ++v)
    EXPECT_EQ(c.array(v, hvol::kChangeAtJacobian),
              (std::vector<double>{static_cast<double>(v), -static_cast<double>(v)}))
        << v;
}

}  // namespace
}  // namespace vn::testing
