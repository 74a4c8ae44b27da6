// The value of an axis variable at one grid point of one region of a
// stored time step, as the stepping procedures and the integral routines
// ask for it: integral quantities, time and the user's symbols (functions
// of other variables) evaluated from their arguments.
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
// value cannot be formed. Code and descriptor are as they came in after a
// symbol. Under conditions other than INTEGRAL only the integral
// quantities, time and symbols of them have values yet; the rest sets
// 1000 "AXIS VALUE NOT AVAILABLE YET" (routine "RTVAXV").
void rtvaxv(i64 kind, i64 point, i64 lts, i64 region, i64 region_index, double independent,
            i64& code, i64* desc, double& result, Ws iw, Ws rez, Ws diri, Ws p3);

}  // namespace vn
