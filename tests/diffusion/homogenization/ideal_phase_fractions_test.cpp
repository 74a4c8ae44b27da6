// Ideal phase fractions of an interface volume from the two sides' sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

TEST(IdealPhaseFractions, OneHalfForTheFirstPhaseOfEachSideOnly) {
  struct Case {
    std::vector<i64> set1, set2;
    std::vector<double> fractions;
    i64 error;
  };
  const Case cases[] = {
      {{1, 1, 0, 0}, {0, 1, 1, 1}, {0.5, 0.0, 0.5, 0.0}, 0},
      {{0, 1, 1}, {1, 1, 0}, {0.5, 0.0, 0.5}, 0},
      // No phase of set 1 only: everything stays 0.
      {{1, 0}, {1, 1}, {0.0, 0.0}, 1},
      // One of set 1 only, none of set 2 only: that one is at 0.5.
      {{1, 1}, {0, 1}, {0.5, 0.0}, 1},
  };
  const i64 saved = output_unit();
  constexpr i64 kOut = 3477;
  set_output_unit(kOut);
  for (const Case& c : cases) {
    UnitCapture out(kOut);
    const i64 n = static_cast<i64>(c.set1.size());
    std::vector<double> f(c.set1.size(), 9.0);
    i64 error = 0;
    mrxgridupdate_setidphfr(n, f.data(), c.set1.data(), c.set2.data(), error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(f, c.fractions);
    EXPECT_EQ(out.text().find("ERROR. PHASE SET MISMATCH.") != std::string::npos, c.error == 1);
  }
  set_output_unit(saved);
}

}  // namespace
}  // namespace vn::testing
