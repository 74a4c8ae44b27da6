// The two-phase couple run with the solute-drag model: before every
// diffusion step a predictor step gives the interface its compositions,
// the side it moves into taking the mean of what it sweeps. ALPHA grows
// into BETA, so BETA's interface composition is the mean over the swept
// zone of the linear profile between the predicted end value (the tie-line
// composition) and the stored one; in planar geometry that is their
// average, and step by step BETA's interface value halves its distance to
// the tie-line from the start composition on.
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "diffusion/classic/couple_fixture.hpp"

namespace vn::testing {
namespace {

class SoluteDrag : public TwoPhaseCouple {
 protected:
  CoupleLayout layout() const override {
    CoupleLayout l;
    l.beta_grid = spread_grid(100e-6, 101, 1.06);
    return l;
  }
};

TEST_F(SoluteDrag, TheConsumedSideTakesTheMeanOfWhatTheInterfaceSweeps) {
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
