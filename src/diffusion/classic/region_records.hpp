// The region-record operations of the classic model's
// structural changes: unlinking and releasing a region, making a new
// region at a boundary, and the inactive regions of a boundary after a
// deletion.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Deletes region record lr of cell record `cell`; the caller has linked
// its neighbours around it (its word 1 still names the record above) and
// keeps the cell's record count nrec, which is only read. When the
// region's name matches an inactive-region entry of the cell it becomes
// that entry (unless drop with its phases, index, dependent element and a
// copy of the cell's outer boundary record) and lr is left, without a
// region, for the caller to release: true is returned. Otherwise the
// region above extends down over it and receives its inactive phases and,
// unless drop, its phases (driving-force threshold from the main record
// when none is set, a copy of the outer boundary record at the cell's
// ends); lr is released and false returned.
bool delint(i64 cell, i64 lr, i64& nrec, bool drop, Ws iw, Ws rez);

// Makes a region record lnew with a new region at the boundary of region
// record lr (the caller links it in front of lr): 4 evenly spaced points
// over the width (asked unless vokio says not to), the site fractions of
// the phase in the equilibrium 1000 × cell + lr's index at every point,
// the new-region flag (region-definition word 12) set and the phase
// record marked −1 in word 10. lap is the phase record of the new region:
// a negative value is a record the caller made (−lap), a positive one a
// record of lr's inactive-phase chain, which leaves that chain. name
// receives the new region's name. The equilibria of the boundary the cell
// gains (1000 × cell + its number of region records + 1) are made. An
// abandoned width question leaves everything as it was.
void dcrreg(i64 lr, i64& lnew, i64 lap, std::string& name, i64 cell, std::string& line, Ws iw,
            Ws p3, Ws scr, Ws rez);

// Merges the region of region record lr with the region above it when both
// have a region and every phase record of the lower one has a counterpart
// (same phase and composition set) above: one grid of na + nb - 1 points,
// the upper offsets shifted by the lower region's width, the shared
// interface point holding the mean of the two sides' values. The upper
// record is unlinked and released. Otherwise nothing is done. w is not
// read.
void dcireg(i64 lr, Ws iw, Ws rez, double* w);

// True when no region of cell record lcell, nor an inactive region of it
// whose name is in use (word 31 of the entry 1), is named `name` (trailing
// blanks ignored).
bool dchrnm(i64 lcell, std::string_view name, Ws iw);
// The name of a region made for phase `phase`, composition set `set`:
// "R_" then the phase name (with "#" and the set when it is not the first;
// the first "#" becomes "_"); with `check`, "R1_", "R2_", ... in turn until
// dchrnm accepts it in cell record lcell. Errors of the phase look-up are
// left set, name empty.
void dcrnrn(i64 lcell, i64 phase, i64 set, std::string& name, bool check, Ws iw, Ws p3, Ws rez);

}  // namespace vn
