// The stand-alone grid check: too few points, a coordinate not below the
// next one, and the skip of a grid that starts below zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/classic/grid_check.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

struct GridCase {
  bool skip;
  std::vector<double> x;
  i64 code;
  const char* message;
};

TEST(GridCheck, ReportsTooFewPointsAndIllegalMeshesOnly) {
  const GridCase cases[] = {
      {false, {0.0, 1.0, 2.0}, 0, ""},
      {false, {0.0, 1.0}, 1902, "ERROR IN GRID, NPTS TOO SMALL"},
      {false, {0.0, 1.0, 1.0, 2.0}, 1903, "ERROR IN GRID, ILLEGAL MESH"},
      {false, {0.0, 2.0, 1.0}, 1903, "ERROR IN GRID, ILLEGAL MESH"},
      {false, {-1.0, 2.0, 1.0}, 1903, "ERROR IN GRID, ILLEGAL MESH"},
      {true, {-1.0, 2.0, 1.0}, 0, ""},
      {true, {-1.0}, 0, ""},
      {true, {0.0, 2.0, 1.0}, 1903, "ERROR IN GRID, ILLEGAL MESH"},
  };
  for (const GridCase& c : cases) {
    reserr();
    dchgrd(c.skip, static_cast<i64>(c.x.size()), c.x.data());
    EXPECT_EQ(fel1.code, c.code) << c.x.size() << " points, skip " << c.skip;
    if (c.code != 0) {
      EXPECT_EQ(trim_blanks(fel2.name), "DCHGRD");
      EXPECT_EQ(trim_blanks(fel2.message), c.message);
    }
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
