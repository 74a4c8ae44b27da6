// The timestep control of the homogenization model: every step is solved
// as one full step and as two half steps, the difference estimates the
// error of each volume and element, the results are combined by
// Richardson extrapolation and the error sets the factor of the next
// timestep; a failed solve or a too large error halves dt and repeats.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error code of a step whose dt fell below the smallest timestep.
inline constexpr i64 kHomStepBelowDtmin = 301;

// Advances the run of header word 32 by one step of dt from the time of
// its cell-set record and the temperature t0, changing at the rate dtdt.
// On return dt is the step taken, dtmin may be lowered (once, while
// lower_dtmin allows it, which is then cleared), factor is the factor of
// the next timestep, the volumes hold the new moles, the cell-set record
// the new time and the system record the temperature at the end. The
// first n reals of `work` receive the boundary activities; `second_work`
// (which may start at work + n) holds the Newton iteration's two work
// arrays one after the other, the first of them also the activity check's
// 3n reals. error: 0, 301, or the boundary-activity fetch's error.
void mrxsolve(i64 time_step, i64& error, Ws iw, Ws rova3, Ws scratch, Ws rez, bool& reinitialise,
              bool& jacobian_evaluated, bool& lower_dtmin, double& dtmin, double& dt,
              double& factor, double t0, double growth, double dtdt, double* work,
              double* second_work);

// Error 1 when N + dN of `volume` overshoots a boundary activity a (n
// reals) against the marks of options word 202: an activity that must not
// fall below its boundary value and does, or must not rise above it and
// does. The volume's mole fractions are those of N again on return. work
// holds 3n reals.
void mrxsolve_check_activities(i64 settings, i64 volume, Ws iw, Ws rova3, Ws scratch, Ws rez,
                               const double* activities, double* work, i64& error);

}  // namespace vn
