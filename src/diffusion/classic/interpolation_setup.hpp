// The interpolation scheme of a classic simulation: one branch for each
// phase whose diffusion coefficients are to be interpolated, with the
// diffusion-coefficient functions of the phase registered in it, over the
// temperature range the run covers.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sets up or extends the interpolation scheme for the current time step
// (main-record word 100: below 0 off, 0 only the phases whose diffusion
// data need it, above 0 every phase). Each phase found in the time step
// gets one branch, once per simulation (the branches are listed in the
// record at main-record word 101). Errors the scheme reports are logged
// (" init_top ", " init_branch ", " init_function " and the number) and
// the set-up goes on.
void dinitips(Ws iw, Ws p3, Ws rez);
// Gives back the record at main-record word 101 and its two areas, and
// clears the word, so that the next set-up starts a new scheme.
void release_interpolation_scheme(Ws iw);

// True (a logical word) when the temperature of the run is constant in
// time: the first "T" function has one range whose expression does not
// mention TIME. tmin and tmax bound the temperature over the first range
// of every function whose name starts with "T", up to the end time
// (sampled at 21 times, clipped to [0, 6000] K).
i64 disith(Ws iw, double& tmin, double& tmax);

}  // namespace vn
