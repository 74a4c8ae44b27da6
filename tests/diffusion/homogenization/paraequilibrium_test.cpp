// Paraequilibrium of an Fe-C interface record between two ideal branches
// (scheme_lookup_double.hpp): the upper branch's potentials are shifted so
// that the sides are in paraequilibrium at x(C) = 0.02 below and 0.05
// above; the solve is reached through the grid-point routine. Also the
// one-sided and failing cases and the pieces of the solve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3491;
constexpr double kR = 8.31451;
constexpr double kT = 1100.0;
constexpr double kEpsilon = 0.01;
constexpr i64 kN = 2, kM = 2;
constexpr i64 kLower = 1, kUpper = 2, kInterface = 3;

class Paraequilibrium : public ::testing::Test {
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
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 1});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 0});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    storr(g_.s.grid + hgrid::kAccuracyFactor.word, iw, kEpsilon);
    iw[g_.s.root + hroot::kParaequilibrium.word] = 1;
    iw[g_.s.function + hfunc::kFunction.word] = 5;
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
    iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
    IdealBranch& b = ideal_branch;
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = kM;
    b.mobilities = {1, 1};
    b.prefactor = {1e-4, 2e-4, 3e-4, 4e-4};
    b.activation = {1.0e5, 1.2e5, 1.4e5, 1.6e5};
    b.npm = {0.5, 0.5};
    // The phases of the interface point: carbon-poor below, rich above.
    b.phase_x = {0.99, 0.01, 0.95, 0.05};
    b.dfdn = true;
    sides_at(0.02, 0.05);

    v_ = g_.chain_of(g_.s.cell, {1, -1, 2});
    const i64 branches[3] = {kLower, kInterface, kUpper};
    for (int i = 0; i < 3; ++i) {
      const i64 r = v_[static_cast<std::size_t>(i)];
      iw[r + hvol::kMoleFractions.word] = reals({0.97, 0.03});
      iw[r + hvol::kPotentials.word] = reals({-1, -1});
      iw[r + hvol::kMobilities.word] = reals({-1, -1});
      iw[r + hvol::kBranch.word] = branches[i];
    }
    const i64 rec = v_[1];
    iw[rec + hvol::kInterfaceData.word] = reals(std::vector<double>(kN * kN * kM + kM, -1));
    iw[rec + hvol::kInterfaceUFractions.word] = reals(std::vector<double>(2 * kN, -1));
    iw[rec + hvol::kInterfacePhaseX.word] = reals(std::vector<double>(kN * kM, -1));
    iw[rec + hvol::kInterfaceFractions.word] = reals(std::vector<double>(kM, -1));
    iw[rec + hvol::kInterfaceMobilities.word] = reals(std::vector<double>(kN * kM, -1));
    const i64 lower = g_.take(hsubregion::kWords), upper = g_.take(hsubregion::kWords);
    iw[lower + hsubregion::kNumber.word] = 1;
    iw[lower + hsubregion::kPhasesPresent.word] = ints({1, 0});
    iw[lower + hsubregion::kNext.word] = upper;
    iw[upper + hsubregion::kNumber.word] = 2;
    iw[upper + hsubregion::kPhasesPresent.word] = ints({0, 1});
    iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = lower;
  }
  void TearDown() override {
    ideal_branch = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  // Shifts the upper branch so that carbon mole fractions lo and up on the
  // two sides have equal carbon and iron potentials.
  void sides_at(double lo, double up) {
    ideal_branch.mu_offset[kUpper] = {kR * kT * std::log((1.0 - lo) / (1.0 - up)),
                                      kR * kT * std::log(lo / up)};
  }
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
  std::vector<double> read(i64 word, i64 count) {
    std::vector<double> v;
    const i64 at = g_.iw[v_[1] + word];
    for (i64 i = 0; i < count; ++i) v.push_back(loadr(at + i, g_.iw));
    return v;
  }
  i64 run() {
    i64 error = 0, status = -5;
    mrxismurmob(error, status, work_.data(), g_.s.root, g_.s.cell, v_[1], Ws(), Ws(), Ws(), g_.iw);
    return error;
  }
  std::string out() { return capture_->text(); }
  // The lines in this order, and nothing of the interface record written.
  void expect_lines(const std::vector<std::string>& lines) {
    const std::string text = out();
    std::size_t at = 0;
    for (const std::string& line : lines) {
      at = text.find(line, at);
      EXPECT_NE(at, std::string::npos) << line << "\n" << text;
    }
    EXPECT_EQ(read(hvol::kPotentials.word, kN), (std::vector<double>{-1, -1}));
    EXPECT_EQ(read(hvol::kInterfaceUFractions.word, 1)[0], -1.0);
  }

  GridFixture g_{kN};
  std::vector<i64> v_;
  std::vector<double> work_ = std::vector<double>(400, 0.0);

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(Paraequilibrium, ConvergedSidesShareCarbonPotential) {
  const i64 o = kN * kM;
  double* w = work_.data();
  i64 status = -1, error = 0;
  mrxparacalc(g_.s.root, g_.s.cell, v_[1], status, error, w, w + o, w + o + kM, w + 2 * o + kM,
              w + 3 * o + kM, w + (kN + 3) * o + 2 * kM, w + (kN + 4) * o + 2 * kM, Ws(), Ws(),
              Ws(), g_.iw);
  ASSERT_EQ(error, 0) << out();
  EXPECT_EQ(status, 0);
  const std::vector<double> u = read(hvol::kInterfaceUFractions.word, 2 * kN);
  // Equal substitutional u-fractions, and the carbon contents where the
  // shifted potentials meet.
  EXPECT_EQ(u[0], 1.0);
  EXPECT_EQ(u[2], 1.0);
  const double x_lo = u[1] / (1.0 + u[1]), x_up = u[3] / (1.0 + u[3]);
  const double rt = kR * kT;
  const double offset_c = ideal_branch.mu_offset[kUpper][1];
  // Tolerance of the carbon equation: slope R T / x(C) times 0.001 epsilon.
  const double tau = rt / 0.03 * kEpsilon * 0.001;
  EXPECT_LE(std::abs(rt * std::log(x_lo) - (rt * std::log(x_up) + offset_c)), tau);
  EXPECT_NEAR(x_lo, 0.02, 1e-4);
  EXPECT_NEAR(x_up, 0.05, 1e-4);
  // The interface potentials are the lower side's.
  const std::vector<double> mu = read(hvol::kPotentials.word, kN);
  EXPECT_NEAR(mu[1], rt * std::log(x_lo), 1e-9 * rt);
  // Phase fractions: the z-weighted sum of the sides' (0.5 each).
  EXPECT_NEAR(w[o], 0.5, 1e-12);
  EXPECT_NEAR(w[o + 1], 0.5, 1e-12);
  // Substitutional-basis weights of the two phases close the derivative
  // block: 0.5 / x(Fe) of each phase, normalised.
  const double* d = w + 3 * o + kM;
  const double w1 = 0.5 / 0.99, w2 = 0.5 / 0.95;
  EXPECT_NEAR(d[kN * kN * kM], w1 / (w1 + w2), 1e-12);
  EXPECT_NEAR(d[kN * kN * kM + 1], w2 / (w1 + w2), 1e-12);

  // The same through the grid-point routine.
  ASSERT_EQ(run(), 0) << out();
  EXPECT_NEAR(read(hvol::kPotentials.word, kN)[1], rt * std::log(x_lo), 1e-9 * rt);
}

TEST_F(Paraequilibrium, LowerPhasesOnlyIsAFailureOfTheProperties) {
  ideal_branch.npm = {0.5, 0.0};
  EXPECT_EQ(run(), 1);
  expect_lines({" ERROR IN MRXISMURMOB ON CALL TO MRXPARACALC"});
}

TEST_F(Paraequilibrium, NoInterstitialIsRefused) {
  g_.iw[g_.iw[g_.s.system + hsys::kSubstitutional.word] + 1] = 1;
  EXPECT_EQ(run(), 1);
  expect_lines({" ERROR USING PARAEQUILIBRIUM MODEL", " NO INTERSTITIALS IN SYSTEM",
                " ERROR EVALUATING PARAEQUILIBRIUM 17", " ERROR EVALUATING PARAEQUILIBRIUM 2",
                " ERROR IN MRXISMURMOB ON CALL TO MRXPARACALC"});
  EXPECT_EQ(ideal_branch.calls, 0);
}

// Both sides richer in carbon than the interface: no split exists.
TEST_F(Paraequilibrium, NoSolutionStopsAfterItsIterations) {
  sides_at(0.05, 0.06);
  EXPECT_EQ(run(), 1);
  expect_lines({" PARAEQUILIBRIUM FAILED TO CONVERGE", " ERROR EVALUATING PARAEQUILIBRIUM 17",
                " ERROR IN MRXISMURMOB ON CALL TO MRXPARACALC"});
  // Slopes 3, start 2, then 101 iterations of 10 side look-ups.
  EXPECT_EQ(ideal_branch.calls, 3 + 2 + 101 * 10);
}

TEST(ParaequilibriumPieces, StartValuesSideFractionsAndDifferences) {
  // Phase 1 lower only, phase 2 shared, phase 3 upper only; Fe, C.
  const i64 subst[2] = {1, 0};
  const i64 lo[3] = {1, 1, 0}, up[3] = {0, 1, 1};
  const double f0[3] = {0.2, 0.4, 0.4};
  const double x0[6] = {0.9, 0.1, 0.8, 0.2, 0.7, 0.3};
  double y[2] = {-1, -1}, z = -1;
  mrxparacalc_2(2, 3, subst, lo, up, f0, x0, y, z);
  const double fe_lo = 0.18 + 0.16, fe_up = 0.16 + 0.28;
  const double c_lo = 0.02 + 0.04, c_up = 0.04 + 0.12;
  EXPECT_DOUBLE_EQ(z, fe_lo / (fe_lo + fe_up));
  EXPECT_DOUBLE_EQ(y[1], c_lo / (c_lo + c_up));

  const double x[2] = {0.9, 0.1};
  double u_lo[2], u_up[2];
  mrxparacalc_4(2, subst, x, y, z, u_lo, u_up);
  EXPECT_EQ(u_lo[0], 1.0);
  EXPECT_EQ(u_up[0], 1.0);
  // The carbon of both sides adds up to the interface's.
  EXPECT_NEAR(z * u_lo[1] + (1.0 - z) * u_up[1], 0.1 / 0.9, 1e-15);

  const double n_base[4] = {0.5, 0.1, 0.4, 0.0}, n_moved[4] = {0.6, 0.1, 0.3, 0.2};
  double d[4] = {-1, -1, -1, -1};
  mrxparacalc_6(2, 2, 0.0, 0.001, n_moved, n_base, d);
  EXPECT_EQ(std::vector<double>(d, d + 4), std::vector<double>(4, 0.0));
  mrxparacalc_6(2, 2, 0.5, 0.001, n_moved, n_base, d);
  EXPECT_DOUBLE_EQ(d[0], (0.6 * 1.0005 - 0.5) / 0.0005);

  double w[2], contents[4];
  const double fr[2] = {0.25, 0.75}, px[4] = {0.5, 0.5, 0.0, 1.0};
  mrxparacalc_5(2, 2, subst, fr, px, w, contents);
  // Phase 2 has no substitutional content: weight 0, everything to phase 1.
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(w[1], 0.0);
  EXPECT_EQ(contents[1], 0.5);
  EXPECT_EQ(contents[3], 0.0);
}

}  // namespace
}  // namespace vn::testing
