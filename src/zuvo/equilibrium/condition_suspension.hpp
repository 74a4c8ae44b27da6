// Conditions and suspended components kept consistent: a condition that
// names a suspended component enters it again, and suspending a component
// makes the conditions that name it inactive (their records stay). With
// them the name-table copy for local use and the phase-status getter.
//
// A condition names a component directly (index kinds 2 and 3 of the name
// table), through a species (kinds 4 and 5) or through the species of a
// constituent position of a phase (kinds 6 and 7).
#pragma once

#include "support/types.hpp"

namespace vn {

// Enters the suspended components that the first term of a condition
// names (code and its four index words). Wildcard indices name nothing.
void unsuspend_component_in_condition(i64 code, const i64* indices, Ws zw, Ws w);
// Enters every suspended component in the stoichiometry of a species.
void enter_suspended_constituents_of_species(i64 species, Ws zw, Ws w);
// After a component was suspended: every active condition of the current
// equilibrium naming it in any term becomes inactive. Nothing happens
// without a current equilibrium.
void clear_suspended_component_conditions(i64 component, Ws zw, Ws w);
// Makes the condition (record index) inactive when the component occurs in
// the species' stoichiometry.
void clear_condition_with_suspended_species(i64 species, i64 component, i64 condition, Ws zw);
// After every component was suspended: every active condition whose state
// variable takes component, species or constituent arguments (kinds 2 to
// 7) becomes inactive; T, P and the like stay.
void clear_all_component_conditions(Ws zw);
// Copies the 200 kind words and the 200 code words of the state-variable
// name table into the caller's arrays of 200 words each.
void get_zuvo_codes_for_local_use(i64* kinds, i64* codes);
// The status word of a phase and composition set in the current
// equilibrium; the missing-value integer, with the phase finder's error
// set, when there is no such record.
i64 kbqph(i64 phase, i64 set, Ws zw);

}  // namespace vn
