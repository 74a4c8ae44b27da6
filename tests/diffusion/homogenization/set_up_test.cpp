// The initial mesh, the initial state from composition files, the grid
// geometry and the release of a run's records, on cells laid out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/set_up_fixture.hpp"

namespace vn::testing {
namespace {

using SurfaceView = RecordView<HomFaceRecord>;
using VolumeView = RecordView<HomVolumeRecord>;

// The last value is step * (n - 1), so ramp(5) runs from 0 to 4.
std::vector<double> ramp(int n, double step = 1.0) {
  std::vector<double> x;
  for (int i = 0; i < n; ++i) x.push_back(step * i);
  return x;
}

// These tests call mrxlinrend directly on what lay_out has stored, so the cells, options and
// boundary conditions must be in the workspace before that call.
class MeshTest : public SetUpFixture {};

TEST_F(MeshTest, TwoRegionsShareTheirBorderPoint) {
  // Each region's coordinates start at 0 again. The mesh puts the second region behind the first,
  // so 0..4 and 0..3 become the eight points 0..7, with 4 shared, and give eight volumes.
  lay_out({{ramp(5), ramp(4)}}, 2);
  // Starts at -1 so that the check for 0 shows that the mesh wrote the flag itself.
  i64 error = -1;
  std::vector<double> work(64);
  mrxlinrend(iw, work.data(), error, s.utilities);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(volumes().size(), 8u);
  EXPECT_EQ(surfaces().size(), 9u);
  const std::vector<double> b = points();
  ASSERT_EQ(b.size(), 9u);
  // Grid 0..4 then 4..7: the boundary points are the midpoints, the ends
  // the end points.
  const std::vector<double> expected{0, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7};
  for (std::size_t k = 0; k < b.size(); ++k) EXPECT_DOUBLE_EQ(b[k], expected[k]);
  // No boundary condition: both ends closed.
  EXPECT_EQ(SurfaceView(iw, surfaces().front())[hface::kLower], hface::kClosed);
  EXPECT_EQ(SurfaceView(iw, surfaces().back())[hface::kUpper], hface::kClosed);
  const auto subs = records<HomSubregionRecord>(iw[grid_of(0) + hcellgrid::kFirstSubregion.word]);
  ASSERT_EQ(subs.size(), 2u);
  // The volume of the border point 4 reaches from 3.5 to 4.5, half in each region: the second
  // region's count of 4 takes it in, and the first region's upper share is 0.5.
  EXPECT_EQ(iw[subs[1] + hsubregion::kVolumes.word], 4);
  EXPECT_DOUBLE_EQ(RecordView<HomSubregionRecord>(iw, subs[0])[hsubregion::kUpperShare], 0.5);
}

TEST_F(MeshTest, UnevenGridVolumesAndMidpoints) {
  // The boundaries are 0, 0.5, 2 and 3, because 2 is halfway between the points 1 and 3. The sizes
  // and midpoints below follow from these.
  lay_out({{{0.0, 1.0, 3.0}}}, 1);
  i64 error = 0;
  std::vector<double> work(16);
  mrxlinrend(iw, work.data(), error, s.utilities);
  ASSERT_EQ(error, 0);
  const auto v = volumes();
  const double size[3] = {0.5, 1.5, 1.0};
  const double mid[3] = {0.25, 1.25, 2.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(VolumeView(iw, v[k])[hvol::kSize], size[k]);
    EXPECT_DOUBLE_EQ(VolumeView(iw, v[k])[hvol::kMidpoint], mid[k]);
  }
  // Surface 2 joins the midpoints 0.25 and 1.25.
  EXPECT_DOUBLE_EQ(SurfaceView(iw, surfaces()[1])[hface::kFactorA], 1.0);
}

TEST_F(MeshTest, SavedMeshReadsBackAndBadFilesAreRefused) {
  lay_out({{{0.0, 0.2, 0.5, 1.1, 2.0}}}, 1);
  iw[s.utilities + hutil::kLoadFinalState.word] = 1;
  std::string text;
  // The boundary points of the mesh of these grid points.
  for (const double b : {0.0, 0.1, 0.35, 0.8, 1.55, 2.0}) text += fmt_e(b, 28, 16) + "\n";
  // The plain name is enough because the fixture has made its private folder the working folder.
  write_file("LVE_FINAL.TXT", text);
  // The stored grid is a different one: the positions come from the file.
  storr(region_grids[0] + 2, iw, 0.4);
  i64 error = 0;
  std::vector<double> work(32);
  mrxlinrend(iw, work.data(), error, s.utilities);
  ASSERT_EQ(error, 0);
  const auto v = volumes();
  const std::vector<double> b = points();
  const double grid[5] = {0.0, 0.2, 0.5, 1.1, 2.0};
  // The stored grid now has 0.4 as its second point, which would put the first two inner
  // boundaries at 0.2 and 0.45. Finding 0.1 and 0.35 shows that the file was used.
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(b[k], (grid[k - 1] + grid[k]) / 2.0, 1e-15);
  EXPECT_NEAR(b.back(), 2.0, 1e-15);

  struct Case {
    const char* text;
    const char* message;
  };
  // Five grid points need six boundary values. The second case ends after two, and the third has a
  // word where a number belongs.
  const Case cases[] = {
      {nullptr, "FILE LVE_FINAL.TXT NOT FOUND"},
      {"0.0\n0.1\n", "ERROR READING LVE_FINAL.TXT"},
      {"0.0\n0.1\nabc\n0.8\n1.55\n2.0\n", "ERROR READING LVE_FINAL.TXT"},
      // Inner boundaries that do not lie between their grid points.
      {"0.0\n1.5\n0.35\n0.8\n1.55\n2.0\n", "ERROR READING LVE_FINAL.TXT"},
  };
  for (const Case& c : cases) {
    // Without this the first case would still find the good file written above.
    std::filesystem::remove("LVE_FINAL.TXT");
    if (c.text != nullptr) write_file("LVE_FINAL.TXT", c.text);
    UnitCapture out(6);
    error = 0;
    mrxlinrend(iw, work.data(), error, s.utilities);
    EXPECT_EQ(error, 1) << c.message;
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
  }
}

TEST_F(MeshTest, ConditionsKeepEndsOpenAndTwoCellsRefuseTheLoad) {
  lay_out({{ramp(3)}, {ramp(4)}}, 1);
  // Cell 1 has a lower condition of type 1 and none above.
  const i64 entry = idgalb(1, iw);
  ASSERT_GT(entry, 0);
  const i64 condition = take_record(iw, condrec::kWords);
  iw[condition + condrec::kType.word] = 1;
  // The entry must hold the condition before the mesh is built, since the state of the end
  // surfaces is decided there.
  BoundaryPairView(iw, entry)[glist::kLower] = condition;
  i64 error = 0;
  std::vector<double> work(32);
  mrxlinrend(iw, work.data(), error, s.utilities);
  ASSERT_EQ(error, 0);
  // Cells are numbered from 1 in the workspace but from 0 in the fixture's helpers, so cell 1 is
  // surfaces(0).
  EXPECT_EQ(SurfaceView(iw, surfaces(0).front())[hface::kLower], hface::kLowerOutside);
  EXPECT_EQ(SurfaceView(iw, surfaces(0).back())[hface::kUpper], hface::kClosed);
  EXPECT_EQ(volumes(1).size(), 4u);
}

TEST_F(MeshTest, LoadWithTwoCellsBuildsTheFirstOnly) {
  lay_out({{ramp(3)}, {ramp(4)}}, 1);
  iw[s.utilities + hutil::kLoadFinalState.word] = 1;
  // Four boundaries fit the three points 0, 1 and 2 of the first cell, so that cell is built
  // before the second one raises the error.
  write_file("LVE_FINAL.TXT", "0.0\n0.5\n1.5\n2.0\n");
  UnitCapture out(6);
  i64 error = 0;
  std::vector<double> work(32);
  mrxlinrend(iw, work.data(), error, s.utilities);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(volumes(0).size(), 3u);
  EXPECT_TRUE(volumes(1).empty());
  const std::string text = out.text();
  EXPECT_NE(text.find("READING LVE_FINAL NOT IMPLEMENTED"), std::string::npos);
  EXPECT_NE(text.find("FOR MULTIPLE CELLS"), std::string::npos);
}

class InitialStateTest : public SetUpFixture {
 protected:
  // Runs the first two set-up links; the error flag.
  i64 run() {
    i64 error = 0;
    std::vector<double> work(256);
    // This relies on run_solver_setup being false, its default: the chain goes on as far as
    // mrxws4, which then only counts the call, so empty workspaces are enough here.
    mrxws1(iw, Ws(), Ws(), Ws(), kFalse, error, work.data());
    return error;
  }
  // The volume record holds the address of its mole array, not the values. Pass the nel given to
  // lay_out, as the array is read from its start without a length check.
  std::vector<double> moles(i64 volume, i64 nel) {
    std::vector<double> m;
    for (i64 e = 0; e < nel; ++e) m.push_back(loadr(iw[volume + hvol::kMoles.word] + e, iw));
    return m;
  }
};

TEST_F(InitialStateTest, BothFileLayoutsAndPercentGiveTheSameMoles) {
  const std::vector<std::string> files = {
      "0.2 0.8\n0.4 0.6\n0.5 0.5\n0.9 0.1\n",
      "0.2\n0.8\n0.4\n0.6\n0.5\n0.5\n0.9\n0.1\n",
      "20\t80\n40 60\n50 50\n90 10\n",
  };
  std::vector<std::vector<double>> results;
  for (const std::string& text : files) {
    // Each round needs a new start: it clears the workspace and the folder, so the option and the
    // file have to be set again after it.
    SetUp();
    lay_out({{ramp(4)}}, 2);
    iw[s.utilities + hutil::kReadInitialComposition.word] = 1;
    write_file("XF.TXT", text);
    ASSERT_EQ(run(), 0) << text;
    std::vector<double> all;
    // The helper goes by the first entry of hom_cells, to which later rounds append. It stays
    // right because each round takes its records in the same order from a cleared workspace and so
    // gets the same addresses.
    for (const i64 v : volumes()) {
      const auto m = moles(v, 2);
      all.insert(all.end(), m.begin(), m.end());
    }
    results.push_back(all);
    TearDown();
  }
  for (std::size_t k = 1; k < results.size(); ++k) {
    // A difference in length ends the test here, before the loop could index past the shorter
    // result.
    ASSERT_EQ(results[k].size(), results[0].size());
    for (std::size_t i = 0; i < results[0].size(); ++i) EXPECT_NEAR(results[k][i], results[0][i], 1e-14);
  }
  // First volume [0, 0.5]: the profile 0.2 + 0.2 x of element 1 integrates
  // to 0.1 + 0.025.
  EXPECT_NEAR(results[0][0], 0.125, 1e-14);
  SetUp();
}

TEST_F(InitialStateTest, LinearProfileGivesItsIntegralInEveryVolume) {
  // Regions of 5 and 7 points, 11 volumes, one interface volume; the file
  // has 12 node points. Element 1 follows 0.1 x on x = 0..10.
  lay_out({{ramp(5), ramp(7)}}, 2);
  iw[s.utilities + hutil::kReadInitialComposition.word] = 1;
  std::string text;
  for (int p = 0; p < 12; ++p) {
    // The border point is in the file once for each region: p = 4 and p = 5 both give x = 4, and p
    // = 11 gives x = 10.
    const double x = p < 5 ? p : p - 1;
    text += std::to_string(0.1 * x) + " " + std::to_string(1.0 - 0.1 * x) + "\n";
  }
  write_file("XF.TXT", text);
  ASSERT_EQ(run(), 0);
  const auto v = volumes();
  ASSERT_EQ(v.size(), 11u);
  int interfaces = 0;
  // A negative region word marks a volume that lies across an interface. Here that is v[4], from
  // 3.5 to 4.5 around the border at 4.
  for (const i64 vol : v) interfaces += iw[vol + hvol::kRegion.word] < 0 ? 1 : 0;
  EXPECT_EQ(interfaces, 1);
  EXPECT_LT(iw[v[4] + hvol::kRegion.word], 0);
  const std::vector<double> b = points();
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double lo = b[k], hi = b[k + 1];
    // This is the integral of 0.1 x from lo to hi; for v[4] it is 0.05 * (20.25 - 12.25) = 0.4.
    // The two fractions add up to 1, so the total is the plain width.
    const double integral = 0.05 * (hi * hi - lo * lo);
    EXPECT_NEAR(moles(v[k], 2)[0], integral, 1e-12) << k;
    EXPECT_NEAR(VolumeView(iw, v[k])[hvol::kTotalMoles], hi - lo, 1e-12) << k;
  }
}

TEST_F(InitialStateTest, FileProblemsSetTheFlag) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Three points and two elements need six values. The third case gives four and the last, with
  // one value to a line, gives three.
  const Case cases[] = {
      {nullptr, "FILE XF.TXT NOT FOUND"},
      {"0.2 0.8\n0.4 x\n0.5 0.5\n", "ERROR READING FILE"},
      {"0.2 0.8\n0.4 0.6\n", "ERROR READING FILE"},
      {"0.2\n0.8\n0.4\n", "ERROR READING FILE"},
  };
  for (const Case& c : cases) {
    SetUp();
    lay_out({{ramp(3)}}, 2);
    iw[s.utilities + hutil::kReadInitialComposition.word] = 1;
    if (c.text != nullptr) write_file("XF.TXT", c.text);
    // Made anew in each round, so the text searched below holds the messages of this case alone.
    UnitCapture out(6);
    EXPECT_EQ(run(), 1) << c.message;
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
    TearDown();
  }
  SetUp();
}

TEST_F(InitialStateTest, FinalStateFileHoldsOneCompositionPerVolume) {
  lay_out({{ramp(3), ramp(3)}}, 2);
  iw[s.utilities + hutil::kReadInitialComposition.word] = 1;
  // With both options on, the composition has to come from XF_FINAL.TXT, as no XF.TXT is written.
  // That file has ten values, two for each of the 3 + 3 - 1 volumes; one composition per node
  // point would take twelve.
  iw[s.utilities + hutil::kLoadFinalState.word] = 1;
  // 5 finite volumes, as a final-state save writes them.
  write_file("XF_FINAL.TXT", "0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n");
  write_file("LVE_FINAL.TXT", "0.0\n0.5\n1.5\n2.5\n3.5\n4.0\n");
  ASSERT_EQ(run(), 0);
  for (const i64 v : volumes()) {
    EXPECT_NEAR(loadr(iw[v + hvol::kMoleFractions.word], iw), 0.5, 1e-14);
  }
}

TEST_F(InitialStateTest, TwoBoundaryTypesCloseOneEnd) {
  // Both ends get a condition, which by itself would leave both open, so the closed end comes from
  // the option: 1 closes the upper end and 2 the lower.
  for (const i64 which : {1, 2}) {
    SetUp();
    lay_out({{ramp(3)}}, 1);
    for (const i64 cell : {1}) {
      const i64 entry = idgalb(cell, iw);
      for (const auto side : {glist::kLower, glist::kUpper}) {
        const i64 condition = take_record(iw, condrec::kWords);
        iw[condition + condrec::kType.word] = 1;
        BoundaryPairView(iw, entry)[side] = condition;
      }
    }
    iw[s.utilities + hutil::kTwoBoundaryTypes.word] = which;
    ASSERT_EQ(run(), 0);
    const i64 lower = SurfaceView(iw, surfaces().front())[hface::kLower];
    const i64 upper = SurfaceView(iw, surfaces().back())[hface::kUpper];
    EXPECT_EQ(lower, which == 2 ? hface::kClosed : hface::kLowerOutside);
    EXPECT_EQ(upper, which == 1 ? hface::kClosed : hface::kUpperOutside);
    TearDown();
  }
  SetUp();
}

}  // namespace
}  // namespace vn::testing
