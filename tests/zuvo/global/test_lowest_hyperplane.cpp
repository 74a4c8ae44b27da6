// The lowest-hyperplane search over hand-made grids: the hull members,
// potentials and amounts against the closed form, its input checks, ties,
// the slot that takes a candidate, copies of members, stalled passes,
// suspended and missing elements, the target on a grid point and a refused
// constitution.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/test_helpers.hpp"
#include "hand_grid_fixture.hpp"
#include "numerics/numerics.hpp"

// Counts of the solves of the search and a constitution setter that can
// refuse one phase; both pass on to the engine's own definitions.
namespace {
struct Probe {
  int transposed = 0;
  vn::i64 refuse_phase = 0;
};
Probe probe;
}  // namespace

namespace vn {

ExpertSolve ExpertLinearSolver::solve(const double* a, const double* b, double* x,
                                      bool transpose) {
  using Fn = ExpertSolve (*)(ExpertLinearSolver*, const double*, const double*, double*, bool);
  static const Fn engine =
      testing::next_definition<Fn>("_ZN2vn18ExpertLinearSolver5solveEPKdS2_Pdb");
  if (transpose) ++probe.transposed;
  return engine(this, a, b, x, transpose);
}

namespace {

// The probe's refusal of a constitution, as the data model gives its errors.
bool refused(i64 phase) {
  if (phase != probe.refuse_phase) return false;
  st2err(4242, "TEST", "refused");
  return true;
}

}  // namespace

void gspyf(i64 phase, i64& set, const double* y, Ws w) {
  using Fn = void (*)(i64, i64&, const double*, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5gspyfElRlPKdNS_2WsE");
  if (!refused(phase)) engine(phase, set, y, w);
}

// The same refusal for callers holding a writable constitution.
void gspyf(i64 phase, i64& set, double* y, Ws w) {
  using Fn = void (*)(i64, i64&, double*, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5gspyfElRlPdNS_2WsE");
  if (!refused(phase)) engine(phase, set, y, w);
}

}  // namespace vn

namespace vn::testing {
namespace {

class Hyperplane : public HandGridTest {
 protected:
  void SetUp() override {
    HandGridTest::SetUp();
    probe = Probe{};
  }
  void TearDown() override {
    probe = Probe{};
    HandGridTest::TearDown();
  }
  // A convex ALPHA hull in A-B and one BETA point above it.
  void hull() {
    system({"ALPHA", "BETA"}, false);
    points("ALPHA", {{{1, 0}, 0.0}, {{0.75, 0.25}, -1.0}, {{0.5, 0.5}, -1.2},
                     {{0.25, 0.75}, -0.9}, {{0, 1}, 0.0}});
    points("BETA", {{{0.6, 0.4}, -0.5}});
  }
  void search(std::vector<double> target) {
    target_ = std::move(target);
    probe.transposed = 0;
    roptim3(1, target_.data(), pgrid_.data(), piph_.data(), xs_.data(), chpot_.data(), z, w);
  }
  // Members found, as (phase index, point) pairs sorted.
  std::vector<std::pair<i64, i64>> members() const {
    std::vector<std::pair<i64, i64>> m;
    for (i64 k = 0; k < n_; ++k) m.emplace_back(piph_[k], pgrid_[k]);
    std::sort(m.begin(), m.end());
    return m;
  }
  double amount_of(i64 phase, i64 point) const {
    for (i64 k = 0; k < n_; ++k) {
      if (piph_[k] == phase && pgrid_[k] == point) return xs_[k];
    }
    return -99.0;
  }
  std::vector<double> constitution(const std::string& phase) {
    std::vector<double> y(4, 0.0);
    i64 count = 0;
    gsphgy(phase_index(phase), 1, count, y.data(), w);
    y.resize(static_cast<std::size_t>(count));
    return y;
  }

  std::vector<double> target_;
  std::array<i64, 3> pgrid_{77, 77, 77};
  std::array<i64, 3> piph_{77, 77, 77};
  std::array<double, 3> xs_{};
  std::array<double, 3> chpot_{};
};

TEST_F(Hyperplane, HullMembersPotentialsAmountsAndNearestConstitutions) {
  hull();
  search({0.4, 0.6});
  ASSERT_EQ(code(), 0) << message();
  const i64 alpha = phase_index("ALPHA");
  EXPECT_EQ(members(), (std::vector<std::pair<i64, i64>>{{alpha, 3}, {alpha, 4}}));
  // Line through (0.5, -1.2) and (0.75, -0.9).
  EXPECT_NEAR(chpot_[0], -1.8, 1e-12);
  EXPECT_NEAR(chpot_[1], -0.6, 1e-12);
  EXPECT_NEAR(amount_of(alpha, 3), 0.6, 1e-12);
  EXPECT_NEAR(amount_of(alpha, 4), 0.4, 1e-12);
  // Nearest points that are not members: ALPHA point 2, BETA its one.
  EXPECT_EQ(constitution("ALPHA"), (std::vector<double>{0.75, 0.25, 1.0}));
  EXPECT_EQ(constitution("BETA"), (std::vector<double>{0.6, 0.4, 1.0}));
}

TEST_F(Hyperplane, TargetOnAGridPointExcludesIt) {
  hull();
  search({0.5, 0.5});
  ASSERT_EQ(code(), 0) << message();
  const i64 alpha = phase_index("ALPHA");
  EXPECT_EQ(members(), (std::vector<std::pair<i64, i64>>{{alpha, 2}, {alpha, 4}}));
  EXPECT_NEAR(chpot_[0], -1.05, 1e-12);
  EXPECT_NEAR(chpot_[1], -0.85, 1e-12);
  grid::phasegrid_t* pg = nullptr;
  grid::locatephasegrid(pg, alpha);
  EXPECT_TRUE(pg->excluded(3));
  EXPECT_FALSE(pg->excluded(2));
}

TEST_F(Hyperplane, WithoutAnExchangeTheAmountsAreThoseOfTheStartMembers) {
  system({"ALPHA"}, false);
  points("ALPHA", {{{1, 0}, -1.0}, {{0, 1}, -2.0}});
  xs_ = {9.0, 9.0, 9.0};
  search({0.3, 0.7});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(probe.transposed, 1);
  EXPECT_NEAR(amount_of(phase_index("ALPHA"), 1), 0.3, 1e-14);
  EXPECT_NEAR(amount_of(phase_index("ALPHA"), 2), 0.7, 1e-14);
}

TEST_F(Hyperplane, InputChecksWriteNothing) {
  system({"ALPHA"}, false);
  points("ALPHA", {{{1, 0}, 0.0}});
  search({0.5, 0.5});
  EXPECT_EQ(code(), 661);
  EXPECT_EQ(message(), "TOO FEW GRIDPOINTS, FEWER THAN NUMBER OF ELEMENTS");
  EXPECT_EQ(pgrid_[0], 77);
  reserr();
  hull();
  for (const auto& [excess, expected] : {std::pair{2e-8, 663}, {5e-9, 0}}) {
    search({0.5, 0.5 + excess});
    EXPECT_EQ(code(), expected) << excess;
    if (expected != 0) {
      EXPECT_EQ(message(), "SUM OF MOLEFRACTION NOT 1.0D0");
      EXPECT_EQ(routine(), "ROPTIM");
    }
    reserr();
  }
}

TEST_F(Hyperplane, AGridOfAnotherElementCountIsRefused) {
  hull();
  // BETA's point as a system of one element would have left it.
  points("BETA", {{{0.6, 0.4}, -0.5}}).molefractions.resize(1, 1);
  search({0.5, 0.5});
  EXPECT_EQ(code(), 665);
  EXPECT_EQ(message(), "GRID DOES NOT FIT THE NUMBER OF ELEMENTS");
  EXPECT_EQ(pgrid_[0], 77);
}

TEST_F(Hyperplane, EqualDistancesGoToTheLaterPointAndAMemberCopyIsNoCandidate) {
  system({"ALPHA", "BETA", "GAMMA"}, false);
  points("ALPHA", {{{1, 0}, 0.5}, {{0, 1}, 0.5}});
  points("BETA", {{{0.5, 0.5}, -1.0}});
  points("GAMMA", {{{0.5, 0.5}, -1.0}});
  search({0.6, 0.4});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(members(), (std::vector<std::pair<i64, i64>>{{phase_index("ALPHA"), 1},
                                                         {phase_index("GAMMA"), 1}}));
  // The start plane and one exchange: BETA's copy on the plane ends the
  // search.
  EXPECT_EQ(probe.transposed, 2);
  EXPECT_NEAR(chpot_[1], -2.5, 1e-12);
}

TEST_F(Hyperplane, PointsOnThePlaneStopAfterFiveStalledPasses) {
  system({"ALPHA", "BETA"}, false);
  // Every point on the plane G = x_A + 2 x_B, exactly.
  points("ALPHA", {{{1, 0}, 1.0}, {{0, 1}, 2.0}});
  points("BETA", {{{0.75, 0.25}, 1.25}, {{0.5, 0.5}, 1.5}, {{0.25, 0.75}, 1.75}});
  search({0.6, 0.4});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(probe.transposed, 1 + 5);
  EXPECT_EQ(chpot_[0], 1.0);
  EXPECT_EQ(chpot_[1], 2.0);
}

TEST_F(Hyperplane, AnElementNoPointHoldsKeepsAnArtificialSlot) {
  system({"ALPHA"}, true);
  points("ALPHA", {{{1, 0, 0}, 0.0}, {{0, 1, 0}, 0.0}, {{0.5, 0.5, 0}, -1.0}});
  search({0.4, 0.6, 0.0});
  ASSERT_EQ(code(), 0) << message();
  const i64 alpha = phase_index("ALPHA");
  EXPECT_EQ(members(), (std::vector<std::pair<i64, i64>>{{0, 0}, {alpha, 2}, {alpha, 3}}));
  EXPECT_EQ(amount_of(0, 0), 0.0);
  EXPECT_NEAR(amount_of(alpha, 3), 0.8, 1e-12);
}

TEST_F(Hyperplane, OfTwoSlotsWithAllAmountsPositiveTheFirstTakesTheCandidate) {
  system({"ALPHA"}, true);
  points("ALPHA", {{{0, 0.25, 0.75}, -0.5},
                   {{0.25, 0, 0.75}, -1.5},
                   {{0.5, 0.5, 0}, 0.0},
                   {{0.75, 0, 0.25}, -2.0},
                   {{1, 0, 0}, -1.75}});
  search({0.375, 0.375, 0.25});
  ASSERT_EQ(code(), 0) << message();
  // Start members 5, 3, 2 (richest in A, B, C). Pass 1 puts point 4 in
  // slot 1 (no trial positive; slot 2 singular, slot 1 the larger smallest
  // amount). Pass 2: point 1 gives all amounts positive in slots 1 and 3;
  // slot 1 takes it. Pass 3 puts point 4 back, into slot 3. Taking slot 3
  // in pass 2 would have ended after two exchanges with the members in
  // the order 4, 3, 1.
  EXPECT_EQ(pgrid_, (std::array<i64, 3>{1, 3, 4}));
  EXPECT_EQ(probe.transposed, 1 + 3);
  // Plane through (0, 1/4, 3/4; -1/2), (1/2, 1/2, 0; 0), (3/4, 0, 1/4; -2).
  EXPECT_NEAR(chpot_[0], -2.2, 1e-12);
  EXPECT_NEAR(chpot_[1], 2.2, 1e-12);
  EXPECT_NEAR(chpot_[2], -1.4, 1e-12);
  EXPECT_NEAR(xs_[0], 0.3, 1e-12);
  EXPECT_NEAR(xs_[1], 0.6, 1e-12);
  EXPECT_NEAR(xs_[2], 0.1, 1e-12);
}

TEST_F(Hyperplane, ASuspendedElementKeepsItsSlot) {
  system({"ALPHA"}, true);
  points("ALPHA", {{{1, 0, 0}, -0.2}, {{0, 1, 0}, -0.3}, {{0.5, 0.5, 0}, -1.0}});
  const i64 eq = z[r3h::kCurrent];
  for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
    if (z[c + cmw::kElement] == 3) z[c + cmw::kStatus] = 0;
  }
  search({0.4, 0.6, 0.0});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(pgrid_[2], -3);
  EXPECT_EQ(piph_[2], -3);
  EXPECT_NEAR(chpot_[0], -1.7, 1e-12);
  EXPECT_NEAR(chpot_[1], -0.3, 1e-12);
  EXPECT_NEAR(chpot_[2], -1.0, 1e-12);
}

TEST_F(Hyperplane, ARefusedConstitutionEndsTheSearchWithItsError) {
  hull();
  const std::vector<double> before = constitution("BETA");
  probe.refuse_phase = phase_index("ALPHA");
  search({0.4, 0.6});
  EXPECT_EQ(code(), 4242);
  probe.refuse_phase = 0;
  reserr();
  EXPECT_EQ(constitution("BETA"), before);
}

}  // namespace
}  // namespace vn::testing
