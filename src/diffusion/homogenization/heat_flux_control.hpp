// Heat-flux control of a homogenization run's temperature: the temperature
// at the end of a step is the one at which the enthalpy of the whole
// simulated system equals the start enthalpy minus the heat that the
// global condition "Q" removed during the step.
#pragma once

#include "support/types.hpp"

namespace vn {

// Initialising (the volume data of every phase made, then the system
// enthalpy at (t0, pressure, time0) into h_new; t_new untouched), or
// stepping: t_new and h_new := the temperature at time1 whose system
// enthalpy meets h0 - (time1 - time0) * 10 * Q(t0, pressure, time0), within
// 100 times the accuracy factor. work: 6 nph reals. error := 1 on failure
// ("ERROR. MISSING GLOBAL CONDITION Q" without a "Q" function, or the
// enthalpy's or the search's own message).
void mrxheatfluxcontrol(i64 settings, bool initialising, double t0, double pressure, double time0,
                        double h0, double time1, double& t_new, double& h_new, double* work,
                        Ws iw, Ws rova3, Ws rez, Ws scratch, i64& error);

// h := the enthalpy of the whole system at (t, pressure, time): a local
// equilibrium of every finite volume at its composition with the phases of
// its region (both regions' at an interface volume), its phases' molar
// enthalpies weighted by the volume's moles, which its size and the
// phases' molar volumes give. work: 6 nph reals. error := 1 on failure,
// ROVA-3's error reported and cleared.
void mrxheatfluxcontrol_1(double t, double pressure, double time, double& h, i64 settings, Ws iw,
                          Ws rova3, Ws rez, Ws scratch, double* work, i64& error);

}  // namespace vn
