// Least forms of services that the interface equilibria and the start
// values take from the moving-boundary engine and the pearlite code: the
// mean u-fractions of a time step, the outer boundaries with iterative
// activity conditions, and the equations of an interface in
// paraequilibrium.
#pragma once

#include "support/types.hpp"

namespace vn {

// The condition type ITERATIVE_ACTIVITY_FLUX_FUNCTION.
inline constexpr i64 kIterativeActivityCondition = 7;
// Outer boundary-condition type GAS_INTERFACE.
inline constexpr i64 kGasInterfaceCondition = 9;

// uf[element position] (80 places) := the mean u-fraction of every element
// over all cells and regions of time step lts: the profiles' u-fractions
// weighted by the phases' volume fractions, integrated over each region's
// grid in the cell geometry and summed with the cell weights, divided by
// the total size, which goes into total. a and b are not read.
void dgtauf(i64 lts, double* uf, double& total, i64 a, i64 b, Ws iw, Ws p3, Ws rez);
// left (right) := 1 when the lower (upper) outer boundary condition of any
// cell of time step lts has type 7 (ITERATIVE_ACTIVITY_FLUX_FUNCTION);
// returns the sum of (n - 1) over those condition records of n entries.
i64 iafabc(i64 lts, i64& left, i64& right, Ws iw);
// left (right) := 1 when the lower (upper) outer boundary condition of any
// cell of time step lts has type 9 (GAS_INTERFACE); returns the number of
// non-zero entries among the first n of the word-5 array of those
// condition records of n entries.
i64 iafgas(i64 lts, i64& left, i64& right, Ws iw);
// 1 + the number of diffusion components other than the vacancy element
// that are zero-volume elements.
i64 idpneq(i64 lts, Ws iw, Ws iws, Ws rez, Ws iwx);

}  // namespace vn
