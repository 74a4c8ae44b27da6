// An ordinary equilibrium calculation combined with the global
// minimisation: the test of a result just calculated, and a calculation by
// global minimisation that falls back to the ordinary calculation and a
// test of its result.
#pragma once

#include "support/types.hpp"

namespace vn {

// Tests the current result. mode -1 stores the equilibrium first and tests
// silently; a positive mode writes progress lines. result word 1: 0 when
// global minimisation is off; after a test that changed a record, the
// first two words of the new-phase list. The 2009 of the test is cleared.
void qbscae(i64 mode, i64* result, Ws w, Ws g);
// Calculates the current equilibrium; the outcome is in the workspace and
// the error state.
void computeequilibrium(Ws w, Ws g);
// Holds the result of an iteration that stands in for a failed global
// minimisation to the plane of its potentials: each phase the grid test
// finds below that plane is brought in and the equilibrium calculated
// again, at most `rounds` times; the test's error is left pending when a
// phase is still found there, so that such a result is never taken.
void hold_to_plane(i64 rounds, Ws w, Ws g);
// The rounds the callers that stand in for the global minimisation give.
inline constexpr i64 kPlaneHoldRounds = 2;

}  // namespace vn
