// Branch definition against the recorder of scheme_recorder.hpp: the
// function texts in order, each by its switch; reuse of the last identical
// branch (lower limits within 1e-12, upper limits exact, equal function
// lists); the phase additions; the initialization error; the reference
// state lines, each failure reported and cleared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "support/packed_text.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3475;

class BranchDefinition : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unit block is saved before it is redirected; without putting it back, later tests would
    // go on writing to this unit.
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    scheme_recorder = {};
    Ws iw = g_.iw;
    iw[g_.s.system + hsys::kPairs.word] = 2;
    // A name takes 24 characters, which is three words, so the second one starts at word 3.
    const i64 names = g_.take(6);
    storc(24, &iw[names], "FCC_A1");
    storc(24, &iw[names + 3], "LIQUID");
    iw[g_.s.system + hsys::kPhaseNames.word] = names;
    kinds_ = ints({1, 2});
    iw[g_.s.system + hsys::kPhaseKinds.word] = kinds_;
    // FCC_A1 is phase 7 with set 1 and LIQUID is phase 9 with set 2; the phase additions are
    // matched against these pairs.
    iw[g_.s.system + hsys::kPhaseIndices.word] = ints({7, 9});
    iw[g_.s.system + hsys::kPhaseSets.word] = ints({1, 2});
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
    iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
  }
  void TearDown() override {
    scheme_recorder = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  // Switches the search for an identical branch on or off; while it is off, each definition
  // creates a new branch.
  void reuse(bool on) {
    g_.iw[g_.s.interpolation + hinterp::kStoreDataFile.word] = on ? 1 : 0;
  }
  // Defines a branch for two elements, checks the error word and returns the branch number. The
  // parameters are the switches and limits the tests vary: just the first element's lower limit
  // and the second one's upper limit can differ between calls.
  i64 define(i64 no_derivatives = 1, i64 thermal = 0, i64 vpm = 0, double x_min_1 = 1e-10,
             double x_max_2 = 1.0, i64 expect_error = 0) {
    const i64 axes[2] = {1, 0};
    const i64 status[2] = {1, 1};
    const double amount[2] = {0.5, 0.5};
    const double x_min[2] = {x_min_1, 1e-10};
    const double x_max[2] = {1.0, x_max_2};
    i64 branch = 0, error = 0;
    mrxinit_branch(g_.iw, Ws(), Ws(), Ws(), g_.s.root, 1, 0, 1, 0, no_derivatives, axes, 2, 20,
                   thermal, vpm, status, 1000.0, 900.0, 1100.0, 1e5, 1e5, 1e5, 10.0, amount,
                   x_min, x_max, branch, error);
    EXPECT_EQ(error, expect_error) << out();
    return branch;
  }
  // The branch must be registered with the recorder, since the result of the search is used
  // unchecked.
  std::vector<std::string> texts(i64 branch) { return scheme_recorder.find(branch)->texts; }
  i64 count(const std::string& prefix) {
    i64 c = 0;
    // Searching backwards from position 0 matches at the start of the line only, so a longer
    // prefix counts one particular call and a short one all calls of that kind.
    for (const std::string& l : scheme_recorder.log) c += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return c;
  }
  std::string out() { return capture_->text(); }
  // Species -1 means all species and phase 0 the reference SER; a negative temperature or pressure
  // means the current value, written as *.
  void reference_state(i64 species, i64 phase, double t, double p) {
    const i64 r = g_.take(refrec::kWords);
    g_.iw[r + refrec::kSpecies] = species;
    g_.iw[r + refrec::kPhase] = phase;
    storr(r + refrec::kTemperature, g_.iw, t);
    storr(r + refrec::kPressure, g_.iw, p);
    // Appended at the end of the chain.
    i64* link = &g_.iw[dws::kReferenceStates];
    while (*link != 0) link = &g_.iw[*link + refrec::kNext];
    *link = r;
  }

  GridFixture g_{2};
  i64 kinds_ = 0;

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

using Texts = std::vector<std::string>;

TEST_F(BranchDefinition, FunctionTextsFollowTheirSwitchesInOrder) {
  const i64 b1 = define();
  EXPECT_EQ(texts(b1), (Texts{"MUR(*)", "M(FCC_A1,*)", "M(LIQUID,*)", "X(*,*)", "NPM(*)"}));
  // Each switch adds its own text: vpm the VPM(*), thermal = 1 the MUR(*).T, and no_derivatives =
  // 0 the N(*,*).N(*).
  const i64 b2 = define(0, 1, 1);
  EXPECT_EQ(texts(b2), (Texts{"MUR(*)", "M(FCC_A1,*)", "M(LIQUID,*)", "X(*,*)", "NPM(*)",
                              "VPM(*)", "MUR(*).T", "N(*,*).N(*)"}));
  // A spheroid phase and a phase without the mobility flag get no "M(".
  g_.iw[kinds_] = 3;
  g_.iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 0;
  g_.iw[g_.s.utilities + hutil::kPotentialContribution.word] = 1;
  storc(256, &g_.iw[g_.s.utilities + hutil::kPotentialContribution.word + 1], "2*T+MUR(C)");
  // With thermal = 2 no MUR(*).T is added, unlike with 1. The contribution's text comes last and
  // gets the FUNCTION prefix.
  const i64 b3 = define(1, 2, 0);
  EXPECT_EQ(texts(b3), (Texts{"MUR(*)", "X(*,*)", "NPM(*)", "FUNCTION 2*T+MUR(C)"}));
  EXPECT_EQ(count("init_branch"), 3);
  EXPECT_EQ(count("phase_addition"), 0);
}

TEST_F(BranchDefinition, ReuseTakesTheLastIdenticalBranch) {
  define();
  define();
  ASSERT_EQ(scheme_recorder.branches.size(), 2u);
  reuse(true);
  EXPECT_EQ(define(), 2);
  // Two branches of five functions each were created, and the third definition added nothing to
  // either count.
  EXPECT_EQ(count("init_branch"), 2);
  EXPECT_EQ(count("init_function"), 10);
  // The reference states are applied to the found branch as well.
  reference_state(-1, 0, -1e-36, 1e5);
  EXPECT_EQ(define(), 2);
  EXPECT_EQ(count("set_ref_state"), 1);
  // A lower limit 1e-13 off matches; an upper one never.
  EXPECT_EQ(define(1, 0, 0, 1e-10 + 1e-13), 2);
  // 1 - 1e-15 is a different double from 1, which is enough for a new branch.
  EXPECT_EQ(define(1, 0, 0, 1e-10, 1.0 - 1e-15), 3);
  // One trailing text more makes a new branch.
  EXPECT_EQ(define(1, 1), 4);
  EXPECT_EQ(texts(4).back(), "MUR(*).T");
  // A branch whose properties cannot be read is passed over.
  scheme_recorder.find(2)->unreadable = true;
  // Branch 4 has a text more and branch 3 another upper limit, so with branch 2 unreadable the
  // search gets back to branch 1.
  EXPECT_EQ(define(), 1);
}

TEST_F(BranchDefinition, UnreadableFunctionListEndsTheSearch) {
  define();
  scheme_recorder.find(1)->texts_unreadable = true;
  reuse(true);
  // Unlike unreadable properties, an unreadable function list is not passed over: the error 7
  // comes out and no second branch is created.
  define(1, 0, 0, 1e-10, 1.0, 7);
  EXPECT_TRUE(has(out(), " ERROR INITIALIZING BRANCH")) << out();
  EXPECT_EQ(count("init_branch"), 1);
}

TEST_F(BranchDefinition, ErrorStateAfterTheFunctionsIsAnInitializationError) {
  // One failing text belongs to the standard functions, the other is the user's contribution, so
  // both places are covered by the check.
  for (const char* failing : {"NPM(*)", "FUNCTION T"}) {
    SCOPED_TRACE(failing);
    g_.iw[g_.s.utilities + hutil::kPotentialContribution.word] = 1;
    storc(256, &g_.iw[g_.s.utilities + hutil::kPotentialContribution.word + 1], "T");
    scheme_recorder.failing_function = failing;
    define(1, 0, 0, 1e-10, 1.0, 1);
    EXPECT_TRUE(has(out(), " INITIALIZATION ERROR")) << out();
    i64 code = 0;
    // The error state has been cleared again, so the second pass starts without one.
    EXPECT_FALSE(sg2err(code));
  }
}

TEST_F(BranchDefinition, FailedBranchCreationRegistersNothing) {
  scheme_recorder.init_branch_error = 4;
  define(1, 0, 0, 1e-10, 1.0, 4);
  // After the failure no function is defined and no reference state is set.
  EXPECT_EQ(scheme_recorder.log, (Texts{"init_branch failed"}));
}

TEST_F(BranchDefinition, ConstantPhaseAdditionsGoToMatchingPhases) {
  RecordView<HomUtilitiesSettings> options(g_.iw, g_.s.utilities);
  options[hutil::kConstantAdditions] = 2;
  g_.iw[g_.s.utilities + hutil::kAdditionPairs.word] = 9;  // phase 2, set 2
  g_.iw[g_.s.utilities + hutil::kAdditionPairs.word + 1] = 2;
  g_.iw[g_.s.utilities + hutil::kAdditionPairs.word + 2] = 7;  // set 2 does not exist
  g_.iw[g_.s.utilities + hutil::kAdditionPairs.word + 3] = 2;
  // The values run parallel to the pairs: value k belongs to words 2k and 2k + 1, so -1500 goes
  // with phase 9, set 2, and 99 with the pair that matches nothing.
  storr(g_.s.utilities + hutil::kAdditionValues.word, g_.iw, -1500.0);
  storr(g_.s.utilities + hutil::kAdditionValues.word + 1, g_.iw, 99.0);
  define();
  EXPECT_EQ(count("phase_addition"), 1);
  EXPECT_EQ(count("phase_addition 1 9 2 -1500.000000"), 1);
  scheme_recorder.phase_addition_error = 5;
  define(1, 0, 0, 1e-10, 1.0, 5);
  EXPECT_TRUE(has(out(), " ERROR SETTING PHASE ADDITION")) << out();
}

TEST_F(BranchDefinition, ReferenceStatesAreReportedClearedAndApplied) {
  // An empty chain of reference states leads to no call at all.
  mrxrefstate(g_.iw, Ws(), Ws(), Ws());
  EXPECT_TRUE(scheme_recorder.log.empty());
  reference_state(3, 7, -1e-36, 1e5);
  reference_state(4, 0, 1200.5, -1e-36);
  reference_state(-1, 9, -0.5, 2e5);
  // The first command fails, yet its state is still set and the remaining records follow. The
  // command text shows * for a negative value while the call receives the number itself, as with
  // -0.5.
  scheme_recorder.failing_command = "SP3";
  mrxrefstate(g_.iw, Ws(), Ws(), Ws());
  const Texts want = {
      "qequic SET-REFERENCE-STATE SP3 PH7 * 100000 ;!",
      "set_ref_state SP3 PH7 -0.000000 100000.000000",
      "qequic SET-REFERENCE-STATE SP4 SER 1200.5 * ;!",
      "set_ref_state SP4 SER 1200.500000 -0.000000",
      "qequic SET-REFERENCE-STATE * PH9 * 200000 ;!",
      "set_ref_state * PH9 -0.500000 200000.000000",
  };
  EXPECT_EQ(scheme_recorder.log, want);
  i64 code = 0;
  EXPECT_FALSE(sg2err(code));
}

TEST_F(BranchDefinition, ClearBranchHandsOn) {
  const i64 b = define();
  i64 error = 0;
  mrxclear_branch(Ws(), Ws(), b, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(scheme_recorder.branches.empty());
  // The branch is gone by now, so the second clearing returns the recorder's error.
  mrxclear_branch(Ws(), Ws(), b, error);
  EXPECT_EQ(error, 1);
}

}  // namespace
}  // namespace vn::testing
