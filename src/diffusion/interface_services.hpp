// Least forms of services that the interface equilibria and the start
// values take from the moving-boundary engine and the pearlite code: the
// chemical potentials at a boundary, the mean u-fractions of a time step,
// the major constituents of a phase record, the outer boundaries with iterative
// activity conditions, and the equations of an interface in
// paraequilibrium.
#pragma once

#include "support/types.hpp"

namespace vn {

// The condition type ITERATIVE_ACTIVITY_FLUX_FUNCTION.
inline constexpr i64 kIterativeActivityCondition = 7;

// Replaces the potential records of region link lb (word 9, 4 words each)
// by one per diffusion component other than "VA": word 2 the element,
// word 3 "MU(" component ")" in the current equilibrium.
void dsavmu(i64 lb, Ws iw, Ws p3, Ws rez);
// uf[element position] (80 places) := the mean u-fraction of every element
// over all cells and regions of time step lts: the profiles' u-fractions
// weighted by the phases' volume fractions, integrated over each region's
// grid in the cell geometry and summed with the cell weights, divided by
// the total size, which goes into total. a and b are not read.
void dgtauf(i64 lts, double* uf, double& total, i64 a, i64 b, Ws iw, Ws p3, Ws rez);
// The major constituents stored with phase record lap (from word 19): a
// blank text, a record never given one, or lap 0 sets nothing; a non-blank one cannot be set yet
// and gives error 1234 "MAJOR CONSTITUENTS CANNOT BE SET" (DSMAJC).
void dsmajc(i64 lap, Ws iw, Ws rez, Ws iws);
// left (right) := 1 when the lower (upper) outer boundary condition of any
// cell of time step lts has type 7 (ITERATIVE_ACTIVITY_FLUX_FUNCTION);
// returns the sum of (n - 1) over those condition records of n entries.
i64 iafabc(i64 lts, i64& left, i64& right, Ws iw);
// 1 + the number of diffusion components other than the vacancy element
// that are zero-volume elements.
i64 idpneq(i64 lts, Ws iw, Ws iws, Ws rez, Ws iwx);

}  // namespace vn
