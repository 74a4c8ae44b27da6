// Services around the node points of a map: resetting composition sets
// that have run together, default constitutions, the hook for a global test
// at a node, removing the start point that a node made for the line now
// arriving at it, suspending a line of the result store and a trial that
// brings back a composition set put aside by the mapping.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The list of saved equilibria that holds the start points of the lines of
// a map (list 2 holds its initial equilibria).
inline constexpr i64 kStartPointList = 3;
// Status the mapping gives a composition set that duplicates a stable one.
inline constexpr i64 kStatusPutAside = -5;
// Node word of qbdex when the node made no start point for the line.
inline constexpr i64 kNoStartPointOfNode = -77;

// One iteration of equilibrium leq from a cleared iteration count, asked
// for a phase to add (add enters as -17); add and remove: the phase records
// that the iteration wants to enter and take out. False with the error set.
bool full_iteration(i64 leq, i64& add, i64& remove, Ws w, Ws g);
// Marks a too long jump: flag := 1.
void qbstlj(i64& flag);
// Gives the phase and composition set of phase record loc its default
// constitution, in the data model and in the record. An error of the data
// model is left set.
void qgdyf(i64 loc, Ws w, Ws g);
// Resets composition sets of every phase of equilibrium leq that coincide
// with another set, or are inactive, to their default constitution; flag
// := 2 when one was reset, else unchanged.
void qbrtph(i64 leq, i64& flag, Ws w, Ws g);
// Hook for a global test at a node point: no test is made; the new-phase list is emptied
// and the error 2012 "NO GLOBAL TEST AT NODES" is set for the caller.
inline constexpr i64 kNoGlobalTestAtNodes = 2012;  // "NO GLOBAL TEST AT NODES"
void qbscme(i64 mode, i64* newphl, Ws store, Ws w, Ws g);
// Deletes the start point of list 3 that node `node` made for the line
// that arrives with lpfix held at zero amount and phase |lpx| appearing
// (lpx > 0) or vanishing (lpx < 0); node := -77 when there is none.
void qbdex(i64& node, i64 lpfix, i64 lpx, Ws w);
// As qbdex, phases matched by their phase alone, not the composition set.
void qbdex1(i64& node, i64 lpfix, i64 lpx, Ws w);
// Suspends the region at index j of the store workspace (its word 7 := 1).
// x and w are not used.
void qbsdw(double x, i64 j, Ws w, Ws store);
// Debugging lists of the phases of the current equilibrium on the error
// unit:
// " QBLSP: ", the tag (qblsp2 also the three integers), then the code
// 10*phase + composition set of every phase record of positive status, at
// most 40 of them, twenty to a line.
void qblsp(std::string_view tag, Ws w);
void qblsp2(std::string_view tag, i64 i1, i64 i2, i64 i3, Ws w);
// Tries to bring back the composition sets of equilibrium leq that the
// mapping put aside (status -5): each is given its default constitution,
// made dormant and iterated; a set clearly unstable (driving force below
// -0.01) is entered again at status 0 and the next one tried. res := 2 when
// the equilibrium proves metastable or unstable against a set (a message
// on the output unit), else 1. A failed trial puts the set aside again with
// its old constitution; no error is left set.
void qbrsph(i64& res, i64 leq, Ws w, Ws g);

}  // namespace vn
