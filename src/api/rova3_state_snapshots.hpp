// Snapshots of the current ROVA-3 equilibrium that a graphical host keeps
// in memory and owns: taken, put back into the current equilibrium of the
// same system, built by the host record by record, and freed. The record
// types are the C structs of vn_rova3_state.h (module rova3_state_t); the
// exported C functions of that header call the routines here.
#pragma once

#include <string_view>

#include "api/vn_rova3_state.h"
#include "support/types.hpp"

namespace vn {

namespace rova3_state_t {
using state = ::rova3_state;
using potential = ::rova3_potential;
using phase = ::rova3_phase;
using condition = ::rova3_condition;
using component = ::rova3_component;
}  // namespace rova3_state_t

// A new snapshot of the current equilibrium; `state` is untouched when
// there is none (its error pending).
void cf_get_rova3_state(rova3_state*& state);
// Resets the current equilibrium and puts the snapshot into it (a null
// snapshot only resets). Errors 9034 to 9038 "SYSTEM NOT SAME" (routine
// "set_Rova3_State") at the first mismatch, 3717 for a condition longer
// than 256 characters; what was put back before stays.
void cf_set_rova3_state(const rova3_state* state);
// Frees the snapshot and its records and sets the pointer to null.
void cf_delete_rova3_state(rova3_state*& state);
void cf_allocate_rova3_state(rova3_state*& state);
// Record allocations on the snapshot: a phase with room for `count` site
// fractions and a condition holding the text at the heads of their lists,
// a potential at the end of its list, a component at the head of its list.
void cf_allocate_rova3_phase(rova3_state* state, i64 count);
void cf_allocate_rova3_condition(rova3_state* state, std::string_view text);
void cf_allocate_rova3_potential(rova3_state* state);
void cf_allocate_rova3_component(rova3_state* state);
// Every phase of the current equilibrium to status -3 with amount, driving
// force and stability 0, then every condition unset.
void clearpresentequilibrium();
// Unsets every condition of the equilibrium record; a condition on T or P
// frees its potential.
void clearequilibriumconditions(i64 equilibrium, Ws w, Ws g);

}  // namespace vn
