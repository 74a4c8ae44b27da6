// Counts that the interface equilibria and the start values take from the
// time step's boundary conditions: the outer boundaries with iterative
// activity and with gas-interface conditions, and the potential equations
// of an interface in paraequilibrium.
#pragma once

#include "diffusion/data/system_totals.hpp"
#include "support/types.hpp"

namespace vn {

// The condition type ITERATIVE_ACTIVITY_FLUX_FUNCTION.
inline constexpr i64 kIterativeActivityCondition = 7;
// Outer boundary-condition type GAS_INTERFACE.
inline constexpr i64 kGasInterfaceCondition = 9;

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
