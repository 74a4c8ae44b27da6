// The flux sums of a step on hand-made cells: the time-weighted face
// amounts moved between volumes and across the outer faces, and the
// boundary source terms of a cell of two regions.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr i64 kN = 2;

struct SumCell {
  explicit SumCell(const std::vector<i64>& regions) {
    v = g.chain_of(g.s.cell, regions);
    for (const i64 r : v) g.iw[r + hvol::kFluxSum.word] = reals({7.0, 7.0});
    storr(g.s.grid + hgrid::kTheta.word, g.iw, 0.5);
  }
  i64 reals(const std::vector<double>& x) {
    const i64 at = g.take(static_cast<i64>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) storr(at + static_cast<i64>(i), g.iw, x[i]);
    return at;
  }
  i64 ints(const std::vector<i64>& x) {
    const i64 at = g.take(static_cast<i64>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) g.iw[at + static_cast<i64>(i)] = x[i];
    return at;
  }
  void face(i64 upper, i64 lower, const std::vector<double>& j_old,
            const std::vector<double>& j_new) {
    const i64 f = g.take(hface::kWords);
    g.iw[f + hface::kUpper.word] = upper;
    g.iw[f + hface::kLower.word] = lower;
    g.iw[f + hface::kOneSided.word] = upper < 0 || lower < 0 ? 1 : 0;
    g.iw[f + hface::kFluxStart.word] = reals(j_old);
    g.iw[f + hface::kFluxNew.word] = reals(j_new);
    if (last_face == 0) {
      g.iw[g.s.cell_grid + hcellgrid::kFirstFace.word] = f;
    } else {
      g.iw[last_face + hface::kNext.word] = f;
    }
    last_face = f;
  }
  std::vector<double> sum(std::size_t volume) {
    const i64 at = g.iw[v[volume] + hvol::kFluxSum.word];
    return {loadr(at, g.iw), loadr(at + 1, g.iw)};
  }

  GridFixture g{kN};
  std::vector<i64> v;
  i64 last_face = 0;
};

TEST(StepFluxSums, FacesMoveTheirTimeWeightedAmounts) {
  SumCell c({1, 1, 1});
  // theta = 0.5, dt = 2: each face moves j_old + j_new upwards.
  c.face(c.v[0], hface::kLowerOutside, {1.0, 0.0}, {3.0, 0.0});  // 4, 0 in
  c.face(c.v[1], c.v[0], {1.0, -1.0}, {1.0, -2.0});              // 2, -3
  c.face(c.v[2], c.v[1], {0.5, 0.5}, {0.5, 0.5});                // 1, 1
  c.face(hface::kUpperOutside, c.v[2], {0.0, 2.0}, {0.0, 2.0});  // 0, 4 out
  homogenization_flux_sums(c.g.s.root, 2.0, c.g.iw);
  EXPECT_EQ(c.sum(0), (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(c.sum(1), (std::vector<double>{1.0, -4.0}));
  EXPECT_EQ(c.sum(2), (std::vector<double>{1.0, -3.0}));
}

TEST(StepFluxSums, BoundarySourcesOfATwoRegionCell) {
  SumCell c({1, 1, -1, 2, 2});
  // Regions 1 and 2 correct the potentials; element 1 is immobile and
  // exchanged at the boundary.
  i64 previous = 0;
  for (const i64 number : {1, 2}) {
    const i64 r = c.g.take(hsubregion::kWords);
    c.g.iw[r + hsubregion::kNumber.word] = number;
    c.g.iw[r + hsubregion::kPotentialCorrection.word] = 1;
    c.g.iw[r + hsubregion::kElementClasses.word] = c.ints({2, 0});
    (previous == 0 ? c.g.iw[c.g.s.cell_grid + hcellgrid::kFirstSubregion.word]
                   : c.g.iw[previous + hsubregion::kNext.word]) = r;
    previous = r;
  }
  Ws iw = c.g.iw;
  const i64 grid = c.g.s.cell_grid;
  iw[grid + hcellgrid::kLowerBoundaryKind.word] = hombc::kFixFlux;
  iw[grid + hcellgrid::kUpperBoundaryKind.word] = hombc::kFixFlux;
  iw[grid + hcellgrid::kLowerActivityFlags.word] = c.ints({0, 0});
  iw[grid + hcellgrid::kUpperActivityFlags.word] = c.ints({0, 0});
  iw[grid + hcellgrid::kLowerExchangeStart.word] = c.reals({1.0, 9.0});
  iw[grid + hcellgrid::kLowerExchangeNew.word] = c.reals({3.0, 9.0});
  iw[grid + hcellgrid::kUpperExchangeStart.word] = c.reals({0.5, 9.0});
  iw[grid + hcellgrid::kUpperExchangeNew.word] = c.reals({0.5, 9.0});
  homogenization_flux_sums(c.g.s.root, 2.0, iw);
  // Lower: + dt (0.5 * 1 + 0.5 * 3) into the volume before the interface;
  // upper: - dt 0.5 into the first volume of region 2.
  const std::vector<double> zero = {0.0, 0.0};
  EXPECT_EQ(c.sum(0), zero);
  EXPECT_EQ(c.sum(1), (std::vector<double>{4.0, 0.0}));
  EXPECT_EQ(c.sum(2), zero);
  EXPECT_EQ(c.sum(3), (std::vector<double>{-1.0, 0.0}));
  EXPECT_EQ(c.sum(4), zero);

  // A closed upper boundary adds nothing there.
  iw[grid + hcellgrid::kUpperBoundaryKind.word] = hombc::kClosed;
  homogenization_flux_sums(c.g.s.root, 2.0, iw);
  EXPECT_EQ(c.sum(1), (std::vector<double>{4.0, 0.0}));
  EXPECT_EQ(c.sum(3), zero);
}

}  // namespace
}  // namespace vn::testing
