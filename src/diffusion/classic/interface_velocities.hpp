// The interface velocities of an accepted step and the grid adjustments
// that follow them: the velocity unknowns become the boundary velocities of
// the regions on both sides of each interface, grids shift where the two
// sides of an interface move at different speeds, and freshly created
// phases get an even grid and a straight profile.
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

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
