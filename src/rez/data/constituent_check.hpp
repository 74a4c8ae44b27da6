// The check of the constituents of a phase that a parameter names, made
// when a parameter is stored.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when every species index of species[0..n-1] other than 9999 (any
// constituent) is a listed constituent of some sublattice of the phase
// (index), as the phase structure query reports it; false otherwise, also
// when the phase cannot be read (its error is then left set).
bool gsslsp(i64 phase, i64 n, const i64* species, Ws w);

}  // namespace vn
