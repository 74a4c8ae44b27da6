// Storing a step into the diffusion time step, over a cell of two FCC_A1
// regions of four grid points each laid out by hand
// (solver_setup_fixture.hpp): seven finite volumes, the fourth the
// interface volume at 3 um; the point equilibria are recorded
// (point_equilibrium_double.hpp) and the site fractions come from the
// scheme recorder (one sublattice of A and B, 0.5 each).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/homogenization/point_equilibrium_double.hpp"
#include "diffusion/homogenization/solver_setup_fixture.hpp"

namespace vn::testing {
namespace {

// Used twice in a row it gives a 6 um cell; the last point of the first region and the first of
// the second meet at the 3 um interface.
const RegionSpec kFcc{{0.0, 1e-6, 2e-6, 3e-6}, {"FCC_A1"}};

// Runs the real set-up on a small cell and then swaps recorders in for the equilibrium engine, so
// that a store can be judged by the points it asks for and the arrays it leaves.
class TimeStepStore : public SolverSetUp {
 protected:
  void SetUp() override {
    SolverSetUp::SetUp();
    point_equilibria = {};
  }
  // The recorders are globals and outlive the fixture; what a test put into them is removed so
  // that the next one starts empty.
  void TearDown() override {
    point_equilibria = {};
    scheme_recorder.sites.clear();
    scheme_recorder.constituents.clear();
    scheme_recorder.values.clear();
    SolverSetUp::TearDown();
  }
  // The set-up of the cell, then the recorders in place of the engine.
  void prepare(i64 outer_points = 0) {
    lay_out({{kFcc, kFcc}});
    // Set before solve(), so that it is in place for the whole set-up and for the store that
    // follows.
    iw()[s.utilities + hutil::kSaveAverage.word] = outer_points;
    ASSERT_EQ(solve(), 0) << out();
    // Only after solve(): the set-up needs the real engine, and its own equilibria must not appear
    // among the recorded points.
    scheme_recorder.use_engine = false;
    scheme_recorder.sites = {1.0};
    scheme_recorder.constituents = {{1, 2}};
    point_equilibria.armed = true;
    // Four numbers per recorded point; the tests read the composition from the first two and the
    // temperature from the third.
    point_equilibria.width = 4;
    // The interface volume's sides and phases, as the property evaluation
    // leaves them: FCC_A1 alone, on both sides.
    for (const i64 v : volumes()) {
      const RecordView<HomVolumeRecord> vol(iw(), v);
      // A negative region marks the interface volume; ordinary volumes carry a region and are
      // passed over.
      if (vol[hvol::kRegion] >= 0) continue;
      // Two components for each of two sides, then the fractions of two phases and their
      // compositions. The second phase is absent, so its entries are zero.
      const std::vector<double> sides{0.7, 0.3, 0.7, 0.3}, fractions{1.0, 0.0}, phase_x{0.7, 0.3, 0.0, 0.0};
      for (std::size_t k = 0; k < 4; ++k) {
        storr(vol[hvol::kInterfaceUFractions] + static_cast<i64>(k), iw(), sides[k]);
        storr(vol[hvol::kInterfacePhaseX] + static_cast<i64>(k), iw(), phase_x[k]);
      }
      for (std::size_t k = 0; k < 2; ++k)
        storr(vol[hvol::kInterfaceFractions] + static_cast<i64>(k), iw(), fractions[k]);
    }
  }
  // Runs one store with zeroed work arrays of its own, so no values carry over between calls, and
  // hands back the error code for the caller to judge.
  i64 store() {
    i64 error = 0;
    std::vector<i64> ints(100, 0);
    std::vector<std::vector<double>> arrays(kStoreSolverArrays + 6, std::vector<double>(64, 0.0));
    double* solver[kStoreSolverArrays];
    // The pointers refer into arrays, which must not be resized before the call ends.
    for (int k = 0; k < kStoreSolverArrays; ++k) solver[k] = arrays[static_cast<std::size_t>(k)].data();
    const double accuracy = RecordView<HomGridSettings>(iw(), s.grid)[hgrid::kAccuracyFactor];
    mrxdsave(2, 2, cells_[0], s.cell, first_step(), error, ints.data(), iw(), p3(), w, scratch(),
             accuracy, 0.0, arrays[16].data(), arrays[17].data(), arrays[18].data(), arrays[19].data(),
             solver, arrays[20].data());
    return error;
  }
  i64 first_step() { return MainView(iw(), iw()[dws::kMainRecord])[mainrec::kCurrentTimeStep]; }
  // Addresses in chain order, so index 1 is the second volume from the left. The chain is walked
  // anew at each call.
  std::vector<i64> volumes() {
    std::vector<i64> v;
    for (const i64 r : chain<HomVolumeRecord>(iw(), iw()[s.cell_grid + hcellgrid::kFirstVolume.word])) v.push_back(r);
    return v;
  }
  std::vector<i64> links() {
    std::vector<i64> l;
    for (const i64 r : chain<DiffusionRecord>(iw(), CellView(iw(), cells_[0])[cellrec::kFirstLink])) l.push_back(r);
    return l;
  }
  // The grid array counts from one: point p lies at kGrid + p, and the word at kGrid itself is not
  // a coordinate.
  std::vector<double> coordinates(i64 link) {
    const RegionView region(iw(), LinkView(iw(), link)[linkrec::kRegion]);
    std::vector<double> x;
    for (i64 p = 1; p <= region[regrec::kPoints]; ++p) x.push_back(loadr(region[regrec::kGrid] + p, iw()));
    return x;
  }
};

// Two regions need three links: one for each region and a closing one at the outer end of the
// cell. Coordinates restart at 0 in each region, while link positions run along the cell, 3 um and
// 6 um.
TEST_F(TimeStepStore, RegionsFollowTheGrid) {
  prepare();
  ASSERT_EQ(store(), 0) << out();
  const std::vector<i64> l = links();
  ASSERT_EQ(l.size(), 3u);
  for (std::size_t k = 0; k < 2; ++k) {
    const std::vector<double> x = coordinates(l[k]);
    ASSERT_EQ(x.size(), 4u) << k;
    EXPECT_EQ(x[0], 0.0) << k;
    for (std::size_t p = 1; p < 4; ++p) EXPECT_NEAR(x[p], 1e-6 * static_cast<double>(p), 1e-15) << k;
    EXPECT_EQ(LinkView(iw(), l[k])[linkrec::kBoundary], static_cast<i64>(k + 1));
  }
  EXPECT_NEAR(LinkView(iw(), l[1])[linkrec::kPosition], 3e-6, 1e-15);
  EXPECT_NEAR(LinkView(iw(), l[2])[linkrec::kPosition], 6e-6, 1e-15);
  // A uniform profile: every point at its volumes' composition, site
  // fractions at every point, no volume fractions for a matrix phase.
  ASSERT_EQ(point_equilibria.points.size(), 8u);
  for (const auto& p : point_equilibria.points) {
    EXPECT_NEAR(p[0], 0.7, 1e-9);
    EXPECT_NEAR(p[1], 0.3, 1e-9);
  }
  const PhaseView lap(iw(), RegionView(iw(), LinkView(iw(), l[0])[linkrec::kRegion])[regrec::kFirstPhase]);
  EXPECT_EQ(lap[phrec::kVolumeFractions], 0);
  ASSERT_GT(lap[phrec::kSiteFractions], 0);
  // The second word holds the number of site fractions per point, here A and B. The values start
  // after these two words: 4 points times 2 gives the 8 read below.
  EXPECT_EQ(iw()[lap[phrec::kSiteFractions] + 1], 2);
  for (i64 k = 0; k < 8; ++k) EXPECT_EQ(loadr(lap[phrec::kSiteFractions] + 2 + k, iw()), 0.5) << k;
}

TEST_F(TimeStepStore, ReconstructionKeptOnlyWithinTenPercent) {
  struct Case {
    double factor;  // on the second volume's moles of B
    bool accepted;
  };
  // A factor of 1.02 moves the share of B to 0.306 / 1.006 = 0.304, inside 0.27 to 0.33, so some
  // points must leave 0.3. A factor of 3 gives 0.9 / 1.6 = 0.56, far outside, and the points must
  // all come out at 0.7 and 0.3.
  for (const Case c : {Case{1.02, true}, Case{3.0, false}}) {
    // Gives each case a fresh cell. The first call closes the SetUp made by the framework, and the
    // framework's own TearDown closes the last one made here, so the calls stay paired.
    TearDown();
    SetUp();
    prepare();
    const i64 v2 = volumes()[1];
    const i64 moles = iw()[v2 + hvol::kMoles.word];
    // Offset 1 is B, the second component; A keeps its amount, so the total of the volume changes
    // as well.
    storr(moles + 1, iw(), c.factor * loadr(moles + 1, iw()));
    ASSERT_EQ(store(), 0) << out();
    bool all_kept = true;
    for (const auto& p : point_equilibria.points) {
      all_kept = all_kept && std::fabs(p[1] - 0.3) < 1e-12 && std::fabs(p[0] - 0.7) < 1e-12;
      EXPECT_GE(p[1], 0.3 * 0.9);
      EXPECT_LE(p[1], 0.3 * 1.1);
    }
    EXPECT_EQ(all_kept, !c.accepted) << c.factor;
  }
}

// The same 2 % change that shows in the points of the test above must leave no trace here: with an
// outer point asked for, all ten points stay at 0.3.
TEST_F(TimeStepStore, OuterPointsAddedWithoutReconstruction) {
  prepare(1);
  const i64 moles = iw()[volumes()[1] + hvol::kMoles.word];
  storr(moles + 1, iw(), 1.02 * loadr(moles + 1, iw()));
  ASSERT_EQ(store(), 0) << out();
  const std::vector<i64> l = links();
  // Four grid points and the added one. The first coordinate stays 0, so the region still begins
  // at its own origin.
  EXPECT_EQ(coordinates(l[0]).size(), 5u);
  EXPECT_EQ(coordinates(l[1]).size(), 5u);
  EXPECT_EQ(coordinates(l[0])[0], 0.0);
  ASSERT_EQ(point_equilibria.points.size(), 10u);
  for (const auto& p : point_equilibria.points) EXPECT_NEAR(p[1], 0.3, 1e-12);
}

TEST_F(TimeStepStore, DeletingTheFirstRegionHandsItsPhasesOn) {
  prepare();
  const std::vector<i64> before = links();
  // Read before the store, because the first region and its link are gone from the cell
  // afterwards.
  const i64 r1_phase = RegionView(iw(), LinkView(iw(), before[0])[linkrec::kRegion])[regrec::kFirstPhase];
  const RecordView<HomCellChainRecord> notice(iw(), take(hcellchain::kWords));
  notice.set_text(hcellchain::kRemovedRegion, fixed_width("R1", 24));
  // Hangs the notice on the cell grid, where the store looks for removed regions; the last check
  // below wants this chain empty again.
  iw()[s.cell_grid + hcellgrid::kChain26.word] = notice.address();
  const i64 regions = CellView(iw(), cells_[0])[cellrec::kLastBoundary];
  store();
  const std::vector<i64> after = links();
  ASSERT_EQ(after.size(), 2u);
  // The former second link now heads the chain, and it carries the phases of the deleted region as
  // its interface phases.
  EXPECT_EQ(after[0], before[1]);
  EXPECT_EQ(LinkView(iw(), after[0])[linkrec::kInterfacePhases], r1_phase);
  EXPECT_EQ(CellView(iw(), cells_[0])[cellrec::kLastBoundary], regions - 1);
  EXPECT_EQ(iw()[s.cell_grid + hcellgrid::kChain26.word], 0);
}

TEST_F(TimeStepStore, RegionNamesMadeUnique) {
  lay_out({{kFcc, kFcc, kFcc, kFcc, kFcc, kFcc, kFcc, kFcc, kFcc, kFcc}});
  std::vector<i64> subs = subregions();
  ASSERT_EQ(subs.size(), 10u);
  // The first count subregions take R_FCC_A1, R1_FCC_A1, R2_FCC_A1 and so on; the others are named
  // OTHER and leave those names free.
  const auto name_all = [&](std::size_t count) {
    for (std::size_t k = 0; k < subs.size(); ++k) {
      const std::string n = k == 0 ? "R_FCC_A1" : "R" + std::to_string(k) + "_FCC_A1";
      RecordView<HomSubregionRecord>(iw(), subs[k]).set_text(hsubregion::kRegionName, k < count ? n : "OTHER");
    }
  };
  // A free name is returned unchanged; otherwise the lowest free number is put after the R. With
  // two names taken, R_ and R1_ are in use and R2_FCC_A1 results; with ten, the number grows to
  // two digits.
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "R_FCC_A1"}, {1, "R1_FCC_A1"}, {2, "R2_FCC_A1"}, {10, "R10_FCC_A1"}};
  for (const auto& [taken, expected] : cases) {
    name_all(taken);
    // Padded to 24 characters and changed in place, so the blanks are trimmed before the
    // comparison.
    std::string name = fixed_width("R_FCC_A1", 24);
    mrxdsave_chknam(s.cell, iw(), name);
    EXPECT_EQ(trim_blanks(name), expected) << taken;
  }
}

TEST_F(TimeStepStore, SiteFractionsAtEveryPointOfAStoredRegion) {
  lay_out({{kFcc}});
  scheme_recorder.use_engine = false;
  scheme_recorder.sites = {1.0};
  scheme_recorder.constituents = {{1, 2}};
  point_equilibria.armed = true;
  point_equilibria.width = 4;
  // The temperature depends on position: T = 1000 + 1e8 x.
  iw()[s.root + hroot::kNonIsothermal.word] = 1;
  const i64 f = take(funcrec::kWords);
  storc(1, iw().at(f + funcrec::kName), "T");
  iw()[dws::kFunctions] = f;
  std::string line = fixed_width("0 1000+1E8*X; * N", 80);
  i64 pos = 0;
  // Parses the text into the first range of the function record, which has to be linked in as T
  // for the store to find it.
  dprmp6("T", line, pos, f + funcrec::kFirstRange, iw());
  ASSERT_EQ(code(), 0) << message();
  const i64 link = CellView(iw(), cells_[0])[cellrec::kFirstLink];
  const RegionView region(iw(), LinkView(iw(), link)[linkrec::kRegion]);
  const PhaseView lap(iw(), region[regrec::kFirstPhase]);
  i64 sites = 0;
  // Two leading words and two fractions for each of four points. The array is made and attached
  // here, as this test calls dav2yf directly without a full store.
  dtake(sites, 2 * 4 + 2, iw());
  iw()[sites + yfarr::kPerPoint] = 2;
  lap[phrec::kSiteFractions] = sites;
  const std::vector<i64> v = volumes();
  std::vector<double> composition(8, 0.0), scratch_reals(4, 0.0);
  for (i64 p = 0; p < 4; ++p) {
    composition[static_cast<std::size_t>(2 * p)] = 0.6;
    composition[static_cast<std::size_t>(2 * p + 1)] = 0.4;
  }
  // Starts at -1, so a 0 afterwards shows that the call set it.
  i64 error = -1;
  dav2yf(composition.data(), 2, 4, iw(), w, p3(), scratch(), error, region.address(), s.cell, v[1],
         scratch_reals.data());
  EXPECT_EQ(error, 0) << out();
  ASSERT_EQ(point_equilibria.points.size(), 4u);
  for (std::size_t p = 0; p < 4; ++p) {
    // Points 1 um apart differ by 1e8 * 1e-6 = 100 K: 1000, 1100, 1200 and 1300 K.
    EXPECT_NEAR(point_equilibria.points[p][2], 1000.0 + 100.0 * static_cast<double>(p), 1e-9) << p;
    EXPECT_EQ(point_equilibria.points[p][1], 0.4);
  }
  EXPECT_EQ(lap[phrec::kVolumeFractions], 0);
  for (i64 k = 0; k < 8; ++k) EXPECT_EQ(loadr(sites + 2 + k, iw()), 0.5);

  // A spheroid phase without volume fractions gets an array, unset until
  // its points are computed: the third point's equilibrium fails.
  const i64 spheroid = add_matrix_phase(iw(), region.address(), phase_index("BCC_A2"));
  PhaseView(iw(), spheroid)[phrec::kType] = phrec::kSpheroid;
  // Shares the array of the first phase, so that only the volume fractions are lacking.
  PhaseView(iw(), spheroid)[phrec::kSiteFractions] = sites;
  scheme_recorder.values["N(BCC_A2#1,A)"] = 0.1;
  scheme_recorder.values["N(BCC_A2#1,B)"] = 0.05;
  // Also drops the calls recorded so far, so the failing third call is counted from the next
  // dav2yf.
  point_equilibria = {};
  point_equilibria.armed = true;
  point_equilibria.width = 4;
  point_equilibria.failing_call = 3;
  dav2yf(composition.data(), 2, 4, iw(), w, p3(), scratch(), error, region.address(), s.cell, v[1],
         scratch_reals.data());
  EXPECT_EQ(error, 1);
  EXPECT_NE(out().find(" WARNING: BCC_A2#1 HAS NO VOLUME FRACTION, CREATING ONE"), std::string::npos) << out();
  EXPECT_NE(out().find("FAILED TO SAVE RESULTS"), std::string::npos);
  const i64 fractions = PhaseView(iw(), spheroid)[phrec::kVolumeFractions];
  ASSERT_GT(fractions, 0);
  // The amounts of A and B in the phase add up to 0.1 + 0.05 = 0.15 at the two points computed.
  // The third fails and the fourth is not reached, so both keep the missing value.
  const std::vector<double> expected{0.15, 0.15, kMissingReal, kMissingReal};
  for (i64 p = 1; p <= 4; ++p) EXPECT_DOUBLE_EQ(loadr(fractions + p, iw()), expected[static_cast<std::size_t>(p - 1)]) << p;
}

}  // namespace
}  // namespace vn::testing
