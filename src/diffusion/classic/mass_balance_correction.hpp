// Mass-balance correction of a converged step: where a region is consumed
// at one end by its neighbour, the difference of the mean contents of a
// stretch over the shrinking region and the adjoining part of the
// neighbour, before and after the step, is put back into the shrinking
// region's matrix phase as a bell-shaped addition to its profile, for
// every independent element (zero-volume interstitials included).
#pragma once

#include "support/types.hpp"

namespace vn {

// Corrects the stored site fractions of the new step tsn against the step
// tso it was solved from. Only one cell, no side records on its boundary
// conditions, no pearlite region and a flux-correction factor of exactly 1;
// otherwise nothing changes. Errors of the conversions stay pending.
void dcamcs(i64 tso, i64 tsn, Ws iw, Ws p3, Ws rez, Ws scr);

// Adds to sum(e + s) the amount of every REZ element e (the vacancy element
// left out; s = 1 when the data names one) in the matrix phase of region
// definition lrg between xa and xb, over its n points x; y is work for n
// values. lap comes back as the matrix phase record (0 when there is none:
// nothing is added). sum is not cleared.
void dsmuip(i64 lrg, i64& lap, double* sum, double xa, double xb, i64 n, const double* x, double* y,
            Ws iw, Ws p3, Ws rez);

}  // namespace vn
