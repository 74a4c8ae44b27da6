// Progress of a run for the host: when to report, one message per class
// at a reported record, the run header when the first record has
// nucleated, and the notice that no precipitate has a driving force. The
// messages go through the module's message buffer.
#pragma once

#include "support/types.hpp"

namespace vn {

// True (a logical word) when the record of the time record is to be
// reported; mode 0 only resets the time of the last report.
i64 needprnt(i64 root, i64 time_record, Ws w, i64 mode);
// Reports the progress of the current state; stop > 0 adds the notice that
// the run was aborted.
void prtscrn(i64 stop, i64 root, i64 state, Ws rova3, Ws rez, Ws w);
// The run header; 1 when no class can nucleate, else 0.
i64 iprscr0(i64 root, i64 state, Ws rova3, Ws rez, Ws w);
// The notice that no precipitate has a driving force.
void prnodrf(i64 root, i64 state, Ws rova3, Ws rez, Ws w);

}  // namespace vn
