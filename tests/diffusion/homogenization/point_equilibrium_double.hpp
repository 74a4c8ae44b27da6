// A double in front of the interpolation scheme's point equilibrium: while
// armed, every call is recorded (the first `width` values of the point:
// the composition, T and P) and succeeds, or fails on the call numbered in
// `failing_call`; unarmed, the scheme computes it.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct PointEquilibria {
  bool armed = false;
  std::size_t width = 0;
  i64 failing_call = 0;
  std::vector<std::vector<double>> points;
  std::vector<i64> branches, hints;
};
extern PointEquilibria point_equilibria;

}  // namespace vn::testing
