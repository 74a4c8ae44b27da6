// Integral quantities of the one-region run: ALPHA spans 100 um with the
// molar volume 1e-5 m3/mol of the diffusion data's default, u(B) is 0.1 on
// the left half and 0.3 on the right, so the region holds 1e-4 / 1e-5 =
// 10 moles per unit area, 2 of them B (the trapezoid mean of u(B) is 0.2),
// B weighing 20.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/post/integral_quantities.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/state_variable_values.hpp"

namespace vn::testing {
namespace {

// Integral codes: 1000 + 100 kind + 10 restriction + normalisation.
constexpr i64 code(i64 kind, i64 restriction, i64 normalisation) {
  return 1000 + 100 * kind + 10 * restriction + normalisation;
}

class IntegralQuantities : public OneRegionRun {
 protected:
  double integral(i64 c, i64 component = 0, i64 cell = 0) {
    reserr();
    std::array<i64, stvdesc::kWords + 1> desc{};
    desc[stvdesc::kPhase] = kAllIndices;
    desc[stvdesc::kComponent] = component;
    desc[12] = cell;
    double v = 0.0;
    stvcal(lap_, lts_, c, desc.data(), v, rez(), iw(), p3());
    return v;
  }
  i64 b() {
    i64 e = 0;
    gsela("B", e, rez());
    return e;
  }
};

TEST_F(IntegralQuantities, AmountsMassAndVolumeOfTheRegion) {
  const struct {
    const char* name;
    i64 code;
    bool of_b;
    double expected;
  } cases[] = {
      {"IN", code(1, 0, 1), false, 10.0},
      {"IN(B)", code(1, 7, 1), true, 2.0},
      {"INN(B)", code(1, 7, 2), true, 0.2},
      {"IW(B)", code(2, 7, 1), true, 40.0},
      {"IW", code(2, 0, 1), false, 8.0 * 10.0 + 40.0},
      {"IV", code(3, 0, 1), false, 1e-4},
      {"INV", code(1, 0, 4), false, 1e5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double v = integral(c.code, c.of_b ? b() : 0);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(v, c.expected, 1e-6 * c.expected);
  }
}

TEST_F(IntegralQuantities, CellThatNoCellHasIsRefusedAndTheCurrentCellKept) {
  regtbl[kRegionTableCell] = 7;
  std::array<i64, stvdesc::kWords + 1> desc{};
  desc[12] = 3;
  double v = 0.0;
  intqnt(lts_, code(3, 0, 1), desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 1003);
  EXPECT_EQ(message(), "No such cell");
  EXPECT_EQ(v, kMissingReal);
  reserr();
  sysamo(11, 0, lts_, desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "No such cell");
  EXPECT_EQ(regtbl[kRegionTableCell], 7);
  reserr();
  desc[12] = 0;
  sysamo(11, 0, lts_, desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(regtbl[kRegionTableCell], 7);
  regtbl[kRegionTableCell] = 1;
}

TEST_F(IntegralQuantities, GeometricVolumes) {
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 0), 2.0);
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 1), 3.1415926535 * 4.0);
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 2), 4.188790204666667 * 8.0);
}

}  // namespace
}  // namespace vn::testing
