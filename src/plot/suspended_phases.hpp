// The phases suspended in plots: the post-processor fills the list, leaves
// their curves out of the next plots, and the front-end plot driver copies
// it into the plot record it sends.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kSuspendedPhaseSlots = 10;

// The suspended phases, each with its composition set and the table column
// found for it; entries numbered from 1.
struct QsusphBlock {
  i64 count = 0;  // at most kSuspendedPhaseSlots
  i64 phases[kSuspendedPhaseSlots] = {};
  i64 composition_sets[kSuspendedPhaseSlots] = {};
  i64 table_columns[kSuspendedPhaseSlots] = {};

  i64& phase(i64 k) { return phases[k - 1]; }
  i64& composition_set(i64 k) { return composition_sets[k - 1]; }
  i64& table_column(i64 k) { return table_columns[k - 1]; }
};
extern QsusphBlock qsusph;

}  // namespace vn
