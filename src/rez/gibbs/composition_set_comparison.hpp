// Whether two composition sets of a phase hold the same state: the same
// constitution, or on equivalent ordering sublattices a permutation of it
// with the same composition, Gibbs energy and entropy.
#pragma once

#include "support/types.hpp"

namespace vn {

// result := 2 when sets s and t of the phase hold the same state, else 1.
void gsscsx(i64 phase, i64& s, i64& t, i64& result, Ws w);

}  // namespace vn
