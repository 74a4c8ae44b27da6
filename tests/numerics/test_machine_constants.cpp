// Machine constants of IEEE double precision and 64-bit integers.

#include <gtest/gtest.h>

#include <string>

#include "numerics/numerics.hpp"

namespace vn {
namespace {

TEST(MachineConstants, DoublePrecisionTable) {
  EXPECT_EQ(d1mach(1), 2.2250738585072014E-308);
  EXPECT_EQ(d1mach(2), 1.7976931348623157E+308);
  EXPECT_EQ(d1mach(3), 1.1102230246251565E-16);
  EXPECT_EQ(d1mach(4), 2.220446049250313E-16);
  EXPECT_EQ(d1mach(5), 0.3010299956639812);
  EXPECT_EQ(d1mach(0), 0.0);
  EXPECT_EQ(d1mach(6), 0.0);
}

TEST(MachineConstants, IntegerTable) {
  const i64 expected[16] = {5, 6,  0,     0,    64, 8,     2,   63, 9223372036854775807,
                            2, 53, -1021, 1024, 53, -1021, 1024};
  for (i64 i = 1; i <= 16; ++i) EXPECT_EQ(i1mach(i), expected[i - 1]) << "I = " << i;
  EXPECT_EQ(i7mdcn(1), 6);
  EXPECT_EQ(i7mdcn(2), 0);
  EXPECT_EQ(i7mdcn(3), 5);
}

TEST(MachineConstants, DerivedRealConstants) {
  EXPECT_EQ(dr7mdc(1), 2.2250738585072014E-308);
  EXPECT_EQ(dr7mdc(2), 1.4916681462400413E-154);
  EXPECT_EQ(dr7mdc(3), 2.220446049250313E-16);
  EXPECT_EQ(dr7mdc(4), 1.4901161193847656E-08);
  EXPECT_EQ(dr7mdc(5), 1.3407807929942596E+154);
  EXPECT_EQ(dr7mdc(6), 1.7976931348623157E+308);
  EXPECT_EQ(dr7mdc(0), dr7mdc(1));
  EXPECT_EQ(dr7mdc(7), dr7mdc(1));
  // The square roots sit at the edges of the range.
  EXPECT_EQ(dr7mdc(2) * dr7mdc(2), d1mach(1));
  EXPECT_EQ(dr7mdc(5) * dr7mdc(5), 1.7976931348623155E+308);
}

TEST(MachineConstants, HelpersOfTheTableCheck) {
  i64 a = 0, a1 = 0;
  EXPECT_EQ(i1mcr1(a, a1, 16405, 9876536, 0), (16405LL * 16777216 + 9876536) * 16777216);
  EXPECT_EQ(a1, 16405LL * 16777216 + 9876536);
  EXPECT_EQ(i1mcry(a, a1, 0, 1, 2), 16777218);
  EXPECT_FALSE(stopx(0));
}

TEST(MachineConstantsDeathTest, BadIntegerIndexEndsTheProcess) {
  // The message goes to the engine's output unit, pointed at the error
  // stream here so that the death test can see it.
  EXPECT_EXIT(
      {
        unit_attach(output_unit(), stderr, false);
        i1mach(17);
      },
      ::testing::ExitedWithCode(1), "I1MACH\\(I\\): I = +17 is out of bounds\\.");
}

}  // namespace
}  // namespace vn
