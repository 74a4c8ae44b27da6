// T-solidus tailing: the temperature of a homogenization run follows the
// incipient-melting temperature, the lowest temperature at which a liquid
// forms in any finite volume.
#pragma once

#include "support/types.hpp"

namespace vn {

// Scans every finite volume by 1 K steps from the last incipient-melting
// temperature (utilities word 4) for the first temperature with liquid
// (going up) or without it (going down), stores the lowest result in
// utilities word 4 and logs it; rate := the rate that brings the current
// temperature to the set distance below it within `timestep`, no larger
// in size than the largest rate. work: n reals. error := 1 on failure
// (the equilibrium's own error flag when a local equilibrium fails), and
// utilities word 4 is then not changed.
void mrxtsol(i64 settings, i64& error, Ws iw, Ws rova3, Ws rez, Ws scratch, double timestep,
             double& rate, double* work);

// Suspends every phase, enters (amount 0) each of the nph pairs flagged 1
// in either flag array, then the liquid. flags_a, flags_b, phases and sets
// are word indices of arrays of nph integers: the two regions' flags, the
// pairs' REZ phases and composition sets. error := 1 with "ERROR SETTING
// PHASE STATUS" when ROVA-3 refuses one (its error reported and cleared).
void mrxtsol_01(i64 flags_a, i64 flags_b, i64 phases, i64 sets, i64 nph, i64& error, Ws iw,
                Ws rova3, Ws scratch, Ws rez);

}  // namespace vn
