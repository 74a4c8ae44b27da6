// The classic line tracer of a MAP: finds the start points, follows one
// zero-phase-fraction line at a time through the result store, hands each
// change of the phase set to its node-point routine and recovers from
// calculations that fail. Also the blocks it shares with its node points
// and with a host that creates a composition set after a spinodal stop.
#pragma once

#include "support/types.hpp"

namespace vn {

// Axis values handed to the node-point routine, per axis 1..n.
struct QaucuBlock {
  // At the point where the phase set changed.
  RealBlock<5> axis_values;
  // Zero except for the stepping axis k: its last step.
  RealBlock<5> last_steps;
};
extern QaucuBlock qaucu;

// Answer of a stop for a new composition set: the number of elements, the
// phase record found inside a spinodal (0 none) and its mole fractions of
// elements 1..n.
struct QmgxBlock {
  i64 elements = 0;
  i64 record = 0;
  RealBlock<40> x;
};
extern QmgxBlock qmgx;

// Written by the node-point routine.
struct RoptixBlock {
  i64 saved_direction = 0;  // the released axis's direction word, put back after the node
  i64 released_axis = 0;    // the axis (or potential) released at the node
  i64 phase_record = 0;     // the new (or the leaving) phase record
};
extern RoptixBlock roptix;

// The values of axes 1 and 2 kept while the default start positions are
// calculated (reals) and the added-mode flag.
struct Qormal1Block {
  double axis1 = 0.0;
  double axis2 = 0.0;
  i64 added = 0;
};
extern Qormal1Block qormal1;

// Most values of the per-phase list NPR (its count included).
inline constexpr i64 kPhaseListWords = 20;
// Most phase records put aside for the time of a map.
inline constexpr i64 kPutAsideRecords = 10;

// The classic tracer. code in: 0 starts a map and returns after its first
// line, a negative value traces every line in one call, 1 the next start
// point, 2 the line that leaves the node found last. Out: 1 or 2 to be
// called again, 0 when the map is complete, 1673 when no initial
// equilibrium was found, -1599, -1686, -n or -17 on failure (see the
// error state). cav: `size` reals that receive the axis values of the
// lines while the code is positive; npr (20 words): the phases of the line.
void qormal(i64& code, i64 size, double* cav, i64* npr, Ws store, Ws w, Ws g);

// Node point of the classic tracer. mode in: the stepped axis (negative
// when the caller's global test found the new phase); out: the result code
// (1 nothing done, 2 line ends, 3 no node, 4 isopleth exits, 5 global test
// failed) plus 10 times a new stepping axis. lpnew / lpold: the phase that
// appears / vanishes (0 none).
void qbnps(i64& mode, double dstep, i64& lpnew, i64& lpold, Ws store, Ws w, Ws g);

// Start points of the classic tracer from the initial equilibria of list 2
// (list 3 on return); the error state on failure.
void qmpste(Ws store, Ws w, Ws g);

// The saved state of the tracer, its node points and its start points back
// to that at load (tests).
void reset_classic_tracer();

}  // namespace vn
