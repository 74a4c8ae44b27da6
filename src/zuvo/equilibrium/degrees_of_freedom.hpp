// Degrees of freedom of the current equilibrium and the default conditions
// (P = 1E5, N = 1) that complete a calculation with missing conditions.
#pragma once

#include "support/types.hpp"

namespace vn {

// Counts of the current equilibrium left by iqfri: 1 phases with a fixed
// amount, 2 phases with a variable amount (status 1), 3 phases in the set,
// 4 free potentials, 5 active conditions, 6 active conditions on potentials
// (code at most 9), 7 active conditions on totals (code above 10 ending in
// 1), 8 active conditions with a last digit below 5 (code above 10), 9 and
// 10 the fixed-flags of T and P.
using QkodBlock = WordBlock<10>;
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
