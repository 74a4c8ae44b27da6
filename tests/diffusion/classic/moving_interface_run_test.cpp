// Steps of the two-phase couple with its moving interface: ALPHA at its
// interface composition grows into BETA supersaturated in B. Each step
// solves the flux balance for the interface velocity, moves the interface
// and the grids, and keeps the velocity as the next step's start value;
// with the solute-drag model as well.
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "diffusion/classic/couple_fixture.hpp"

namespace vn::testing {
namespace {

// BETA's grid is fine at the interface, so that the first steps resolve
// the diffusion layer.
class CoupleSteps : public TwoPhaseCouple {
 protected:
  CoupleLayout layout() const override {
    CoupleLayout l;
    l.beta_grid = spread_grid(100e-6, 101, 1.06);
    return l;
  }
};

TEST_F(CoupleSteps, InterfaceMovesWithItsFluxBalance) {
  set_real(mainrec::kEndTime, 200.0);
  const double amount = amount_of_b(lts_);
  // Every step as it completes (the old ones are reclaimed as the run goes).
  struct Step {
    double t, position, v_alpha, v_beta, amount, beta_end;
    std::vector<double> alpha;
  };
  std::vector<Step> seen;
  cmpcal_observer() = [&](i64 s, Ws) {
    seen.push_back({time_of(s), link_position(s, 1), loadr(region_in(s, 0) + 9, iw()),
                    loadr(region_in(s, 1) + 8, iw()), amount_of_b(s), grid(s, 1).back(), profile(s, 0)});
  };
  UnitCapture out(output_unit());
  EXPECT_EQ(simulate(), 1);
  cmpcal_observer() = nullptr;
  const std::string text = out.text();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_NE(text.find(" CELL # 1 VELOCITY AT INTERFACE # 2 IS "), std::string::npos);
  EXPECT_NE(text.find(" POSITION OF INTERFACE ALPHA / BETA IS "), std::string::npos);

  ASSERT_GT(seen.size(), 5u);
  EXPECT_DOUBLE_EQ(seen.back().t, 200.0);
  double t0 = 0.0, before = 1e-6;
  for (const Step& s : seen) {
    SCOPED_TRACE(::testing::Message() << "t = " << s.t);
    // ALPHA grows: both sides of the interface move with the velocity the
    // flux balance gave, and the interface went as far as that velocity
    // takes it over the step.
    EXPECT_GT(s.v_alpha, 0.0);
    EXPECT_DOUBLE_EQ(s.v_beta, s.v_alpha);
    EXPECT_NEAR(s.position - before, s.v_alpha * (s.t - t0), 1e-9 * s.position);
    EXPECT_NEAR(s.beta_end, 101e-6, 1e-15);
    // ALPHA stays at its interface composition; B is kept.
    for (const double u : s.alpha) EXPECT_NEAR(u, hand_tie_line().alpha, 1e-6);
    EXPECT_NEAR(s.amount / amount, 1.0, 1e-4);
    t0 = s.t;
    before = s.position;
  }
  // The last velocity, damped, is the start value of the next solve.
  const i64 last = time_steps().back();
  const i64 lsv = iw()[last + tsrec::kStartValues];
  ASSERT_GT(lsv, 0);
  const i64 e = iw()[lsv + startrec::kInterfaces];
  ASSERT_GT(e, 0);
  EXPECT_EQ(iw()[e + 1], 0);
  EXPECT_EQ(iw()[e + 3], 2);
  EXPECT_EQ(iw()[e + 4], 1);
  EXPECT_NEAR(loadr(e + 2, iw()), 0.98 * seen.back().v_alpha, 1e-20);
}

// With the solute-drag model a predictor step before every diffusion step
// gives the interface its compositions, the side it moves into taking the
// mean of what it sweeps. ALPHA grows into BETA, so BETA's interface
// composition is the mean over the swept zone of the linear profile
// between the predicted end value (the tie-line composition) and the
// stored one; in planar geometry that is their average, and step by step
// BETA's interface value halves its distance to the tie-line from the
// start composition on.
TEST_F(CoupleSteps, WithSoluteDragTheConsumedSideTakesTheMeanOfWhatTheInterfaceSweeps) {
  set_real(mainrec::kEndTime, 200.0);
  word(mainrec::kSoluteDrag) = 1;
  const double amount = amount_of_b(lts_);
  struct Step {
    double t, v, amount, interface_value, jl, jr;
    std::vector<double> alpha, beta;
  };
  std::vector<Step> seen;
  cmpcal_observer() = [&](i64 s, Ws) {
    const i64 alpha_b = element_record(iw()[region_in(s, 0) + regrec::kFirstPhase], "B");
    const i64 beta_b = element_record(iw()[region_in(s, 1) + regrec::kFirstPhase], "B");
    seen.push_back({time_of(s), loadr(region_in(s, 0) + 9, iw()), amount_of_b(s),
                    loadr(beta_b + elrec::kLeftU, iw()), loadr(alpha_b + elrec::kUpperFixedFlux, iw()),
                    loadr(beta_b + elrec::kLowerFixedFlux, iw()), profile(s, 0), profile(s, 1)});
  };
  UnitCapture out(output_unit());
  EXPECT_EQ(simulate(), 1);
  cmpcal_observer() = nullptr;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(out.text().find(" before \n before \n"), std::string::npos);

  const TieLine tie = hand_tie_line();
  ASSERT_GT(seen.size(), 5u);
  EXPECT_DOUBLE_EQ(seen.back().t, 200.0);
  double before = layout_.beta_b;  // BETA's interface value at the step's start
  double halving = 1.0;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    const Step& s = seen[k];
    SCOPED_TRACE(::testing::Message() << "t = " << s.t);
    halving *= 0.5;
    const double hand = tie.beta + (layout_.beta_b - tie.beta) * halving;
    EXPECT_NEAR(s.interface_value, hand, 1e-8);
    EXPECT_NEAR(s.beta.front(), hand, 1e-8);
    for (const double u : s.alpha) EXPECT_NEAR(u, tie.alpha, 1e-6);
    EXPECT_NEAR(s.amount / amount, 1.0, 1e-6);
    EXPECT_GT(s.v, 0.0);
    // The flux balance of the converged step: what the interface sweeps
    // of BETA over the step, the mean of its value at the step's start and
    // end, against ALPHA's interface composition. (The flux words of the
    // first step are not those of its converged evaluation, with or
    // without drag; the balance is read from the second step on.)
    if (k > 0) {
      const double swept = 0.5 * (hand + before);
      EXPECT_NEAR(s.v, (s.jl - s.jr) / (tie.alpha - swept), 1e-5 * s.v);
    }
    before = hand;
  }
}

}  // namespace
}  // namespace vn::testing
