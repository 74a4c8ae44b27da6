// The road of one MAP from the command to a line tracer: the checks of
// axes and conditions, the store file with the workspaces, the automatic
// set-up of small systems, the test whether tie-lines lie in the plane of
// the two axes, and the choice of tracer.
//
// The map state MAPKOD is 10 words that the caller owns and keeps between
// calls (a Ws over them, word 1 first): 1 restart code (0 a new MAP; out 0
// when done, 1-99999 call again), 2 store-file state (in 0: write the
// workspaces; out 1 just written, 2 already there), 3 map mode (in 0 new
// tracers, -1 classic; out 0 or 1 new tracer, -1 classic, -2 classic
// because tie-lines are not in the plane), 4 last classic code, 5
// start-point mode (15 two axes given, 0 automatic set-up), 6-8 for the
// tracers, 9 the second automatic activity component (ternaries), 10 the
// component of the automatic set-up (2).
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMapkodWords = 10;

// The MAP command: qmbmap while it asks to be called again, then the CPU
// time. ZUVO header word 4 is put back afterwards in every case.
void qormap(Ws mapkod, Ws store, Ws w, Ws g);
// One mapping pass: a first call (word 1 not positive) or a restart call.
void qmbmap(Ws mapkod, Ws store, Ws w, Ws g);
// While a MAP is under way: notes the composition sets that are stable in
// the current equilibrium as it stores a point of a line, so that the sets
// the MAP's lines show stay when the MAP ends (its other new sets go).
void note_sets_of_stored_point(Ws w);
// Automatic conditions and axes when conditions are missing.
void qmjcax1(Ws mapkod, Ws store, Ws w, Ws g);
// The same set-up when no condition is missing: only checks the axes.
void qmjcax2(Ws mapkod, Ws store, Ws w, Ws g);
// Sends a dump of the calculation options to a graphical host (code 402).
void pdebug(Ws w);
// Makes the store file named in sstfil anew with the ZUVO and REZ
// workspaces as its first two entries and the Java side's state behind
// them; false with the file routines' error pending.
bool start_store_file(Ws w, Ws g);

}  // namespace vn
