// A double in front of the property evaluation of a finite volume: while
// armed, an interface volume of two elements and two pairs gets the phase
// fractions of the lever rule between two fixed pair compositions (word 28)
// and those compositions (word 27); other volumes are left as they are.
// Unarmed, the real evaluation answers.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct LeverRuleProperties {
  bool armed = false;
  // Element 1's fraction in pair 1 and in pair 2.
  double x1 = 0.8, x2 = 0.2;
  i64 calls = 0;
  // Calls (1-based) that answer the fractions (1, 0) whatever the content.
  std::vector<i64> one_sided_calls;
};
extern LeverRuleProperties lever_rule;

}  // namespace vn::testing
