// Creation of regions in the classic time loop: of the phases and inactive
// regions of a cell scheduled to appear the one with the largest driving
// force becomes a new region at its boundary; the outer boundary condition
// moves to a new first or last region, the saved start values make room
// for the new boundary and the host is told the neighbours (event 2001).
// After the creation the follow-up sets new start values, computes the
// equilibria at the new region's boundaries and takes its width from its
// neighbours.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// What a pass of the time loop notes of its structural change.
struct RegionChange {
  std::string name = std::string(32, ' ');  // region created last
  i64 equilibrium = 0;                      // 1000 × cell + ordinal, noted last
  bool created = false;
};

// Creates the scheduled regions of every cell of time step lts. False
// (the error left set) when the time loop must end.
bool create_scheduled_regions(i64 lts, RegionChange& change, std::string& line, Ws iw, Ws p3,
                              Ws scr, Ws rez);

// The follow-up of a creation; false when the time loop must end: an
// error left set, or a cancellation (main-record word 93 = 1, no error).
// Ends with main-record words 61, 2 and 66 set to the smallest acceptable
// timestep.
bool follow_up_creation(RegionChange& change, std::string& line, double* a, double* b, Ws iw,
                        Ws p3, Ws scr, Ws rez);

// The local equilibrium at boundary lr of cell `cell` (records region
// records in the cell) for the new region's matrix phase `phase`, seen
// from side `side` (1 lower, 2 upper). An outer boundary takes the texts
// of its condition record of type 2, an inner one the saved potentials of
// that boundary and cell. ok := whether an equilibrium was computed;
// inner := whether it was an inner boundary set from saved potentials; y
// receives the phase's constitution. A failed equilibrium is tried once
// more after "SET-ALL-START-VALUES F;!"; when that fails too the error
// 1990 " ERROR COMPUTING EQUILIBIUM" (routine "DCALEQ") is left and both
// flags are false. A condition text holding ";" or "!" or starting with
// "@" is refused: error 1234 (routine "DGIPRF"), nothing sent.
void dgiprf(i64 lr, bool& ok, bool& inner, double* y, i64 cell, i64 phase, i64 side,
            std::string& line, i64 records, Ws iw, Ws p3, Ws scr, Ws rez);

// Moves the phase records of the chain at link word `source` whose word 6
// is negative to the chain at link word `destination`, both links
// advancing as the walk goes; the order of moved and staying records is
// kept.
void dmviph(i64& destination, i64& source, Ws iw);

}  // namespace vn
