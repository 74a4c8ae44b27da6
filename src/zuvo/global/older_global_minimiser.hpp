// The older form of the global minimiser: the same steps over a grid that
// it keeps itself (energies, identifiers and, in the caller's storage, the
// points' mole fractions as 4-byte reals), with its own testing dialogue
// that saves and reads the whole grid.
#pragma once

#include "support/types.hpp"

namespace vn {

// Capacities of the older grid.
inline constexpr i64 kOlderGridPoints = 2'000'000;
inline constexpr i64 kOlderGridElements = 80;

// The arguments of native_qmjbsvx2, and the storage for the grid points'
// mole fractions (room for elements times points values).
void qmjbsvx(i64 mode, i64 message, i64* newphl, Ws w, Ws g, float* molefractions);

}  // namespace vn
