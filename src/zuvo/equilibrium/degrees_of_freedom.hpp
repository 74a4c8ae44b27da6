// Degrees of freedom of the current equilibrium and the default conditions
// (P = 1E5, N = 1) that complete a calculation with missing conditions.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kFreedomNotEqualZero = 1607;  // "DEGREES OF FREEDOM NOT EQUAL TO ZERO"

// Counts of the current equilibrium left by iqfri.
struct QkodBlock {
  i64 fixed_phases = 0;    // phases in the set with a fixed amount
  i64 entered_phases = 0;  // phases with a variable amount (status 1)
  i64 phases_in_set = 0;   // phases of status above 0
  i64 free_potentials = 0;
  i64 active_conditions = 0;
  i64 potential_conditions = 0;  // active, code at most 9
  i64 total_conditions = 0;      // active, code above 10 ending in 1
  i64 low_digit_conditions = 0;  // active, code above 10, last digit below 5
  i64 temperature_status = 0;    // the status of T (non-zero: fixed)
  i64 pressure_status = 0;       // the status of P (non-zero: fixed)
};
extern QkodBlock qkod;

// Degrees of freedom of the current equilibrium: free potentials less
// active conditions less phases with a fixed amount. Fills qkod, gives
// every status-1 phase its running number in its word 8 and stores the
// counts in equilibrium words 21-24. Without a current equilibrium -99
// (error of iqpreq pending), qkod untouched.
i64 iqfri(Ws w);

// With dof > 0: sets P = 1E5 when P is free, recounts, and sets N = 1 when
// conditions are still missing, a mole- or mass-fraction condition exists
// and no condition fixes the size of the system. Each new condition is
// logged (" Creating condition P=1E5"). The caller recounts.
void set_p_and_or_system_size_if_missing(i64 dof, Ws w, Ws g);
// Counts the degrees of freedom and, when they are not zero, completes the
// conditions and counts again; still not zero: 1607 "DEGREES OF FREEDOM
// NOT EQUAL TO ZERO" (routine "QEQUIL") and false.
bool conditions_complete(Ws w, Ws g);
// An active condition on V, N, B or N(component) of the current equilibrium.
bool system_size_condition_exists(Ws w);
// An active condition on X(component) or W(component).
bool mass_fraction_or_mole_fraction_condition_exists(Ws w);
// Sets the condition "code = value" on a state variable without indices.
void create_condition_with_no_parameters(i64 code, double value, Ws w, Ws g);

}  // namespace vn
