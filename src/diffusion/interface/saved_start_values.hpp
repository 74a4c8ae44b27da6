// Start values of the interface unknowns kept with a time step: the record
// of saved velocities and potentials (time-step word 6) rebuilt from the
// unknowns of the last solve, the saved start constitutions of the phase
// records refreshed from the profile ends, the matrix phase of a region,
// and a phase record's major constituents as a start constitution.
//
// Saved-start-values record (5 words): words 1-4 head four chains linked
// through word 1 of their entries, each in the order of the unknowns:
//   1 velocity entries (7 words): 2 value (real), 3 boundary number,
//     4 cell number, 5 and 6 REZ phase of the matrix phase to the left and
//     to the right (0 for none);
//   2 potential entries (9 words): 2 value (real, or the missing real for
//     AUTOMATIC), 3 boundary number, 4 varying element, 5 cell number,
//     6 index of the potential at its interface (from 1), 7 and 8 the left
//     and right matrix phases;
//   3 cell-boundary entries (5 words): 2 value, 3 element, 4 index;
//   4 boundary-activity entries (6 words): 2 value, 3 element, 4 side
//     (-1 lower, +1 upper, 0 not recorded), 5 index (0 not recorded).
#pragma once

#include "support/types.hpp"

namespace vn {

// Replaces the saved-start-values record of time step lts by one made from
// the unknown records of the main record (velocities and cell-boundary
// potentials damped by 0.98, interface and boundary-activity potentials as
// solved), and writes the profile ends (grid point 1 into phase-record
// word 15's record, the last point into word 16's) into the saved start
// constitutions that the phase records of lts already have.
void deq2sv(i64 lts, Ws iw);
// Releases the saved-start-values record lsv with its four chains; lsv
// ends as 0 (0 does nothing).
void release_start_value_record(i64& lsv, Ws iw);
// The REZ phase of the matrix phase record (type 1) of region-definition
// record lrg, its composition set into ics; without a matrix phase the
// first phase record with a phase; without phases 0, ics unchanged.
i64 iofmp(i64 lrg, i64& ics, Ws iw);
// Sets the start constitution of the phase of phase record lap in the
// current ROVA-3 equilibrium (and in REZ) from the major constituents kept
// in its words 19-21, as the majors question of the start values reads
// them. lap 0 or a blank text does nothing; errors are reported at once.
void dsmajc(i64 lap, Ws iw, Ws rez, Ws p3);

}  // namespace vn
