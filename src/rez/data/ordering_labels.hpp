// Ordering labels of four-sublattice phases: the kind of order found in a
// composition set ("_L12", "_B2" ...) or a class code and a difference of
// site fractions. Lattice kind 1 fcc family, 2 bcc family, 3 hcp family,
// 0 no classification; any other value counts as 1.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The 8-character label of the phase (record pointer) into `label`.
void gzcdpn(i64 rec, i64 set, i64 kind, std::string& label, Ws w);
// The class code and difference of the phase (index).
void gsdord(i64 phase, i64 set, i64 kind, i64& code, double& difference, Ws w);

}  // namespace vn
