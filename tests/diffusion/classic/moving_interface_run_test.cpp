// Steps of the two-phase couple with its moving interface: ALPHA at its
// interface composition grows into BETA supersaturated in B. Each step
// solves the flux balance for the interface velocity, moves the interface
// and the grids, and keeps the velocity as the next step's start value.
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

}  // namespace
}  // namespace vn::testing
