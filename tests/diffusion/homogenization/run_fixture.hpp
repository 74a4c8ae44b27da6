// A whole homogenization run laid out by hand: planar cells of finite
// volumes of width 1 and one mole each, of a binary ideal solution (A and
// B, both substitutional) in one region, closed at both ends (several
// cells exchange through their last volumes), with the
// interpolation scheme answered by the ideal double
// (scheme_lookup_double.hpp: mu = R T ln x, mobility M of both elements, so
// that D = R T M) and every store recorded (stored_step_double.hpp). The
// records are those `mrxini` makes, completed as the set-up would: the
// workspace's own time step and cell, the system's elements and phase, the
// finite volumes with their faces, the sparse pattern of the cell's Newton
// system, constant T and P functions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"
#include "diffusion/homogenization/stored_step_double.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

class HomRunFixture : public ::testing::Test {
 protected:
  static constexpr i64 kOut = 3512;
  static constexpr i64 kN = 2;
  static constexpr double kR = 8.31451;
  static constexpr double kT = 1000.0;
  // D = R T M = 1.
  static constexpr double kMobility = 1.0 / (kR * kT);

  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    set_cancellation_in_progress(false);
    mrxcache_module::mrxcache_data = {};
    scheme_recorder = {};
    scheme_recorder.elements = {{"A", 1}, {"B", 2}, {"VA", -99}};
    IdealBranch& b = ideal_branch;
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = 1;
    b.mobilities = {1};
    b.prefactor = {kMobility, kMobility};
    b.activation = {0.0, 0.0};
    b.npm = {1.0};
    stored_steps = {};
    stored_steps.armed = true;
  }
  void TearDown() override {
    stored_steps = {};
    ideal_branch = {};
    scheme_recorder = {};
    mrxcache_module::mrxcache_data = {};
    set_cancellation_in_progress(false);
    reserr();
    capture_.reset();
    sgteio = saved_;
  }

  // The cell with volume i at u(A) = ua[i], in a fresh workspace with a
  // fresh output capture.
  void build(const std::vector<double>& ua) { build_cells({ua}); }
  // One cell per profile, exchanging through their last volumes.
  void build_cells(const std::vector<std::vector<double>>& profiles) {
    if (built_) {
      g_ = GridFixture(kN, 200'000);
      capture_.reset();
      capture_ = std::make_unique<UnitCapture>(kOut);
      stored_steps.steps.clear();
      reserr();
    }
    built_ = true;
    cell_volumes_.clear();
    cell_faces_.clear();
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = 1;
    iw[sys + hsys::kElementIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseIndices.word] = ints({1, 0});
    iw[sys + hsys::kPhaseSets.word] = ints({1, 0});
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 0});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
    iw[sys + hsys::kLowerUBounds.word] = reals({1e-12, 1e-12});
    iw[sys + hsys::kUpperUBounds.word] = reals({1.0, 1.0});
    storr(sys + hsys::kRatioLimit.word, iw, 10.0);
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    const i64 names = zeros(6);
    storc(24, iw.at(names), fixed_width("A", 24));
    storc(24, iw.at(names + 3), fixed_width("B", 24));
    iw[sys + hsys::kElementNames.word] = names;
    i64* link = iw.at(sys + hsys::kFirstElement.word);
    for (const char* name : {"A", "B"}) {
      const i64 e = g_.take(helem::kWords);
      storc(24, iw.at(e + helem::kName.word), fixed_width(name, 24));
      *link = e;
      link = iw.at(e + helem::kNext.word);
    }
    iw[g_.s.function + hfunc::kFunction.word] = 5;
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;

    // The workspace's own step and cell: B is the dependent element.
    iw[dws::kMainRecord] = g_.take(mainrec::kWords);
    iw[iw[dws::kMainRecord] + mainrec::kSaveWorkspace.word] = -1;
    const i64 ncells = static_cast<i64>(profiles.size());
    const i64 step = first_time_step(iw, ncells);
    constant_function("T", kT);
    constant_function("P", 1e5);
    RecordView<HomCellSetRecord> set(iw, g_.s.cell_set);
    set[hcellset::kCells] = ncells;
    cells_.clear();
    for (i64 c = 0; c < ncells; ++c) {
      const i64 hom_cell = c == 0 ? g_.s.cell : g_.add_cell();
      cells_.push_back(hom_cell);
      const i64 cell = add_cell(iw, step, c + 1);
      const i64 region = add_region(iw, add_link(iw, cell, 0.0), "R1");
      const i64 phase = add_matrix_phase(iw, region, 1);
      const i64 a = element_record(1, 1);
      iw[a + elrec::kNext.word] = element_record(2, 0);
      iw[phase + phrec::kElements.word] = a;
      RecordView<HomCellRecord>(iw, hom_cell)[hcell::kNumber] = c + 1;
      RecordView<HomCellRecord>(iw, hom_cell)[hcell::kWeight] = 1.0;
      add_grid(hom_cell, profiles[static_cast<std::size_t>(c)]);
      set[hcellset::kVolumes] += static_cast<i64>(profiles[static_cast<std::size_t>(c)].size());
    }
    volumes_ = cell_volumes_.front();
    faces_ = cell_faces_.front();
    if (ncells > 1) {
      // The coupled system of the cells.
      mrxnnzel_cells(g_.s.root, iw);
      const i64 nnz = set[hcellset::kCoupledNonZeros];
      const i64 neq = kN * set[hcellset::kVolumes];
      set[hcellset::kCoupledRows] = zeros(nnz);
      set[hcellset::kCoupledColumns] = zeros(neq + 1);
      set[hcellset::kCoupledFillMap] = zeros(nnz);
      set[hcellset::kCoupledDiagonal] = zeros(neq);
      set[hcellset::kCoupledValues] = zeros(nnz);
      set[hcellset::kCoupledFactor] = zeros(nnz);
      std::vector<i64> scratch(static_cast<std::size_t>(neq + 16), 0);
      mrxninjakob_cells(g_.s.root, iw.at(set[hcellset::kCoupledRows]),
                        iw.at(set[hcellset::kCoupledColumns]),
                        iw.at(set[hcellset::kCoupledFillMap]), scratch.data(),
                        iw.at(set[hcellset::kCoupledDiagonal]), iw);
    }

    // Time integration: backward Euler from t = 0 to 9 (sqrt(D t) = 3).
    RecordView<HomGridSettings> integ(iw, g_.s.grid);
    integ[hgrid::kInitialTimestep] = 0.01;
    integ[hgrid::kSmallestTimestep] = 1e-7;
    integ[hgrid::kLargestTimestep] = 1.0;
    integ[hgrid::kEndTime] = 9.0;
    integ[hgrid::kTimestepGrowth] = 1.5;
    integ[hgrid::kTheta] = 1.0;
    integ[hgrid::kAccuracyFactor] = 0.01;
    integ[hgrid::kRelativeTolerance] = 1e-6;
    integ[hgrid::kPerturbation] = 1e-6;
    integ[hgrid::kStoreEvery] = 1;
    RecordView<HomSystemRecord>(iw, sys)[hsys::kPhaseSetCheck] = 0;
  }

  // The grid of hom_cell: its volumes, faces, subregion and pattern.
  void add_grid(i64 cell, const std::vector<double>& ua) {
    Ws iw = g_.iw;
    const i64 m = static_cast<i64>(ua.size());
    const i64 grid = g_.grid_of(cell);
    std::vector<i64> volumes = g_.chain_of(cell, std::vector<i64>(static_cast<std::size_t>(m), 1));
    std::vector<i64> faces;
    for (i64 i = 0; i <= m; ++i) {
      const i64 upper = i < m ? volumes[static_cast<std::size_t>(i)] : hface::kClosed;
      const i64 lower = i > 0 ? volumes[static_cast<std::size_t>(i - 1)] : hface::kClosed;
      faces.push_back(face(upper, lower, static_cast<double>(i), i == 0 || i == m, faces));
    }
    for (i64 i = 0; i < m; ++i) {
      const i64 v = volumes[static_cast<std::size_t>(i)];
      const double u = ua[static_cast<std::size_t>(i)];
      storr(v + hvol::kMidpoint.word, iw, static_cast<double>(i) + 0.5);
      storr(v + hvol::kSize.word, iw, 1.0);
      // The target width of the set-up: the volume's own width.
      storr(v + hvol::kTargetWidth.word, iw, 1.0);
      storr(v + hvol::kTotalMoles.word, iw, 1.0);
      iw[v + hvol::kFaces.word] =
          ints({faces[static_cast<std::size_t>(i)], faces[static_cast<std::size_t>(i + 1)]});
      iw[v + hvol::kMoles.word] = reals({u, 1.0 - u});
      iw[v + hvol::kMoleFractions.word] = reals({u, 1.0 - u});
      iw[v + hvol::kUFractions.word] = reals({u, 1.0 - u});
      for (const IntWord<HomVolumeRecord> w :
           {hvol::kFluxSum, hvol::kIterate, hvol::kPotentials, hvol::kMobilities,
            hvol::kResidualWeights, hvol::kBeforeLineSearch, hvol::kChangeAtJacobian})
        iw[v + w.word] = reals({0, 0});
      iw[v + hvol::kBranch.word] = 1;
      iw[v + hvol::kGridPoint.word] = i + 1;
    }
    RecordView<HomCellGridRecord> g(iw, grid);
    g[hcellgrid::kFirstFace] = faces[0];
    g[hcellgrid::kFaces] = m + 1;
    g[hcellgrid::kFirstGridPoint] = iw[iw[faces[0] + hface::kGridPoints.word]];
    const i64 sub = g_.take(hsubregion::kWords);
    iw[sub + hsubregion::kNumber.word] = 1;
    iw[sub + hsubregion::kPhasesPresent.word] = ints({1, 0});
    iw[sub + hsubregion::kElementClasses.word] = ints({0, 0});
    g[hcellgrid::kFirstSubregion] = sub;
    for (const IntWord<HomCellGridRecord> w :
         {hcellgrid::kLowerBoundaryValues, hcellgrid::kUpperBoundaryValues,
          hcellgrid::kLowerActivityFlags, hcellgrid::kUpperActivityFlags,
          hcellgrid::kLowerExchangeStart, hcellgrid::kLowerExchangeNew,
          hcellgrid::kUpperExchangeStart, hcellgrid::kUpperExchangeNew})
      g[w] = reals({0, 0});
    // The sparse pattern of the cell's system and its arrays.
    mrxnnzel(g_.s.root, cell, iw);
    const i64 nnz = g[hcellgrid::kNonZeros];
    const i64 neq = kN * m;
    g[hcellgrid::kRows] = zeros(nnz);
    g[hcellgrid::kColumns] = zeros(neq + 1);
    g[hcellgrid::kFillMap] = zeros(nnz);
    g[hcellgrid::kDiagonal] = zeros(neq);
    g[hcellgrid::kValues] = zeros(nnz);
    g[hcellgrid::kFactor] = zeros(nnz);
    for (const IntWord<HomCellGridRecord> w :
         {hcellgrid::kRightHandSide, hcellgrid::kStartMoles, hcellgrid::kChangeFullStep,
          hcellgrid::kChangeFirstHalf, hcellgrid::kChangeSecondHalf})
      g[w] = zeros(neq);
    std::vector<i64> scratch(static_cast<std::size_t>(neq + 16), 0);
    mrxninjakob3(nnz, m, kN, g_.s.root, cell, 0, iw.at(g[hcellgrid::kRows]),
                 iw.at(g[hcellgrid::kColumns]), iw.at(g[hcellgrid::kFillMap]), scratch.data(),
                 iw.at(g[hcellgrid::kDiagonal]), iw);

    cell_volumes_.push_back(volumes);
    cell_faces_.push_back(faces);
  }

  // Runs the simulation; the error code.
  i64 simulate(bool no_questions = false) {
    work_.assign(200'000, 0.0);
    i64 error = -1;
    // The records are made by hand: the run starts at the time loop.
    mrxsim(g_.iw, Ws(rova3_.data(), 100), Ws(rez_.data(), 10'000), Ws(), no_questions, error,
           work_.data());
    return error;
  }
  // One step of the timestep control from the cell-set record's time.
  struct Step {
    i64 error = -1;
    double dt = 0.0, dtmin = 0.0, factor = 0.0;
    bool reinitialise = true, jacobian_evaluated = false, lower_dtmin = false;
  };
  Step solve_step(double dt, double dtmin, bool lower_dtmin = false) {
    Step s;
    s.dt = dt;
    s.dtmin = dtmin;
    s.lower_dtmin = lower_dtmin;
    work_.assign(200'000, 0.0);
    const i64 step = g_.iw[g_.iw[dws::kMainRecord] + mainrec::kCurrentTimeStep.word];
    mrxsolve(step, s.error, g_.iw, Ws(rova3_.data(), 100), Ws(), Ws(rez_.data(), 10'000),
             s.reinitialise, s.jacobian_evaluated, s.lower_dtmin, s.dtmin, s.dt, s.factor, kT,
             integration()[hgrid::kTimestepGrowth], 0.0, work_.data(), work_.data() + kN);
    return s;
  }
  // One Newton solve of a step of length dt at the start state.
  i64 newton(double dt, HomStageFlags& flags, bool& reinitialise) {
    work_.assign(200'000, 0.0);
    bool evaluated = false;
    double dt_previous = 0.0;
    i64 error = -1;
    const i64 step = g_.iw[g_.iw[dws::kMainRecord] + mainrec::kCurrentTimeStep.word];
    mrxdtsolve(error, step, g_.s.root, g_.iw, Ws(rova3_.data(), 100), Ws(),
               Ws(rez_.data(), 10'000), reinitialise, evaluated, flags, dt, kT, dt_previous,
               work_.data(), work_.data() + 100'000);
    return error;
  }
  std::vector<double> reals_of(i64 volume, IntWord<HomVolumeRecord> word) {
    const i64 at = g_.iw[volume + word.word];
    return {loadr(at, g_.iw), loadr(at + 1, g_.iw)};
  }
  std::vector<double> amounts(i64 i) {
    const i64 at = g_.iw[volumes_[static_cast<std::size_t>(i)] + hvol::kMoles.word];
    return {loadr(at, g_.iw), loadr(at + 1, g_.iw)};
  }
  RecordView<HomGridSettings> integration() { return RecordView<HomGridSettings>(g_.iw, g_.s.grid); }
  RecordView<HomRootRecord> root() { return RecordView<HomRootRecord>(g_.iw, g_.s.root); }
  RecordView<HomSystemRecord> system() { return RecordView<HomSystemRecord>(g_.iw, g_.s.system); }
  RecordView<HomUtilitiesSettings> options() {
    return RecordView<HomUtilitiesSettings>(g_.iw, g_.s.utilities);
  }
  double time() { return RecordView<HomCellSetRecord>(g_.iw, g_.s.cell_set)[hcellset::kTime]; }
  std::string out() { return capture_->text(); }
  i64 count(const std::string& text) {
    const std::string o = out();
    i64 c = 0;
    for (std::size_t at = o.find(text); at != std::string::npos; at = o.find(text, at + 1)) ++c;
    return c;
  }

  GridFixture g_{kN, 200'000};
  // The first cell's volumes and faces; every cell's.
  std::vector<i64> volumes_, faces_, cells_;
  std::vector<std::vector<i64>> cell_volumes_, cell_faces_;
  std::vector<double> work_;
  std::vector<i64> rova3_ = std::vector<i64>(100, 0);
  // An empty REZ workspace: no species.
  std::vector<i64> rez_ = std::vector<i64>(10'000, 0);

 private:
  // n words taken and cleared.
  i64 zeros(i64 n) {
    const i64 a = g_.take(n);
    for (i64 k = 0; k < n; ++k) g_.iw[a + k] = 0;
    return a;
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = zeros(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  i64 reals(const std::vector<double>& v) {
    const i64 a = zeros(std::max<i64>(2, static_cast<i64>(v.size())));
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
  // A face at z between two volumes (or a closed end); its grid point
  // joins the cell's chain of grid points.
  i64 face(i64 upper, i64 lower, double z, bool outer, const std::vector<i64>& faces) {
    const i64 f = g_.take(hface::kWords);
    g_.iw[f + hface::kUpper.word] = upper;
    g_.iw[f + hface::kLower.word] = lower;
    g_.iw[f + hface::kOneSided.word] = outer ? 1 : 0;
    storr(f + hface::kFactorA.word, g_.iw, 1.0);
    storr(f + hface::kFactorB.word, g_.iw, 1.0);
    const i64 point = g_.take(hgridpt::kWords);
    storr(point + hgridpt::kCoordinate.word, g_.iw, z);
    if (!faces.empty()) {
      const i64 previous = g_.iw[g_.iw[faces.back() + hface::kGridPoints.word]];
      g_.iw[previous + hgridpt::kNext.word] = point;
      g_.iw[point + hgridpt::kPrevious.word] = previous;
    }
    g_.iw[f + hface::kGridPoints.word] = ints({point, 0});
    g_.iw[f + hface::kGridPointCount.word] = 1;
    for (const IntWord<HomFaceRecord> w : {hface::kFluxStart, hface::kFluxNew, hface::kBaseAmount,
                                           hface::kBoundaryWorkStart, hface::kBoundaryWorkNew})
      g_.iw[f + w.word] = reals({0, 0});
    if (!faces.empty()) g_.iw[faces.back() + hface::kNext.word] = f;
    return f;
  }
  void constant_function(const char* name, double value) {
    function(name, std::to_string(value));
  }

 protected:
  // The global function `name` of one range from time 0: `expression`.
  void function(const char* name, const std::string& expression) {
    Ws w = g_.iw;
    const i64 f = g_.take(funcrec::kWords);
    storc(1, w.at(f + funcrec::kName.word), name);
    w[f + funcrec::kNext.word] = w[dws::kFunctions];
    w[dws::kFunctions] = f;
    std::string line = fixed_width(concat({"0 ", expression, "; * N"}), 80);
    i64 pos = 0;
    dprmp3(name, line, pos, f + funcrec::kFirstRange.word, w);
  }


 private:
  bool built_ = false;
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

}  // namespace vn::testing
