// The mass-balance report of the sharp-interface model on the output unit:
// the mean u-fraction of every element in the system and the system's size
// for the current time step, preceded by the temperature and enthalpy when
// the temperature follows from a heat balance, and, at a debug level above
// 0, the interface potentials that changed.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the report. w1 and w2 are work areas handed on to the enthalpy
// routine (as many reals as a region has points each). The error state is
// cleared first; an overflow of the report's text stays set.
void dchkms(double* w1, double* w2, Ws iw, Ws p3, Ws rez, Ws scr);

}  // namespace vn
