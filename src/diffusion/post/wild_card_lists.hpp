// What a wild card on a diagram axis stands for: every phase and
// composition set of the system, every diffusion component.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Every phase in the Gibbs-energy system's order as (phase, 1), (phase,
// 2) ... for each of its composition sets; suspended phases and the
// mobility pseudo-phases ("&", "@" in the name) are left out.
void fndpha(std::vector<i64>& phases, std::vector<i64>& sets, i64& count, Ws rez);

// The diffusion components in their order (the vacancy of the diffusion
// data included, the electron left out).
void fndcmp(std::vector<i64>& components, i64& count, Ws rez);

}  // namespace vn
