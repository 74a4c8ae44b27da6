// Single quantities of the size classes of one precipitate class: the
// number of particles, a density integrated over the radius, the mean
// radius, the particle volume, a distribution per ln r turned into one per
// r, and the mean composition of the particles. A list that ends before
// its count writes one line and gives what was summed so far.
#pragma once

#include "support/types.hpp"

namespace vn {

// The total number of particles of the n size classes (class-state word
// 15).
void numden2(i64 unused, i64 state, double& result, Ws w);
// The trapezoid integral over radius of r (n reals, one per size class).
void numden(i64 unused, i64 state, double& result, const double* r, Ws w);
// The number-weighted mean of the interval midpoints (0 without
// particles); meanrad2 stores it in class-state word 17.
void meanrad(i64 unused, i64 state, double& result, Ws w);
void meanrad2(i64 unused, i64 state, Ws w);
// The particle volume sum N 4 pi / 3 rho^3, rho the midpoint of each
// class's radius interval.
void vfracp(i64 unused, i64 state, double& result, Ws w);
// vfracp summed over as many class-state records as there are
// precipitate phases; state is advanced along the chain.
void vfracptot(i64 root, i64& state, double& result, Ws w);
// b(i) = a(i) / ((lower + upper) / 2) over the first m size-grid records
// of the precipitate record `head`.
void lnd2sd(i64 unused, i64 head, i64 m, const double* a, double* b, Ws w);
// The mean composition of the class's particles as mole fractions and as
// u-fractions (over the substitutional elements); 0 without atoms.
void calpcomp(i64 root, i64 state, double* x, Ws w);
void calpcomu(i64 root, i64 state, double* u, Ws w);
// True (a logical word) when the element is interstitial.
i64 isintstil(i64 root, i64 element, Ws w);

}  // namespace vn
