// Lines of stored points: every computed point of a STEP or MAP line goes
// into the store workspace as the next point of the current region, or
// opens a new region (line). A store that leaves too little room appends
// the whole store workspace to the store file as one buffer (a list-3
// entry), empties it and carries the line on in it.
#pragma once

#include "support/types.hpp"

namespace vn {

// Code 0 opens a new line with line code -1, a negative code one with line
// code -code; a positive code adds the current equilibrium as the next
// point. With unit > 0 a new line is announced and each point listed. A
// full buffer goes to the store file; without one (istfil.in_use not 1):
// 1600 "Buffer full, no save file" (routine "QSEQST").
void qssave(i64 unit, i64 code, Ws w, Ws g, Ws store);
// A code not below 0 opens a new line with that line code; a negative code
// adds the next point.
void qbsave(i64 unit, i64 code, Ws w, Ws g, Ws store);
// Append a new region (code 0 begins a line, 1 continues the line of the
// previous buffer) and make it current; qsceqs tests invariance by the
// degrees of freedom (map version R), qsceqs1 by the phase rule (version
// S). flag -1 on success, 0 when no record was obtained (error cleared).
void qsceqs(i64& flag, i64 code, Ws w, Ws g, Ws store);
void qsceqs1(i64& flag, i64 code, Ws w, Ws g, Ws store);
// Stores the current equilibrium as the next point of the current region;
// flag -1 or 0 as above.
void qsceqm(i64& flag, Ws w, Ws g, Ws store);
// The current axis values: mode 1 copies them into values (5 reals), mode 0
// writes the point line on the unit.
void qwaxvl(i64 unit, i64 mode, double* values, Ws w, Ws g);
// The length of the last block of the workspace's free list (0 for a
// damaged list).
i64 wfl(i64 size, Ws ws);
// Appends the result store to the store file as one list-3 entry; false
// with the error set.
bool append_store_entry(Ws store);
// Reads the ROVA-3 workspace that a STEP or MAP wrote as the first entry
// of its store file back into w, through a copy that is checked first: a
// damaged entry gives 1643 "WRONG TYPE OF FILE" (routine "FSREAD") and
// leaves w as it was. True also when the file holds no such entry. A MAP
// that appends to a store file an earlier command started gets back the
// workspace it began with (kept by keep_workspace_at_map_start) instead,
// since the file's first entry holds that earlier command's workspace.
bool reload_workspace_from_store_file(Ws w, Ws g);
// A MAP on a store file that it does not start itself keeps the words in
// use of its ROVA-3 workspace for the reload at its end; a MAP that starts
// the file forgets any such copy, so the file's first entry serves.
void keep_workspace_at_map_start(Ws w);
void forget_workspace_at_map_start();

}  // namespace vn
