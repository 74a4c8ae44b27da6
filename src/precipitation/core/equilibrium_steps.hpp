// The steps from which the precipitation code builds its calculations on
// the engine's current ROVA-3 equilibrium: one-term conditions, the
// conditions of an alloy, console lines, state-variable values and the
// calculation with its fall-backs. Every step does nothing while an error
// is pending, so that a sequence of them stops at the first failure.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Codes of ROVA-3's state-variable table that the precipitation code uses.
namespace pvar {
inline constexpr i64 kT = 1;
inline constexpr i64 kP = 2;
inline constexpr i64 kLnac = 7;
inline constexpr i64 kMu = 9;
inline constexpr i64 kGm = 32;
inline constexpr i64 kDgm = 76;
inline constexpr i64 kX = 102;
inline constexpr i64 kPhaseX = 106;
inline constexpr i64 kN = 121;
inline constexpr i64 kNp = 141;
inline constexpr i64 kVp = 161;
inline constexpr i64 kVpm = 166;
}  // namespace pvar

// Phase statuses handed to qphsts.
inline constexpr i64 kPhaseEntered = 1;
inline constexpr i64 kPhaseFixed = 2;
inline constexpr i64 kPhaseDormant = -1;
inline constexpr i64 kPhaseSuspended = -3;

inline constexpr double kStandardPressure = 101325.0;

// A message of the driving-force calculation as it is posted: after one
// blank.
std::string posted(std::string_view text);

// The condition code(indices) = value, one term of factor 1.
void one_term_condition(i64 code, i64 a, i64 b, double value, Ws rova3, Ws rez);
// The condition X(component) made inactive.
void release_composition(i64 component, Ws rova3, Ws rez);
// T, P, N = 1 and X(k) = x[k-1] for every component k but the dependent.
void alloy_conditions(double t, double p, i64 dependent, i64 elements, const double* x, Ws rova3,
                      Ws rez);
// Removes every condition and suspends every phase.
void clear_and_suspend(Ws rova3);
// Removes every condition, also while an error is pending (which stays).
void clear_conditions_keeping_error(Ws rova3);
// Hands the command, blank padded to 80 characters, to the console from
// its first position.
void send_line(std::string_view command, Ws rova3, Ws scratch, Ws rez);
// The calculation, retried with all start values and then by the global
// minimisation; each retry clears the error of the one before.
void compute_with_fallbacks(Ws rova3, Ws scratch, Ws rez);
// The equilibrium of the alloy with the driving forces of the dormant
// phases; a failed calculation is retried from all start values, and again
// while it stops at too many iterations. False, with the error pending and
// the conditions removed, when no try succeeded. The messages name the
// routine.
bool compute_driving_forces(std::string_view routine, Ws rova3, Ws scratch, Ws rez);
// The value of code(a, b, c) at the current equilibrium; 0 when an error
// is pending.
double state_value(i64 code, i64 a, i64 b, i64 c, Ws rova3, Ws rez);
// X(phase, set, j) for j = 1 .. elements into out[j-1] (stops at an error).
void phase_composition(i64 phase, i64 set, i64 elements, double* out, Ws rova3, Ws rez);
// The pending error's message cut or blank padded to the width (blank when
// no error is pending); the error stays.
std::string pending_message(std::size_t width);

}  // namespace vn
