// The profile file of a debugging run: the u-fraction profiles of every
// matrix phase, timestep after timestep, as an EXP text ("calc_prf.EXP")
// that the post-processor's interpreter plots.
#pragma once

#include "support/types.hpp"

namespace vn {

// Mode 1 opens "calc_prf.EXP" on unit 29 (which becomes the list unit,
// sgteio word 5) and writes the prologue with the plot ranges of time step
// lts, then its profiles; mode 2 writes the profiles of lts at the end of
// the step (its time plus the timestep); mode 3 writes "BLOCKEND" and
// closes the file. Nothing when the SAVE WORKSPACE ON FILE setting (main
// word 56) is below 1 or for any other mode. A file that cannot be opened
// is the fatal stop "fatal error in dpatut".
void dpatut(Ws iw, Ws p3, Ws rez, i64 lts, i64 mode);

}  // namespace vn
