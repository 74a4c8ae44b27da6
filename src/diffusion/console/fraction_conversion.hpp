// Mole and weight fractions of a phase converted into its site fractions.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Site fractions of the phase in main-record word 1's phase record at N
// grid points, from mole (type 1) or weight fractions (type 2): at each
// point an equilibrium of that one phase in ROVA-3 equilibrium phase + 33,
// at the current temperature (773.15 K in place of 298.15 K) and
// pressure. values[(j-1)·N + k-1] holds component j (order list entry j)
// at point k; the fraction of the phase's constituent record m at point k
// goes to values[offset + (m-1)·N + k-1]. Errors end the conversion with
// the error set; another type is error 1000 "NO SUCH COMPOSITION TYPE"
// (routine "DWX2YF", reported).
void dwx2yf(i64 type, i64 phase, i64 set, double* values, i64 points, i64 offset, i64 dependent,
            const std::vector<i64>& order, Ws iw, Ws rez, Ws rova3, Ws scratch);

}  // namespace vn
