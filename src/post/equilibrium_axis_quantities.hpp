// The values of one diagram axis for the current equilibrium as the diagram
// export needs them: every value with the quantity code and the four
// indices that tell it apart, so that each phase, component or table entry
// of a wildcard or list axis gets a curve of its own.
#pragma once

#include "support/types.hpp"

namespace vn {

// Room of the value arrays of one axis at one point.
inline constexpr i64 kMostAxisValues = 5000;

// The values of the axis whose descriptor starts at post word `axis`:
// `count` values (at most kMostAxisValues) into `values`, their codes,
// four indices each and their positions in a list symbol (0 otherwise).
// An unset axis or one without quantity gives count 0 and leaves the
// arrays as they are. `mode` and `store` are not read. Errors of the
// evaluations are reported (wildcards) or cleared (symbols); a failing
// single symbol ends the call with count 1 and its error pending.
void np3gfw(i64 mode, i64 axis, double* values, i64& count, i64* codes, i64* indices,
            i64* table_indices, Ws rova3, Ws store, Ws rez, Ws post);

}  // namespace vn
