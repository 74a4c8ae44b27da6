// Setting blocks of the equilibrium console that are saved with the ROVA-3
// workspace: two console setting words and one start-value word.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

// The present phase that STEP and MAP follow, saved with the workspace.
struct QbppBlock {
  i64 present_phase = 0;  // REZ phase index, 0 for none
  i64 present_set = 0;    // its composition set
};
extern QbppBlock qbpp;
// Start-value setting, kept with the workspace.
struct IntstiBlock {
  i64 start_values = 0;
};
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
