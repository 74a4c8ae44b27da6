// The temperature controllers of a homogenization run: the temperature at
// the end of a step that a heat flow sets, and the rate that keeps the
// temperature a set distance below the incipient-melting point.
#pragma once

#include "support/types.hpp"

namespace vn {

// Heat-flux control. Initialising: the system enthalpy at (t0, pressure,
// time0) into h1. Stepping: from (t0, time0, h0) the temperature t1 at
// time1 and the system enthalpy h1 there. error: 0 or 1.
void mrxheatfluxcontrol(i64 settings, bool initialising, double t0, double pressure, double time0,
                        double h0, double time1, double& t1, double& h1, double* work, Ws iw,
                        Ws rova3, Ws rez, Ws scratch, i64& error);

// T-solidus tailing: the rate of temperature change over the timestep
// that brings the temperature to the set distance below the
// incipient-melting temperature. error: 0 or 1.
void mrxtsol(i64 settings, i64& error, Ws iw, Ws rova3, Ws rez, Ws scratch, double timestep,
             double& rate, double* work);

}  // namespace vn
