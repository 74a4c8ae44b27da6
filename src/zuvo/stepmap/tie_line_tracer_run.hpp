// The pieces of one call of the tie-line tracer that its recovery paths
// share with the stepping: the call's workspaces, the tracer's saved
// state, and the places they hand control to.
#pragma once

#include "support/types.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/tie_line_tracer_state.hpp"

namespace vn {

using TipRun = LineRun<TieLineTracerState>;

// Code 2008 of the global test: create the sets and restart the line.
LineLabel tip_new_sets(TipRun& r);
// Code 2009: check the last point, exchange composition sets or restart.
LineLabel tip_not_global(TipRun& r);
// Restarts the line with phase f watched (f > 0), or from the next call.
LineLabel tip_restart(TipRun& r, i64 f);
// The new phase appeared behind the line.
LineLabel tip_behind(TipRun& r);
// Tries every entered phase as the one that starts the line.
LineLabel tip_phase_search(TipRun& r);

}  // namespace vn
