// Grid-point properties of a volume from a branch answering an ideal
// solution (scheme_lookup_double.hpp): the gathering pass records one
// request and writes nothing; a bulk volume gets potentials and the
// homogenized mobilities and leaves the interface words; function 17 puts
// the labyrinth value in word 18; an interface record keeps its phase data
// and side u-fractions. Also the interface u-fractions and velocity.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3477;
// The tests form R T ln x with this value and compare with EXPECT_DOUBLE_EQ, which allows 4 units
// in the last place, so it must be the same gas constant the properties are computed with.
constexpr double kR = 8.31451;
constexpr double kT = 1100.0;
constexpr i64 kN = 2, kM = 2;

// Builds one cell on a GridFixture workspace and lets the global ideal_branch answer the look-ups.
// A test first lists the regions and makes the volumes, then calls run, and reads the results back
// through the addresses held in the volume's words. Arrays start at -1 and the grid point at 3, so
// a value that was written can be told from one left alone.
class GridPointProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    // The cache is global state; leftovers from another test would change its capacities and
    // request count.
    mrxcache_module::mrxcache_data = {};
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = kM;
    iw[dws::kMainRecord] = g_.take(mainrec::kWords);
    iw[sys + hsys::kElementIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 2});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    iw[g_.s.function + hfunc::kFunction.word] = 5;
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
    iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
    IdealBranch& b = ideal_branch;
    // The reset also drops dfdn, phase_x and fail_call, which single tests set, and takes the call
    // counter back to 0.
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = kM;
    b.mobilities = {1, 1};
    b.prefactor = {1e-4, 2e-4, 3e-4, 4e-4};
    b.activation = {1.0e5, 1.2e5, 1.4e5, 1.6e5};
    b.npm = {0.6, 0.4};
    // Differs from the 3 that volumes() stores as grid point, so finding 42 in a record proves the
    // look-up's hint was written back.
    b.hint_out = 42;
  }
  void TearDown() override {
    ideal_branch = {};
    mrxcache_module::mrxcache_data = {};
    reserr();
    // The capture goes before sgteio is restored, the reverse of the order in SetUp.
    capture_.reset();
    sgteio = saved_;
  }
  // Takes fresh workspace words, fills them and returns their address, which the callers store in
  // a record's pointer word. Changing a list means storing a new address, not resizing the old
  // array.
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  i64 reals(const std::vector<double>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) storr(a + static_cast<i64>(i), g_.iw, v[i]);
    return a;
  }
  std::vector<double> read(i64 at, i64 count) {
    std::vector<double> v;
    for (i64 i = 0; i < count; ++i) v.push_back(loadr(at + i, g_.iw));
    return v;
  }
  // Volumes of the given regions, each with composition x and its arrays.
  std::vector<i64> volumes(const std::vector<i64>& regions, std::vector<double> x) {
    // A region number of -1 makes an interface record, as in {1, -1, 2}; positive numbers refer to
    // the entries made by regions().
    std::vector<i64> v = g_.chain_of(g_.s.cell, regions);
    for (const i64 r : v) {
      Ws iw = g_.iw;
      iw[r + hvol::kMoleFractions.word] = reals(x);
      iw[r + hvol::kPotentials.word] = reals({-1, -1});
      iw[r + hvol::kMobilities.word] = reals({-1, -1});
      iw[r + hvol::kBranch.word] = 1;
      iw[r + hvol::kGridPoint.word] = 3;
    }
    return v;
  }
  void interface_arrays(i64 r) {
    Ws iw = g_.iw;
    // Ten reals here: 2 * 2 * 2 = 8 fraction derivatives, then the 2 phase fractions from offset
    // 8.
    iw[r + hvol::kInterfaceData.word] = reals(std::vector<double>(kN * kN * kM + kM, -1));
    // Two sets of kN u-fractions, one for each side of the interface.
    iw[r + hvol::kInterfaceUFractions.word] = reals(std::vector<double>(2 * kN, -1));
    iw[r + hvol::kInterfacePhaseX.word] = reals(std::vector<double>(kN * kM, -1));
    iw[r + hvol::kInterfaceFractions.word] = reals(std::vector<double>(kM, -1));
    iw[r + hvol::kInterfaceMobilities.word] = reals(std::vector<double>(kN * kM, -1));
  }
  // Chains one record per entry: the first hangs on the cell grid, later ones on the kNext word of
  // the one before. The second member of an entry holds one presence flag per phase, so {1, 0} is
  // a region with phase 1 alone.
  void regions(const std::vector<std::pair<i64, std::vector<i64>>>& list) {
    i64 previous = 0;
    for (const auto& [number, present] : list) {
      const i64 e = g_.take(hsubregion::kWords);
      g_.iw[e + hsubregion::kNumber.word] = number;
      g_.iw[e + hsubregion::kPhasesPresent.word] = ints(present);
      if (previous == 0) {
        g_.iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = e;
      } else {
        g_.iw[previous + hsubregion::kNext.word] = e;
      }
      previous = e;
    }
  }
  i64 run(i64 volume, i64* status = nullptr) {
    // The odd start value -5 keeps an unwritten status apart from the 0 a test expects.
    i64 error = 0, interface = -5;
    // work_ is a member so that a test can look at it after the call; the -3 fill keeps values of
    // an earlier run from passing as new ones.
    std::fill(work_.begin(), work_.end(), -3.0);
    mrxismurmob(error, interface, work_.data(), g_.s.root, g_.s.cell, volume, Ws(), Ws(), Ws(),
                g_.iw);
    if (status != nullptr) *status = interface;
    return error;
  }
  std::string out() { return capture_->text(); }
  // Element k and phase p count from 1. Expected mobilities come from the branch itself, so the
  // tests check how they are mixed and stored, not the mobility formula.
  double gamma(i64 k, i64 p) const { return ideal_branch.mobility(k, p, kT); }

  GridFixture g_{kN};
  std::vector<double> work_ = std::vector<double>(200, 0.0);

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(GridPointProperties, GatheringPassRecordsOneRequestAndWritesNothing) {
  const std::vector<i64> counts = {100};
  // One branch with room for 100 values; a point has kN + 2 = 4 coordinates: two fractions,
  // temperature and pressure.
  mrxinit_data_cache(kN + 2, 1, counts.data());
  mrxreset_gather_variable_data();
  g_.iw[g_.s.grid + hgrid::kCacheInUse.word] = 1;
  g_.iw[g_.s.grid + hgrid::kCacheFilling.word] = 1;
  const std::vector<i64> v = volumes({1}, {0.25, 0.75});
  EXPECT_EQ(run(v[0]), 0);
  EXPECT_EQ(mrxcache_module::mrxcache_data.nr_of_requests, 1);
  // The request's point is assembled at the start of the work array, in the coordinate order the
  // cache was set up with.
  EXPECT_EQ(std::vector<double>(work_.begin(), work_.begin() + 4),
            (std::vector<double>{0.25, 0.75, kT, 1e5}));
  EXPECT_EQ(ideal_branch.calls, 0);
  EXPECT_EQ(read(g_.iw[v[0] + hvol::kPotentials.word], 2), (std::vector<double>{-1, -1}));
  EXPECT_EQ(read(g_.iw[v[0] + hvol::kMobilities.word], 2), (std::vector<double>{-1, -1}));
}

// Thermal switch 0: the temperature is solver-state word 7 and the thermal
// words stay 0 (never followed); a bulk volume leaves words 25 to 29.
TEST_F(GridPointProperties, BulkVolumeGetsPotentialsAndMixedMobilities) {
  regions({{1, {1, 1}}});
  const std::vector<i64> v = volumes({1}, {0.25, 0.75});
  ASSERT_EQ(run(v[0]), 0) << out();
  const std::vector<double> mu = read(g_.iw[v[0] + hvol::kPotentials.word], 2);
  // R T ln x for an ideal solution: 8.31451 * 1100 * ln 0.25 is about -12679.
  EXPECT_DOUBLE_EQ(mu[0], kR * kT * std::log(0.25));
  EXPECT_DOUBLE_EQ(mu[1], kR * kT * std::log(0.75));
  const std::vector<double> mob = read(g_.iw[v[0] + hvol::kMobilities.word], 2);
  // The phase mobilities are averaged with the phase fractions 0.6 and 0.4, then multiplied by the
  // element's own fraction.
  EXPECT_DOUBLE_EQ(mob[0], (0.6 * gamma(1, 1) + 0.4 * gamma(1, 2)) * 0.25);
  EXPECT_DOUBLE_EQ(mob[1], (0.6 * gamma(2, 1) + 0.4 * gamma(2, 2)) * 0.75);
  EXPECT_EQ(g_.iw[v[0] + hvol::kGridPoint.word], 42);
  for (const i64 w : {25, 26, 27, 28, 29, 32, 33, 34}) EXPECT_EQ(g_.iw[v[0] + w], 0) << w;
}

TEST_F(GridPointProperties, LabyrinthFunctionGivesWordEighteen) {
  g_.iw[g_.s.function + hfunc::kFunction.word] = 17;
  regions({{1, {1, 1}}});
  // regions() must have run before this, since it stores the address read here.
  const i64 e = g_.iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word];
  g_.iw[e + hsubregion::kLabyrinthPhase.word] = 2;  // factor 1 without an expression
  for (const char* name : {"T", "P"}) {
    const i64 f = add_function(g_.iw, name);
    std::string line = fixed_width("0 1000; 100 N", 80);
    // dprmp6 takes the position by reference, so it starts from 0 again for each function.
    i64 pos = 0;
    dprmp6(name, line, pos, f + funcrec::kFirstRange, g_.iw);
  }
  const std::vector<i64> v = volumes({1}, {0.25, 0.75});
  ASSERT_EQ(run(v[0]), 0) << out();
  // Only phase 2's mobility enters, without its fraction 0.4 as a weight. It is still taken at kT
  // = 1100, not at the 1000 written in the function text.
  const std::vector<double> mob = read(g_.iw[v[0] + hvol::kMobilities.word], 2);
  EXPECT_DOUBLE_EQ(mob[0], gamma(1, 2) * 0.25);
  EXPECT_DOUBLE_EQ(mob[1], gamma(2, 2) * 0.75);
}

TEST_F(GridPointProperties, InterfaceRecordKeepsPhaseDataAndSideUFractions) {
  ideal_branch.dfdn = true;
  // Phase by phase: (0.2, 0.8) for phase 1 and (0.6, 0.4) for phase 2. Both differ from the
  // record's own composition (0.3, 0.7), so the checks can tell which one was stored.
  ideal_branch.phase_x = {0.2, 0.8, 0.6, 0.4};
  regions({{1, {1, 0}}, {2, {0, 1}}});
  const std::vector<i64> v = volumes({1, -1, 2}, {0.3, 0.7});
  // volumes() supplies just the arrays of a bulk volume; an interface record needs these as well.
  interface_arrays(v[1]);
  i64 status = -1;
  ASSERT_EQ(run(v[1], &status), 0) << out();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read(g_.iw[v[1] + hvol::kInterfacePhaseX.word], 4),
            (std::vector<double>{0.2, 0.8, 0.6, 0.4}));
  EXPECT_EQ(read(g_.iw[v[1] + hvol::kInterfaceFractions.word], 2),
            (std::vector<double>{0.6, 0.4}));
  const std::vector<double> mob = read(g_.iw[v[1] + hvol::kInterfaceMobilities.word], 4);
  // Elements run fastest, so index 3 is (2 - 1) + (2 - 1) * kN: element 2 in phase 2.
  EXPECT_DOUBLE_EQ(mob[3], gamma(2, 2) * 0.4);
  // Each side has one phase: its composition.
  const std::vector<double> sides = read(g_.iw[v[1] + hvol::kInterfaceUFractions.word], 4);
  const double want[4] = {0.2, 0.8, 0.6, 0.4};
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(sides[k], want[k]) << k;
  // Substitutional fraction derivatives sum to zero over the phases.
  const std::vector<double> d = read(g_.iw[v[1] + hvol::kInterfaceData.word], kN * kN * kM + kM);
  // Entries 0 and 2 are the same derivative in phases 1 and 2. The sum is near zero, where a
  // comparison in last places would be too strict, hence the absolute bound.
  EXPECT_NEAR(d[0] + d[2], 0.0, 1e-12);
  EXPECT_NEAR(d[1] + d[3], 0.0, 1e-12);
  EXPECT_EQ(d[kN * kN * kM], 0.6);

  // Paraequilibrium interfaces are refused.
  g_.iw[g_.s.root + hroot::kParaequilibrium.word] = 1;
  // The same record passed above, so the flag alone causes the error.
  EXPECT_EQ(run(v[1]), 1);
  EXPECT_TRUE(has(out(), " ERROR IN MRXISMURMOB ON CALL TO MRXPARACALC")) << out();
}

TEST_F(GridPointProperties, FailedLookUpIsReported) {
  regions({{1, {1, 1}}});
  const std::vector<i64> v = volumes({1}, {0.25, 0.75});
  // Makes the first look-up fail; run makes no other before it.
  ideal_branch.fail_call = 1;
  EXPECT_EQ(run(v[0]), 1);
  EXPECT_TRUE(has(out(), " ERROR IN MRXISMURMOB ON CALL TO MRXMURMOB")) << out();
}

TEST(InterfaceUFractions, PhaseOnBothSidesGivesHalfToEach) {
  const i64 subst[3] = {1, 1, 0};
  const i64 lower[2] = {1, 1}, upper[2] = {0, 1};
  const double f[2] = {0.4, 0.6};
  const double x[6] = {0.5, 0.3, 0.2, 0.1, 0.9, 0.0};
  double h[3], i[3], s1[3], s2[3];
  i64 error = 0;
  mrxinterflux_ufint(3, 2, error, subst, lower, upper, h, i, s1, s2, f, x);
  ASSERT_EQ(error, 0);
  // Lower: 0.4 (0.5, 0.3, 0.2)/0.8 + 0.3 (0.1, 0.9, 0)/1.0.
  const double lo[3] = {0.4 * 0.5 / 0.8 + 0.03, 0.4 * 0.3 / 0.8 + 0.27, 0.4 * 0.2 / 0.8};
  // Normalizing uses the substitutional elements alone: 0.28 + 0.42 = 0.7, which gives 0.4, 0.6
  // and 0.1 / 0.7 for the interstitial one.
  const double sum = lo[0] + lo[1];
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(h[k], lo[k] / sum) << k;
  EXPECT_DOUBLE_EQ(i[0], 0.1);
  EXPECT_DOUBLE_EQ(i[1], 0.9);
  EXPECT_DOUBLE_EQ(i[2], 0.0);
}

TEST(InterfaceVelocity, TwoElementsAndTheWeightedSums) {
  UnitCapture capture(output_unit());
  double v = 7.0;
  i64 error = 0;
  // The fifth and sixth arguments are both 0.3, and their zero difference gives the error; v keeps
  // its 7.0.
  mrxinterflux_velbin(v, 1.0, 0.5, 0.2, 0.3, 0.3, 0.6, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(v, 7.0);
  EXPECT_TRUE(has(capture.text(), " INTERFACE VELOCITY IS INFINITY"));
  error = 0;
  mrxinterflux_velbin(v, 1.0, 0.5, 0.2, 0.3, 0.7, 0.6, error);
  EXPECT_EQ(error, 0);
  // The numerator is 1.0 - 0.5, so v = 0.5 / -0.4 = -1.25.
  EXPECT_DOUBLE_EQ(v, 0.5 / (0.2 - 0.6));  // d/(H - I) < 0: d/(S - I)
  const i64 lower[3] = {1, 0, 1}, upper[3] = {0, 1, 1};
  const double a[2] = {1.0, 2.0}, b[2] = {0.5, 0.0};
  const double w[6] = {1, 2, 3, 4, 5, 6};
  // The factors are a - b = (0.5, 2.0), and w holds two values per phase. Phase 1 (lower) counts
  // positive and phase 2 (upper) negative: 4.5 - 9.5 = -5. Phase 3 is on both sides and its 5 and
  // 6 drop out.
  const double want = (0.5 * 1 + 2.0 * 2) - (0.5 * 3 + 2.0 * 4);
  EXPECT_DOUBLE_EQ(mrxinterflux_velden(3, 2, lower, upper, a, b, w), want);
  EXPECT_DOUBLE_EQ(mrxinterflux_velnum(3, 2, lower, upper, a, b, w), want);
  double j[2] = {1.0, 1.0};
  const double u[2] = {0.25, 0.75};
  // Changes j in place. With 2.0 * 0.5 = 1 each flux drops by its own u: 1 - 0.25 = 0.75 and 1 -
  // 0.75 = 0.25.
  mrxinterflux_vol2int(2, j, u, 2.0, 0.5);
  EXPECT_DOUBLE_EQ(j[0], 0.75);
  EXPECT_DOUBLE_EQ(j[1], 0.25);
}

}  // namespace
}  // namespace vn::testing
