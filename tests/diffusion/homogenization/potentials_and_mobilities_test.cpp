// Potentials and mobilities of one point from a branch answering an ideal
// solution (the double of scheme_lookup_double.hpp): the values are read
// in the branch's order, phases without values consume none, the mobility
// sources and the extra blocks are read at the right positions, the
// failures give their messages, and the grain-boundary update matches its
// formula for a mobility M0 exp(-Q/RT).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"
#include "support/expressions.hpp"

namespace vn::testing {
namespace {

// Runs mrxmurmob2 on a point with two elements and two phases and compares its outputs with closed
// formulas. SetUp builds the records the routine reads and arms the shared ideal_branch, which
// then answers in place of a real branch. A test alters that double or the records, calls run()
// and reads the output vectors. Arrays over elements and phases are stored phase by phase, with
// the element running fastest. Messages go to a captured unit, so counting lines needs a fresh
// capture before the call. TearDown clears the double because it is global and would reach later
// tests.
constexpr i64 kOut = 3473;
constexpr double kR = 8.31451;
constexpr double kT = 1000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr i64 kN = 2, kM = 2;

class PotentialsAndMobilities : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the unit changes, so that TearDown can put the settings back once the capture
    // is gone.
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    Ws iw = g_.iw;
    iw[g_.s.system + hsys::kPairs.word] = kM;
    const i64 main = g_.take(mainrec::kWords);
    iw[dws::kMainRecord] = main;
    main_ = main;
    // The indices 3, 5 and 7, 9 differ from the positions 1 and 2, so code that confuses a
    // position with an index reads a wrong entry.
    iw[g_.s.system + hsys::kElementIndices.word] = ints({3, 5});
    iw[g_.s.system + hsys::kPhaseIndices.word] = ints({7, 9});
    iw[g_.s.system + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[g_.s.system + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    storr(g_.s.system + hsys::kPressure.word, iw, 1e5);
    storr(g_.s.system + hsys::kSharingFloor.word, iw, 1e-3);
    // Constants and flags indexed by element index 1..5.
    iw[g_.s.utilities + hutil::kElementConstants.word] = reals({0, 0, 0, 0, 0});
    iw[g_.s.utilities + hutil::kElementConstantFlags.word] = ints({0, 0, 0, 0, 0});
    iw[g_.s.utilities + hutil::kPrefactorValues.word] = reals({1, 1, 1, 1, 1});
    IdealBranch& b = ideal_branch;
    // Clears what an earlier test left in the double, the call count included.
    b = {};
    b.armed = true;
    b.n = kN;
    b.m = kM;
    b.mobilities = {1, 1};
    b.prefactor = {1e-4, 2e-4, 3e-4, 4e-4};
    b.activation = {1.0e5, 1.2e5, 1.4e5, 1.6e5};
    // The amounts need not add to one: 0.6 / 0.8 and 0.2 / 0.8 give the phase fractions 0.75 and
    // 0.25.
    b.npm = {0.6, 0.2};
    b.hint_out = 77;
  }
  void TearDown() override {
    ideal_branch = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  // Copies the values into a newly taken block of the workspace and returns its address, which is
  // how the records refer to arrays.
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  // As ints(), but through storr, because the workspace holds integer words and a plain assignment
  // would truncate the doubles.
  i64 reals(const std::vector<double>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) storr(a + static_cast<i64>(i), g_.iw, v[i]);
    return a;
  }
  // Parses an expression in T, P and TIME into the workspace and returns its root, the value a
  // record holds for it. A zero root is reported as a failure, but the test goes on because
  // EXPECT_NE is not fatal.
  i64 compile(const std::string& text) {
    std::vector<std::string> names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, root = 0, used = 0;
    putfun(text, pos, 3, names, addresses, root, used, g_.iw);
    EXPECT_NE(root, 0);
    return root;
  }
  // One call; outputs in the members below.
  i64 run(i64 basis = 1, i64 region = 1, i64 thermal = 0, i64 keep_frame = 0) {
    // The outputs start at -1, which no test expects as a result, so an entry left unwritten shows
    // up in the comparisons.
    mu.assign(kN, -1);
    mob.assign(kN * kM, -1);
    f.assign(kM, -1);
    x.assign(kN * kM, -1);
    u.assign(kN * kM, -1);
    dfdn.assign(kN * kN * kM + kM, -1);
    dmu.assign(kN, -1);
    heats.assign(kN * kM, -1);
    // One mean volume, kM phase volumes, kM fractions, then kN * kM mobilities: 1 + 4 + 4 = 9
    // values.
    mv.assign(1 + 2 * kM + kN * kM, -1);
    i64 error = 0;
    // Goes in as 5 and is changed by the call: the branch's hint_out comes back in it.
    grid_point = 5;
    mrxmurmob2(kN, kM, grid_point, 0, 1, basis, error, point.data(), mu.data(), mob.data(),
               f.data(), x.data(), u.data(), dfdn.data(), substitutional.data(), included.data(),
               kinds.data(), region, kT, thermal, dmu.data(), heats.data(), 1e-9, mv.data(),
               keep_frame, Ws(), Ws(), Ws(), g_.iw);
    return error;
  }
  std::string out() { return capture_->text(); }
  void fresh_capture() {
    // The old capture must go first. A single assignment would build the new one while the old one
    // still holds the same unit.
    capture_.reset();
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  // Lines of the output after the line holding `marker`.
  i64 lines_after(const std::string& marker) {
    const std::string text = out();
    const auto at = text.find(marker);
    // A missing message gives -1, which no expected count equals, so the comparison fails rather
    // than passing on an empty output.
    if (at == std::string::npos) return -1;
    const auto from = text.find('\n', at);
    i64 lines = 0;
    for (auto i = from + 1; i < text.size(); ++i) lines += text[i] == '\n' ? 1 : 0;
    return lines;
  }
  // The bare mobility of element k in phase p, both counted from 1, at kT; the routine's mob also
  // carries the composition as a factor.
  double gamma(i64 k, i64 p) const { return ideal_branch.mobility(k, p, kT); }

  GridFixture g_{kN};
  i64 main_ = 0;
  std::vector<double> point = {0.3, 0.7};
  std::vector<i64> substitutional = {1, 1};
  std::vector<i64> included = {1, 1};
  // Kind 3 is a spheroid, a phase for which the branch holds no mobility values.
  std::vector<i64> kinds = {1, 2};
  std::vector<double> mu, mob, f, x, u, dfdn, dmu, heats, mv;
  i64 grid_point = 0;

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(PotentialsAndMobilities, IdealSolutionIsReadInBranchOrder) {
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(grid_point, 77);
  for (i64 k = 1; k <= kN; ++k) {
    EXPECT_DOUBLE_EQ(mu[k - 1], kR * kT * std::log(point[k - 1]));
    for (i64 p = 1; p <= kM; ++p) {
      // Element 1 of phase 2 sits at (2 - 1) * 2 + 1 - 1 = 2.
      const auto at = static_cast<std::size_t>((p - 1) * kN + k - 1);
      EXPECT_DOUBLE_EQ(x[at], point[k - 1]);
      EXPECT_DOUBLE_EQ(u[at], point[k - 1]);
      EXPECT_DOUBLE_EQ(mob[at], gamma(k, p) * point[k - 1]) << k << " " << p;
    }
  }
  EXPECT_DOUBLE_EQ(f[0], 0.75);
  EXPECT_DOUBLE_EQ(f[1], 0.25);
}

TEST_F(PotentialsAndMobilities, InterstitialBasisDividesBySubstitutionalShare) {
  substitutional = {0, 1};  // element 1 interstitial
  ideal_branch.phase_x = {0.2, 0.8, 1.0, 0.0};  // phase 2 all interstitial
  ideal_branch.npm = {0.5, 0.5};
  ASSERT_EQ(run(0), 0) << out();
  // Phase 1: s = 0.8; phase 2: s = 0, the floor 1e-9 divides.
  EXPECT_DOUBLE_EQ(u[0], 0.2 / 0.8);
  EXPECT_DOUBLE_EQ(u[1], 1.0);
  EXPECT_DOUBLE_EQ(u[2], 1.0 / 1e-9);
  EXPECT_DOUBLE_EQ(u[3], 0.0);
  // The fractions count substitutional atoms only: 0.5 * 0.8 = 0.4 for phase 1 and 0.5 * 0 = 0 for
  // phase 2, normalised to 1 and 0.
  EXPECT_DOUBLE_EQ(f[0], 1.0);
  EXPECT_DOUBLE_EQ(f[1], 0.0);
}

TEST_F(PotentialsAndMobilities, PhaseWithoutValuesGetsZeroAndConsumesNothing) {
  for (const bool spheroid : {true, false}) {
    SCOPED_TRACE(spheroid);
    kinds = {spheroid ? 3 : 1, 2};
    included = {spheroid ? 1 : 0, 1};
    // The double leaves out phase 1's two mobilities. A routine that read them anyway would take
    // phase 2's values for phase 1 and shift the compositions and amounts behind them.
    ideal_branch.mobilities = {0, 1};
    ASSERT_EQ(run(), 0) << out();
    EXPECT_EQ(mob[0], 0.0);
    EXPECT_EQ(mob[1], 0.0);
    EXPECT_DOUBLE_EQ(mob[2], gamma(1, 2) * point[0]);
    EXPECT_DOUBLE_EQ(mob[3], gamma(2, 2) * point[1]);
    EXPECT_DOUBLE_EQ(x[0], point[0]);
    EXPECT_DOUBLE_EQ(f[0], 0.75);
  }
}

TEST_F(PotentialsAndMobilities, EstimatesAndElementConstantsSkipTheirValues) {
  // An estimate 1E-9 for element index 5 (element 2) in phase index 7.
  const MobilityAdjustmentView e(g_.iw, g_.take(adjrec::kWords));
  e[adjrec::kPhase] = 7;
  e[adjrec::kElement] = 5;
  e[adjrec::kEstimate] = compile("1E-9");
  g_.iw[main_ + mainrec::kMobilityEstimates] = e.address();
  g_.iw[g_.s.utilities + hutil::kConstantMobility.word] = 1;
  ASSERT_EQ(run(), 0) << out();
  // Only element 2 of phase 1 takes the estimate. The branch still holds a value for it, which has
  // to be passed over, or mob[2] would get the mobility of element 2 in phase 1.
  EXPECT_DOUBLE_EQ(mob[0], gamma(1, 1) * point[0]);
  EXPECT_DOUBLE_EQ(mob[1], 1e-9 * point[1]);
  EXPECT_DOUBLE_EQ(mob[2], gamma(1, 2) * point[0]);
  EXPECT_DOUBLE_EQ(mob[3], gamma(2, 2) * point[1]);

  // Constants: element 1 (index 3) in every phase, element 2 from the branch.
  g_.iw[g_.s.utilities + hutil::kConstantMobility.word] = 2;
  // Index 3 counted from 1 is offset 2. The inner look-up fetches the array's address from the
  // record, the outer one the word in the array.
  g_.iw[g_.iw[g_.s.utilities + hutil::kElementConstantFlags.word] + 2] = 1;
  storr(g_.iw[g_.s.utilities + hutil::kElementConstants.word] + 2, g_.iw, 5e-12);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_DOUBLE_EQ(mob[0], 5e-12 * point[0]);
  EXPECT_DOUBLE_EQ(mob[1], gamma(2, 1) * point[1]);
  EXPECT_DOUBLE_EQ(mob[2], 5e-12 * point[0]);
  EXPECT_DOUBLE_EQ(mob[3], gamma(2, 2) * point[1]);
  // The last composition lies behind all the mobilities, so it is right only if the skipped values
  // were counted too.
  EXPECT_DOUBLE_EQ(x[3], point[1]);
}

TEST_F(PotentialsAndMobilities, NegativeCompositionTakesTheReplacementBeforeNormalising) {
  // With the replacement 1e-3 the sum is 1e-3 + 0.999. Normalising first would divide by 0.499 and
  // make x2 about 2.002.
  ideal_branch.phase_x = {-0.5, 0.999, 0.3, 0.7};
  ASSERT_EQ(run(), 0) << out();
  EXPECT_DOUBLE_EQ(x[0], 1e-3 / (1e-3 + 0.999));
  EXPECT_DOUBLE_EQ(x[1], 0.999 / (1e-3 + 0.999));
}

TEST_F(PotentialsAndMobilities, FailuresGiveTheirMessages) {
  struct Case {
    i64 position;
    double value;
    std::string message;
    i64 point_lines;
  };
  // Positions: mu 0-1, mobilities 2-5, compositions 6-9, amounts 10-11.
  const std::vector<Case> cases = {
      {0, kNaN, " variable values:", kN + 2},
      {7, HUGE_VAL, " function_value (x2) NaN", kN + 2},
      {10, kNaN, " function_value (np2) NaN", kN + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // lines_after finds the first match, so output of the previous case must not be in the text.
    fresh_capture();
    ideal_branch.replaced = {{c.position, c.value}};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(lines_after(c.message), c.point_lines) << out();
    if (c.position == 0) {
      EXPECT_TRUE(has(out(), " function_value (mur) NaN\n variable values:")) << out();
    }
  }
  // Without replaced values the same input succeeds again, so the failures that follow come from
  // the amounts and compositions set below.
  ideal_branch.replaced.clear();
  fresh_capture();
  EXPECT_EQ(run(), 0);
  // The amounts add to -1, so no fractions can be formed from them.
  ideal_branch.npm = {-1.0, 0.0};
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(has(out(), " ERROR OBTAINING PHASE FRACTIONS")) << out();
  ideal_branch.npm = {0.5, 0.5};
  // Phase 1's composition adds to zero and cannot be normalised.
  ideal_branch.phase_x = {0, 0, 0.5, 0.5};
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(has(out(), " ERROR EXTRACTING PHASE COMPOSITION")) << out();
  // The count runs on over the calls above, so the next call is the present count plus one.
  ideal_branch.fail_call = ideal_branch.calls + 1;
  fresh_capture();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(lines_after(" ERROR COMPUTING THERMODYNAMIC DATA"), kN + 2) << out();
}

TEST_F(PotentialsAndMobilities, NaNMobilityCountsAsZero) {
  // Position 3 is element 2 of phase 1, hence mob[1]. Unlike a NaN potential or amount, it does
  // not make the call fail.
  ideal_branch.replaced[3] = kNaN;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(mob[1], 0.0);
}

TEST_F(PotentialsAndMobilities, ExtraBlocksAreReadInOrder) {
  ideal_branch.vpm = {0.0, 2e-5};
  ideal_branch.dmu_dt = true;
  ideal_branch.dfdn = true;
  ideal_branch.contribution = true;
  ideal_branch.contribution_value = 123.0;
  g_.iw[g_.s.utilities + hutil::kPotentialContribution.word] = 1;
  // A negative region, the thermal flag and keep_frame are set together, so a block read at a
  // wrong position disturbs the ones behind it.
  ASSERT_EQ(run(1, -1, 1, 1), 0) << out();
  for (i64 k = 1; k <= kN; ++k) {
    EXPECT_DOUBLE_EQ(mu[k - 1], kR * kT * std::log(point[k - 1]) + 123.0);
    EXPECT_DOUBLE_EQ(dmu[k - 1], kR * std::log(point[k - 1]));
  }
  EXPECT_DOUBLE_EQ(dfdn[0], 1101.0);
  EXPECT_DOUBLE_EQ(dfdn[1 + 1 * kN + 1 * kN * kN], 2202.0);
  // The kM values behind the derivatives are the phase fractions before any weighting with
  // volumes, unlike f below.
  EXPECT_DOUBLE_EQ(dfdn[kN * kN * kM], 0.75);
  EXPECT_DOUBLE_EQ(dfdn[kN * kN * kM + 1], 0.25);
  // VPM 0 becomes 1e-5; the weights are f VPM normalised.
  EXPECT_DOUBLE_EQ(mv[0], 0.75 * 1e-5 + 0.25 * 2e-5);
  EXPECT_DOUBLE_EQ(mv[1], 1e-5);
  EXPECT_DOUBLE_EQ(mv[3], 0.75);
  EXPECT_DOUBLE_EQ(mv[5], gamma(1, 1));
  // 0.75e-5 / (0.75e-5 + 0.5e-5) = 0.6, so the smaller volume of phase 1 lowers its fraction from
  // 0.75 to 0.6.
  const double w1 = 0.75 * 1e-5 / (0.75 * 1e-5 + 0.25 * 2e-5);
  EXPECT_DOUBLE_EQ(f[0], w1);
  EXPECT_DOUBLE_EQ(mob[0], gamma(1, 1) * point[0] / 1e-5);
  EXPECT_DOUBLE_EQ(mob[3], gamma(2, 2) * point[1] / 2e-5);

  // A NaN contribution flags the error and the outputs are still completed.
  ideal_branch.contribution_value = kNaN;
  EXPECT_EQ(run(1, -1, 1, 1), 1);
  EXPECT_TRUE(has(out(), " function_value (chem zur contr) NaN")) << out();
  EXPECT_DOUBLE_EQ(mob[0], gamma(1, 1) * point[0] / 1e-5);
}

// Grain boundaries of phase 2 while phase 1 (a spheroid) has no values: the
// value at T + 5 K is the one of phase 2, not the one at position 2 n + k.
TEST_F(PotentialsAndMobilities, GrainBoundaryUpdateMatchesItsFormula) {
  kinds = {3, 1};
  ideal_branch.mobilities = {0, 1};
  const i64 gb = g_.take(hgb::kWords);
  RecordView<HomGrainBoundaryRecord> rec(g_.iw, gb);
  rec[hgb::kGrainSize] = compile("1E-5");
  rec[hgb::kThickness] = 5e-10;
  rec[hgb::kBoundaryActivation] = 0.5;
  // Offset 1 is the second phase; its flag and its record address must both be set.
  g_.iw[g_.iw[g_.s.system + hsys::kGrainBoundaryFlags.word] + 1] = 1;
  g_.iw[g_.iw[g_.s.system + hsys::kGrainBoundaryRecords.word] + 1] = gb;
  ASSERT_EQ(run(), 0) << out();
  // One equilibrium at T and one at T + 5 K: two values of a mobility M0 exp(-Q/RT) are enough to
  // find both M0 and Q.
  EXPECT_EQ(ideal_branch.calls, 2);
  // The boundary's share is 5e-5; the bulk mobility keeps the remaining 1 - share.
  const double share = 5e-10 / 1e-5;
  for (i64 k = 1; k <= kN; ++k) {
    const auto at = static_cast<std::size_t>(kN + k - 1);
    const double m0 = ideal_branch.prefactor[at];
    const double q = ideal_branch.activation[at];
    const double bulk = gamma(k, 2);
    const double want = m0 * std::exp(-0.5 * q / (kR * kT)) * share + (1.0 - share) * bulk;
    EXPECT_NEAR(mob[at] / point[k - 1], want, 1e-9 * want) << k;
  }
  EXPECT_EQ(mob[0], 0.0);

  // Dislocations as well: both paths.
  rec[hgb::kDislocationDensity] = compile("1E14");
  rec[hgb::kBurgersVector] = 2.5e-10;
  rec[hgb::kDislocationActivation] = 0.7;
  ASSERT_EQ(run(), 0) << out();
  // 1e14 * 6.25e-20 = 6.25e-6, the share of the dislocation path, which the bulk loses as well.
  const double rho_b2 = 1e14 * 2.5e-10 * 2.5e-10;
  const auto at = static_cast<std::size_t>(kN);
  const double m0 = ideal_branch.prefactor[at], q = ideal_branch.activation[at];
  const double want = m0 * (std::exp(-0.5 * q / (kR * kT)) * share +
                            std::exp(-0.7 * q / (kR * kT)) * rho_b2) +
                      (1.0 - share - rho_b2) * gamma(1, 2);
  EXPECT_NEAR(mob[at] / point[0], want, 1e-9 * want);
}

TEST_F(PotentialsAndMobilities, GrainBoundaryUpdateLeavesANonPositiveMobility) {
  const i64 gb = g_.take(hgb::kWords);
  RecordView<HomGrainBoundaryRecord> rec(g_.iw, gb);
  rec[hgb::kGrainSize] = compile("1E-5");
  rec[hgb::kThickness] = 5e-10;
  rec[hgb::kBoundaryActivation] = 0.5;
  // Extracting Q needs the logarithm of both values, so a zero at either temperature must leave
  // the mobility as it was.
  for (const auto& [g, g5] : std::vector<std::pair<double, double>>{{0.0, 1.0}, {1e-15, 0.0}}) {
    double m = g;
    mrxmurmob2_1(kT, gb, m, g_.iw, g5);
    EXPECT_EQ(m, g);
  }
}

}  // namespace
}  // namespace vn::testing
