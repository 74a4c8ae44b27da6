// Setting blocks of the equilibrium console that are saved with the ROVA-3
// workspace: two console setting words and one start-value word.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

// Two console setting words.
using QbppBlock = WordBlock<2>;
extern QbppBlock qbpp;
// Start-value setting: word 1 is kept with the workspace.
using IntstiBlock = WordBlock<1>;
extern IntstiBlock intsti;

// Terms of a condition expression being handled (the denominator of a dot
// derivative): four index words per term in qconi, a factor per term in
// qconr; 20 terms at most.
inline constexpr i64 kMaxConditionTerms = 20;
using QconiBlock = WordBlock<4 * kMaxConditionTerms>;
using QconrBlock = RealBlock<kMaxConditionTerms>;
extern QconiBlock qconi;
extern QconrBlock qconr;

}  // namespace vn
