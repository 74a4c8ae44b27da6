// State of the running engine that start-up sets and every module reads:
// whether the engine is up, the trace unit and stop-on-error flag, the log
// unit chosen at start-up.
#pragma once

#include "support/types.hpp"

namespace vn {

// True once the engine has been initialised; the programming and host
// interfaces clear it to force a fresh start.
struct XagainBlock {
  i64 initialised = kFalse;
};
extern XagainBlock xagain;

struct GdebugBlock {
  i64 trace_unit = 0;     // the trace output unit, 0 = no trace
  i64 stop_on_error = 0;  // logical: STOP_ON_ERROR, an error ends the console
};
extern GdebugBlock gdebug;

// The output unit chosen at start-up (the log unit).
struct OutunBlock {
  i64 unit = 0;
};
extern OutunBlock outun;


}  // namespace vn
