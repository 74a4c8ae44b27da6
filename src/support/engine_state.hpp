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

// Word 1 the trace output unit (0 = off), word 2 the stop-on-error flag.
using GdebugBlock = WordBlock<2>;
extern GdebugBlock gdebug;

// The output unit chosen at start-up (the log unit).
struct OutunBlock {
  i64 unit = 0;
};
extern OutunBlock outun;


}  // namespace vn
