// The saved state of the tie-line tracer: that of every line tracer and
// the lines stored so far.
#pragma once

#include "zuvo/stepmap/line_tracer_state.hpp"
#include "zuvo/stepmap/traced_lines.hpp"

namespace vn {

// The tie-line tracer keeps the lines stored so far in this MAP, so that
// a start point on one of them is not traced again.
struct TieLineTracerState : LineTracerState {
  TracedLines traced;
  // Everything back to the state at load (tests).
  void reset() { *this = TieLineTracerState{}; }
};

TieLineTracerState& tie_line_tracer_state();

}  // namespace vn
