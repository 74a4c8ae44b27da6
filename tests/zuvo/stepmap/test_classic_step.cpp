// The step of the classic tracer along one axis (general method), and the
// services that look at a new phase on a line without changing the
// workspace.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

class ClassicStep : public StepMapTest {
 protected:
  // A T axis 300..400 by 10, stepped upwards from `from`.
  i64 t_axis(double from) {
    const i64 la = set_axis(1, condition_record(1), 300, 400, 10, from, 1);
    qaxnum(z, w);
    qdtyp[1] = 1;
    return la;
  }
  double t_value(i64 la) { return loadr(la + axw::kValue, z); }
  double t_condition() { return loadr(z[condition_record(1) + cnw::kValueWord], z); }
};

TEST_F(ClassicStep, StepClippedAtTheLimitEndsTheLineAtTheNextCall) {
  const i64 la = t_axis(395.0 - 1e-4);
  i64 nstep = 2;
  i64 kax = 1;
  double dax = 0.0;
  double fact = 1.0;
  i64 kmode = 1;
  // The first step of a line: 1e-5 increments in the axis direction.
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(t_value(la), 395.0, 1e-9);
  EXPECT_NEAR(dax, 1e-4, 1e-9);
  // A full step would reach 405: it stops 4e-7 increments below 400.
  nstep = 3;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nstep, 3);
  EXPECT_NEAR(t_value(la), 400.0 - 4e-6, 1e-9);
  EXPECT_NEAR(t_condition(), 400.0 - 4e-6, 1e-9);
  EXPECT_NEAR(dax, 5.0 - 4e-6, 1e-9);
  nstep = 4;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  EXPECT_EQ(nstep, 0);
  EXPECT_NEAR(t_value(la), 400.0 - 4e-6, 1e-9);
}

TEST_F(ClassicStep, StepFactorGrowsAndAnAxisThatDoesNotMoveEndsTheLine) {
  const i64 la = t_axis(385.0 - 1e-4);
  i64 nstep = 2;
  i64 kax = 1;
  double dax = 0.0;
  double fact = 0.03;
  i64 kmode = 1;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  nstep = 3;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(fact, 0.06);
  EXPECT_NEAR(t_value(la), 385.0 + 0.6, 1e-9);

  // Back at the value of the line's start: no progress.
  nstep = 2;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  storr(la + axw::kValue, z, 385.6);
  nstep = 3;
  fresh();
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  EXPECT_EQ(nstep, 0);
  EXPECT_NE(fresh().find("OUTSIDE AXIS LIMITS"), std::string::npos);
}

using LineChecks = StepMapTest;

TEST_F(LineChecks, WorkspaceIsLeftAsItWasFound) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  // No line stored yet: nothing to test.
  Ws s = new_store(20000);
  i64 lph = 7;
  qchklast(lph, s, z, w);
  EXPECT_EQ(lph, 0);
  EXPECT_EQ(code(), 0);

  std::array<double, 5> a{1500, 0, 0, 0, 0};
  const std::array<double, 5> b{1490, 0, 0, 0, 0};
  const std::array<double, 5> c{1480, 0, 0, 0, 0};
  i64 res = -1;
  start("LIQUID", 0, 0.0, {0.7, 0.3});
  i64 nw = 0;
  qlastused(nw, z);
  const std::vector<i64> entered(z.data(), z.data() + nw);
  newphase(res, record("LIQUID"), 1, 1, 10.0, a.data(), b.data(), c.data(), z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(std::vector<i64>(z.data(), z.data() + nw), entered);
}

}  // namespace
}  // namespace vn::testing
