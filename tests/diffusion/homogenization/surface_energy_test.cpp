// The surface-energy contribution of a cell with the scheme's branch
// entries and the phase structure recorded (scheme_recorder.hpp): an
// interface volume between faces at 1 and 2 um, sigma = 0.2 + 1000 V, a
// phase of two sublattices of which the second holds a zero-volume
// species, molar volume 7e-6.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"
#include "rez/data/rez_workspace.hpp"

namespace vn::testing {
namespace {

// Each test runs mrxsurften on a small hand-built cell and reads the results back from the cell
// record, the captured output and the recorder's log. SetUp lays out three volumes, two chained
// subregions and a compiled sigma expression; the tests then change single words before calling
// run(). The interface position comes from the faces and the share set by theta(), and the
// velocity from two successive positions, so the order of runs within a test matters. The recorder
// and the ideal branch are global and are cleared in TearDown.
constexpr i64 kOut = 3497;
constexpr double kVm = 7e-6;
constexpr i64 kRegionBranch = 7, kInterfaceBranch = 9;

class SurfaceEnergy : public ::testing::Test {
 protected:
  // The whole of sgteio is saved before the output unit is changed, so TearDown can put it back.
  // The middle volume gets region 0, which makes it the interface volume, and its faces are given
  // upper first, so that a position taken from array order instead of from the coordinates would
  // show.
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    scheme_recorder = {};
    scheme_recorder.sites = {1.0, 3.0};
    scheme_recorder.constituents = {{10}, {11, 12}};
    scheme_recorder.zero_volume = {12};
    scheme_recorder.molar_volume = kVm;
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = 2;
    iw[sys + hsys::kPhaseIndices.word] = ints({4, 5});
    iw[sys + hsys::kPhaseSets.word] = ints({1, 1});
    storr(sys + hsys::kTemperature.word, iw, 1000.0);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    v_ = g_.chain_of(g_.s.cell, {1, 0, 2});
    iw[v_[1] + hvol::kBranch.word] = kInterfaceBranch;
    faces(2e-6, 1e-6);
    region_ = g_.take(hsubregion::kWords);
    iw[region_ + hsubregion::kNumber.word] = 1;
    iw[region_ + hsubregion::kPhasesPresent.word] = ints({1, 0});
    iw[region_ + hsubregion::kBranch.word] = kRegionBranch;
    const i64 upper = g_.take(hsubregion::kWords);
    iw[upper + hsubregion::kNumber.word] = 2;
    iw[upper + hsubregion::kPhasesPresent.word] = ints({0, 1});
    iw[region_ + hsubregion::kNext.word] = upper;
    iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = region_;
    // sigma(X, V, TIME, T) = 0.2 + 1000 V
    std::vector<std::string> names = {"X", "V", "TIME", "T"};
    std::vector<i64> addresses(4, 0);
    i64 pos = 1, root = 0, used = 0;
    // The names fix the order of the arguments X, V, TIME, T. A positive root is the sign of a
    // parsed expression, and the cell record refers to the expression by that root alone.
    putfun("0.2+1000*V;", pos, 4, names, addresses, root, used, iw);
    ASSERT_GT(root, 0);
    iw[g_.s.cell + hcell::kSurfaceEnergyExpression.word] = root;
  }
  void TearDown() override {
    scheme_recorder = {};
    ideal_branch = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  // Copies the list into newly taken workspace and returns its address, which is what the pointer
  // words of the records hold. At least two words are taken, even for a single entry.
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  // The interface volume's two faces, in this order.
  void faces(double first, double second) {
    std::vector<i64> f;
    for (const double z : {first, second}) {
      const i64 face = g_.take(hface::kWords);
      const i64 point = g_.take(hgridpt::kWords);
      storr(point + hgridpt::kCoordinate.word, g_.iw, z);
      g_.iw[face + hface::kGridPoints.word] = ints({point});
      f.push_back(face);
    }
    g_.iw[v_[1] + hvol::kFaces.word] = ints(f);
  }
  void theta(double t) { storr(region_ + hsubregion::kUpperShare.word, g_.iw, t); }
  i64 run(bool initialising, double dt = 0.0) {
    i64 error = 0;
    mrxsurften(g_.s.cell, g_.s.root, dt, initialising, g_.iw, Ws(rez_.data(), 100), Ws(), Ws(),
               work_.data(), error);
    return error;
  }
  double word(RealWord<HomCellRecord> w) { return loadr(g_.s.cell + w.word, g_.iw); }
  std::vector<std::string> additions() {
    std::vector<std::string> v;
    for (const std::string& l : scheme_recorder.log) {
      if (l.rfind("phase_addition", 0) == 0) v.push_back(l);
    }
    return v;
  }
  std::string out() { return capture_->text(); }

  GridFixture g_{2};
  std::vector<i64> v_;
  i64 region_ = 0;
  std::vector<double> work_ = std::vector<double>(200, 0.0);
  // A REZ header whose species table has five places.
  std::vector<i64> rez_ = [] {
    std::vector<i64> w(100, 0);
    w[rezh::kSpeciesTable - 1] = 20;
    w[19] = 5;
    return w;
  }();

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(SurfaceEnergy, InterfacePositionVelocityAndContribution) {
  // Theta 0: the lower face, whichever comes first in the array.
  theta(0.0);
  ASSERT_EQ(run(true), 0) << out();
  EXPECT_EQ(word(hcell::kInterfacePosition), 1e-6);
  EXPECT_EQ(word(hcell::kInterfaceVelocity), 0.0);
  // Only the sublattice without zero-volume species counts: S = 1.
  EXPECT_DOUBLE_EQ(word(hcell::kSurfaceEnergyContribution), 1.0 * kVm * 0.2);
  ASSERT_EQ(additions().size(), 1u);
  // The 21 characters cover branch 7, phase 4 and set 1 and leave out the amount. Phase 4 is the
  // only one logged because the lower region's presence flags are {1, 0}.
  EXPECT_EQ(additions()[0].substr(0, 21), "phase_addition 7 4 1 ");

  // A repeated position moves nothing.
  ASSERT_EQ(run(false, 2.0), 0) << out();
  EXPECT_EQ(word(hcell::kInterfaceVelocity), 0.0);
  EXPECT_EQ(word(hcell::kLastTimestep), 2.0);
  // Theta 1: the upper face; the velocity over the timestep.
  theta(1.0);
  ASSERT_EQ(run(false, 2.0), 0) << out();
  EXPECT_EQ(word(hcell::kPreviousInterfacePosition), 1e-6);
  EXPECT_EQ(word(hcell::kInterfacePosition), 2e-6);
  const double v = (2e-6 - 1e-6) / 2.0;
  EXPECT_DOUBLE_EQ(word(hcell::kInterfaceVelocity), v);
  EXPECT_DOUBLE_EQ(word(hcell::kSurfaceEnergyContribution), kVm * (0.2 + 1000.0 * v));
}

TEST_F(SurfaceEnergy, WithoutInterfaceVolumeTheAdditionsAreZero) {
  // A positive region number turns the middle volume into an ordinary one. The 5.0 stored next is
  // a stale contribution that the run has to overwrite with zero.
  g_.iw[v_[1] + hvol::kRegion.word] = 3;
  storr(g_.s.cell + hcell::kSurfaceEnergyContribution.word, g_.iw, 5.0);
  ASSERT_EQ(run(true), 0) << out();
  EXPECT_EQ(word(hcell::kSurfaceEnergyContribution), 0.0);
  EXPECT_EQ(additions(), (std::vector<std::string>{"phase_addition 7 4 1 0.000000"}));
}

TEST_F(SurfaceEnergy, GhostPhaseAloneGivesNoContribution) {
  // Phase 4 is the only phase present in the lower region, so giving it the ghost name leaves no
  // phase to take a contribution from.
  scheme_recorder.phase_names[4] = "ZZVOLKEN_GHOST";
  EXPECT_EQ(run(true), 1);
  EXPECT_TRUE(has(out(), " ERROR SETTING SURFACE ENERGY CONTRIBUTION")) << out();
  EXPECT_TRUE(additions().empty());
}

// The interface record's state cannot be computed (its upper side has no
// phase): the velocity is halved, and a sigma that does not depend on it
// fails at once.
TEST_F(SurfaceEnergy, UncomputableInterfaceWithVelocityFreeSigma) {
  Ws iw = g_.iw;
  const i64 sys = g_.s.system;
  iw[v_[1] + hvol::kRegion.word] = -1;
  iw[dws::kMainRecord] = g_.take(mainrec::kWords);
  iw[sys + hsys::kElementIndices.word] = ints({1, 2});
  iw[sys + hsys::kPhaseKinds.word] = ints({1, 1});
  iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
  iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
  iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
  iw[sys + hsys::kMoleFractionBasis.word] = 1;
  iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
  iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
  // All three volumes need a composition and room for potentials and mobilities, while the
  // interface arrays taken further down belong to the middle volume alone.
  for (const i64 v : v_) {
    iw[v + hvol::kMoleFractions.word] = g_.take(2);
    storr(iw[v + hvol::kMoleFractions.word], iw, 0.5);
    storr(iw[v + hvol::kMoleFractions.word] + 1, iw, 0.5);
    for (const IntWord<HomVolumeRecord> w : {hvol::kPotentials, hvol::kMobilities})
      iw[v + w.word] = g_.take(2);
  }
  for (const IntWord<HomVolumeRecord> w :
       {hvol::kInterfaceData, hvol::kInterfaceUFractions, hvol::kInterfacePhaseX,
        hvol::kInterfaceFractions, hvol::kInterfaceMobilities}) {
    iw[v_[1] + w.word] = g_.take(20);
  }
  IdealBranch& b = ideal_branch;
  b.armed = true;
  b.n = 2;
  b.m = 2;
  b.mobilities = {1, 1};
  b.prefactor = {1e-4, 1e-4, 1e-4, 1e-4};
  b.activation = {1e5, 1e5, 1e5, 1e5};
  // The second phase has fraction 0, which leaves the upper side of the interface without a phase
  // and brings about the reported error.
  b.npm = {1.0, 0.0};
  b.dfdn = true;
  std::vector<std::string> names = {"X", "V", "TIME", "T"};
  std::vector<i64> addresses(4, 0);
  i64 pos = 1, root = 0, used = 0;
  // A constant sigma replaces the one from SetUp. Halving V cannot change it, so a retry would
  // repeat the same failure; the single ideal_branch call checked at the end shows that none is
  // made.
  putfun("0.2;", pos, 4, names, addresses, root, used, iw);
  iw[g_.s.cell + hcell::kSurfaceEnergyExpression.word] = root;
  theta(0.5);
  EXPECT_EQ(run(true), 1);
  EXPECT_TRUE(has(out(), " ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE")) << out();
  EXPECT_TRUE(has(out(), " ERROR SETTING PHASE ADDITION")) << out();
  // Set on the region's branch and on the interface volume's, once.
  EXPECT_EQ(additions().size(), 2u);
  EXPECT_EQ(ideal_branch.calls, 1);
}

}  // namespace
}  // namespace vn::testing
