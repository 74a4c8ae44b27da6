// Values of state variables of the current equilibrium for the programming
// interface, by the names and indices of its condition routines.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Value that kzget1 returns when the look-up or evaluation failed.
inline constexpr double kKzNoValue = -1.0e-36;

// One value in internal units; a name with a "." is a derivative whose
// denominator must be an active condition (1616 "NO SUCH CONDITION",
// QBQUIM); the equilibrium is computed again after it. The value is stored
// only when no error is pending.
void kzgetv0(std::string_view name, i64 index1, i64 index2, double& value, Ws rez, Ws rova3);
// One value in the caller's units; a "%" asks for a percentage. A failed
// look-up or evaluation is written once and left in the error state; the
// value is then kKzNoValue.
// After a calculation that failed, kzgetv0, kzget1, kzgetv and the four
// value functions below give no value: error 1692 "No equilibrium
// calculated" (KZGETV) and kKzNoValue.
void kzget1(std::string_view name, i64 index1, i64 index2, double& value, Ws rez, Ws rova3);
// kzget1 for the interface's own steps that read values which no failed
// calculation takes away: the conditions, and the properties of a phase
// at a constitution set for it.
void kzget1_unchecked(std::string_view name, i64 index1, i64 index2, double& value, Ws rez,
                      Ws rova3);
// `count` values over index 1 = 1..count (index 1 is 0) or index 2 (index
// 2 is 0); stops at the first error. Both indices given: nothing.
void kzgetv(std::string_view name, i64 index1, i64 index2, i64 count, double* values, Ws rez,
            Ws rova3);
// Mass in grams of the species of constituent `constituent` of an
// interface phase (0 with the error set when there is none).
double constituent_mass(i64 phase, i64 constituent, Ws rez, Ws rova3);
// Internal values: MU and MUR of a component, GM and GMR of an interface
// phase.
double kzgmu(i64 component, Ws rez, Ws rova3);
double kzgmur(i64 component, Ws rez, Ws rova3);
double kzggm(i64 phase, Ws rez, Ws rova3);
double kzggmr(i64 phase, Ws rez, Ws rova3);

}  // namespace vn
