// The assembly tests decide what the interface side values, the volume
// check of a boundary and the flux correction give: this program puts
// doubles in front of the library's dgtbcr, dgtbcl, dcfzvp and dcdepf.
// While a test's side table is empty each hands its calls to the library.
#pragma once

#include <array>
#include <map>

#include "support/types.hpp"

namespace vn::testing {

// What one side of a boundary gives: cex and fex by element position.
struct SideValues {
  std::array<double, 80> cex{};
  std::array<double, 80> fex{};
};
struct BoundaryDouble {
  // Side values by region record: right[rr] for dgtbcr, left[lr] for dgtbcl.
  std::map<i64, SideValues> right, left;
  i64 mode = 0;  // what dcfzvp gives
  double vl = 1.0, vr = 1.0;
  int side_calls = 0;
  bool active() const { return !right.empty() || !left.empty(); }
};
BoundaryDouble& boundary_double();

}  // namespace vn::testing
