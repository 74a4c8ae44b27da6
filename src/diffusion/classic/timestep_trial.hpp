// The timestep trial of the classic model (a full step against two half
// steps), the explicit stability bound of the grids, and the boundary
// velocities of a region read from the unknowns.
#pragma once

#include "support/types.hpp"

namespace vn {

// Chooses the timestep on the first evaluation of a timestep solve and
// stores it in main-record words 2 and 61. flag is always set false; the
// other arguments as for the residual f. Failures through the error state.
void dgetts(i64& flag, Ws iw, double* u, double* gridw, double* flux, Ws rez, i64 lw, double* w,
            Ws p3, const double* x);
// The factor by which a trial step may be scaled to meet the relative
// accuracy tol_r, from the n results of one full step (full) and of two
// half steps (halves) of a scheme of implicitness theta; entries within
// tol_a of each other do not count. count := the entries that count; the
// factor is 1e14 when none does.
double trial_step_ratio(double theta, double tol_r, double tol_a, const double* full,
                        const double* halves, i64 n, i64& count);
// dt := the smallest step for which the explicit scheme stays stable at the
// narrowest grid interval of any region of time step lts, never below
// main-record word 19. work holds at least n reals for a region's grid.
void dgdtmn(i64 lts, double& dt, Ws iw, Ws p3, Ws rez, double* work);
// v1, v2 := the velocities of the lower and upper boundary of the region of
// the region record with ordinal ord in cell number cell, from the unknowns
// x; 0 for a boundary without a velocity unknown.
void dgtvel(double& v1, double& v2, const double* x, i64 cell, i64 ord, Ws iw, Ws rez);

}  // namespace vn
