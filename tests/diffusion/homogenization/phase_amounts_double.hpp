// A double in front of the look-up of one point's potentials and phase
// amounts: while armed, the answer function gives the pair amounts from
// the branch and the point's composition, the potentials are 1000 times
// the mole fractions, and a call numbered in failing_calls fails; unarmed,
// the real look-up answers.
#pragma once

#include <functional>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct PhaseAmounts {
  bool armed = false;
  // Amounts of the m pairs at branch `branch` and composition x (n values).
  std::function<std::vector<double>(i64 branch, const double* x)> answer;
  i64 calls = 0;
  std::vector<i64> failing_calls;
};
extern PhaseAmounts phase_amounts;

}  // namespace vn::testing
