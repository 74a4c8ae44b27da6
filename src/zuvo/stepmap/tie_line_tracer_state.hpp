// The saved state of the tie-line tracer (that of every line tracer and
// the lines stored so far) and its recovery paths.
#pragma once

#include "zuvo/stepmap/line_tracer_state.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/traced_lines.hpp"

namespace vn {

// The tie-line tracer keeps the lines stored so far in this MAP, so that
// a start point on one of them is not traced again.
struct TieLineTracerState : LineTracerState {
  TracedLines traced;
  // The composition axes in each phase of the line, from the axis-box test
  // of the current point to its fraction-end test.
  AxisValuesInPhases axes_in_phases;
  // Everything back to the state at load (tests).
  void reset() { *this = TieLineTracerState{}; }
};

TieLineTracerState& tie_line_tracer_state();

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
