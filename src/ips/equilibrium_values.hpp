// Reading a computed point out of ROVA-3: the values of every function of
// a branch from the branch's equilibrium, the conversion of values on their
// way out, and the fetch of one value through the codes precomputed for it.
#pragma once

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Fills the branch's current value buffers (one per function, in function
// order) from its equilibrium, and the branch's T or P when they are not
// conditions; err = 1 (message written) on failure, the buffers keeping
// what was read before it.
void get_equil_values(Ws rez, Ws rova3, i64 branch, i64& err);

// The last step of a value's way. Storing: no function converts its values
// yet, so nothing changes. Returning: the values of a non-negative function
// that came out below 0 become 0; the values lie function after function,
// a function with derivatives followed by its block of quotients, which is
// never clamped.
void convert_values(const ips::Branch& branch, double* values, const double* point,
                    bool storing);

// Value k (from 1) of a function marked for evaluation by index: through
// its ROVA-3 symbol (every symbol evaluated once when `first` is set, which
// is then cleared) or its state-variable code and index words.
void get_equil_value_by_indices(const ips::FunctionDescription& function, bool& first, i64 k,
                                double& value, Ws rez, Ws rova3);

}  // namespace vn
