// Every flux of a step on a hand-made cell of four volumes of one region
// (A and B, both substitutional, B the dependent element), with the ROVA-3
// side recorded (scheme_recorder.hpp): internal faces against the closed
// form of an ideal solution, boundaries without conditions, closed, with
// a fixed flux or a potential flux function, the refusal of a condition
// text that would chain commands, the error codes; the inter-cell
// exchange, the boundary source term and the kinetics modification.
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
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3493;
constexpr double kR = 8.31451;
constexpr double kT = 1000.0;
constexpr double kDx = 1e-6;
constexpr double kMobility = 1e-18;  // M of both elements
constexpr i64 kN = 2;
constexpr i64 kVolumes = 4;

class FluxEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    scheme_recorder = {};
    // No element numbered -99: the system has no vacancy.
    scheme_recorder.elements = {{"A", 1}, {"B", 2}, {"VA", -99}};
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = 1;
    iw[sys + hsys::kElementIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseIndices.word] = ints({1, 0});
    iw[sys + hsys::kPhaseSets.word] = ints({1, 0});
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 0});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kLatticeFixed.word] = 1;
    const i64 names = g_.take(6);
    storc(24, iw.at(names), fixed_width("A", 24));
    storc(24, iw.at(names + 3), fixed_width("B", 24));
    iw[sys + hsys::kElementNames.word] = names;
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);

    // The workspace's own cell: B is the dependent element of its phase.
    iw[dws::kMainRecord] = g_.take(mainrec::kWords);
    const i64 step = first_time_step(iw, 1);
    const i64 cell = add_cell(iw, step, 1);
    const i64 region = add_region(iw, add_link(iw, cell, 0.0), "R1");
    const i64 phase = add_matrix_phase(iw, region, 1);
    const i64 a = element_record(1, 1);
    iw[a + elrec::kNext.word] = element_record(2, 0);
    iw[phase + phrec::kElements.word] = a;

    RecordView<HomCellRecord>(iw, g_.s.cell)[hcell::kNumber] = 1;
    volumes_ = g_.chain_of(g_.s.cell, std::vector<i64>(kVolumes, 1));
    for (i64 i = 0; i <= kVolumes; ++i) {
      const i64 upper = i < kVolumes ? volumes_[static_cast<std::size_t>(i)] : hface::kUpperOutside;
      const i64 lower = i > 0 ? volumes_[static_cast<std::size_t>(i - 1)] : hface::kLowerOutside;
      faces_.push_back(face(upper, lower, static_cast<double>(i) * kDx));
    }
    for (i64 i = 0; i < kVolumes; ++i) {
      const i64 v = volumes_[static_cast<std::size_t>(i)];
      storr(v + hvol::kMidpoint.word, iw, (static_cast<double>(i) + 0.5) * kDx);
      iw[v + hvol::kFaces.word] =
          ints({faces_[static_cast<std::size_t>(i)], faces_[static_cast<std::size_t>(i + 1)]});
      iw[v + hvol::kUFractions.word] = reals({0.5, 0.5});
      iw[v + hvol::kPotentials.word] = reals({0, 0});
      iw[v + hvol::kMobilities.word] = reals({0, 0});
      state(i, 0.5);
    }
    const i64 grid = g_.s.cell_grid;
    iw[grid + hcellgrid::kFirstFace.word] = faces_[0];
    const i64 sub = g_.take(hsubregion::kWords);
    iw[sub + hsubregion::kNumber.word] = 1;
    iw[sub + hsubregion::kPhasesPresent.word] = ints({1, 0});
    iw[sub + hsubregion::kElementClasses.word] = ints({0, 0});
    iw[grid + hcellgrid::kFirstSubregion.word] = sub;
    iw[grid + hcellgrid::kLowerBoundaryValues.word] = reals({-1, -1});
    iw[grid + hcellgrid::kUpperBoundaryValues.word] = reals({-1, -1});
  }
  void TearDown() override {
    scheme_recorder = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  i64 reals(const std::vector<double>& v) {
    const i64 a = g_.take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) storr(a + static_cast<i64>(i), g_.iw, v[i]);
    return a;
  }
  i64 element_record(i64 el, i64 role) {
    const i64 e = g_.take(elrec::kWords);
    g_.iw[e + elrec::kElement.word] = el;
    g_.iw[e + elrec::kRole.word] = role;
    g_.iw[e + elrec::kZeroVolume.word] = 1;
    return e;
  }
  i64 face(i64 upper, i64 lower, double z) {
    const i64 f = g_.take(hface::kWords);
    g_.iw[f + hface::kUpper.word] = upper;
    g_.iw[f + hface::kLower.word] = lower;
    storr(f + hface::kFactorA.word, g_.iw, 1.0 / kDx);
    storr(f + hface::kFactorB.word, g_.iw, 1.0);
    const i64 point = g_.take(hgridpt::kWords);
    storr(point + hgridpt::kCoordinate.word, g_.iw, z);
    g_.iw[f + hface::kGridPoints.word] = ints({point, 0});
    g_.iw[f + hface::kFluxStart.word] = reals({-7, -7});
    g_.iw[f + hface::kFluxNew.word] = reals({-7, -7});
    if (!faces_.empty()) g_.iw[faces_.back() + hface::kNext.word] = f;
    return f;
  }
  // Volume i of the ideal solution at u(A) = u: mu = RT ln u, mobility
  // products M u.
  void state(i64 i, double u) {
    const i64 v = volumes_[static_cast<std::size_t>(i)];
    const double uu[2] = {u, 1.0 - u};
    for (int k = 0; k < 2; ++k) {
      storr(g_.iw[v + hvol::kUFractions.word] + k, g_.iw, uu[k]);
      storr(g_.iw[v + hvol::kPotentials.word] + k, g_.iw, kR * kT * std::log(uu[k]));
      storr(g_.iw[v + hvol::kMobilities.word] + k, g_.iw, kMobility * uu[k]);
    }
  }
  std::vector<double> flux(i64 face, bool start = true) {
    const i64 at = g_.iw[face + (start ? hface::kFluxStart : hface::kFluxNew).word];
    return {loadr(at, g_.iw), loadr(at + 1, g_.iw)};
  }
  i64 run(bool selector = true) {
    i64 error = 0;
    double t = kT;
    work_.assign(20, 0.0);
    mrxcalc_all_fluxes(selector, g_.s.root, 0, g_.iw, Ws(rova3_.data(), 100), Ws(), Ws(),
                       work_.data(), error, t);
    return error;
  }
  // A side record of this kind and entry count on the lower or upper side.
  i64 side(bool lower, i64 kind, i64 entries) {
    const i64 entry = idgalb(1, g_.iw);
    const i64 rec = g_.take(condrec::kWords);
    dnwbnd(rec, entries, kind, g_.iw);
    g_.iw[entry + (lower ? glist::kLower : glist::kUpper).word] = rec;
    return rec;
  }
  // A constant time function into word `link`.
  void constant(i64 link, double value) {
    std::string line = fixed_width(concat({"0 ", std::to_string(value), "; 1E6 N"}), 80);
    i64 pos = 0;
    dprmp6("F", line, pos, link, g_.iw);
  }
  std::string out() { return capture_->text(); }
  bool logged(const std::string& text) {
    for (const std::string& l : scheme_recorder.log) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  GridFixture g_{kN};
  std::vector<i64> volumes_, faces_;
  std::vector<double> work_;
  // Its header words only: the option bits of the equilibrium ladder.
  std::vector<i64> rova3_ = std::vector<i64>(100, 0);

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(FluxEvaluation, InternalFacesFollowFicksLawOfTheIdealSolution) {
  // A linear profile of small gradient: J = -D du/dz with D = R T M.
  const double g = 1e-4;
  for (i64 i = 0; i < kVolumes; ++i) state(i, 0.5 + g * static_cast<double>(i));
  ASSERT_EQ(run(), 0) << out();
  const double want = -kR * kT * kMobility * g / kDx;
  for (i64 f = 1; f < kVolumes; ++f) {
    const std::vector<double> j = flux(faces_[static_cast<std::size_t>(f)]);
    EXPECT_NEAR(j[0], want, 1e-6 * std::abs(want)) << f;
    EXPECT_NEAR(j[1], -want, 1e-6 * std::abs(want)) << f;
  }
  // The new-state arrays were not touched.
  EXPECT_EQ(flux(faces_[1], false)[0], -7.0);
  // Without conditions the outer faces carry nothing and are closed.
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{0, 0}));
  EXPECT_EQ(flux(faces_[kVolumes]), (std::vector<double>{0, 0}));
  EXPECT_EQ(g_.iw[faces_[0] + hface::kLower.word], hface::kClosed);
  EXPECT_EQ(g_.iw[faces_[kVolumes] + hface::kUpper.word], hface::kClosed);

  // Equal states: no flux at all.
  for (i64 i = 0; i < kVolumes; ++i) state(i, 0.3);
  ASSERT_EQ(run(false), 0) << out();
  for (i64 f = 1; f < kVolumes; ++f) {
    EXPECT_EQ(flux(faces_[static_cast<std::size_t>(f)], false), (std::vector<double>{0, 0}));
  }
}

TEST_F(FluxEvaluation, FixedFluxesBalancedByTheDependentElement) {
  const i64 lower = side(true, hombc::kFixFlux, 1);
  g_.iw[g_.iw[lower + condrec::kElements.word] + 1] = 1;  // A
  constant(g_.iw[lower + condrec::kFunctions.word] + 1, 2.0);
  // An influx at the upper boundary: 3 into the cell.
  const i64 upper = side(false, hombc::kFixFlux, 1);
  g_.iw[g_.iw[upper + condrec::kElements.word] + 1] = 1;
  constant(g_.iw[upper + condrec::kFunctions.word] + 1, 3.0);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{2.0, -2.0}));
  EXPECT_EQ(flux(faces_[kVolumes]), (std::vector<double>{-3.0, 3.0}));
  // The recorded value of A, per unit of b.
  EXPECT_EQ(loadr(g_.iw[g_.s.cell_grid + hcellgrid::kLowerBoundaryValues.word], g_.iw), 2.0);
  EXPECT_TRUE(logged("qseleq 1"));
  EXPECT_TRUE(logged("qequic CHANGE_STATUS PHASES *=SUSPENDED,,,,;!"));

  // Unbalanced: B keeps no flux of its own.
  g_.iw[g_.s.utilities + hutil::kDependentUnbalanced.word] = 1;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{2.0, 0.0}));
  // The dependent element's own condition on the lower boundary.
  g_.iw[g_.s.utilities + hutil::kLowerDependentCondition.word] = 1;
  constant(g_.s.utilities + hutil::kLowerDependentFunction.word, -0.5);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{2.0, -0.5}));
}

TEST_F(FluxEvaluation, PotentialFluxFunctionOfTheBoundaryEquilibrium) {
  const i64 lower = side(true, hombc::kPotentialFlux, 1);
  g_.iw[g_.iw[lower + condrec::kElements.word] + 1] = 1;
  constant(g_.iw[lower + condrec::kFunctions.word] + 1, 1e-3);             // f
  constant(g_.iw[lower + condrec::kActivityFunctions.word] + 1, -1000.0);  // g
  storr(g_.iw[lower + condrec::kValues.word] + 1, g_.iw, 1.0);             // N
  scheme_recorder.values["MUR(A)"] = -5000.0;
  ASSERT_EQ(run(), 0) << out();
  // (MUR^N - g) f b
  const double j = (-5000.0 + 1000.0) * 1e-3;
  EXPECT_DOUBLE_EQ(flux(faces_[0])[0], j);
  EXPECT_DOUBLE_EQ(flux(faces_[0])[1], -j);
  EXPECT_DOUBLE_EQ(loadr(g_.iw[g_.s.cell_grid + hcellgrid::kLowerBoundaryValues.word], g_.iw),
                   j * kDx);
  // The equilibrium at the adjacent volume's composition.
  EXPECT_TRUE(logged("dscond N(A)=0.5"));
}

TEST_F(FluxEvaluation, ClosedSideAndUnknownCodes) {
  side(true, hombc::kClosed, 0);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{0, 0}));
  EXPECT_EQ(g_.iw[faces_[0] + hface::kLower.word], hface::kClosed);
  // A boundary code other than the two outer ones.
  g_.iw[faces_[0] + hface::kLower.word] = -4;
  EXPECT_EQ(run(), homflux::kFaceFailed);
  EXPECT_TRUE(has(out(), " BC not implemented")) << out();
  EXPECT_NE(out().find(" Error                    407\n"), std::string::npos) << out();
}

TEST_F(FluxEvaluation, ConditionTextThatChainsCommandsIsRefusedBeforeAnythingIsSent) {
  for (const char* text : {"T=1000; SAVE X", "ACR(A)=0.5!", "@rm x"}) {
    scheme_recorder.log.clear();
    g_.iw[faces_[0] + hface::kLower.word] = hface::kLowerOutside;
    const i64 lower = side(true, hombc::kStateVariables, 1);
    storc(48, g_.iw.at(g_.iw[lower + condrec::kTexts.word] + 1), fixed_width(text, 48));
    EXPECT_EQ(run(), homflux::kFaceFailed) << text;
    EXPECT_TRUE(has(out(), "BOUNDARY CONDITION REFUSED")) << out();
    EXPECT_TRUE(scheme_recorder.log.empty()) << text << ": " << scheme_recorder.log.front();
  }
}

// A state-variable boundary in a thermal-gradient run: the boundary
// state's heats of transport are averaged by the homogenization function
// as its mobilities are. The inverse rule of mixtures cannot average the
// heats of an alloy without thermal data (all zero), so the state fails
// with 907; without the thermal gradient the same state gives its flux.
TEST_F(FluxEvaluation, ThermalGradientBoundaryStateAveragesItsHeatsToo) {
  Ws iw = g_.iw;
  const i64 main = iw[dws::kMainRecord];
  MainView(iw, main)[mainrec::kTemperatureSource] = 1;
  TimeStepView(iw, MainView(iw, main)[mainrec::kCurrentTimeStep])[tsrec::kTemperature] = kT;
  RecordView<HomFunctionRecord> function(iw, iw[g_.s.root + hroot::kFunctionRecord.word]);
  function[hfunc::kFunction] = 6;
  // The phase's mobilities enter the average.
  iw[function.address() + hfunc::kMobilityFlags.word] = 1;
  iw[g_.s.system + hsys::kGrainBoundaryFlags.word] = ints({0});
  iw[g_.s.system + hsys::kGrainBoundaryRecords.word] = ints({0});
  const i64 lower = side(true, hombc::kStateVariables, 1);
  storc(48, iw.at(iw[lower + condrec::kTexts.word] + 1), fixed_width("X(A)=0.3", 48));
  scheme_recorder.values["X(A)"] = 0.3;
  scheme_recorder.values["X(B)"] = 0.7;
  IdealBranch& b = ideal_branch;
  b = {};
  b.armed = true;
  b.n = kN;
  b.m = 1;
  b.mobilities = {1};
  b.prefactor = {1e-4, 1e-4};
  b.activation = {1.0e5, 1.0e5};
  b.npm = {1.0};
  struct Case {
    i64 thermal;
    i64 error;
  };
  for (const Case c : {Case{0, 0}, Case{1, homflux::kFaceFailed}}) {
    iw[g_.s.root + hroot::kNonIsothermal.word] = c.thermal;
    // The temperature derivatives come with the thermal quantities only.
    b.dmu_dt = c.thermal == 1;
    EXPECT_EQ(run(), c.error) << c.thermal << out();
  }
  EXPECT_TRUE(has(out(), "907")) << out();
  EXPECT_TRUE(has(out(), " evaluating boundary state")) << out();
  ideal_branch = {};
}

TEST_F(FluxEvaluation, DoubleConditionTakesEachElementFromItsSide) {
  Ws iw = g_.iw;
  const i64 opts = g_.s.utilities;
  iw[opts + hutil::kDependentUnbalanced.word] = 1;
  iw[opts + hutil::kTwoBoundaryTypes.word] = 1;
  iw[opts + hutil::kBoundaryTypeOfElement.word] = ints({1, 0, 0, 0});  // A lower, B upper
  const i64 lower = side(true, hombc::kFixFlux, 1);
  iw[iw[lower + condrec::kElements.word] + 1] = 1;
  constant(iw[lower + condrec::kFunctions.word] + 1, 2.0);
  const i64 upper = side(false, hombc::kFixFlux, 1);
  iw[iw[upper + condrec::kElements.word] + 1] = 1;
  constant(iw[upper + condrec::kFunctions.word] + 1, 3.0);
  // B's own condition on the upper boundary.
  iw[opts + hutil::kUpperDependentCondition.word] = 1;
  constant(opts + hutil::kUpperDependentFunction.word, 5.0);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[0]), (std::vector<double>{2.0, 5.0}));
  EXPECT_EQ(flux(faces_[kVolumes]), (std::vector<double>{-2.0, -5.0}));
  // Both faces name their volumes again.
  EXPECT_EQ(iw[faces_[0] + hface::kLower.word], hface::kLowerOutside);
  EXPECT_EQ(iw[faces_[0] + hface::kUpper.word], volumes_[0]);
  EXPECT_EQ(iw[faces_[kVolumes] + hface::kUpper.word], hface::kUpperOutside);
  EXPECT_EQ(iw[faces_[kVolumes] + hface::kLower.word], volumes_[kVolumes - 1]);

  // A failing second pass still restores the face and leaves no conditions.
  iw[upper + condrec::kType.word] = hombc::kPotentialFlux;
  scheme_recorder.failing_equilibria = {1, 2, 3, 4, 5, 6};
  scheme_recorder.log.clear();
  EXPECT_EQ(run(), homflux::kFaceFailed);
  EXPECT_TRUE(has(out(), "Error ")) << out();
  EXPECT_NE(out().find(" evaluating boundary state"), std::string::npos) << out();
  EXPECT_TRUE(logged("qequic SET_CONDITION *=NONE;!"));
  EXPECT_EQ(iw[faces_[0] + hface::kLower.word], hface::kLowerOutside);
  EXPECT_EQ(iw[faces_[0] + hface::kUpper.word], volumes_[0]);
}

TEST_F(FluxEvaluation, SimplifiedActivityConditionNeedsNoEquilibrium) {
  Ws iw = g_.iw;
  iw[g_.s.utilities + hutil::kSimplifiedActivity.word] = 1;
  iw[g_.s.cell_grid + hcellgrid::kLowerActivityFlags.word] = ints({-1, -1});
  const i64 lower = side(true, hombc::kMixedZeroFluxAndActivity, 1);
  iw[iw[lower + condrec::kElements.word] + 1] = 1;
  constant(iw[lower + condrec::kActivityFunctions.word] + 1, 0.5);
  state(0, 0.4);
  ASSERT_EQ(run(), 0) << out();
  const double rt2 = 2.0 * kR * kT;
  const double m = kMobility * 0.4;
  const double want = -rt2 / kDx * m * std::sinh((kR * kT * std::log(0.4 / 0.5)) / rt2);
  const std::vector<double> j = flux(faces_[0]);
  EXPECT_NEAR(j[0], want, 1e-12 * std::abs(want));
  EXPECT_NEAR(j[1], -want, 1e-12 * std::abs(want));
  const i64 flags = iw[g_.s.cell_grid + hcellgrid::kLowerActivityFlags.word];
  EXPECT_EQ(iw[flags], 1);
  EXPECT_EQ(iw[flags + 1], 0);
  // The potentials are not recorded, and no equilibrium was asked for.
  EXPECT_EQ(loadr(iw[g_.s.cell_grid + hcellgrid::kLowerBoundaryValues.word], iw), -1.0);
  EXPECT_EQ(scheme_recorder.equilibria, 0);
}

TEST_F(FluxEvaluation, GasInterfaceEntryBeyondTheCountOnlyWhereTheArraysHoldIt) {
  Ws iw = g_.iw;
  // Entries A (counted) and B (one beyond the count).
  const i64 lower = side(true, hombc::kGasInterface, 2);
  iw[lower + condrec::kCount.word] = 1;
  iw[iw[lower + condrec::kElements.word] + 1] = 1;
  iw[iw[lower + condrec::kElements.word] + 2] = 2;
  constant(iw[lower + condrec::kActivityFunctions.word] + 1, 0.25);
  constant(iw[lower + condrec::kActivityFunctions.word] + 2, 0.75);
  i64 flags[2] = {-1, -1}, error = 0;
  double a[2] = {-1.0, -1.0};
  mrxboundflux2_get_bc_activities(g_.s.root, true, flags, a, iw, Ws(), error);
  ASSERT_EQ(error, 0) << out();
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(a[0], 0.25);
  EXPECT_EQ(a[1], 0.75);
  // Arrays sized for the counted entry only: B has none.
  const i64 tight = side(true, hombc::kGasInterface, 1);
  iw[iw[tight + condrec::kElements.word] + 1] = 1;
  constant(iw[tight + condrec::kActivityFunctions.word] + 1, 0.25);
  mrxboundflux2_get_bc_activities(g_.s.root, true, flags, a, iw, Ws(), error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(has(out(), " BOUNDARY ERROR")) << out();
}

// An interface record in the chain: with the interface switch 0 it is not
// visited and the faces beside it keep what they held; with the switch on
// it is, and its failure (here: it sits on a volume midpoint) is 410.
TEST_F(FluxEvaluation, InterfaceRecordsOnlyWithTheInterfaceSwitch) {
  Ws iw = g_.iw;
  iw[volumes_[1] + hvol::kRegion.word] = -1;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[1])[0], -7.0);
  EXPECT_EQ(flux(faces_[2])[0], -7.0);
  iw[g_.s.system + hsys::kMovingInterfaces.word] = 1;
  EXPECT_EQ(run(), homflux::kInterfaceFailed);
  EXPECT_NE(out().find(" Error                    410\n"), std::string::npos) << out();
}

// With coarsening on, the last volume's upper face takes the coarsening
// flux: without an interface volume zero, after the derivative functions
// were entered.
TEST_F(FluxEvaluation, CoarseningGivesTheUpperBoundaryFlux) {
  g_.iw[g_.s.root + hroot::kCoarsening.word] = 1;
  g_.iw[g_.s.system + hsys::kPhaseNames.word] = g_.take(3);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(flux(faces_[kVolumes]), (std::vector<double>{0, 0}));
  EXPECT_TRUE(logged("qbensy 3 FUNCTION CM1="));
  // The face is not closed: it stays the coarsening model's.
  EXPECT_EQ(g_.iw[faces_[kVolumes] + hface::kUpper.word], hface::kUpperOutside);
}

// Without a dependent element a mixed condition cannot be evaluated.
TEST_F(FluxEvaluation, MixedConditionNeedsTheDependentElement) {
  Ws iw = g_.iw;
  // B is no longer the dependent element of the workspace's phase.
  const i64 step = MainView(iw, iw[dws::kMainRecord])[mainrec::kCurrentTimeStep];
  const i64 cell = iw[step + tsrec::kFirstCell.word];
  const i64 region = iw[iw[cell + cellrec::kFirstLink.word] + linkrec::kRegion.word];
  const i64 phase = iw[region + regrec::kFirstPhase.word];
  iw[iw[iw[phase + phrec::kElements.word] + elrec::kNext.word] + elrec::kRole.word] = 1;
  const i64 lower = side(true, hombc::kMixedZeroFluxAndActivity, 1);
  iw[iw[lower + condrec::kElements.word] + 1] = 1;
  EXPECT_EQ(run(), homflux::kFaceFailed);
  EXPECT_TRUE(has(out(), " ERROR EVALUATING BOUNDARY CONDITION")) << out();
}

// A second cell of one volume: the exchange between the cells' outermost
// volumes goes to each cell's upper outer face, shared by area and weight.
TEST_F(FluxEvaluation, ExchangeBetweenTwoCells) {
  Ws iw = g_.iw;
  storr(g_.s.cell + hcell::kWeight.word, iw, 1.0);
  const i64 second = g_.add_cell();
  storr(second + hcell::kWeight.word, iw, 3.0);
  const i64 grid2 = g_.grid_of(second);
  const i64 v = g_.chain_of(second, {1})[0];
  faces_.clear();
  const i64 f0 = face(v, hface::kLowerOutside, 0.0);
  faces_.push_back(f0);
  const i64 f1 = face(hface::kUpperOutside, v, kDx);
  iw[v + hvol::kFaces.word] = ints({f0, f1});
  storr(v + hvol::kMidpoint.word, iw, 0.5 * kDx);
  iw[v + hvol::kUFractions.word] = reals({0.6, 0.4});
  iw[v + hvol::kPotentials.word] = reals({kR * kT * std::log(0.6), kR * kT * std::log(0.4)});
  iw[v + hvol::kMobilities.word] = reals({kMobility * 0.6, kMobility * 0.4});
  iw[grid2 + hcellgrid::kFirstFace.word] = f0;
  iw[grid2 + hcellgrid::kFirstSubregion.word] =
      iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word];
  const i64 last1 = iw[volumes_.back() + hvol::kFaces.word] + 1;
  const i64 upper1 = iw[last1];
  ASSERT_EQ(run(), 0) << out();
  // From the second cell's volume (u = 0.6) to the first's last (0.5), over
  // the two half-volume distances.
  const double rt2 = 2.0 * kR * kT;
  const double us[2] = {0.6, 0.4}, uf[2] = {0.5, 0.5};
  const double p1 = 1.0 / 4.0, p2 = 3.0 / 4.0;
  for (int k = 0; k < 2; ++k) {
    const double j = -rt2 / kDx * kMobility * std::sqrt(us[k] * uf[k]) *
                     std::sinh(kR * kT * std::log(us[k] / uf[k]) / rt2);
    EXPECT_NEAR(flux(upper1)[static_cast<std::size_t>(k)], p2 * j, 1e-9 * std::abs(j)) << k;
    EXPECT_NEAR(flux(f1)[static_cast<std::size_t>(k)], -p1 * j, 1e-9 * std::abs(j)) << k;
  }

  // In a thermal-gradient run the cells' outer boundaries need their
  // temperatures; the workspace has no temperature function.
  iw[g_.s.root + hroot::kNonIsothermal.word] = 1;
  std::vector<i64> all = volumes_;
  all.push_back(v);
  for (const i64 vol : all) {
    iw[vol + hvol::kPotentialSlopes.word] = reals({0, 0});
    iw[vol + hvol::kTransportHeats.word] = reals({0, 0});
  }
  EXPECT_EQ(run(), homflux::kCellsFailed);
  EXPECT_TRUE(has(out(), " ERROR EVALUATING CELL BOUNDARY TEMP")) << out();
  i64 code = 0;
  EXPECT_FALSE(sg2err(code));
}

using DependentBoundary = FluxEvaluation;

TEST_F(DependentBoundary, WhatEachKindOfConditionAsks) {
  struct Case {
    i64 kind;
    i64 failure;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {hombc::kClosed, 0, {" BOUNDARY IS CLOSED FOR ALL ELEMENTS"}},
      {hombc::kGasInterface, 0, {" BOUNDARY CONDITION ALREADY ENTERED FOR", " DEPENDENT ELEMENT"}},
      {hombc::kStateVariables, 1, {" UTILITY NOT SUPPORTED FOR", " STATE VARIABLE EXPRESSION"}},
      {hombc::kMixedZeroFluxAndActivity, 1, {" USE THE GAS TYPE OF BOUNDARY CONDITION"}},
      {8, 1, {" BOUNDARY CONDITION NOT SUPPORTED"}},
  };
  for (const Case& c : cases) {
    const i64 rec = side(true, c.kind, 1);
    std::string line(80, ' ');
    i64 pos = 0, failure = -1;
    const std::string before = out();
    enter_bc_for_dependent(line, pos, 1, failure, g_.s.utilities, 1, g_.iw, Ws());
    EXPECT_EQ(failure, c.failure) << c.kind;
    std::string text = out().substr(before.size());
    std::string want;
    for (const std::string& l : c.lines) want += l + "\n";
    EXPECT_EQ(text, want) << c.kind;
    EXPECT_EQ(g_.iw[g_.s.utilities + hutil::kLowerDependentFunction.word], 0) << c.kind;
    g_.iw[rec + condrec::kType.word] = 0;
  }
  i64 pos = 0, failure = -1;
  std::string line(80, ' ');
  enter_bc_for_dependent(line, pos, 1, failure, g_.s.utilities, 7, g_.iw, Ws());
  EXPECT_EQ(failure, 1);
  EXPECT_TRUE(has(out(), " CELL RECORD NOT FOUND")) << out();
}

TEST_F(DependentBoundary, FunctionsAreStoredForTheSide) {
  const std::array<double, 3> at = {kT, 1e5, 0.0};
  auto value = [&](i64 word) {
    double v = 0.0;
    i64 lpos = g_.s.utilities + word;
    drtmpt(lpos, at, v, g_.iw);
    return v;
  };
  side(false, hombc::kFixFlux, 1);
  std::string line = fixed_width("0 -4.5; * N", 80);
  i64 pos = 0, failure = -1;
  enter_bc_for_dependent(line, pos, 2, failure, g_.s.utilities, 1, g_.iw, Ws());
  EXPECT_EQ(failure, 0) << out();
  EXPECT_TRUE(has(out(), " ENTER FIX FLUX EXPRESSION FOR B")) << out();
  EXPECT_EQ(value(hutil::kUpperDependentFunction.word), -4.5);

  // f, N (an empty answer: 1.0) and g, stored as f, g, N.
  side(true, hombc::kActivityFlux, 1);
  line = fixed_width("0 2E-3; * N ,0 0.25; * N", 80);
  pos = 0;
  enter_bc_for_dependent(line, pos, 1, failure, g_.s.utilities, 1, g_.iw, Ws());
  EXPECT_EQ(failure, 0) << out();
  EXPECT_TRUE(has(out(), " ENTER f, g and N OF ACTIVITY FLUX FUNCTION FOR B")) << out();
  EXPECT_EQ(value(hutil::kLowerDependentFunction.word), 2e-3);
  EXPECT_EQ(value(hutil::kLowerDependentOffset.word), 0.25);
  EXPECT_EQ(loadr(g_.s.utilities + hutil::kLowerDependentExponent.word, g_.iw), 1.0);
}

// The input ends inside the questions: nothing stored changes.
TEST_F(DependentBoundary, InputEndingInsideTheQuestionsChangesNothing) {
  side(true, hombc::kPotentialFlux, 1);
  const i64 opts = g_.s.utilities;
  g_.iw[opts + hutil::kLowerDependentFunction.word] = 11;
  g_.iw[opts + hutil::kLowerDependentOffset.word] = 12;
  storr(opts + hutil::kLowerDependentExponent.word, g_.iw, 3.0);
  constexpr i64 kIn = 3495;
  {
    UnitInput input(kIn, "DIC\n");
    sgteio.input() = kIn;
    std::string line(80, ' '), answer(8, ' ');
    i64 pos = 0;
    gparc_command_prompt("DIC> ", line, pos, 1, answer, " ", nohelp);
    // f is answered on the line; N and g meet the end of the input.
    line = fixed_width("0 2E-3; * N", 80);
    pos = 0;
    i64 failure = -1;
    enter_bc_for_dependent(line, pos, 1, failure, opts, 1, g_.iw, Ws());
    EXPECT_EQ(failure, 1);
    i64 code = 0;
    EXPECT_TRUE(sg2err(code));
    EXPECT_EQ(code, 1040);
  }
  EXPECT_EQ(g_.iw[opts + hutil::kLowerDependentFunction.word], 11);
  EXPECT_EQ(g_.iw[opts + hutil::kLowerDependentOffset.word], 12);
  EXPECT_EQ(loadr(opts + hutil::kLowerDependentExponent.word, g_.iw), 3.0);
  reserr();
  sioini();
}

TEST(BoundaryPieces, SourceTermAndKineticsModification) {
  const i64 classes[3] = {2, 0, 2}, flags[3] = {1, 1, 0};
  const double old_v[3] = {1.0, 1.0, 2.0}, new_v[3] = {3.0, 3.0, 4.0};
  struct Case {
    bool sign;
    i64 kind;
    std::vector<double> want;
  };
  for (const Case& c :
       {Case{true, 1, {0.5 * 2.0, 0.0, 0.5 * 3.0}}, Case{false, 1, {-0.5 * 2.0, 0.0, -0.5 * 3.0}},
        Case{true, hombc::kMixedZeroFluxAndActivity, {0.5 * 2.0, 0.0, 0.0}},
        Case{true, hombc::kClosed, {0.0, 0.0, 0.0}}}) {
    double r[3] = {0.0, 0.0, 0.0};
    mrxsourceflux(c.sign, 3, c.kind, classes, flags, 0.5, 0.5, r, old_v, new_v);
    EXPECT_EQ(std::vector<double>(r, r + 3), c.want) << c.kind;
  }
  double m[2] = {1.0, 3.0};
  mrxboundflux2_modify_kinetics(2, 0.5, m);
  EXPECT_EQ(std::vector<double>(m, m + 2), (std::vector<double>{0.5, 0.5}));
  double m2[2] = {1.0, 3.0};
  mrxboundflux2_modify_kinetics(2, 2.0, m2);
  EXPECT_EQ(std::vector<double>(m2, m2 + 2), (std::vector<double>{6.0, 6.0}));
}

TEST(CellExchange, SharesByAreaAndWeight) {
  // Two cells of one element: cell 2 richer, so matter flows to cell 1.
  const i64 subst[1] = {1};
  const double mu1[1] = {-1000.0}, mu2[1] = {-900.0}, m[1] = {1e-18}, u[1] = {1.0};
  std::vector<HomCellBoundary> cells(2);
  for (int c = 0; c < 2; ++c) {
    cells[static_cast<std::size_t>(c)].area = c == 0 ? 1.0 : 2.0;
    cells[static_cast<std::size_t>(c)].weight = 1.0;
    cells[static_cast<std::size_t>(c)].distance = 1e-6;
    cells[static_cast<std::size_t>(c)].t_outer = kT;
    cells[static_cast<std::size_t>(c)].mu = c == 0 ? mu1 : mu2;
    cells[static_cast<std::size_t>(c)].mobility = m;
    cells[static_cast<std::size_t>(c)].u = u;
    cells[static_cast<std::size_t>(c)].immobile = {0};
  }
  double net[2] = {};
  mrxcellflux_1(1, 1, cells, subst, 0, 0.0, 1, 0, net);
  // J from cell 2 (first side) to cell 1 over the distance 2e-6.
  const double rt2 = 2.0 * kR * kT;
  const double j = -rt2 * (1.0 / 2e-6) * 1e-18 * std::sinh((-900.0 + 1000.0) / rt2);
  const double p1 = 1.0 / 3.0, p2 = 2.0 / 3.0;
  EXPECT_NEAR(net[0], 1.0 * p2 * j, 1e-12 * std::abs(j));
  EXPECT_NEAR(net[1], -p1 * 2.0 * j, 1e-12 * std::abs(j));
}

}  // namespace
}  // namespace vn::testing
