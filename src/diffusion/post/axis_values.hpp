// The value of an axis variable at one grid point of one region of a
// stored time step, as the stepping procedures and the integral routines
// ask for it: state and kinetic variables from the constitutions stored
// at the point, the post-processor's own variables, integral quantities,
// and the user's symbols (functions of other variables) evaluated from
// their arguments.
#pragma once

#include "support/types.hpp"

namespace vn {

// The condition kinds of the plot condition (plot-condition record word
// 0) as the axis values read them.
namespace dpcond {
inline constexpr i64 kTime = 1;
inline constexpr i64 kInterface = 4;
inline constexpr i64 kIntegral = 5;
}  // namespace dpcond

// result := the value of variable code (descriptor desc) under condition
// kind `kind` at grid point `point` of region record `region` (table
// index region_index) of time step lts; independent is the time or
// distance of the curve point. The real missing-value marker when the
// value cannot be formed (absent phases, missing fractions, a failed
// evaluation). For a state variable descriptor word 5 comes back holding
// the point; after a symbol code and descriptor are as they came in.
// Errors (routine "RTVAXV"): 1000 "NO SUCH AXIS VARIABLE", "WRONG PLOT
// CONDITION" (the pearlite quantities outside an interface condition),
// 1001 "WILD CARDS NOT ALLOWED IN FUNCTIONS", 1003 "NO SUCH PHASE" (a
// flux of a phase not in the region). The Kirkendall plane is the first
// plane of the time step while a zero plane is set.
void rtvaxv(i64 kind, i64 point, i64 lts, i64 region, i64 region_index, double independent,
            i64& code, i64* desc, double& result, Ws iw, Ws rez, Ws diri, Ws p3);

// d := the diffusion coefficient of descriptor word 6 (1 chemical, 3
// tracer, 5 intrinsic) of the descriptor's phase and species, when that
// phase is the one of phase record lap (else the marker); y the phase's
// site fractions. Another kind: 1000 "UNKNOWN DIFFUSION COEFFICIENT TYPE"
// (routine "RTVDIF").
void rtvdif(double& d, const i64* desc, i64 lap, const double* y, Ws iw, Ws rez, Ws p3);

}  // namespace vn
