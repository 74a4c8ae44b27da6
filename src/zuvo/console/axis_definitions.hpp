// The step and map axes as the console defines and lists them: the axis
// list of the current equilibrium is made on the first definition, and an
// axis ties a condition (created when missing) to a range and a step.
#pragma once

#include <string>

#include "support/types.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

// Width of the line in which an axis is listed.
inline constexpr i64 kAxisLineLength = 160;

// SET_AXIS_VARIABLE's dialogue from the command line: "Axis number: ",
// "Condition " (NONE unsets the axis, keeping its condition), "Min value ",
// "Max value ", "Increment " (a "*" right behind the number makes the step
// a factor). A condition not yet set is created with a value inside the
// range and announced. Errors 1700 "NO SUCH AXIS", 1122 (axis 3 and higher
// on a non-potential), 1616 (no degree of freedom left, max not above min,
// the created condition not found), all routine QSETAX. The axis record is
// written only after the last answer.
void qsetax(std::string& line, i64& pos, Ws w, Ws g);

}  // namespace vn
