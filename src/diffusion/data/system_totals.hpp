// Totals of the whole system of a time step: the mean u-fraction of every
// element over all cells, regions, phases and grid points with the system's
// size, and the amount of every element split by whether the element has
// fixed stoichiometry in the phase, with the redistribution correction of
// the stored site fractions. Per point a phase counts with its volume
// fraction and, in a region with zero-volume phases, with 1/(1 − S), S the
// zero-volume phases' fraction there (0 where S ≥ 1); a phase record whose
// site fractions are not stored yet counts nothing. The cell weight (cell
// word 5) multiplies everything a cell contributes.
#pragma once

#include "support/types.hpp"

namespace vn {

// Places of the element-indexed arrays of the totals.
inline constexpr i64 kTotalsElements = 80;

// The measure of [a, b] in geometry g: planar b − a, cylindrical
// π(b² − a²), spherical 4π(b³ − a³)/3; 0 in any other geometry.
double region_measure(i64 g, double a, double b);

// uf (80 reals) the mean u-fraction of every element of time step lts,
// element e other than the excluded element at index e + s − 1, s = 1 when
// the diffusion data select an excluded element (as spy2se places it); size
// the weighted size of the system. lts 0: all 0. The two integer arguments
// are not read. An error of a service ends it at once with the outputs as
// far as computed; an element number beyond the arrays is error 1234
// (routine "DGTAUF").
void dgtauf(i64 lts, double* uf, double& size, i64 unused_a, i64 unused_b, Ws iw, Ws p3, Ws rez);

// Per element e other than the excluded element (index e − 1 of each array
// of 80): mode 0 measures the amounts (rntot, rnsto: integrals of u times
// the volume and zero-volume factors, rnsto where e has fixed
// stoichiometry in the phase) and the measures of the regions holding them
// (voltot, volsto). Mode 1 first adds redist(e) to the u-fractions of
// every independent element at every grid point and stores the site
// fractions of the result; its totals come from the profiles that the last
// mode 0 call left (they are not recomputed). wx and wp are not read.
void dgttnm(i64 mode, i64 lts, double* rntot, double* voltot, double* rnsto, double* volsto,
            const double* redist, double* wx, double* wp, Ws iw, Ws p3, Ws rez);

}  // namespace vn
