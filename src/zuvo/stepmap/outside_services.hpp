// Services of subsystems above stepping and mapping that it calls: the
// equilibrium console's point dump and axis listing. Declared here, once,
// so that no file of this folder includes a header of a folder above it;
// the owner's header includes this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Equilibrium console (zuvo/console/point_dump.cpp).
// The point dump of calculated equilibria: code 0 writes the current
// equilibrium to an active dump and returns its mode (1 to 4, 0 when none);
// code 100 marks a new line; code -1 returns the dump's list unit (0 when
// none). The scratch workspace is not used.
void qb1dmp(i64& code, Ws scratch, Ws w, Ws g);

// Equilibrium console (zuvo/console/axis_definitions.cpp).
// LIST_AXIS_VARIABLE: one line per set axis of the current equilibrium on
// the unit (" Axis No ", its number, ": ", the condition with its value,
// "Min: ", "Max: " and "Inc: " from columns 35, 50 and 65, "*" after the
// factor of a logarithmic axis). Nothing without a current equilibrium or
// axis list; a failing condition writer ends the listing with its error.
void qwaxis(i64 unit, Ws w, Ws g);

}  // namespace vn
