// The grid Jacobian of a closed cell of two volumes of an ideal solution
// (scheme_lookup_double.hpp): with theta 0 the fluxes of the trial state
// do not count and the Jacobian is -I, the volumes' states as before the
// call; with theta 1 every column matches a finite difference of the
// balances.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/flux_evaluation.hpp"
#include "diffusion/homogenization/grid_jacobian.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3478;
constexpr double kT = 1100.0;
constexpr double kDx = 1e-6;
constexpr i64 kN = 2, kM = 2;
constexpr double kDt = 0.01;
const std::vector<std::vector<double>> kMoles = {{0.3, 0.7}, {0.6, 0.4}};

class GridJacobian : public ::testing::Test {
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
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 2});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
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
    IdealBranch& b = ideal_branch;
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = kM;
    b.mobilities = {1, 1};
    b.prefactor = {1e-4, 2e-4, 3e-4, 4e-4};
    b.activation = {1.0e5, 1.2e5, 1.4e5, 1.6e5};
    b.npm = {0.6, 0.4};
    b.hint_out = 42;

    const i64 sub = g_.take(hsubregion::kWords);
    iw[sub + hsubregion::kNumber.word] = 1;
    iw[sub + hsubregion::kPhasesPresent.word] = ints({1, 1});
    iw[sub + hsubregion::kElementClasses.word] = ints({0, 0});
    iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = sub;

    volumes_ = g_.chain_of(g_.s.cell, {1, 1});
    const i64 f0 = face(volumes_[0], hface::kClosed, 0.0);
    const i64 f1 = face(volumes_[1], volumes_[0], kDx);
    inner_face_ = f1;
    const i64 f2 = face(hface::kClosed, volumes_[1], 2 * kDx);
    iw[g_.s.cell_grid + hcellgrid::kFirstFace.word] = f0;
    iw[g_.s.cell_grid + hcellgrid::kFaces.word] = 3;
    const std::vector<std::vector<double>>& moles = kMoles;
    for (std::size_t i = 0; i < 2; ++i) {
      const i64 v = volumes_[i];
      storr(v + hvol::kMidpoint.word, iw, (static_cast<double>(i) + 0.5) * kDx);
      iw[v + hvol::kFaces.word] = ints(i == 0 ? std::vector<i64>{f0, f1} : std::vector<i64>{f1, f2});
      iw[v + hvol::kMoles.word] = reals(moles[i]);
      storr(v + hvol::kTotalMoles.word, iw, 1.0);
      iw[v + hvol::kIterate.word] = reals({0.0, 0.0});
      iw[v + hvol::kFluxSum.word] = reals({0.0, 0.0});
      iw[v + hvol::kMoleFractions.word] = reals(moles[i]);
      iw[v + hvol::kUFractions.word] = reals(moles[i]);
      iw[v + hvol::kPotentials.word] = reals({-1, -2});
      iw[v + hvol::kMobilities.word] = reals({-3, -4});
      iw[v + hvol::kBranch.word] = 1;
      iw[v + hvol::kGridPoint.word] = 3;
    }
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
  std::vector<double> read(i64 at, i64 count) {
    std::vector<double> v;
    for (i64 i = 0; i < count; ++i) v.push_back(loadr(at + i, g_.iw));
    return v;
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
    g_.iw[f + hface::kFluxStart.word] = reals({0, 0});
    g_.iw[f + hface::kFluxNew.word] = reals({0, 0});
    g_.iw[f + hface::kBaseAmount.word] = reals({0, 0});
    g_.iw[f + hface::kBoundaryWorkNew.word] = reals({0, 0});
    if (last_face_ > 0) g_.iw[last_face_ + hface::kNext.word] = f;
    last_face_ = f;
    return f;
  }
  // Puts N + dn into each volume (mole and u-fractions), evaluates its
  // properties and returns the balances G - dn of both volumes (four
  // reals, volume after volume) with theta 1 and the face flux of the
  // trial state; the outer faces are closed.
  std::vector<double> balances(const std::vector<double>& dn) {
    Ws iw = g_.iw;
    for (std::size_t i = 0; i < 2; ++i) {
      const i64 v = volumes_[i];
      std::vector<double> amounts = {kMoles[i][0] + dn[2 * i], kMoles[i][1] + dn[2 * i + 1]};
      const double sum = amounts[0] + amounts[1];
      for (std::size_t k = 0; k < 2; ++k) {
        storr(iw[v + hvol::kMoleFractions.word] + static_cast<i64>(k), iw, amounts[k] / sum);
        storr(iw[v + hvol::kUFractions.word] + static_cast<i64>(k), iw, amounts[k] / sum);
      }
      i64 error = 0, status = 0;
      std::vector<double> work(200, 0.0);
      mrxismurmob(error, status, work.data(), g_.s.root, g_.s.cell, v, Ws(), Ws(), Ws(), iw);
      EXPECT_EQ(error, 0);
    }
    const auto arr = [&](std::size_t i, IntWord<HomVolumeRecord> w) {
      return read(iw[volumes_[i] + w.word], 2);
    };
    const std::vector<double> mu1 = arr(1, hvol::kPotentials), m1 = arr(1, hvol::kMobilities),
                              u1 = arr(1, hvol::kUFractions), mu0 = arr(0, hvol::kPotentials),
                              m0 = arr(0, hvol::kMobilities), u0 = arr(0, hvol::kUFractions);
    const i64 none[2] = {0, 0}, subst[2] = {1, 1};
    double j[2] = {0, 0};
    mrxnfluxes2(kN, kM, 0, 0, none, 0, 0, 0, subst, 1.0 / kDx, 1.0, kT, 0.0, 0.0, mu1.data(),
                m1.data(), u1.data(), mu0.data(), m0.data(), u0.data(), j, 0, kT, kT, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr);
    // The upper volume (1) gains j dt, the lower one (0) loses it.
    return {-j[0] * kDt - dn[0], -j[1] * kDt - dn[1], j[0] * kDt - dn[2], j[1] * kDt - dn[3]};
  }
  // The current state dn as the caller leaves it: properties, the face's
  // new flux and the gains G.
  void prepare(const std::vector<double>& dn) {
    const std::vector<double> f = balances(dn);
    Ws iw = g_.iw;
    for (std::size_t i = 0; i < 2; ++i) {
      const i64 v = volumes_[i];
      for (std::size_t k = 0; k < 2; ++k) {
        storr(iw[v + hvol::kIterate.word] + static_cast<i64>(k), iw, dn[2 * i + k]);
        storr(iw[v + hvol::kFluxSum.word] + static_cast<i64>(k), iw, f[2 * i + k] + dn[2 * i + k]);
      }
    }
    for (std::size_t k = 0; k < 2; ++k)
      storr(iw[inner_face_ + hface::kFluxNew.word] + static_cast<i64>(k), iw,
            (f[2 + k] + dn[2 + k]) / kDt);
  }
  // The 16 entries in fill order: per column (volume, element) the other
  // volume's two rows, then the own two rows.
  i64 run(double theta, std::vector<double>& values) {
    storr(g_.s.grid + hgrid::kTheta.word, g_.iw, theta);
    values.assign(16, 99.0);
    std::vector<i64> fill(16);
    for (i64 i = 0; i < 16; ++i) fill[static_cast<std::size_t>(i)] = i + 1;
    i64 error = -1;
    mrxnjakob3(kN, kM, g_.s.root, g_.s.cell, error, 0, fill.data(), Ws(), Ws(), Ws(), g_.iw, kDt,
               0.1, 2.0, 0.0, values.data());
    return error;
  }
  std::string out() { return capture_->text(); }

  GridFixture g_{kN};
  std::vector<i64> volumes_;
  i64 last_face_ = 0;
  i64 inner_face_ = 0;

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(GridJacobian, ThetaZeroGivesMinusIdentityAndRestoresTheStates) {
  prepare({0, 0, 0, 0});
  std::vector<std::vector<double>> before;
  for (const i64 v : volumes_)
    for (const i64 w : {11, 17, 18}) before.push_back(read(g_.iw[v + w], 2));
  std::vector<double> a;
  ASSERT_EQ(run(0.0, a), 0) << out();
  for (i64 col = 0; col < 4; ++col) {
    const auto at = static_cast<std::size_t>(4 * col);
    const i64 k = col % 2;
    EXPECT_EQ(a[at], 0.0);
    EXPECT_EQ(a[at + 1], 0.0);
    EXPECT_EQ(a[at + 2], k == 0 ? -1.0 : 0.0) << col;
    EXPECT_EQ(a[at + 3], k == 1 ? -1.0 : 0.0) << col;
  }
  std::size_t b = 0;
  for (const i64 v : volumes_)
    for (const i64 w : {11, 17, 18}) EXPECT_EQ(read(g_.iw[v + w], 2), before[b++]) << w;
}

// Every column against a central difference of the scaled balances
// N(V, k)/N(W, i) dF(W, i)/d dN(V, k), at a state without changes (the
// fallback perturbation) and at one near the solution of the step, whose
// changes take the directional perturbation, a small step towards G.
TEST_F(GridJacobian, ColumnsMatchAFiniteDifferenceOfTheScaledBalances) {
  std::vector<double> near = {0, 0, 0, 0};
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<double> f = balances(near);
    for (std::size_t r = 0; r < 4; ++r) near[r] += f[r];
  }
  ASSERT_GT(std::fabs(near[0]), 1e-5);
  const std::vector<std::vector<double>> states = {{0, 0, 0, 0}, near};
  for (const std::vector<double>& dn : states) {
    prepare(dn);
    std::vector<double> a;
    ASSERT_EQ(run(1.0, a), 0) << out();
    for (std::size_t col = 0; col < 4; ++col) {
      const std::size_t v = col / 2, k = col % 2, other = 1 - v;
      const double h = 1e-7 * kMoles[v][k];
      std::vector<double> up = dn, down = dn;
      up[col] += h;
      down[col] -= h;
      const std::vector<double> fu = balances(up), fd = balances(down);
      for (std::size_t i = 0; i < 2; ++i) {
        for (const std::size_t w : {other, v}) {
          const std::size_t row = 2 * w + i;
          const double expected = kMoles[v][k] / kMoles[w][i] * (fu[row] - fd[row]) / (2 * h);
          // Compared without the identity: the derivatives of the gains.
          const double identity = row == col ? 1.0 : 0.0;
          const double got = a[4 * col + (w == v ? 2 : 0) + i] + identity;
          EXPECT_NEAR(got, expected + identity, 1e-4 * std::fabs(expected + identity))
              << "state " << dn[0] << " column " << col << " row " << row;
        }
      }
      prepare(dn);
    }
  }
}

// A state whose directional perturbation of element 1 in volume 0 the
// change correction rejects (element 2 interstitial, its u-fraction already
// above the bound at the unperturbed change, pushed further by a smaller
// substitutional amount), while the fallback perturbation is accepted: the
// cached evaluation gathers and replays the fallback state and gives the
// same Jacobian, entry for entry, as the evaluation without the cache.
TEST_F(GridJacobian, RejectedDirectionalPerturbationGivesTheSameJacobianWithTheCache) {
  Ws iw = g_.iw;
  const i64 sys = g_.s.system;
  iw[sys + hsys::kSubstitutional.word] = ints({1, 0});
  iw[sys + hsys::kUpperUBounds.word] = reals({1.0, 0.10005});
  storr(g_.s.grid + hgrid::kPerturbation.word, iw, 1e-3);
  const std::vector<std::vector<double>> moles = {{1.0, 0.1}, {1.0, 0.05}};
  for (std::size_t i = 0; i < 2; ++i) {
    const i64 v = volumes_[i];
    storr(v + hvol::kTotalMoles.word, iw, 1.1);
    for (std::size_t k = 0; k < 2; ++k)
      storr(iw[v + hvol::kMoles.word] + static_cast<i64>(k), iw, moles[i][k]);
    std::vector<double> x = {moles[i][0] / (moles[i][0] + moles[i][1]),
                             moles[i][1] / (moles[i][0] + moles[i][1])};
    iw[v + hvol::kMoleFractions.word] = reals(x);
    iw[v + hvol::kUFractions.word] = reals({1.0, moles[i][1] / moles[i][0]});
    i64 error = 0, status = 0;
    std::vector<double> work(200, 0.0);
    mrxismurmob(error, status, work.data(), g_.s.root, g_.s.cell, v, Ws(), Ws(), Ws(), iw);
    ASSERT_EQ(error, 0);
  }
  // c = 1.1 tau = 2e-5 against s b = 1e-3 and 1e-4.
  storr(g_.s.grid + hgrid::kRelativeTolerance.word, iw, 2e-5 / 1.1);
  storr(iw[volumes_[0] + hvol::kIterate.word], iw, -1e-3);
  storr(iw[volumes_[0] + hvol::kFluxSum.word], iw, -2e-3);

  std::vector<double> plain, cached;
  ASSERT_EQ(run(1.0, plain), 0) << out();
  const std::vector<double> point = {0.9, 0.1, kT, 1e5};
  const std::vector<i64> counts = {
      static_cast<i64>(ideal_branch.values(point.data()).size())};
  mrxinit_data_cache(kN + 2, 1, counts.data());
  iw[g_.s.grid + hgrid::kCacheInUse.word] = 1;
  const i64 direct_calls = ideal_branch.calls;
  ASSERT_EQ(run(1.0, cached), 0) << out();
  EXPECT_EQ(ideal_branch.calls, direct_calls);  // every value from the cache
  EXPECT_EQ(cached, plain);
  EXPECT_EQ(iw[g_.s.grid + hgrid::kCacheFilling.word], 0);
  EXPECT_EQ(iw[g_.s.grid + hgrid::kCacheValid.word], 0);
}

// Two cells exchanging matter through their last volumes: the first cell
// of two volumes as above, the second of one volume with closed faces.
// Every column copies its cell's grid Jacobian; the columns of a last
// volume get, in the other cell's last volume and added to their own
// block, the scaled change of the gain through the outer face, compared
// with a central difference of the exchange flux.
TEST_F(GridJacobian, TwoCellsCoupleTheirLastVolumesThroughTheExchangeFlux) {
  Ws iw = g_.iw;
  prepare({0, 0, 0, 0});
  const i64 cell2 = g_.add_cell();
  const i64 grid2 = g_.grid_of(cell2);
  iw[grid2 + hcellgrid::kFirstSubregion.word] = iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word];
  const i64 w = g_.chain_of(cell2, {1})[0];
  const i64 lower = face(w, hface::kClosed, 0.0);
  last_face_ = 0;
  const i64 upper = face(hface::kClosed, w, kDx);
  g_.iw[lower + hface::kNext.word] = upper;
  iw[grid2 + hcellgrid::kFirstFace.word] = lower;
  const std::vector<double> n2 = {0.45, 0.55};
  storr(w + hvol::kMidpoint.word, iw, 0.5 * kDx);
  iw[w + hvol::kFaces.word] = ints({lower, upper});
  iw[w + hvol::kMoles.word] = reals(n2);
  storr(w + hvol::kTotalMoles.word, iw, 1.0);
  iw[w + hvol::kIterate.word] = reals({0, 0});
  iw[w + hvol::kFluxSum.word] = reals({0, 0});
  iw[w + hvol::kMoleFractions.word] = reals(n2);
  iw[w + hvol::kUFractions.word] = reals(n2);
  iw[w + hvol::kPotentials.word] = reals({0, 0});
  iw[w + hvol::kMobilities.word] = reals({0, 0});
  iw[w + hvol::kBranch.word] = 1;
  iw[w + hvol::kGridPoint.word] = 3;
  for (const i64 cell : {g_.s.cell, cell2}) storr(cell + hcell::kWeight.word, iw, 1.0);
  const std::vector<i64> last = {volumes_[1], w};
  const std::vector<std::vector<double>> last_moles = {kMoles[1], n2};
  // Puts N + dn into volume v and evaluates it; the exchange fluxes.
  const auto exchange = [&](i64 v, const std::vector<double>& n, const std::vector<double>& dn) {
    const double sum = n[0] + dn[0] + n[1] + dn[1];
    for (i64 k = 0; k < 2; ++k) {
      const double x = (n[static_cast<std::size_t>(k)] + dn[static_cast<std::size_t>(k)]) / sum;
      storr(iw[v + hvol::kMoleFractions.word] + k, iw, x);
      storr(iw[v + hvol::kUFractions.word] + k, iw, x);
    }
    i64 error = 0, status = 0;
    std::vector<double> work(200, 0.0);
    mrxismurmob(error, status, work.data(), g_.s.root, g_.s.cell, v, Ws(), Ws(), Ws(), iw);
    EXPECT_EQ(error, 0);
    std::vector<double> net(4, 0.0);
    mrxcellflux(g_.s.root, iw, 0.0, kT, net.data(), error);
    EXPECT_EQ(error, 0);
    return net;
  };
  const std::vector<double> net = exchange(w, n2, {0, 0});
  ASSERT_GT(std::fabs(net[0]), 0.0);

  storr(g_.s.grid + hgrid::kTheta.word, iw, 1.0);
  const std::vector<i64> sizes = {16, 4};
  std::vector<std::vector<double>> grids;
  for (std::size_t c = 0; c < 2; ++c) {
    const i64 cell = c == 0 ? g_.s.cell : cell2;
    const i64 grid = g_.grid_of(cell);
    std::vector<i64> fill;
    for (i64 e = 1; e <= sizes[c]; ++e) fill.push_back(e);
    iw[grid + hcellgrid::kFillMap.word] = ints(fill);
    iw[grid + hcellgrid::kValues.word] = reals(std::vector<double>(static_cast<std::size_t>(sizes[c]), 0.0));
    i64 error = 0;
    mrxnjakob3(kN, kM, g_.s.root, cell, error, 0, iw.at(iw[grid + hcellgrid::kFillMap.word]), Ws(),
               Ws(), Ws(), iw, kDt, 0.1, 2.0, 0.0,
               reinterpret_cast<double*>(iw.at(iw[grid + hcellgrid::kValues.word])));
    ASSERT_EQ(error, 0) << out();
    grids.push_back(read(iw[grid + hcellgrid::kValues.word], sizes[c]));
  }
  const i64 set = g_.s.cell_set;
  std::vector<i64> coupled_fill;
  for (i64 e = 1; e <= 28; ++e) coupled_fill.push_back(e);
  iw[set + hcellset::kCoupledFillMap.word] = ints(coupled_fill);
  iw[set + hcellset::kCoupledValues.word] = reals(std::vector<double>(28, 99.0));
  iw[set + hcellset::kCoupledNonZeros.word] = 28;
  i64 error = 0;
  mrxnjakob_cells(kN, kM, g_.s.root, error, Ws(), Ws(), Ws(), iw, kDt, 0.1, 2.0, 0.0, net.data());
  ASSERT_EQ(error, 0) << out();
  const std::vector<double> a = read(iw[set + hcellset::kCoupledValues.word], 28);

  // The first volume of cell 1: its grid columns.
  for (std::size_t e = 0; e < 8; ++e) EXPECT_EQ(a[e], grids[0][e]) << e;
  // Column starts: cell 1's last volume (6 entries per column: the other
  // volume, cell 2's rows, its own) and cell 2's volume (4 per column).
  for (std::size_t c = 0; c < 2; ++c) {
    const std::size_t other = 1 - c;
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t at = c == 0 ? 8 + 6 * k : 20 + 4 * k;
      const std::size_t grid_at = c == 0 ? 8 + 4 * k : 2 * k;
      const std::size_t couple_at = c == 0 ? at + 2 : at;
      if (c == 0) {
        EXPECT_EQ(a[at], grids[0][grid_at]);
        EXPECT_EQ(a[at + 1], grids[0][grid_at + 1]);
      }
      const double h = 1e-7 * last_moles[c][k];
      std::vector<double> up = {0, 0}, down = {0, 0};
      up[k] = h;
      down[k] = -h;
      const std::vector<double> jp = exchange(last[c], last_moles[c], up);
      const std::vector<double> jm = exchange(last[c], last_moles[c], down);
      exchange(last[c], last_moles[c], {0, 0});
      for (std::size_t i = 0; i < 2; ++i) {
        // The outer face takes the exchange flux out of the last volume.
        const auto scaled = [&](std::size_t cell) {
          return -last_moles[c][k] / last_moles[cell][i] * kDt *
                 (jp[2 * cell + i] - jm[2 * cell + i]) / (2 * h);
        };
        const double expect_other = scaled(other);
        EXPECT_NEAR(a[couple_at + i], expect_other, 1e-4 * std::fabs(expect_other))
            << c << " " << k << " " << i;
        const std::size_t own_grid = c == 0 ? grid_at + 2 + i : grid_at + i;
        const double added = a[couple_at + 2 + i] - grids[c][own_grid];
        EXPECT_NEAR(added, scaled(c), 1e-4 * std::fabs(scaled(c))) << c << " " << k << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
