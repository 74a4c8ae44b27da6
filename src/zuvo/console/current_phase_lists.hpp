// The phase records of the current equilibrium as lists of (phase index,
// composition-set number): their count, the sorted list of those that
// carry amount and its comparison with an earlier list, and the reference
// constitutions that keep the composition-set numbering between steps.
#pragma once

#include "support/types.hpp"

namespace vn {

// The first phase record of the current equilibrium, 0 without one.
i64 first_phase_record(Ws w);
// The number of phase records (phases and composition sets) of the
// current equilibrium.
i64 number_of_phases(Ws w);
// Sorts the n pairs (phase index, composition-set number) by phase, then
// set.
void sort_phase_list(i64* phases, i64* sets, i64 n);
// The phase records of the current equilibrium whose amount divided by
// total exceeds threshold, sorted, into the new lists (at most `room`
// pairs); changed when the count or some pair differs from the old lists.
void q_get_new_phase_set(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64& nnew, i64* new_phases, i64* new_sets, i64 room, double total,
                         double threshold, Ws w, Ws g);
// Records every fixed phase of the current equilibrium with its
// constitution in the programming-interface workspace `api`.
void q_set_kz_order(Ws w, Ws g, Ws api);

}  // namespace vn
