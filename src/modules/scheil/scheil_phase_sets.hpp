// The small services of the Scheil loop on the current equilibrium: phase
// statuses by command line, the liquid and the gas phase, the lists of
// phase records that carry amount and their comparison between steps, the
// primary (first solid) phase and the resizing of the phase-list arrays.
// The lists of the current equilibrium's phase records themselves
// (number_of_phases, sort_phase_list, q_get_new_phase_set, q_set_kz_order)
// are the equilibrium console's, which calls them too.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"
#include "zuvo/console/current_phase_lists.hpp"

namespace vn {

// Status codes of ssetst.
inline constexpr i64 kScheilFix = 1;
inline constexpr i64 kScheilDormant = 2;
inline constexpr i64 kScheilEntered = 3;
inline constexpr i64 kScheilSuspend = 4;

// One status change of a phase and composition set (a negative phase index
// is all phases) through a CHANGE_STATUS line; FIX and ENTERED carry the
// amount. A failing command leaves its error set.
void ssetst(i64 phase, i64 set, i64 status, double amount, Ws w, Ws scratch, Ws g);

// The gas phase, set 1: SUSPEND, ENTERED with amount 0, DORMANT with no
// approximate driving forces of metastable phases. Nothing without a gas.
void scheil_suspend_gas_phase(Ws w, Ws scratch, Ws g);
void scheil_enter_gas_phase(Ws w, Ws scratch, Ws g);
void scheil_evaporation_property_settings(Ws w, Ws scratch, Ws g);

// The liquid: the first phase with the liquid bit, else the first whose
// name holds "LIQ"; a blank name and index 0 when there is none.
void gtliqn(std::string& name, i64& phase, Ws g);
// The first phase with the gas bit, -1 when there is none.
void identify_gas_phase(i64& phase, Ws g);

// The records of the current equilibrium with an amount above 1e-12, in
// list order, then sorted. The lists grow to the number of records when
// they are shorter. The first argument is not read.
void scheil_get_initial_phase_set(i64 unused, i64& count, std::vector<i64>& phases,
                                  std::vector<i64>& sets, Ws w);

// A change that only adds further composition sets of phases already
// present (each added entry pairs with an old entry of its phase) is no
// change: changed is then set false, else left as it was.
void scheil_check_newset(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64 nnew, const i64* new_phases, const i64* new_sets);

// Sets or updates the primary phase from the new list (see the source).
void scheil_check_for_actual_primary_phase(i64& primary, i64& primary_set, i64 liquid,
                                           const i64* new_phases, const i64* new_sets, i64 nnew,
                                           bool user_fixed, Ws g, Ws w);

// Resizes the four phase-list arrays to size, keeping the first nold and
// nnew entries.
void scheil_reallocate_phase_arrays(i64 size, i64 nold, std::vector<i64>& old_phases,
                                    std::vector<i64>& old_sets, i64 nnew,
                                    std::vector<i64>& new_phases, std::vector<i64>& new_sets);

}  // namespace vn
