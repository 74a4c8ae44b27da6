// The iteration for one composition set at fixed potentials: the binodal
// constitution of a miscibility gap reached from another start, the
// iteration counter of each call, the limit, and what the iteration leaves
// alone (potentials, amounts, the phase set). Also the exported copy of the
// equilibrium driver, beside the driver itself.
#include <gtest/gtest.h>

#include <cmath>

#include "zuvo/equilibrium_fixture.hpp"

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

using Driver = void (*)(i64, i64&, Ws, Ws);

// Just inside the gap, one set at x0 = x + delta leaves the B-rich set a
// driving force of order 1E-9: the driver takes the new set for one that
// would coincide with the stable set and restarts it from its default
// constitution; the copy adds it, and the lever rule gives its amount.
TEST_F(Gap, TheDriverCopyAddsASetOfVanishingDrivingForce) {
  const double delta = 5e-10;
  const double x0 = x_ + delta;
  // The largest driving force of a set at the potentials of one set at x0
  // (all over RT): at the B-rich binodal, where it is stationary.
  const double a = 20000.0 / rt_;
  const double mu_a = std::log(1.0 - x0) + a * x0 * x0;
  const double mu_b = std::log(x0) + a * (1.0 - x0) * (1.0 - x0);
  const double y = 1.0 - x_;
  const double dg = (1.0 - y) * mu_a + y * mu_b -
                    ((1.0 - y) * std::log(1.0 - y) + y * std::log(y) + a * y * (1.0 - y));
  EXPECT_GT(dg, 0.0);
  EXPECT_LT(dg, 1e-8);
  condition("X(B)", x0);
  for (const Driver driver : {&qequil, &qequils}) {
    const bool copy = driver == &qequils;
    SCOPED_TRACE(copy ? "qequils" : "qequil");
    start("ALPHA", 1, 1.0, {1.0 - x0, x0}, 1);
    start("ALPHA", 0, 0.0, {x_, 1.0 - x_}, 2);
    i64 result = 0;
    driver(0, result, z, w);
    ASSERT_EQ(code(), 0) << message();
    if (copy) {
      EXPECT_EQ(status("ALPHA", 2), 1);
      EXPECT_NEAR(value("X(ALPHA#1,B)"), x_, 1e-8);
      EXPECT_NEAR(value("X(ALPHA#2,B)"), 1.0 - x_, 1e-8);
      EXPECT_NEAR(value("NP(ALPHA#2)"), delta / (1.0 - 2.0 * x_), 1e-13);
    } else {
      EXPECT_EQ(status("ALPHA", 2), 0);
      EXPECT_NEAR(value("NP(ALPHA#1)"), 1.0, 1e-12);
      EXPECT_NEAR(value("X(ALPHA#1,B)"), x0, 1e-12);
      EXPECT_LT(value("Y(ALPHA#2,B)"), 0.6);
      EXPECT_LT(loadr(record("ALPHA", 2) + zpw::kDrivingForce, z), 0.0);
    }
  }
}

// Three ideal phases of A-B at 1000 K: LEFT and RIGHT are MID with 3000 J
// taken from one end member and added to the other. With MID fixed at no
// amount and LEFT in the set, the pass asks for RIGHT; three phases on two
// potentials, so one must leave, but LEFT, the only candidate, is asked
// back by the pass without it. No phase can leave: the driver gives up; the
// copy first raises a smallest site fraction below 1E-14 to 3E-12 with a
// note and goes on, and the set it goes on with is refused by the pass.
TEST_F(EquilibriumTest, TheDriverCopyRaisesTheSmallestFractionWhenNoPhaseCanLeave) {
  load(binary_tdb(" PHASE LEFT % 1 1 !\n CONSTITUENT LEFT :A,B : !\n"
                  " PHASE MID % 1 1 !\n CONSTITUENT MID :A,B : !\n"
                  " PHASE RIGHT % 1 1 !\n CONSTITUENT RIGHT :A,B : !\n"
                  " PARAMETER G(LEFT,A;0) 298.15 -3000; 6000 N !\n"
                  " PARAMETER G(LEFT,B;0) 298.15 +3000; 6000 N !\n"
                  " PARAMETER G(MID,A;0) 298.15 0; 6000 N !\n"
                  " PARAMETER G(MID,B;0) 298.15 0; 6000 N !\n"
                  " PARAMETER G(RIGHT,A;0) 298.15 +3000; 6000 N !\n"
                  " PARAMETER G(RIGHT,B;0) 298.15 -3000; 6000 N !\n"),
       "A B");
  conditions(1000, 1e5, 1);
  const std::string gave_up = "TOO MANY PHASES TAKING PART IN EQUILIBRIUM";
  struct Case {
    Driver driver;
    double smallest;
    const char* routine;
    std::string message;
    double smallest_after;
    std::string note;
  };
  const Case cases[] = {
      {&qequil, 1e-20, "QEQUIL", gave_up, 1e-20, ""},
      {&qequils, 1e-14, "QEQUIL", gave_up, 1e-14, ""},
      {&qequils, 1e-20, "QTHISS", "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA", 3e-12,
       " QEQUILS convergence problem, increasing smallest site fraction from "
       "  9.9999999999999995E-021 to hardware precision   3.0000000000000001E-012."
       "  You can restore using SET-NUMERICAL-LIMITS\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver == &qequils ? "qequils " : "qequil ") +
                 std::to_string(c.smallest));
    start("LEFT", 1, 1.0, {0.7, 0.3});
    start("MID", kStatusFixed, 0.0, {0.5, 0.5});
    start("RIGHT", 0, 0.0, {0.3, 0.7});
    storr(r3h::kSmallestFraction, z, c.smallest);
    fresh();
    i64 result = 0;
    c.driver(0, result, z, w);
    EXPECT_EQ(code(), 1612);
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.message);
    reserr();
    EXPECT_EQ(loadr(r3h::kSmallestFraction, z), c.smallest_after);
    EXPECT_EQ(fresh(), c.note);
    // Every trial was undone: the asked phase stays with the others.
    EXPECT_EQ(status("LEFT"), 1);
    EXPECT_EQ(status("MID"), kStatusFixed);
    EXPECT_EQ(status("RIGHT"), 1);
  }
}

}  // namespace
}  // namespace vn::testing

