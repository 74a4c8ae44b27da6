// Conditions that prescribe a trace: a fraction or an amount of a
// component far below the smallest site fraction. The iteration may lower
// its smallest site fraction to reach such a value, and a result that does
// not reach it is not a solution.
#pragma once

#include "support/types.hpp"

namespace vn {

// A condition counts as fulfilled while its deviation stays within this
// many times the required accuracy.
inline constexpr double kConditionSlack = 3.0;

// The smallest site fraction that the active fraction conditions of the
// current equilibrium need (a thousandth of the smallest positive value
// prescribed for X, W or Y, never below 1E-30), or `ymin` when that is
// lower or there is no such condition.
double trace_fraction_floor(double ymin, Ws w);

// How far the current value c of a condition (state-variable code `code`)
// lies from its prescribed value p: relative to p when |p| is above 1E-9,
// else absolute; but relative also for a trace of a component (a fraction
// or an amount of a component prescribed above 0 and at most 1E-9), which
// the absolute deviation would pass when it is held at the smallest site
// fraction.
double condition_deviation(i64 code, double p, double c);

// The first active condition of the current equilibrium that prescribes a
// trace of a component, whose current value deviates from it by more than
// 3 times the accuracy; 0 when there is none.
i64 unmet_trace_condition(Ws w);

}  // namespace vn
