// The phases suspended in plots: the post-processor fills the list, leaves
// their curves out of the next plots, and the front-end plot driver copies
// it into the plot record it sends.
#pragma once

#include "support/types.hpp"

namespace vn {

// Word 1 the count n (at most 10), words 2 to 11 the phases, words 12 to
// 21 their composition sets, words 22 to 31 the table columns found for
// them.
extern WordBlock<31> qsusph;

}  // namespace vn
