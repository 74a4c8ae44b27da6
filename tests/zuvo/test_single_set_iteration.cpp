// The iteration for one composition set at fixed potentials: the binodal
// constitution of a miscibility gap reached from another start, the
// iteration counter of each call, the limit, and what the iteration leaves
// alone (potentials, amounts, the phase set).
#include <gtest/gtest.h>

#include <cmath>

#include "equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

struct Pass {
  i64 add = 0;
  i64 remove = 0;
  i64 iterations = 0;
};

// Runs qthisss on the record; the results and the iterations of the call.
Pass single(i64 loc, Ws z, Ws w, i64 request = 0) {
  Pass p;
  i64 counter = 0;
  i64 flag = 1;
  p.add = request;
  qthisss(loc, 1, counter, flag, p.add, p.remove, z, w);
  p.iterations = z[z[r3h::kCurrent] + eqw::kIterations];
  return p;
}

class SingleSetGap : public Gap {
 protected:
  void SetUp() override {
    Gap::SetUp();
    start("ALPHA", 1, 0.5, {0.9, 0.1}, 1);
    start("ALPHA", 1, 0.5, {0.1, 0.9}, 2);
    ASSERT_EQ(compute(), 0) << message();
    mu_b_ = value("MU(B)");
  }
  double mu_b_ = 0.0;
};

TEST_F(SingleSetGap, ASetReachesTheBinodalAtFixedPotentials) {
  start("ALPHA", 1, 0.5, {0.15, 0.85}, 2);
  const i64 loc = record("ALPHA", 2);
  const Pass p = single(loc, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(p.add, 0);
  EXPECT_EQ(p.remove, 0);
  EXPECT_NEAR(1.0 - x_, 0.929909142, 1e-9);
  EXPECT_NEAR(loadr(loc + zpw::kFirstFraction + 1, z), 1.0 - x_, 1e-8);
  EXPECT_NEAR(value("Y(ALPHA#2,B)"), 1.0 - x_, 1e-8);
  EXPECT_NEAR(loadr(loc + zpw::kDrivingForce, z), 0.0, 1e-8);
  // Potentials and amounts are those of the equilibrium.
  EXPECT_NEAR(value("NP(ALPHA#2)"), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(value("MU(B)"), mu_b_);

  // A second call starts its own count: from the converged constitution it
  // needs two iterations, or one when asked for a single converged one.
  EXPECT_EQ(single(loc, z, w).iterations, 2);
  EXPECT_EQ(single(loc, z, w, kSingleConvergedIteration).iterations, 1);
  ASSERT_EQ(code(), 0) << message();
  // Iterations of earlier calls do not count against the limit.
  z[z[r3h::kCurrent] + eqw::kIterations] = 499;
  single(loc, z, w);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(SingleSetGap, ARecordThatNeverConvergesStopsAtTheLimit) {
  storr(r3h::kAccuracy, z, -1.0);
  const Pass p = single(record("ALPHA", 1), z, w);
  EXPECT_EQ(code(), 1611);
  EXPECT_EQ(message(), "TOO MANY ITERATIONS");
  EXPECT_EQ(routine(), "QEQUIL");
  EXPECT_EQ(p.iterations, 500);
  EXPECT_EQ(p.add, 0);
  EXPECT_EQ(p.remove, 0);
}

TEST_F(Lens, APhaseWithAPositiveDrivingForceIsNotAdded) {
  // The solid alone: the liquid would lower the Gibbs energy.
  ASSERT_EQ(compute(-1), 0) << message();
  const i64 liquid = record("LIQUID");
  const double mu_b = value("MU(B)");
  const Pass p = single(liquid, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(p.add, 0);
  EXPECT_EQ(p.remove, 0);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_EQ(status("SOLID"), 1);
  EXPECT_DOUBLE_EQ(value("MU(B)"), mu_b);
  // At fixed potentials mu the best liquid has y_i = exp((mu_i - G_i) / RT)
  // normalised, and DG = ln of their sum.
  const double rt = R * 1150.0;
  const double a = std::exp(value("MU(A)") / rt - (10000.0 - 11500.0) / rt);
  const double b = std::exp(mu_b / rt - (14000.0 - 11500.0) / rt);
  EXPECT_GT(std::log(a + b), 0.0);
  EXPECT_NEAR(loadr(liquid + zpw::kDrivingForce, z), std::log(a + b), 1e-8);
  EXPECT_NEAR(value("Y(LIQUID,B)"), b / (a + b), 1e-8);
}

}  // namespace
}  // namespace vn::testing

