// Split and merge of finite volumes, target widths and the
// composition-based grid adjustment of a homogenization cell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"

namespace vn::testing {
namespace {

// Builds a small cell grid in the workspace, runs a split, merge, target-width or
// composition-based routine on it, and compares the records left behind with values worked out by
// hand. Most tests go through planar(), which stores the contents and lets coord() derive the
// points from them. Where matter must be conserved, totals() is taken before the routine runs and
// handed to expect_conserved() afterwards. expect_linked() checks that chain, neighbour lists and
// surfaces still describe one grid. Volumes are workspace indices, so an index taken before a call
// shows afterwards which record survived.
class SplitMergeTest : public GridChangeFixture {
 protected:
  // A planar cell of `moles.size()` volumes in one subregion from x0 on,
  // each as wide as its total moles.
  void planar(const std::vector<std::vector<double>>& moles, double x0 = 0.0,
              std::vector<i64> regions = {}) {
    std::vector<double> coords;
    // The coordinates 0, 1, 2, ... only give build() the right number of volumes; the widths come
    // later, when coord() works from the moles.
    for (std::size_t k = 0; k < moles.size(); ++k) coords.push_back(static_cast<double>(k));
    if (regions.empty()) regions.assign(moles.size(), 1);
    build({{coords}}, static_cast<i64>(moles[0].size()), regions);
    // The start coordinate has to be stored before coord() runs below, because the points are laid
    // out from it: moles of 1, 2 and 1 from -1 give -1, 0, 2 and 3.
    RecordView<HomCellGeometryRecord>(iw, iw[hom_cells[0] + hcell::kGeometry.word])[hcellgeom::kCoordinate] = x0;
    const std::vector<i64> v = volumes();
    for (std::size_t k = 0; k < v.size(); ++k) set_moles(v[k], moles[k]);
    grid_settings()[hgrid::kAccuracyFactor] = 1.0e-4;
    coord();
  }
  void set_target(i64 v, double w) { VolumeView(iw, v)[hvol::kTargetWidth] = w; }
  // The chain, the neighbour and face lists and the surfaces' sides agree.
  void expect_linked() {
    const std::vector<i64> v = volumes();
    const std::vector<i64> f = surfaces();
    // The loop reads f[k + 1], so a wrong surface count has to stop here. A failed ASSERT leaves
    // only this helper; the calling test carries on.
    ASSERT_EQ(f.size(), v.size() + 1);
    ASSERT_EQ(points().size(), v.size() + 1);
    for (std::size_t k = 0; k < v.size(); ++k) {
      const VolumeView vol(iw, v[k]);
      const i64 nb = vol[hvol::kNeighbours];
      const i64 faces = vol[hvol::kFaces];
      // The first and last volume have no neighbour on one side, and their lists hold an outside
      // marker there instead of a volume index.
      EXPECT_EQ(iw[nb], k > 0 ? v[k - 1] : hface::kLowerOutside);
      EXPECT_EQ(iw[nb + 1], k + 1 < v.size() ? v[k + 1] : hface::kUpperOutside);
      EXPECT_EQ(iw[faces], f[k]);
      EXPECT_EQ(iw[faces + 1], f[k + 1]);
      EXPECT_EQ(SurfaceView(iw, f[k + 1])[hface::kLower], v[k]);
      // The upper side of the last surface is not a volume but the kind of the outer boundary,
      // such as closed or outside, so it is not compared.
      if (k + 1 < v.size()) {
        EXPECT_EQ(SurfaceView(iw, f[k + 1])[hface::kUpper], v[k + 1]);
      }
    }
  }
};

TEST_F(SplitMergeTest, PlanarSplitHalvesTheMatterAndAddsAPointInTheMiddle) {
  planar({{0.5, 0.5}, {1.0, 1.0}, {0.5, 0.5}}, -1.0);
  const std::vector<double> before = totals();
  const i64 v = volumes()[1];
  ASSERT_DOUBLE_EQ(width(v), 2.0);
  i64 error = 0;
  mrxgridupdate_splitlfi(s.root, hom_cells[0], v, iw, work.data(), error);
  ASSERT_EQ(error, 0);
  const std::vector<i64> vols = volumes();
  ASSERT_EQ(vols.size(), 4u);
  // The split volume keeps its record and becomes the lower half; the new record is linked in
  // above it.
  EXPECT_EQ(vols[1], v);
  for (const i64 half : {vols[1], vols[2]}) {
    EXPECT_DOUBLE_EQ(width(half), 1.0);
    EXPECT_DOUBLE_EQ(VolumeView(iw, half)[hvol::kSize], 1.0);
    EXPECT_NEAR(moles(half)[0], 0.5, 1e-9);
    EXPECT_NEAR(moles(half)[1], 0.5, 1e-9);
  }
  // The middle volume reached from 0 to 2, so 1.0 is the one new point and the outer ones must not
  // move. The vectors are compared exactly, which works because the points are small whole
  // numbers.
  EXPECT_EQ(points(), (std::vector<double>{-1.0, 0.0, 1.0, 2.0, 3.0}));
  // These counts are stored apart from the chain that volumes() returns, so a split has to raise
  // them itself: 3 to 4 volumes, 4 to 5 faces and points. The subregion keeps a volume count of
  // its own.
  EXPECT_EQ(cell_grid()[hcellgrid::kVolumes], 4);
  EXPECT_EQ(cell_grid()[hcellgrid::kFaces], 5);
  EXPECT_EQ(cell_grid()[hcellgrid::kBoundaryPoints], 5);
  EXPECT_EQ(SubregionView(iw, cell_grid()[hcellgrid::kFirstSubregion])[hsubregion::kVolumes], 4);
  expect_linked();
  expect_conserved(before);
  // The geometry computed again from the contents puts the cut where it is.
  coord();
  EXPECT_NEAR(points()[2], 1.0, 1e-9);
}

TEST_F(SplitMergeTest, SplitContinuesALinearProfile) {
  // u_P = (0.2, 0.8) at -0.5, u_O = (0.5, 0.5) at 1, u_N = (0.8, 0.2) at
  // 2.5: the new grid points 0.5 and 1.5 lie at t = 2/3 and 1/3, giving
  // (0.4, 0.6) and (0.6, 0.4), which keep both sums and the mass balance.
  planar({{0.2, 0.8}, {1.0, 1.0}, {0.8, 0.2}}, -1.0);
  const std::vector<double> before = totals();
  i64 error = 0;
  mrxgridupdate_splitlfi(s.root, hom_cells[0], volumes()[1], iw, work.data(), error);
  ASSERT_EQ(error, 0);
  const std::vector<i64> v = volumes();
  EXPECT_NEAR(moles(v[1])[0], 0.4, 1e-9);
  EXPECT_NEAR(moles(v[1])[1], 0.6, 1e-9);
  EXPECT_NEAR(moles(v[2])[0], 0.6, 1e-9);
  EXPECT_NEAR(moles(v[2])[1], 0.4, 1e-9);
  expect_conserved(before);
}

TEST_F(SplitMergeTest, CylindricalSplitWithoutMolarVolumes) {
  // [1, 3] holds (9 - 1)/2 = 4, [3, 4] holds (16 - 9)/2 = 3.5.
  build({{{0.0, 1.0}}}, 2, {1, 1}, 1);
  // planar() is not used here because build() needs the extra geometry argument, so the start
  // radius, the moles and the accuracy are set by hand before coord().
  RecordView<HomCellGeometryRecord>(iw, iw[hom_cells[0] + hcell::kGeometry.word])[hcellgeom::kCoordinate] = 1.0;
  set_moles(volumes()[0], {2.0, 2.0});
  set_moles(volumes()[1], {1.75, 1.75});
  grid_settings()[hgrid::kAccuracyFactor] = 1.0e-4;
  coord();
  ASSERT_NEAR(points()[1], 3.0, 1e-14);
  const std::vector<double> before = totals();
  i64 error = 0;
  mrxgridupdate_splitlfi(s.root, hom_cells[0], volumes()[0], iw, work.data(), error);
  ASSERT_EQ(error, 0);
  const std::vector<i64> v = volumes();
  // The cut halves the width, not the content: [1, 3] is cut at radius 2, which leaves (4 - 1)/2 =
  // 1.5 below and (9 - 4)/2 = 2.5 above. The new face's factor is that radius, 2.
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[0])[hvol::kSize], 1.5);
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[1])[hvol::kSize], 2.5);
  EXPECT_DOUBLE_EQ(SurfaceView(iw, surfaces()[1])[hface::kFactorB], 2.0);
  EXPECT_DOUBLE_EQ(points()[1], 2.0);
  expect_conserved(before);
  // Recomputing from the moles finds the cut again only if the halves received matter in
  // proportion to their sizes: from radius 1, 1.5 moles reach sqrt(1 + 2 x 1.5) = 2.
  coord();
  EXPECT_NEAR(points()[1], 2.0, 1e-9);
}

TEST_F(SplitMergeTest, AnAbsentElementStaysAbsentFromBothHalves) {
  planar({{0.5, 0.5, 0.0}, {1.0, 1.0, 0.0}, {0.5, 0.5, 0.0}});
  const std::vector<double> before = totals();
  i64 error = 0;
  mrxgridupdate_splitlfi(s.root, hom_cells[0], volumes()[1], iw, work.data(), error);
  ASSERT_EQ(error, 0);
  const std::vector<i64> v = volumes();
  // Compared exactly: even a tiny amount left by the interpolation would make the element present
  // in a half.
  EXPECT_EQ(moles(v[1])[2], 0.0);
  EXPECT_EQ(moles(v[2])[2], 0.0);
  EXPECT_NEAR(moles(v[1])[0], 0.5, 1e-12);
  expect_conserved(before);
}

TEST_F(SplitMergeTest, SplitOutsideAnySubregionChangesNothing) {
  planar({{1.0}, {1.0}, {1.0}});
  const i64 v = volumes()[1];
  // planar() puts the volumes in region 1, so 7 matches no subregion. The lookup has to fail
  // before anything is linked or counted, which the unchanged counts of 3 volumes and 4 faces
  // show.
  VolumeView(iw, v)[hvol::kRegion] = 7;
  i64 error = 0;
  mrxgridupdate_splitlfi(s.root, hom_cells[0], v, iw, work.data(), error);
  EXPECT_EQ(error, 1);
  EXPECT_NE(said().find("ERROR UPDATING GRID. SUBREGION INDEX ERROR."), std::string::npos);
  EXPECT_EQ(volumes().size(), 3u);
  EXPECT_EQ(cell_grid()[hcellgrid::kVolumes], 3);
  EXPECT_EQ(cell_grid()[hcellgrid::kFaces], 4);
  expect_linked();
}

TEST_F(SplitMergeTest, MergeJoinsTheNeighbourWhoseTargetFitsBest) {
  struct Case {
    double target_p, target_n;
    std::size_t partner;  // index of the volume that remains
  };
  // Widths P = 1, v = 1, N = 3: with targets 2 and 4 both joins fit
  // exactly and the tie goes to the next volume.
  const Case cases[] = {{2.0, 4.0, 2}, {2.0, 8.0, 0}, {5.0, 4.0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target_n);
    // The framework has already run SetUp() once, so tearing down first gives each case a fresh
    // workspace and keeps the calls paired.
    TearDown();
    SetUp();
    planar({{0.5, 0.5}, {0.25, 0.75}, {1.5, 1.5}});
    std::vector<i64> v = volumes();
    set_target(v[0], c.target_p);
    set_target(v[1], 1.0);
    set_target(v[2], c.target_n);
    const std::vector<double> before = totals();
    // Read before the merge, since the partner's record is the one that grows.
    const double size = VolumeView(iw, v[c.partner])[hvol::kSize];
    // Passed by reference: it goes in as the volume to be merged away and comes back as the one
    // that took its matter.
    i64 merged = v[1];
    i64 error = 0;
    mrxgridupdate_mergelfi(s.root, hom_cells[0], merged, iw, work.data(), error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(merged, v[c.partner]);
    const std::vector<i64> left = volumes();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_DOUBLE_EQ(VolumeView(iw, merged)[hvol::kSize], size + 1.0);
    const double target = c.partner == 0 ? c.target_p : c.target_n;
    // The survivor takes the mean of both targets, not the partner's own: (1 + 4)/2 = 2.5 in the
    // first case, (1 + 2)/2 = 1.5 in the second.
    EXPECT_DOUBLE_EQ(VolumeView(iw, merged)[hvol::kTargetWidth], (1.0 + target) * 0.5);
    EXPECT_EQ(SubregionView(iw, cell_grid()[hcellgrid::kFirstSubregion])[hsubregion::kVolumes], 2);
    expect_linked();
    expect_conserved(before);
    // Fractions follow the joined moles.
    const std::vector<double> m = moles(merged);
    EXPECT_DOUBLE_EQ(VolumeView(iw, merged)[hvol::kTotalMoles], m[0] + m[1]);
    // The stored fractions must be renewed with the moles. Joined to N, the volume holds 1.75 and
    // 2.25 moles, so the first fraction is 1.75/4 = 0.4375.
    EXPECT_DOUBLE_EQ(loadr(VolumeView(iw, merged)[hvol::kMoleFractions], iw), m[0] / (m[0] + m[1]));
    coord();
    // The cell is 1 + 1 + 3 = 5 long whichever neighbour took the matter.
    EXPECT_DOUBLE_EQ(points().back(), 5.0);
  }
}

TEST_F(SplitMergeTest, FirstVolumeMergesIntoTheCellHead) {
  planar({{1.0}, {1.0}, {1.0}});
  const std::vector<i64> v = volumes();
  i64 merged = v[0];
  i64 error = 0;
  mrxgridupdate_mergelfi(s.root, hom_cells[0], merged, iw, work.data(), error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(merged, v[1]);
  // The record that headed the chain is gone, so the cell's first-volume index and the
  // outer-boundary flag must both pass to the next volume.
  EXPECT_EQ(cell_grid()[hcellgrid::kFirstVolume], v[1]);
  EXPECT_EQ(VolumeView(iw, v[1])[hvol::kAtOuterBoundary], 1);
  expect_linked();
}

TEST_F(SplitMergeTest, NoMergeWithAnInterfaceVolume) {
  // The cell's first volume next to an interface volume has no partner.
  build({{{0.0, 1.0}, {1.0, 2.0}}}, 1, {1, -1, 2});
  const std::vector<i64> v = volumes();
  for (const i64 r : v) set_moles(r, {1.0});
  coord();
  i64 merged = v[0];
  i64 error = 0;
  mrxgridupdate_mergelfi(s.root, hom_cells[0], merged, iw, work.data(), error);
  // Finding no partner is not an error: the volume index comes back unchanged, and the caller has
  // to compare it to learn that nothing was merged.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(merged, v[0]);
  EXPECT_EQ(volumes(), v);
  merged = v[0];
  // Naming the interface volume as the partner outright is declined in the same quiet way, unlike
  // the mismatches in RefusedMergeChangesNothing, which set the error.
  mrxgridupdate_mergelfi2(s.root, hom_cells[0], merged, v[1], iw, work.data(), error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(volumes(), v);
}

TEST_F(SplitMergeTest, RefusedMergeChangesNothing) {
  struct Case {
    const char* what;
    i64 region, branch;  // of the partner
    const char* line;
  };
  const Case cases[] = {
      {"branch", 1, 5, "BRANCH NUMBER INDEX ERROR"},
      {"subregion", 2, 0, "SUBREGION INDEX ERROR"},
      {"missing subregion", 9, 0, "ERROR UPDATING GRID. SUBREGION INDEX ERROR."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    build({{{0.0, 1.0}, {1.0, 2.0}}}, 1, {1, 1, 1});
    const std::vector<i64> v = volumes();
    for (const i64 r : v) set_moles(r, {1.0});
    coord();
    // Only the partner is altered, and only after coord(), so v[1] keeps region 1 and its own
    // branch and the two volumes no longer match.
    VolumeView(iw, v[2])[hvol::kRegion] = c.region;
    VolumeView(iw, v[2])[hvol::kBranch] = c.branch;
    i64 merged = v[1];
    i64 error = 0;
    mrxgridupdate_mergelfi2(s.root, hom_cells[0], merged, v[2], iw, work.data(), error);
    EXPECT_EQ(error, 1);
    // The index must still name the old volume, since its record stays in the chain.
    EXPECT_EQ(merged, v[1]);
    EXPECT_NE(said().find(c.line), std::string::npos);
    EXPECT_EQ(volumes(), v);
    EXPECT_EQ(surfaces().size(), 4u);
    expect_linked();
  }
}

TEST_F(SplitMergeTest, TargetWidthsGrowGeometricallyFromARefinedLowerEnd) {
  // Lower end open, upper end closed: the upward pass alone, with d0 = 1,
  // q = 2 and dmax = 4.
  planar({{1.0}, {1.0}, {3.0}});
  const RecordView<HomGridSettings> g = grid_settings();
  g[hgrid::kGridpointRemoval] = 1;
  g[hgrid::kInterfaceWidth] = 1.0;
  g[hgrid::kGridFineness] = 1.0;
  g[hgrid::kGeometricCoefficient] = 0.5;
  g[hgrid::kMaxSpacing] = 4.0;
  const std::vector<i64> f = surfaces();
  // The outer sides of the end surfaces tell the routine which ends to refine: an outside marker
  // means open and refined, closed means no pass from that end.
  SurfaceView(iw, f.front())[hface::kLower] = hface::kLowerOutside;
  SurfaceView(iw, f.back())[hface::kUpper] = hface::kClosed;
  i64 error = 0;
  mrxgridupdate_optwid(s.root, hom_cells[0], iw, error);
  const std::vector<i64> v = volumes();
  // The layers from the open end are 1, 2 and 4 wide and end at 1, 3 and 7. The volume centres
  // 0.5, 1.5 and 3.5 fall into one layer each, which gives the targets 1, 2 and 4.
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[0])[hvol::kTargetWidth], 1.0);
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[1])[hvol::kTargetWidth], 2.0);
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[2])[hvol::kTargetWidth], 4.0);
  EXPECT_DOUBLE_EQ(SubregionView(iw, cell_grid()[hcellgrid::kFirstSubregion])[hsubregion::kLength], 5.0);

  // Switched off, the widths stay.
  set_target(v[0], 7.0);
  g[hgrid::kGridpointRemoval] = 0;
  mrxgridupdate_optwid(s.root, hom_cells[0], iw, error);
  EXPECT_DOUBLE_EQ(VolumeView(iw, v[0])[hvol::kTargetWidth], 7.0);
}

TEST_F(SplitMergeTest, BothOpenEndsRefineAndTheDownwardPassWins) {
  // Six unit volumes, mid 3, d0 = 1, q = 2, dmax = 4: upward 1, 2, 2, 4
  // (stopping at 3.5), downward 1, 2, 2, 4 from the top (stopping at 2.5).
  planar({{1.0}, {1.0}, {1.0}, {1.0}, {1.0}, {1.0}});
  const RecordView<HomGridSettings> g = grid_settings();
  g[hgrid::kGridpointRemoval] = 1;
  g[hgrid::kInterfaceWidth] = 1.0;
  g[hgrid::kGridFineness] = 1.0;
  g[hgrid::kGeometricCoefficient] = 0.5;
  g[hgrid::kMaxSpacing] = 4.0;
  SurfaceView(iw, surfaces().front())[hface::kLower] = hface::kLowerOutside;
  SurfaceView(iw, surfaces().back())[hface::kUpper] = hface::kUpperOutside;
  i64 error = 0;
  mrxgridupdate_optwid(s.root, hom_cells[0], iw, error);
  std::vector<double> w;
  for (const i64 v : volumes()) w.push_back(VolumeView(iw, v)[hvol::kTargetWidth]);
  // Volumes 3 and 4 are reached by both passes. The upward one gives them 2 and 4, the later
  // downward one replaces these with 4 and 2; in the other order the result would be 1, 2, 2, 4,
  // 2, 1.
  EXPECT_EQ(w, (std::vector<double>{1.0, 2.0, 4.0, 2.0, 2.0, 1.0}));
}

TEST_F(SplitMergeTest, InterfaceWidthFromTheCellLength) {
  // No fixed width: d0 = 0.005 x length 1.0 x fineness 2 = 0.01; the first
  // volume (0.001 wide) lies within it at both refined ends.
  planar({{0.001}, {0.499}, {0.5}});
  const RecordView<HomGridSettings> g = grid_settings();
  g[hgrid::kGridpointRemoval] = 1;
  // A negative width makes the routine derive it from the fraction and the cell length.
  g[hgrid::kInterfaceWidth] = -1.0;
  g[hgrid::kInterfaceWidthFraction] = 0.005;
  g[hgrid::kGridFineness] = 2.0;
  g[hgrid::kGeometricCoefficient] = 0.5;
  // Large enough that the spacing limit plays no part in the result.
  g[hgrid::kMaxSpacing] = 1000.0;
  SurfaceView(iw, surfaces().front())[hface::kLower] = hface::kLowerOutside;
  i64 error = 0;
  mrxgridupdate_optwid(s.root, hom_cells[0], iw, error);
  EXPECT_DOUBLE_EQ(VolumeView(iw, volumes()[0])[hvol::kTargetWidth], 0.005 * 2.0);
}

TEST_F(SplitMergeTest, CompositionBasedAdjustment) {
  struct Case {
    const char* what;
    std::size_t volumes;
    double dz_min, dz_max;
    i64 error;
    std::size_t after;
  };
  const Case cases[] = {
      {"three volumes are left alone", 3, 10.0, 20.0, 0, 3},
      {"four lose at most one", 4, 10.0, 20.0, 0, 3},
      {"wide pairs become three", 4, 0.1, 0.5, 0, 6},
      {"DZMIN above DZMAX", 4, 0.5, 0.1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::vector<std::vector<double>> m;
    // The first element rises by 0.1 per volume, so neighbours differ in composition and the
    // widths run from 1.0 upwards.
    for (std::size_t k = 0; k < c.volumes; ++k) m.push_back({0.5 + 0.1 * double(k), 0.5});
    planar(m);
    grid_settings()[hgrid::kDzMin] = c.dz_min;
    grid_settings()[hgrid::kDzMax] = c.dz_max;
    grid_settings()[hgrid::kDzSlope] = 0.0;
    grid_settings()[hgrid::kDxDzMax] = 1.0;
    const std::vector<double> before = totals();
    const std::vector<i64> v = volumes();
    // Copied before the call, because refining a pair changes the contents of its volumes.
    const std::vector<double> first = moles(v[0]);
    const std::vector<double> second = moles(v[1]);
    i64 changed = kFalse;
    i64 error = 0;
    mrxgridupdate_compbased(changed, s.root, hom_cells[0], iw, work.data(), error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(volumes().size(), c.after);
    // The flag must be set exactly when the number of volumes differs, so it stays false for three
    // volumes and for the rejected settings.
    EXPECT_EQ(changed, c.after != c.volumes ? kTrue : kFalse);
    expect_linked();
    expect_conserved(before);
    if (c.error == 1) {
      EXPECT_NE(said().find("GRID SETTINGS YIELDED DZMIN>DZMAX"), std::string::npos);
    }
    // Two pairs of volumes become three each, hence six.
    if (c.after == 6) {
      const std::vector<i64> w = volumes();
      for (std::size_t i = 0; i < 2; ++i) {
        // Each outer volume gives a third of its matter to the new middle one. For the first
        // element, 0.5 and 0.6 become 0.333, 0.367 and 0.4, which again add up to 1.1.
        EXPECT_NEAR(moles(w[0])[i], 2.0 / 3.0 * first[i], 1e-15);
        EXPECT_NEAR(moles(w[1])[i], (first[i] + second[i]) / 3.0, 1e-15);
        EXPECT_NEAR(moles(w[2])[i], 2.0 / 3.0 * second[i], 1e-15);
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
