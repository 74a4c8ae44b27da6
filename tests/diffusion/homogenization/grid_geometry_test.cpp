// Grid geometry from the volumes' contents, the release of grid records
// and the grid-point numbers of a subregion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/set_up_fixture.hpp"

namespace vn::testing {
namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

// Fixture for tests that lay out a cell from a table, mesh it with mrxlinrend and then give its
// volumes moles by hand. The usual order is build, set_moles for the volumes, coord, then reading
// positions back through points() or the records. The mesh's own coordinates are therefore only a
// starting point, because coord places the surfaces anew from the contents.
class GridGeometryTest : public SetUpFixture {
 protected:
  // A mesh of the table's cell with moles per element in every volume.
  void build(const CellTable& cells, i64 nel, i64 nph, i64 geometry) {
    lay_out(cells, nel, nph, geometry);
    i64 error = 0;
    std::vector<double> work(128);
    mrxlinrend(iw, work.data(), error, s.utilities);
    ASSERT_EQ(error, 0);
    for (const i64 v : volumes()) {
      // set_moles writes through the address held in this word, so the array must exist before it
      // is called.
      ASSERT_TRUE(take_hom_array(iw, iw[v + hvol::kMoles.word], nel));
    }
  }
  // Writes one value per entry of m, so m must not be longer than the nel given to build. The
  // stored total is set to the sum, keeping it in step with the array.
  void set_moles(i64 v, const std::vector<double>& m) {
    double total = 0.0;
    for (std::size_t e = 0; e < m.size(); ++e) {
      storr(iw[v + hvol::kMoles.word] + static_cast<i64>(e), iw, m[e]);
      total += m[e];
    }
    VolumeView(iw, v)[hvol::kTotalMoles] = total;
  }
  // Words in use as wrkchk reports them; comparing two readings shows whether everything taken
  // between them was given back.
  i64 used_words() {
    i64 used = 0;
    wrkchk(used, kWords, iw);
    return used;
  }
  void coord() {
    std::vector<double> work(128);
    mrxgridupdate_coord(s.root, hom_cells[0], iw, work.data());
  }
};

// Each volume holds 1.0 of element 1 and 0.5 of element 2. With the basis at 0 only the
// substitutional 1.0 counts, so three volumes end at 3.0 and the middle one is centred on 1.5.
// With the basis at 1 each is 1.5 wide and the end moves to 4.5.
TEST_F(GridGeometryTest, PlanarWidthIsSubstitutionalOrTotalMoles) {
  build({{{0.0, 1.0, 2.0}}}, 2, 1, 0);
  iw[iw[s.system + hsys::kSubstitutional.word] + 1] = 0;  // element 2 interstitial
  for (const i64 v : volumes()) set_moles(v, {1.0, 0.5});
  iw[s.system + hsys::kMoleFractionBasis.word] = 0;
  coord();
  EXPECT_DOUBLE_EQ(points().back(), 3.0);
  EXPECT_DOUBLE_EQ(VolumeView(iw, volumes()[1])[hvol::kMidpoint], 1.5);
  iw[s.system + hsys::kMoleFractionBasis.word] = 1;
  coord();
  EXPECT_DOUBLE_EQ(points().back(), 4.5);
  // One subregion and no interface volume: all volumes are its own.
  EXPECT_EQ(iw[iw[grid_of(0) + hcellgrid::kFirstSubregion.word] + hsubregion::kVolumes.word], 3);
}

// In a sphere the moles equal r^3/3 from the centre, so 2.0 moles reach r = cbrt(6), and the
// surface there has the factor r^2. The second volume is left empty and adds nothing to the
// radius.
TEST_F(GridGeometryTest, SphericalCellFromTheCentre) {
  build({{{0.0, 1.0}}}, 1, 1, 2);
  set_moles(volumes()[0], {2.0});
  set_moles(volumes()[1], {0.0});
  coord();
  const double end = std::cbrt(6.0);
  EXPECT_NEAR(points()[1], end, 1e-15);
  EXPECT_NEAR(RecordView<HomFaceRecord>(iw, surfaces()[1])[hface::kFactorB], end * end, 1e-14);
}

// A phase present in one subregion gives its whole fraction to that side; one present in both is
// split equally. With fractions 0.3 and 0.7 and phase 2 on both sides, the lower share is 0.3 +
// 0.7/2 = 0.65.
TEST_F(GridGeometryTest, InterfaceSharesFollowThePhaseSets) {
  struct Case {
    i64 geometry;
    std::vector<i64> lower, upper;  // phase-set flags of the two subregions
    double lower_share;
  };
  // The share is one of width, not of volume: 0.3 of the ring from 1 to 2 ends at r^2 = 1 + 0.3 *
  // 3 = 1.9, so the lower part is about 0.378 wide.
  const double cylinder = std::sqrt(1.0 + 0.3 * 3.0) - 1.0;
  const Case cases[] = {
      {0, {1, 0}, {0, 1}, 0.3},
      {0, {1, 1}, {0, 1}, 0.65},
      {1, {1, 0}, {0, 1}, cylinder},
  };
  for (const Case& c : cases) {
    SetUp();
    // Grid 0.5, 1.5 | 1.5, 2.5: the interface volume runs from 1 to 2.
    build({{{0.5, 1.5}, {0.0, 1.0}}}, 1, 2, c.geometry);
    iw[s.system + hsys::kMovingInterfaces.word] = 1;
    iw[dws::kGeometry] = c.geometry;
    const auto v = volumes();
    ASSERT_EQ(v.size(), 3u);
    iw[v[0] + hvol::kRegion.word] = 1;
    iw[v[1] + hvol::kRegion.word] = -1;
    iw[v[2] + hvol::kRegion.word] = 2;
    // Moles that keep the volumes where they are.
    const std::vector<double> pos = points();
    for (int k = 0; k < 3; ++k) {
      const double lo = pos[k], hi = pos[k + 1];
      // The inverse of what coord computes: width for a plane, (hi^2 - lo^2)/2 for a cylinder,
      // where the interface volume gets 1.5 moles.
      const double size = c.geometry == 0 ? hi - lo : (hi * hi - lo * lo) / 2.0;
      set_moles(v[k], {size});
    }
    ASSERT_TRUE(take_hom_array(iw, iw[v[1] + hvol::kInterfaceFractions.word], 2));
    storr(iw[v[1] + hvol::kInterfaceFractions.word], iw, 0.3);
    storr(iw[v[1] + hvol::kInterfaceFractions.word] + 1, iw, 0.7);
    const auto subs = records<HomSubregionRecord>(iw[grid_of(0) + hcellgrid::kFirstSubregion.word]);
    for (int k = 0; k < 2; ++k) {
      const SubregionView sub(iw, subs[k]);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, 2));
      const auto& flags = k == 0 ? c.lower : c.upper;
      for (i64 j = 0; j < 2; ++j) iw[sub[hsubregion::kPhasesPresent] + j] = flags[j];
    }
    coord();
    EXPECT_NEAR(SubregionView(iw, subs[0])[hsubregion::kUpperShare], c.lower_share, 1e-14);
    EXPECT_NEAR(SubregionView(iw, subs[1])[hsubregion::kLowerShare], 1.0 - c.lower_share, 1e-14);
    // The interface volume is counted in both subregions, so three volumes give two and two.
    EXPECT_EQ(iw[subs[0] + hsubregion::kVolumes.word], 2);
    EXPECT_EQ(iw[subs[1] + hsubregion::kVolumes.word], 2);
    TearDown();
  }
  // Each pass ended with its own TearDown, and the framework calls it once more after the body, so
  // the fixture is set up again for that call.
  SetUp();
}

TEST_F(GridGeometryTest, ReleasingGridRecordsGivesEveryWordBack) {
  // nel 1 and nph 1: every array is taken as 2 words.
  lay_out({{{0.0, 1.0, 2.0}}}, 1, 1, 0);
  // Read after lay_out, so that only the mesh and the arrays added below have to be returned.
  const i64 before = used_words();
  i64 error = 0;
  std::vector<double> work(16);
  mrxlinrend(iw, work.data(), error, s.utilities);
  const auto v = volumes();
  for (const i64 r : v) ASSERT_TRUE(take_hom_array(iw, iw[r + hvol::kMoles.word], 1));
  // The middle volume holds the arrays of an interface volume.
  iw[v[1] + hvol::kRegion.word] = -1;
  for (const IntWord<HomVolumeRecord> w :
       {hvol::kInterfaceData, hvol::kInterfaceUFractions, hvol::kInterfacePhaseX,
        hvol::kInterfaceFractions, hvol::kInterfaceMobilities, hvol::kInterfacePhaseWork})
    ASSERT_TRUE(take_hom_array(iw, iw[v[1] + w.word], 1));
  // The volumes were collected in v beforehand, so the loop does not follow links through records
  // already released.
  for (const i64 r : v) mrxgridupdate_rellfi(r, s.root, iw);
  for (const i64 r : surfaces()) mrxgridupdate_rellsu(r, s.root, iw);
  for (const i64 r : records<HomGridPointRecord>(iw[grid_of(0) + hcellgrid::kFirstGridPoint.word]))
    mrxgridupdate_rellve(r, s.root, iw);
  for (const i64 r : records<HomSubregionRecord>(iw[grid_of(0) + hcellgrid::kFirstSubregion.word]))
    mrxgridupdate_rellr2(r, s.root, iw);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(used_words(), before);
}

// Numbers count from 1 and a nonzero entry is taken. With all four taken the table grows to eight,
// keeps its old entries, and number 5 is handed out and marked.
TEST_F(GridGeometryTest, FullGridPointTableDoubles) {
  lay_out({{{0.0, 1.0}}}, 1);
  iw[s.interpolation + hinterp::kDiscretization.word] = 2;
  const i64 sub = take_record(iw, hsubregion::kWords);
  ASSERT_TRUE(take_hom_array(iw, iw[sub + hsubregion::kGridPointTable.word], 4));
  iw[sub + hsubregion::kGridPointTableLength.word] = 4;
  for (i64 i = 0; i < 4; ++i) iw[iw[sub + hsubregion::kGridPointTable.word] + i] = 1;
  i64 number = 0;
  find_free_grid_point_nr(s.root, sub, number, iw);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(iw[sub + hsubregion::kGridPointTableLength.word], 8);
  // The address is read again because growing the table may have moved it.
  const i64 table = iw[sub + hsubregion::kGridPointTable.word];
  for (i64 i = 0; i < 8; ++i) EXPECT_EQ(iw[table + i], i < 5 ? 1 : 0) << i;
  // Clearing the second entry frees number 2, which must be found before the free entries 6 to 8.
  iw[table + 1] = 0;
  find_free_grid_point_nr(s.root, sub, number, iw);
  EXPECT_EQ(number, 2);
}

}  // namespace
}  // namespace vn::testing
