// The interface velocities of an accepted step and the grid adjustments
// that follow them: the velocity unknowns become the boundary velocities of
// the regions on both sides of each interface, grids shift where the two
// sides of an interface move at different speeds, and freshly created
// phases get an even grid and a straight profile.
#pragma once

#include "support/types.hpp"

namespace vn {

// Shifts the grids right of every interface whose two sides move at
// different speeds, keeping the volume between points; nothing at all when
// a region's upper boundary would move left past its width in one step.
// gridw holds at least as many reals as the largest region has points.
void dcfvch(i64 lts, double* gridw, Ws iw);

// Gives the boundaries of the regions of time step lts the velocities of
// the unknowns x; dt receives the timestep (main-record word 2). The third
// argument is not read. An error raised on the way is fatal: 1990 "ERROR
// MOVING VELOCITIES" (routine "DMOVEL") and the fatal stop.
void dmovel(const double* x, i64 lts, i64 itr, double& dt, Ws iw, Ws rez);

// Words of a region definition holding the velocities of its lower and
// upper boundary (reals).
namespace regvel {
inline constexpr i64 kLower = 8;
inline constexpr i64 kUpper = 9;
}  // namespace regvel

// May stop one side of an interface: when exactly one of the two matrix
// phases has charged constituents (and no exemption in its status word)
// and the other one has more than one sublattice, that side's velocity
// becomes 0. ldefl, ldefr the region definitions left and right.
void dvupdi(i64 ldefl, i64 ldefr, double& vl, double& vr, Ws iw, Ws rez);
// Every phase record marked for a fresh profile (word 10 = -1) gets an
// even grid and straight-line profiles between its end values.
void dccpir(i64 lts, Ws iw, double* w, double* gridw);

}  // namespace vn
