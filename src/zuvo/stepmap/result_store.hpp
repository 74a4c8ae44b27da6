// The result store's copies of equilibria kept with each equilibrium: the
// saved copy (SET_ALL_START_VALUES, RECOVER_START_VALUES) and the lists of
// initial equilibria and start points. Least form until stepping and
// mapping are built: no store workspace of calculated lines yet.
//
// Store head (8 words, from equilibrium word 10): words 1, 3, 5 the
// counters of lists 1, 2, 3; words 2, 4, 6 their first records. The first
// record of list 1 is the saved copy. Stored equilibrium (7 words, word 0
// the link): 1 its number in the list, 2 its kind, 3 the potential values
// (an array of max(m, 2) reals), 4 their number m, 5 the first phase entry,
// 6 the direction code. Phase entry (6 words, word 0 the link): 1 phase,
// 2 composition set, 3 status, 4 the constitution array (word 1 its length
// ny + 2, word 2 the stability, then the ny site fractions), 5 amount and
// 6 driving force (reals). A suspended phase (status -3 or lower) keeps
// only phase, set and status.
#pragma once

#include "support/types.hpp"

namespace vn {

namespace rsh {
inline constexpr i64 kHeadSize = 8;
// Counter and first record of list k (1 to 3).
inline constexpr i64 counter(i64 k) { return 2 * k - 1; }
inline constexpr i64 first(i64 k) { return 2 * k; }
}  // namespace rsh

// Makes the current equilibrium's saved copy anew (the store head is
// created when missing).
void qssteq(Ws w, Ws g);
// Loads the saved copy into the current equilibrium; 1634 "NO EQUILIBRIUM
// STORED" (routine "QSLOEQ") when there is none.
void qsloeq(Ws w, Ws g);
// Makes the current equilibrium from the stored equilibrium at `record` of
// workspace `store`: potentials, phase statuses, amounts, driving forces
// and constitutions (phase records missing for a stored composition set are
// made first); the current values of the active conditions follow the
// loaded state. A record index below 3: 7560 "BAD POINTER VALUE" (routine
// "QSLOAD").
void qsload(i64 record, Ws store, Ws w, Ws g);
// Deletes from list 2 or 3 of the current equilibrium the member with that
// number (0 the last; nothing when there is none), or every member and the
// list's counter for a negative number; list -1 empties lists 2 and 3.
// Other lists, or no store head, do nothing.
void qstdel(i64 list, i64 number, Ws w);

}  // namespace vn
