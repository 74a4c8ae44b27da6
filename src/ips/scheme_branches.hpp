// Branch services of the interpolation scheme beyond the entries of
// ips.hpp: composition-set statuses, data slots, reference states and
// phase additions.
#pragma once

#include <string_view>

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Records the branch's phases and the status of each of their composition
// sets in its equilibrium right after set-up.
void init_phase_status_data(i64 number, Ws rova3, i64& err);
// After a grid-point equilibrium: swaps composition sets back into their
// initial order and sets the phase statuses again when sets changed.
void check_and_fix_phase_status(i64 number, i64& err, Ws rez, Ws rova3, Ws work);
// Allocates the branch's data slots and its hash table.
void init_data_slot(i64 number, i64& err);
// Takes the next slot to (re)use out of the recency list.
void prep_data_slot(ips::Branch& branch, i64& slot_number);
// Megabytes the slots of a branch may take: the allowance itself above 1,
// otherwise that fraction of the free memory.
double slot_memory_allowance(double memory_allowance);
void set_ref_state(std::string_view element, std::string_view phase, double t, double p, Ws rez,
                   Ws rova3, i64& err);
void set_all_ref_state(Ws rez, Ws rova3, i64& err);
// A Gibbs energy addition (J/mol) of one composition set in the branch's
// equilibrium.
void phase_addition(Ws rez, Ws rova3, i64 number, i64 phase, i64 set, double addition, i64& err);

}  // namespace vn
