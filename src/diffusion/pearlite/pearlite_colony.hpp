// The growth of a pearlite region by one grid point per update and the
// regridding that keeps its points bounded. The new point holds the colony
// formed in the step: the ALPHA and BETA amounts phi and 1 - phi, their
// thicknesses phi S and (1 - phi) S, and their site fractions from the
// interface u-fractions of element-model words 13 and 14. The values of
// kept points are never recomputed, so the profiles record the colony's
// history along the growth direction.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Grows the pearlite region of region record lr by |v| dt on the side of
// its front (pearlite word 86: 1 the left end, 0 the right end) and regrids
// it. A point whose stored site fractions are still "none", as the
// composition entry leaves them, takes the new point's values: so every
// pearlite region gets its initial points filled at its own first update.
// Errors (routine "PEAUPG", silent): 1000 "ZERO VALUED RECORD POINTER",
// 1001 "TOO MANY GRID POINTS" (999 points already), 1002 "ARRAY DIMENSION
// EXCEEDED" ((n + 1) m > 999 for m constituents), 1000 "FATAL ERROR IN
// PEAUPG: NO SITE FRACTION RECORD" (a lamella phase record without
// constituent records), 1000 "FATAL ERROR IN PEAUPG: SPECIE MISSING" (a
// constituent that is no pearlite element).
void peaupg(double dt, double v, i64 lr, Ws iw, Ws rez);

// One regridding pass over the region of region record lr: x the grid
// coordinates, counts the number of profiles of each of the three groups
// (the four amount and thickness profiles, ALPHA's and BETA's site
// fractions), table[g] the profiles of group g one after another, npt
// points each. Interior points whose values interpolate from their
// neighbours within the main record's tolerances, where the neighbours
// are close enough, are removed; the first point and the last two stay.
// Removed points are reported on the output unit and the region's arrays
// rebuilt from what is left.
void peargp(i64 lr, std::vector<double>& x, const i64 counts[3],
            std::vector<double> table[3], i64 npt, Ws iw);

}  // namespace vn
