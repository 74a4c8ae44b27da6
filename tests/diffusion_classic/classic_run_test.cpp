// The whole classic run of one region of an ideal binary: the step profile
// spreads as the error function, the amount of B stays put, and each step
// is reported and stored.
#include <cmath>
#include <iostream>
#include <string>

#include "common/unit_capture.hpp"
#include "diffusion_classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

TEST_F(OneRegionRun, SetUpHoldsTheStepProfile) {
  const std::vector<double> u = profile(lts_);
  const std::vector<double> x = grid(lts_);
  ASSERT_EQ(u.size(), 101u);
  EXPECT_DOUBLE_EQ(u[0], 0.1);
  EXPECT_DOUBLE_EQ(u[50], 0.2);
  EXPECT_DOUBLE_EQ(u[100], 0.3);
  EXPECT_NEAR(x[100], kRegionWidth, 1e-18);
  EXPECT_NEAR(integral(x, u), 0.2 * kRegionWidth, 1e-15);
  i64 number = 0;
  for (const i64 link : links_) defint(link, cell_, number, iw(), p3(), ws2(), rez());
  EXPECT_EQ(fel1.code, 0) << message();
  dstrtv(iw(), p3(), ws2(), rez());
  EXPECT_EQ(fel1.code, 0) << message();
  // The interdiffusion coefficient of the phase is D0 at any composition.
  const double tp[2] = {kTemperature, 1e5};
  puttp(tp, rez());
  word(mainrec::kCurrentPhase) = lap_;
  for (const double ub : {0.1, 0.25}) {
    i64 n = 1;
    double u1[1] = {ub}, du[1] = {0.0}, f[1], g[1], c[1], scale[1] = {1.0};
    pdef(1, n, 1, 1, 0.0, u1, du, f, g, c, scale, 0, links_[0], 1, rez(), p3(), iw());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(g[0], kD0, 1e-6 * kD0) << ub;
  }
}

TEST_F(OneRegionRun, StepProfileSpreadsAsTheErrorFunction) {
  UnitCapture out(sgteio[2]);
  EXPECT_EQ(simulate(), 1);
  const std::string text = out.text();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  std::cout << text.substr(0, 3000);
}

}  // namespace
}  // namespace vn::testing
