// The interpolation-scheme branch of a region: made (or an identical one
// reused), given the diffusion module's reference states and the constant
// phase additions, and its functions registered in the order in which the
// grid-point routines read their values:
//   "MUR(*)"; "M(<phase>,*)" (for a disordered part "M(<part>,<element>)"
//   per element) for each phase of kind other than 3 whose
//   mobility flag is 1; "X(*,*)"; "NPM(*)"; "VPM(*)" (VPM switch);
//   "MUR(*).T" (thermal-gradient switch 1); "N(*,*).N(*)" (derivatives
//   wanted); "FUNCTION <user text>" (potential contribution switch).
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The function texts (trimmed) of a branch for these settings, in
// registration order.
std::vector<std::string> branch_function_texts(i64 settings, i64 no_derivatives,
                                               i64 thermal_gradient, i64 vpm, Ws iw, Ws rez);

// Defines the branch of a region; branch returns its number. The settings
// of init_branch are handed on as they are (t_condition, t_constant,
// p_condition, p_constant, axes, discretization, resolution, phase states,
// T and P values and ranges, memory allowance, phase amounts, lower and
// upper limits). With the reuse switch of the settings on, the last
// identical branch in the scheme's list is used instead of a new one.
void mrxinit_branch(Ws iw, Ws rez, Ws rova3, Ws scratch, i64 settings, i64 t_condition,
                    i64 t_constant, i64 p_condition, i64 p_constant, i64 no_derivatives,
                    const i64* element_is_axis, i64 discretization, i64 resolution,
                    i64 thermal_gradient, i64 vpm, const i64* phase_status, double t_value,
                    double t_min, double t_max, double p_value, double p_min, double p_max,
                    double memory_allowance, const double* phase_amount, const double* x_min,
                    const double* x_max, i64& branch, i64& error);

// Applies every reference state of the diffusion workspace to the current
// equilibrium and to the interpolation scheme; each one's error is reported
// and cleared.
void mrxrefstate(Ws iw, Ws rez, Ws rova3, Ws scratch);

// Deletes a branch.
void mrxclear_branch(Ws rez, Ws rova3, i64 branch, i64& error);

}  // namespace vn
