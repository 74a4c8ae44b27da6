// Node points and axis limits of the isopleth tracer: where a second phase
// reaches zero amount along a zero-phase-fraction line, the node that ends
// the line (ordinary or invariant) with the start points of the lines that
// leave it, the end of a line at an axis limit, and the small services of
// the tracer: amounts of phases held at zero, the widened limit test and
// the derivative of a phase quantity along an axis.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most phases qtipnps2 makes dormant while it locates one node.
inline constexpr i64 kIsoplethMostDormant = 10;

// Locates the node where phase record igone, which wants to leave, reaches
// zero amount. code out: 0 the current equilibrium is the node (igone held
// at zero, the step axis free), 500 no node (reduce the step), 660 the node
// lies behind the previous point, 700 the line's start phase or a failed
// calculation. igone may be replaced by another record. a, b, c: the axis
// values of the current, previous and earlier point; step the last step.
void qtipnps2(i64& igone, i64 lwatch, const double* newyy, i64 lstart, i64& code, i64 noeq, i64 idir,
              double step, i64 iax, double* a, const double* b, const double* c, Ws store, Ws w,
              Ws g);
// Ends the line at the node where newph appears (newph > 0) or igone
// leaves; line is the code of the next new line of the store, raised when
// the node's own line is opened; ieq out: the current equilibrium. code
// out: 0 done, 500 rejected, 2008 or 2009 the global test's answer.
void qipnode(i64 nodest, i64 newph, i64 igone, i64 iax, i64& line, i64& ieq, i64 idir, i64* newphl,
             i64& code, Ws store, Ws w, Ws g);
// Ends the line at the limit of axis limax (0 out on a normal end). code
// out as for qipnode.
void qlnode2(i64& limax, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g);
// Deletes the start point of node `node` whose stable phase entries match
// the phase records of positive status of the current equilibrium (phase,
// status and composition); node := -77 when none was deleted.
void qipdex(i64& node, Ws w, Ws g);
// Phases held at zero get amount 0; stable phases with less than 1e-12
// get 1e-12; both reloaded.
void qsetamount2(Ws w, Ws g);
// limax := the last set axis whose condition lies outside its limits
// widened by max(1e-4, 1e-4·|limit|), 0 when none.
void qaxlim2(i64& limax, Ws w, Ws g);
// deriv := the derivative of state variable `code` of phase record
// phaserec with respect to the condition of axis `axis`; left unchanged
// when either is not positive or the axis has no condition (an error of
// the calculation stays set for the caller).
void qdph(double& deriv, i64 code, i64 phaserec, i64 axis, Ws w, Ws g);

}  // namespace vn
