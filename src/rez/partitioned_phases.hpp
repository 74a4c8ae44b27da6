// Partitioned phases: an ordered phase whose disordered part is a second
// phase, linked through a cross record (6 words: 1 the record type, 1 for a
// cross record; 2 the next cross record of the phase; 3 the ordered phase's
// record; 4 -1 for a two-part description, else 0; 5 the disordered part's
// record). Word 8 of both phase records points to it; the ordered phase has
// status bit 23, the disordered part bit 24.
//
// For now only the update of the disordered part's fractions after the
// ordered phase's fractions were set is here, for ordinary partitioned
// phases; the console command that creates the link, the two-part and
// cluster-variation variants and the fraction-spread record of the
// configurational entropy come with the Gibbs energy engine.
#pragma once

#include "support/types.hpp"

namespace vn {

// After new fractions y (array order) of composition set `set` of the
// ordered phase (record pointer rec), of which n belong to its first
// sublattice: stores the disordered part's fractions of that set and its
// disordered flag (bit set + 5 of word 1 of the disordered part's sublattice
// record).
void gzdis1(i64 rec, i64 set, i64 n, const double* y, Ws w);

// The subtraction pass of the phase engine: sets the ordered phase's
// fractions of composition set `set` to the disordered state (n the
// constituent count of the first sublattice, data the ionic-liquid data
// block) and restores them afterwards. Minimal forms until the partitioned
// phases are calculated: both set error 1199.
void gzsod1(i64 rec, i64 set, i64 n, double* data, Ws w);
void gzsod2(i64 rec, i64 set, Ws w);

}  // namespace vn
