// A phase that appears on a traced line: is it a genuine new phase or a
// second composition set of a stable one, where along the step does it
// appear (the node point), and does the last stored point of the line
// pass the global test.
#pragma once

#include "support/types.hpp"

namespace vn {

// Decides whether phase record lph is a new phase at the current step
// (res := 0), should replace the stable composition set S of its phase
// (res := -S), or neither (res := 500). a, b, c: the axis values of the
// current, previous and earlier point; iax, idir, step: the step axis, its
// direction and the last step. The workspace is left as it was found and
// the error state cleared.
void newphase(i64& res, i64 lph, i64 iax, i64 idir, double step, double* a, const double* b,
              const double* c, Ws w, Ws g);
// Locates the node point where phase record newph appears on the line.
// code out: 0 the current equilibrium is the node (newph held at zero
// amount, the step axis off), 400 compute the step again, 500 give up,
// 660 the node lies behind the previous point, 700 the line's own start
// phase or a failed calculation. newph and lwatch may be changed; newyy
// holds the site fractions of lwatch; lstart the line's starting phase;
// store the result store. The eighth argument is not used.
void qtipnps(i64& newph, i64& lwatch, const double* newyy, i64 lstart, i64& code, i64 npts,
             i64 idir, i64 unused, double step, i64 iax, double* a, const double* b,
             const double* c, Ws store, Ws w, Ws g);
// lph := 0 when the last stored point of the current line passes the
// global test, else the phase record the test names. The workspace is
// left as it was apart from its derived values; the error state cleared.
void qchklast(i64& lph, Ws store, Ws w, Ws g);

}  // namespace vn
