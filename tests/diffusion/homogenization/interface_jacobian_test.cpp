// The grid Jacobian of a cell with a phase interface: a volume of the
// lower region (phase 1), the interface record and a volume of the upper
// region (phase 2), closed at both ends, of an ideal solution whose phase
// compositions are fixed (scheme_lookup_double.hpp). Every column, those
// of the interface record and of its neighbours, matches a central
// difference of the cell's gains evaluated through the flux evaluation of
// a trial state, also where the interface's side flux comes from the cell
// boundary's condition and enters the volume below as a boundary source.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3513;
constexpr double kT = 1000.0;
constexpr i64 kN = 2, kM = 2;
constexpr double kDt = 0.5;
const std::vector<std::vector<double>> kMoles = {{0.3, 0.7}, {0.45, 0.55}, {0.6, 0.4}};

class InterfaceJacobian : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    mrxcache_module::mrxcache_data = {};
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = kM;
    iw[dws::kMainRecord] = g_.take(mainrec::kWords);
    iw[sys + hsys::kElementIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseSets.word] = ints({1, 1});
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 1});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
    iw[sys + hsys::kMovingInterfaces.word] = 1;
    iw[sys + hsys::kLowerUBounds.word] = reals({1e-12, 1e-12});
    iw[sys + hsys::kUpperUBounds.word] = reals({1.0, 1.0});
    storr(sys + hsys::kRatioLimit.word, iw, 10.0);
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    iw[g_.s.function + hfunc::kFunction.word] = 5;
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
    iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
    storr(g_.s.grid + hgrid::kRelativeTolerance.word, iw, 1e-6);
    storr(g_.s.grid + hgrid::kPerturbation.word, iw, 1e-6);
    storr(g_.s.grid + hgrid::kTheta.word, iw, 1.0);
    IdealBranch& b = ideal_branch;
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = kM;
    b.mobilities = {1, 1};
    b.prefactor = {1e-4, 2e-4, 3e-4, 4e-4};
    // Mobilities large enough that the fluxes of a step move the balances
    // by amounts of the order of the moles.
    b.activation = {0.0, 0.0, 0.0, 0.0};
    b.phase_x = {0.2, 0.8, 0.7, 0.3};
    b.npm = {0.6, 0.4};
    b.dfdn = true;
    b.dfdn_branch = 2;

    // Region 1 holds phase 1, region 2 phase 2; the interface sits at 0.4
    // of the interface record's width.
    const i64 r1 = g_.take(hsubregion::kWords), r2 = g_.take(hsubregion::kWords);
    iw[r1 + hsubregion::kNumber.word] = 1;
    iw[r2 + hsubregion::kNumber.word] = 2;
    iw[r1 + hsubregion::kNext.word] = r2;
    iw[r1 + hsubregion::kPhasesPresent.word] = ints({1, 0});
    iw[r2 + hsubregion::kPhasesPresent.word] = ints({0, 1});
    iw[r1 + hsubregion::kElementClasses.word] = ints({0, 0});
    iw[r2 + hsubregion::kElementClasses.word] = ints({0, 0});
    storr(r1 + hsubregion::kUpperShare.word, iw, 0.4);
    storr(r2 + hsubregion::kLowerShare.word, iw, 0.6);
    const i64 grid = g_.s.cell_grid;
    iw[grid + hcellgrid::kFirstSubregion.word] = r1;
    for (const IntWord<HomCellGridRecord> w :
         {hcellgrid::kLowerBoundaryValues, hcellgrid::kUpperBoundaryValues,
          hcellgrid::kLowerActivityFlags, hcellgrid::kUpperActivityFlags,
          hcellgrid::kLowerExchangeStart, hcellgrid::kLowerExchangeNew,
          hcellgrid::kUpperExchangeStart, hcellgrid::kUpperExchangeNew})
      iw[grid + w.word] = reals({0, 0});

    v_ = g_.chain_of(g_.s.cell, {1, -1, 2});
    f_ = {face(v_[0], hface::kClosed, 0.0), face(v_[1], v_[0], 1.0), face(v_[2], v_[1], 2.0),
          face(hface::kClosed, v_[2], 3.0)};
    iw[grid + hcellgrid::kFirstFace.word] = f_[0];
    iw[grid + hcellgrid::kFaces.word] = 4;
    for (std::size_t i = 0; i < 3; ++i) {
      const i64 v = v_[i];
      storr(v + hvol::kMidpoint.word, iw, static_cast<double>(i) + 0.5);
      storr(v + hvol::kSize.word, iw, 1.0);
      storr(v + hvol::kTotalMoles.word, iw, 1.0);
      iw[v + hvol::kFaces.word] = ints({f_[i], f_[i + 1]});
      iw[v + hvol::kMoles.word] = reals(kMoles[i]);
      for (const IntWord<HomVolumeRecord> w :
           {hvol::kMoleFractions, hvol::kUFractions, hvol::kFluxSum, hvol::kIterate,
            hvol::kPotentials, hvol::kMobilities})
        iw[v + w.word] = reals({0, 0});
      iw[v + hvol::kBranch.word] = 1;
      iw[v + hvol::kGridPoint.word] = static_cast<i64>(i) + 1;
    }
    const i64 in = v_[1];
    iw[in + hvol::kBranch.word] = 2;
    iw[in + hvol::kInterfaceData.word] = reals(std::vector<double>(kN * kN * kM + kM, 0));
    iw[in + hvol::kInterfaceUFractions.word] = reals(std::vector<double>(2 * kN, 0));
    iw[in + hvol::kInterfacePhaseX.word] = reals(std::vector<double>(kN * kM, 0));
    iw[in + hvol::kInterfaceFractions.word] = reals(std::vector<double>(kM, 0));
    iw[in + hvol::kInterfaceMobilities.word] = reals(std::vector<double>(kN * kM, 0));
  }
  void TearDown() override {
    ideal_branch = {};
    mrxcache_module::mrxcache_data = {};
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
  i64 face(i64 upper, i64 lower, double z) {
    const i64 f = g_.take(hface::kWords);
    g_.iw[f + hface::kUpper.word] = upper;
    g_.iw[f + hface::kLower.word] = lower;
    g_.iw[f + hface::kOneSided.word] = upper < 0 || lower < 0 ? 1 : 0;
    storr(f + hface::kFactorA.word, g_.iw, 1.0);
    storr(f + hface::kFactorB.word, g_.iw, 1.0);
    const i64 point = g_.take(hgridpt::kWords);
    storr(point + hgridpt::kCoordinate.word, g_.iw, z);
    g_.iw[f + hface::kGridPoints.word] = ints({point, 0});
    g_.iw[f + hface::kGridPointCount.word] = 1;
    for (const IntWord<HomFaceRecord> w : {hface::kFluxStart, hface::kFluxNew, hface::kBaseAmount,
                                           hface::kBoundaryWorkStart, hface::kBoundaryWorkNew})
      g_.iw[f + w.word] = reals({0, 0});
    if (last_face_ > 0) g_.iw[last_face_ + hface::kNext.word] = f;
    last_face_ = f;
    return f;
  }
  // The state N + dn (volume after volume) as the Newton iteration leaves
  // it: fractions, properties, the new-state fluxes and the gains; the
  // gains of all volumes.
  std::vector<double> gains(const std::vector<double>& dn) {
    Ws iw = g_.iw;
    const i64 subst[2] = {1, 1};
    for (std::size_t i = 0; i < 3; ++i) {
      const i64 v = v_[i];
      std::vector<double> amounts(2), x(2), u(2);
      for (std::size_t k = 0; k < 2; ++k) {
        amounts[k] = kMoles[i][k] + dn[2 * i + k];
        storr(iw[v + hvol::kIterate.word] + static_cast<i64>(k), iw, dn[2 * i + k]);
      }
      mrxnn2x(1, kN, amounts.data(), x.data());
      mrxnn2u(1, kN, amounts.data(), u.data(), subst);
      for (std::size_t k = 0; k < 2; ++k) {
        storr(iw[v + hvol::kMoleFractions.word] + static_cast<i64>(k), iw, x[k]);
        storr(iw[v + hvol::kUFractions.word] + static_cast<i64>(k), iw, u[k]);
      }
      i64 error = 0, status = 0;
      std::vector<double> work(400, 0.0);
      mrxismurmob(error, status, work.data(), g_.s.root, g_.s.cell, v, Ws(), Ws(), Ws(), iw);
      EXPECT_EQ(error, 0) << capture_->text();
    }
    i64 error = 0;
    double t = kT;
    std::vector<double> work(16, 0.0);
    mrxcalc_all_fluxes(false, g_.s.root, 0, iw, Ws(rova3_.data(), 100), Ws(), Ws(), work.data(),
                       error, t);
    EXPECT_EQ(error, 0) << capture_->text();
    homogenization_flux_sums(g_.s.root, kDt, iw);
    std::vector<double> g;
    for (const i64 v : v_)
      for (i64 k = 0; k < kN; ++k) g.push_back(loadr(iw[v + hvol::kFluxSum.word] + k, iw));
    return g;
  }

  // Every column of the Jacobian against a central difference of the gains
  // of the state N + dn around dn = 0.
  void expect_columns_match_central_differences() {
    const std::vector<double> zero(6, 0.0);
    gains(zero);
    // The start fluxes are those of the state itself.
    for (const i64 f : f_)
      for (i64 k = 0; k < kN; ++k)
        storr(g_.iw[f + hface::kFluxStart.word] + k, g_.iw,
              loadr(g_.iw[f + hface::kFluxNew.word] + k, g_.iw));
    std::vector<double> values(36, 99.0);
    std::vector<i64> fill(36);
    for (i64 i = 0; i < 36; ++i) fill[static_cast<std::size_t>(i)] = i + 1;
    i64 error = -1;
    mrxnjakob3(kN, kM, g_.s.root, g_.s.cell, error, 0, fill.data(), Ws(rova3_.data(), 100), Ws(),
               Ws(), g_.iw, kDt, 0.1, 2.0, 0.0, values.data());
    ASSERT_EQ(error, 0) << capture_->text();
    // The rows of each column in fill order: v0: the interface record, the
    // volume beyond it, itself; the interface record: v0, v2, itself; v2:
    // the interface record, v0, itself.
    const std::vector<std::vector<std::size_t>> rows = {{1, 2, 0}, {0, 2, 1}, {1, 0, 2}};
    std::size_t at = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t var = 2 * c + k;
        const double h = 1e-6;
        std::vector<double> up = zero, down = zero;
        up[var] = h;
        down[var] = -h;
        const std::vector<double> gu = gains(up), gd = gains(down);
        for (const std::size_t w : rows[c]) {
          for (std::size_t i = 0; i < 2; ++i) {
            const std::size_t row = 2 * w + i;
            const double derivative = (gu[row] - gd[row]) / (2.0 * h);
            const double want =
                kMoles[c][k] / kMoles[w][i] * derivative - (row == var ? 1.0 : 0.0);
            EXPECT_NEAR(values[at], want, 1e-4 * std::fabs(want) + 1e-8)
                << "column " << var << " row " << row;
            ++at;
          }
        }
      }
    }
    EXPECT_EQ(at, values.size());
  }

  GridFixture g_{kN};
  std::vector<i64> v_, f_;
  std::vector<i64> rova3_ = std::vector<i64>(100, 0);
  i64 last_face_ = 0;
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(InterfaceJacobian, ColumnsMatchCentralDifferencesOfTheGains) {
  expect_columns_match_central_differences();
}

TEST_F(InterfaceJacobian, ColumnsFollowTheBoundarySourceOfTheInterfaceCopy) {
  // The lower region corrects its potentials and A is held by the lower
  // boundary's state (kind 2, potential -5000): the interface's lower side
  // flux of A comes from that condition, and its copy enters the gain of
  // the volume below the interface as a boundary source.
  Ws iw = g_.iw;
  const i64 grid = g_.s.cell_grid;
  const i64 r1 = iw[grid + hcellgrid::kFirstSubregion.word];
  iw[r1 + hsubregion::kPotentialCorrection.word] = 1;
  iw[iw[r1 + hsubregion::kElementClasses.word]] = 2;
  iw[grid + hcellgrid::kLowerBoundaryKind.word] = hombc::kStateVariables;
  iw[grid + hcellgrid::kUpperBoundaryKind.word] = hombc::kClosed;
  storr(iw[grid + hcellgrid::kLowerBoundaryValues.word], iw, -5000.0);
  expect_columns_match_central_differences();
  // The state evaluated last gave the interface a copy of A's side flux.
  EXPECT_NE(loadr(iw[grid + hcellgrid::kLowerExchangeNew.word], iw), 0.0);
}

TEST_F(InterfaceJacobian, SparsePatternPlacesEveryColumnEntryAtItsRow) {
  gains(std::vector<double>(6, 0.0));
  Ws iw = g_.iw;
  const i64 cell_grid = g_.s.cell_grid;
  mrxnnzel(g_.s.root, g_.s.cell, iw);
  const i64 nnz = iw[cell_grid + hcellgrid::kNonZeros.word];
  ASSERT_EQ(nnz, 36);
  std::vector<i64> rows(static_cast<std::size_t>(nnz)), columns(7), fill(static_cast<std::size_t>(nnz)),
      diagonal(6), scratch(32);
  mrxninjakob3(nnz, 3, kN, g_.s.root, g_.s.cell, 0, rows.data(), columns.data(), fill.data(),
               scratch.data(), diagonal.data(), iw);
  std::vector<double> sorted(static_cast<std::size_t>(nnz), 99.0), ordered(36, 99.0);
  std::vector<i64> identity(36);
  for (i64 i = 0; i < 36; ++i) identity[static_cast<std::size_t>(i)] = i + 1;
  i64 error = -1;
  mrxnjakob3(kN, kM, g_.s.root, g_.s.cell, error, 0, fill.data(), Ws(rova3_.data(), 100), Ws(),
             Ws(), iw, kDt, 0.1, 2.0, 0.0, sorted.data());
  ASSERT_EQ(error, 0) << capture_->text();
  mrxnjakob3(kN, kM, g_.s.root, g_.s.cell, error, 0, identity.data(), Ws(rova3_.data(), 100),
             Ws(), Ws(), iw, kDt, 0.1, 2.0, 0.0, ordered.data());
  ASSERT_EQ(error, 0);
  // Column j's diagonal entry (-1 plus a flux term) sits at its diagonal
  // position, and every entry of the column at its row.
  const std::vector<std::vector<std::size_t>> order = {{1, 2, 0}, {0, 2, 1}, {1, 0, 2}};
  std::size_t at = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t k = 0; k < 2; ++k) {
      const i64 column = static_cast<i64>(2 * c + k) + 1;
      for (const std::size_t w : order[c]) {
        for (i64 i = 0; i < 2; ++i) {
          const i64 row = static_cast<i64>(2 * w) + i + 1;
          i64 place = 0;
          for (i64 p = columns[static_cast<std::size_t>(column - 1)];
               p < columns[static_cast<std::size_t>(column)]; ++p)
            if (rows[static_cast<std::size_t>(p - 1)] == row) place = p;
          ASSERT_GT(place, 0) << column << " " << row;
          EXPECT_EQ(sorted[static_cast<std::size_t>(place - 1)], ordered[at])
              << column << " " << row;
          if (row == column) {
            EXPECT_EQ(diagonal[static_cast<std::size_t>(column - 1)], place);
          }
          ++at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
