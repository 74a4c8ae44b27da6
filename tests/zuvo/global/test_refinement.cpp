// The refinement of the global test over hand-made grids, with the
// single-set iteration played by the test: which candidates are refined,
// which are returned, and the endings with point 0.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/test_helpers.hpp"
#include "hand_grid_fixture.hpp"

namespace {
struct RefineProbe {
  bool on = false;
  // Runs that start a candidate: a run that starts where the run before on
  // the same record ended is its candidate's second.
  int first_runs = 0;
  vn::i64 last_loc = 0;
  double last_end = -1.0;
  int stability_tests = 0;
  bool no_elements = false;
  vn::i64 ideal_phase = 0;
  // From the constitution of the record (x_B): the refined x_B (< 0: kept)
  // and the driving force.
  std::function<std::pair<double, double>(double)> refine;
};
RefineProbe rp;
}  // namespace

namespace vn {

void qthisss(i64 loc, i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64&, i64&, i64&, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qthisssEllRlS0_S0_S0_NS_2WsES1_");
  if (!rp.on) return engine(loc, interval, counter, flag, add, remove, w, g);
  const i64 phase = w[loc + zpw::kPhase];
  double y[3] = {};
  i64 n = 0;
  gsphgy(phase, 1, n, y, g);
  if (loc != rp.last_loc || y[1] != rp.last_end) ++rp.first_runs;
  const auto [xb, force] = rp.refine(y[1]);
  rp.last_loc = loc;
  rp.last_end = xb >= 0.0 ? xb : y[1];
  if (xb >= 0.0) {
    const double moved[3] = {1.0 - xb, xb, 1.0};
    i64 set = 1;
    gspyf(phase, set, moved, g);
    qtrany(loc, w, g);
  }
  storr(loc + zpw::kDrivingForce, w, force);
}

void qptest(i64& add, Ws w, Ws g) {
  using Fn = void (*)(i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qptestERlNS_2WsES1_");
  if (rp.on) ++rp.stability_tests;
  engine(add, w, g);
}

i64 nelnova(Ws w) {
  using Fn = i64 (*)(Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7nelnovaENS_2WsE");
  return rp.no_elements ? 0 : engine(w);
}

bool gstsph(i64 b, i64 phase, Ws w) {
  using Fn = bool (*)(i64, i64, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6gstsphEllNS_2WsE");
  if (b == 1 && phase == rp.ideal_phase && rp.ideal_phase != 0) return true;
  return engine(b, phase, w);
}

}  // namespace vn

namespace vn::testing {
namespace {

class Refinement : public HandGridTest {
 protected:
  void SetUp() override {
    HandGridTest::SetUp();
    system({"ALPHA", "BETA"}, false);
    rp = RefineProbe{};
    rp.on = true;
    // Every candidate starts from its grid point, whatever earlier tests
    // refined.
    forget_refined_candidates();
    rp.refine = [](double) { return std::pair{-1.0, 0.5}; };
  }
  void TearDown() override {
    rp = RefineProbe{};
    HandGridTest::TearDown();
  }
  // The point found against potentials 0: a point's distance is its energy.
  void test() {
    const double mu[2] = {0.0, 0.0};
    point_ = -1;
    phase_ = -1;
    rp.last_loc = 0;
    roptstz2(point_, phase_, mu, z, w);
  }
  // Candidates refined.
  static int refined() { return rp.first_runs; }
  static Point at(double xb, double g) { return {{1.0 - xb, xb}, g}; }
  i64 point_ = 0;
  i64 phase_ = 0;
};

TEST_F(Refinement, NoPointsAndNoElements) {
  test();
  EXPECT_EQ(code(), 3045);
  EXPECT_EQ(message(), "NO GRIDPOINTS");
  EXPECT_EQ(routine(), "ROPTST");
  reserr();
  points("ALPHA", {at(0.5, -1.0)});
  rp.no_elements = true;
  test();
  EXPECT_EQ(code(), 3046);
  EXPECT_EQ(message(), "NO ELEMENTS");
}

TEST_F(Refinement, AllPointsFarAboveGivePointZeroAndTheStabilityTest) {
  points("ALPHA", {at(0.2, 100.0), at(0.8, 70.0)});
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(point_, 0);
  EXPECT_EQ(refined(), 0);
  EXPECT_EQ(rp.stability_tests, 1);
}

TEST_F(Refinement, CandidatesOfAnIdealPhaseAreNeverRefined) {
  points("ALPHA", {at(0.2, -1.0), at(0.8, -1.0)});
  rp.ideal_phase = phase_index("ALPHA");
  test();
  EXPECT_EQ(point_, 0);
  EXPECT_EQ(refined(), 0);
}

// Candidates of an ideal and of a non-ideal phase in turn: the answer of
// one phase is never taken for the other, nor for the next call once the
// phase is no longer ideal.
TEST_F(Refinement, TheIdealAnswerIsThePhasesOwnAndThatOfOneCall) {
  points("ALPHA", {at(0.1, -0.9), at(0.6, -0.7)});
  points("BETA", {at(0.3, -0.8), at(0.9, -0.6)});
  rp.refine = [](double) { return std::pair{-1.0, -0.5}; };
  rp.ideal_phase = phase_index("ALPHA");
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(refined(), 2);
  rp.ideal_phase = 0;
  rp.first_runs = 0;
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(refined(), 4);
}

TEST_F(Refinement, CandidatesNearASetOrAnEarlierCandidateAreSkipped) {
  start("ALPHA", 0, 0.0, {0.5, 0.5, 1.0});
  points("ALPHA", {at(0.48, -0.5), at(0.2, -0.3), at(0.17, -0.2)});
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(refined(), 1);
  EXPECT_EQ(point_, 2);
  EXPECT_EQ(phase_, phase_index("ALPHA"));
  // Set 1 has its constitution back.
  EXPECT_NEAR(value("Y(ALPHA,B)"), 0.5, 1e-12);
}

TEST_F(Refinement, ARefinedSetMatchingATakingPartSetIsNotReturned) {
  start("ALPHA", 0, 0.0, {0.9, 0.1, 1.0});
  points("ALPHA", {at(0.5, -0.5)});
  rp.refine = [](double) { return std::pair{0.1, 0.5}; };
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(refined(), 1);
  EXPECT_EQ(point_, 0);
  EXPECT_EQ(rp.stability_tests, 1);
}

// The taking-part set is set 1 of the candidates' own phase, which each
// refinement changes and puts back: every candidate that refines onto it
// is still recognised, and the first that does not is returned.
TEST_F(Refinement, EveryCandidateRefinedOntoTheTakingPartSetIsRecognised) {
  start("ALPHA", 0, 0.0, {0.9, 0.1, 1.0});
  points("ALPHA", {at(0.5, -0.5), at(0.3, -0.4), at(0.7, -0.3)});
  rp.refine = [](double xb) {
    return xb < 0.6 ? std::pair{0.1, xb < 0.4 ? 0.8 : 0.9} : std::pair{0.75, 0.2};
  };
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(refined(), 3);
  EXPECT_EQ(point_, 3);
  EXPECT_EQ(phase_, phase_index("ALPHA"));
  EXPECT_NEAR(value("Y(ALPHA,B)"), 0.1, 1e-12);
}

TEST_F(Refinement, AClearBestStopsAtTheNextCandidateOffThePlane) {
  points("ALPHA", {at(0.3, -0.5), at(0.7, 2e-6)});
  rp.refine = [](double xb) { return std::pair{-1.0, xb < 0.5 ? 2e-4 : 0.9}; };
  test();
  EXPECT_EQ(refined(), 1);
  EXPECT_EQ(point_, 1);
  // A best below 1E-4 goes on to the next candidate.
  rp.first_runs = 0;
  rp.refine = [](double xb) { return std::pair{-1.0, xb < 0.5 ? 5e-5 : 0.9}; };
  test();
  EXPECT_EQ(refined(), 2);
  EXPECT_EQ(point_, 2);
}

TEST_F(Refinement, CandidatesExhaustedReturnANotedBestOrPointZero) {
  points("ALPHA", {at(0.3, -0.5), at(0.7, -0.4)});
  for (const auto& [force, expected] : {std::pair{5e-5, i64{2}}, {5e-7, i64{0}}}) {
    rp.refine = [f = force](double xb) { return std::pair{-1.0, xb < 0.5 ? f / 2 : f}; };
    test();
    EXPECT_EQ(refined(), 2);
    EXPECT_EQ(point_, expected) << force;
    rp.first_runs = 0;
  }
}

TEST_F(Refinement, ACrowdedPlaneHandsNoPointOn) {
  std::vector<Point> pts(990, at(0.5, 1e-6));
  pts.push_back(at(0.1, 50.0));
  points("ALPHA", pts);
  test();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(point_, 0);
  EXPECT_EQ(refined(), 0);
  EXPECT_EQ(rp.stability_tests, 1);
}

}  // namespace
}  // namespace vn::testing
