// A point of a two-axis diagram as equilibrium conditions: the diagram
// axis records of the post workspace turned into a condition each (a
// Celsius, Fahrenheit or percentage axis converted to the condition's
// unit, a per-phase fraction taken as the system's), and the label made
// from the phases stable at the point. ADD_LABEL_TEXT and the host's label
// routines share them.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Whether an axis record can become a condition: accepted; not a single
// state variable of kind 3, 5, 8 or 10; or an extensive property (codes
// 10 to 100 and above 119).
enum class PointAxis { accepted, not_handled, extensive };
PointAxis point_axis(i64 axis, Ws post);

// The condition of an accepted axis at the coordinate v (axis units).
struct PointCondition {
  i64 code = 0;
  std::array<i64, 4> indices{};
  double value = 0.0;
};
PointCondition point_condition(i64 axis, double v, Ws post);

// The phases with a positive status in the current equilibrium, in chain
// order, "#" and the set digit only for sets above 1, joined by "+".
std::string stable_phase_label(Ws w, Ws g);

}  // namespace vn
