// The orbit values of the Lebedev-Laikov rules on the unit sphere held by
// the library: for each rule its orbits in order (code 1, 2, 3, then every
// code-4, code-5 and code-6 orbit), each with its generator coordinates a
// and b (as the orbit code uses them) and the weight v of its points.
#pragma once

#include <span>

#include "support/types.hpp"

namespace vn {

struct LebedevOrbit {
  i64 code;
  double a;
  double b;
  double v;
};

struct LebedevRuleOrbits {
  i64 points;
  std::span<const LebedevOrbit> orbits;
};

// The held rules, by increasing point count.
std::span<const LebedevRuleOrbits> held_lebedev_rules();

}  // namespace vn
