// The two-phase couple as set up, and the local equilibrium at its
// interface against the tie-line worked out by hand.
#include <cmath>
#include <vector>

#include "diffusion/interface/interface_equilibria.hpp"
#include "diffusion/classic/couple_fixture.hpp"

namespace vn::testing {
namespace {

TEST_F(TwoPhaseCouple, SetUpHoldsBothRegions) {
  const TieLine tie = hand_tie_line();
  // The chosen stabilities give a clear two-phase field well inside (0, 1).
  EXPECT_GT(tie.alpha - tie.beta, 0.2);
  EXPECT_GT(tie.beta, 0.1);
  EXPECT_LT(tie.alpha, 0.9);
  EXPECT_NEAR(link_position(lts_, 1), 1e-6, 1e-18);
  EXPECT_NEAR(link_position(lts_, 2), 101e-6, 1e-18);
  const std::vector<double> ua = profile(lts_, 0);
  const std::vector<double> ub = profile(lts_, 1);
  ASSERT_EQ(ua.size(), 11u);
  ASSERT_EQ(ub.size(), 101u);
  for (const double u : ua) EXPECT_DOUBLE_EQ(u, tie.alpha);
  for (const double u : ub) EXPECT_DOUBLE_EQ(u, 0.35);
  EXPECT_NEAR(grid(lts_, 1).back(), 101e-6, 1e-18);
  EXPECT_NEAR(amount_of_b(lts_), tie.alpha * 1e-6 + 0.35 * 100e-6, 1e-15);
}

// dcaleq at the start: the interface's equilibrium writes the tie-line into
// element words 4/5 of B, the independent element, in the regions on either
// side (ALPHA's upper end, BETA's lower end).
TEST_F(TwoPhaseCouple, InterfaceCompositionsAreTheTieLineByHand) {
  define_equilibria();
  if (HasFatalFailure()) return;
  std::vector<double> u(1000, 0.0), y(1000, 0.0);
  const i64 unknowns = dcaleq(lts_, 0.0, {}, iw(), p3(), ws2(), rez(), u.data(), y.data());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(unknowns, 11 + 101);
  const TieLine tie = hand_tie_line();
  EXPECT_NEAR(loadr(element_record(lap_[0], "B") + elrec::kRightU, iw()), tie.alpha, 1e-6);
  EXPECT_NEAR(loadr(element_record(lap_[1], "B") + elrec::kLeftU, iw()), tie.beta, 1e-6);
}

}  // namespace
}  // namespace vn::testing
