// The saved state of the isopleth tracer (that of every line tracer and
// the activities of its phase search) and its recovery paths.
#pragma once

#include <vector>

#include "zuvo/stepmap/line_tracer_state.hpp"

namespace vn {

// The isopleth tracer keeps the element activities at the start point of
// its phase search, one per element of the system.
struct IsoplethTracerState : LineTracerState {
  std::vector<double> chpot;
  // Everything back to the state at load (tests).
  void reset() { *this = IsoplethTracerState{}; }
};

IsoplethTracerState& isopleth_tracer_state();

using IsoRun = LineRun<IsoplethTracerState>;

// After an error of the composition table: a system too large for the
// table ends the MAP with the error set (every line would fail alike);
// any other error is cleared and ends the line.
LineLabel iso_table_error();
// Code 2008 of the global test: create the sets and restart the line.
LineLabel iso_new_sets(IsoRun& r);
// Code 2009: check the last point, exchange composition sets or go on.
LineLabel iso_not_global(IsoRun& r);
// Restarts the line with phase f watched (f > 0), or from the next call.
LineLabel iso_restart(IsoRun& r, i64 f);
// The node lies behind the last point.
LineLabel iso_too_late(IsoRun& r);
// No first step from the start point: try every entered phase.
LineLabel iso_phase_search(IsoRun& r);

}  // namespace vn
