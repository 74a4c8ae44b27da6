// Node points of the tie-line tracer: the end of a line at the axis box
// and at a new phase, and the removal of the start point that would trace
// an arriving line a second time from its other end.
#pragma once

#include "support/types.hpp"
#include "zuvo/stepmap/line_tracer_nodes.hpp"

namespace vn {

// Ends a line at the axis box. iaxl in: the axis whose limit was passed
// (qaxlim), or N+1 when the tie-line left a box of two composition axes;
// out: 0 when the tracer is to store the line's last point. code out: 0,
// 500, 2008 or 2009. newphl: the tracer's phase list for the global test.
void qlnode(i64& iaxl, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g);
// Ends a line at the node where phase record newph appears and leaves the
// start points of the lines that leave it. l: the number of the next new
// line of the result store, raised when the node is stored as a line.
void qtipnode(i64 nodest, i64 newph, i64 iax, i64& l, i64 idir, i64* newphl, i64& code, Ws store,
              Ws w, Ws g);
// Deletes the start point of node `node` whose stable phases and their
// compositions are those of the current equilibrium; node := -77 when
// there is none.
void qtipdex(i64& node, Ws w, Ws g);

}  // namespace vn
