// The two drivers that keep the dispersed phases of a region in local
// equilibrium with its diffusing matrix: dsphgc gives them compositions
// and volume fractions once before the first timestep; decwuf
// re-equilibrates every grid point after each timestep from the previous
// step's phase contents and the matrix's change by diffusion.
#pragma once

#include "support/types.hpp"

namespace vn {

// For every region of time step lts whose first SPHEROID or 2ND_MATRIX
// phase has no site fractions at point 1 yet: every grid point's average
// composition is equilibrated and the phases' site fractions and volume
// fractions stored. lts 0: error 1234 " NO TIMESTEP" (routine "DSPHGC"),
// set silently. A failed equilibrium: error 1990 " ERROR COMPUTING
// EQUILIBIUM" (routine "DSPHGC"), reported; earlier points keep their
// values.
void dsphgc(i64 lts, Ws iw, Ws p3, Ws rez);

// Every grid point of every region of the current time step that holds a
// SPHEROID phase re-equilibrated after a step. No current time step: error
// 1234 " NO TIMESTEP" (routine "DECWUF"), set silently. Any error is left
// set; the step then fails.
void decwuf(Ws iw, Ws p3, Ws rez, Ws scr);

}  // namespace vn
