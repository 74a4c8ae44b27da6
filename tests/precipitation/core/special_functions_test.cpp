// The screening length of a particle population and the special functions
// against closed forms and the C library's erfc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/unit_capture.hpp"
#include "numerics/machine_constants.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Fixture for the screening length on a size-class set-up: the matrix volume of 1e-5 set here is
// the divisor in the expected value.
class ScreeningLength : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    cond()[pcond::kSystemSize] = 1.0;
    TimeView(pw, lpl()[pstate::kTimeRecord])[ptime::kMatrixVolume] = 1e-5;
  }
  void TearDown() override { reserr(); }
};

TEST_F(ScreeningLength, SumOverSizeClassesWithPositiveRadius) {
  build(3, 5e-9, 2.0, {0.0, 0.0, 0.0});
  // No size class holds particles yet, so the result must be exactly zero.
  EXPECT_EQ(qscrinv(state, 1, pw), 0.0);
  const std::vector<i64> l = list();
  at(l[0])[psize::kParticles] = 1e15;
  at(l[1])[psize::kParticles] = 2e15;
  at(l[2])[psize::kParticles] = 5e15;
  at(l[2])[psize::kRadius] = 0.0;  // skipped although it holds particles
  const double sum = 1e15 * double(at(l[0])[psize::kRadius]) + 2e15 * double(at(l[1])[psize::kRadius]);
  // The tolerance is relative, so the constant must match closely: 12.56637 instead would shift
  // the root by about 4e-7.
  EXPECT_NEAR(qscrinv(state, 1, pw), std::sqrt(12.56636 * sum / 1e-5), 1e-9 * std::sqrt(12.56636 * sum / 1e-5));
}

TEST(SpecialFunctions, ExpTimesErfc) {
  EXPECT_DOUBLE_EQ(exf(1.5, 0.0), std::exp(1.5));
  // A first argument this large gives exactly zero, although the product itself, about 1.3e87, is
  // finite.
  EXPECT_EQ(exf(200.0, -1.0), 0.0);
  for (const double b : {-0.3, -2.0, -5.0}) {
    EXPECT_GT(exf(0.0, b), 1.0);
    EXPECT_LT(exf(0.0, b), 2.0);
  }
  // The approximations of erfc hold to 1.5e-7 absolute.
  for (const double b : {0.5, 2.0, 4.0}) {
    EXPECT_NEAR(exf(0.7, b), std::exp(0.7) * std::erfc(b), 1.5e-7 * std::exp(0.7)) << b;
  }
}

TEST(SpecialFunctions, ChebyshevErfcAgainstTheLibrary) {
  // Below xsml, about -6.01 for d1mach(3) = 2^-53, erfc differs from 2 by less than rounding.
  const double xsml = -std::sqrt(-std::log(std::sqrt(M_PI) * d1mach(3)));
  EXPECT_EQ(derfc(xsml), 2.0);
  EXPECT_EQ(derfc(xsml - 1.0), 2.0);
  EXPECT_DOUBLE_EQ(derfc(1e-10), 1.0 - 2e-10 / std::sqrt(M_PI));
  for (const double x : {-4.0, -1.5, -1.0, -0.3, 0.2, 0.9, 1.0, 1.7, 2.0, 2.5, 5.0, 12.0, 25.0}) {
    // Relative tolerance, because erfc(25) is near 8e-274 and an absolute one would accept zero.
    EXPECT_NEAR(derfc(x), std::erfc(x), 1e-13 * std::erfc(x)) << x;
  }
  UnitCapture out(output_unit());
  EXPECT_EQ(derfc(40.0), 0.0);
  EXPECT_EQ(out.text(), " DERFC, X SO BIG ERFC UNDERFLOWS\n");
}

TEST(SpecialFunctions, SeriesHelpers) {
  // T0/2 + T1 + T2 at x: 0.5 + x + (2x^2 - 1).
  const double cs[3] = {1.0, 1.0, 1.0};
  EXPECT_DOUBLE_EQ(dcsevl(0.3, cs, 3), 0.5 + 0.3 + (2 * 0.09 - 1.0));
  const double os[4] = {1.0, 0.1, 0.01, 0.001};
  // Coefficients are summed from the last: 0.001 is within 0.005, 0.001 + 0.01 is not, so three
  // are kept.
  EXPECT_EQ(initds(os, 4, 0.005), 3);
  UnitCapture out(output_unit());
  EXPECT_EQ(initds(os, 0, 0.1), 0);
  // The last coefficient alone exceeds 1e-6, so all four are kept and the message is written.
  EXPECT_EQ(initds(os, 4, 1e-6), 4);
  EXPECT_EQ(r1mach(3), 5.95e-08);
  EXPECT_EQ(r1mach(6), 0.0);
  EXPECT_EQ(out.text(),
            " INITDS,     Number of coefficients is less than 1\n"
            " INITDS,     Chebyshev series too short for specified accuracy\n"
            " R1MACH,     I OUT OF BOUNDS\n");
}

}  // namespace
}  // namespace vn::testing
