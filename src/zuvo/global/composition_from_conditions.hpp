// The overall composition that the global minimiser searches for, read
// from the conditions of the current equilibrium as the console lists
// them: temperature, pressure, the size of the system and amounts or
// fractions of components.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Codes of the conditions read for the global minimisation.
inline constexpr i64 kFractionsExceedUnity = 1311;  // "Sum of fractions exceed unity"
inline constexpr i64 kConditionMissing = 1314;      // "Condition for a component missing"

// ne := elements without the vacancy and the electron (indexed_elements);
// values(1..ne) := the mole fraction
// of each component; T and P of the conditions are handed to the Gibbs
// energy system. Conditions on T, P, N, N(c), B, B(c), X(c) and W(c) only,
// a value given as a number or a symbol; what they fix only indirectly is
// completed (qbzmbv4, qbzmbv5). A suspended component counts as X = 0.
// Errors (routine QBZMBV3): 1312 'identifier NOT FOLLOWED BY "=" ERROR',
// 1313 "TEMPERATURE NOT SET", "PREASURE NOT SET", "REDUNDANT CONDITION
// FOUND", "TO FEW DIFFERENT CONDITIONS FOUND", 1314 "Condition for a
// component missing" (the condition text is written on the output unit),
// 2004 "Condition not supported for global equilibrium" (activities,
// potentials, conditions on a phase); 2141 "Number of components
// inconsistent" (routine QMJBSV2).
void qbzmbv3(i64& ne, double* values, Ws w, Ws g);
// The value of the symbol whose name starts at pos (1-based) of line and
// ends before the next ",", else blank, else "@"; pos moves past the
// separator. All symbols are evaluated first. 11111 or 11112 "Problem
// interpreeting condition" (routine RgetVAL).
void rgetval(i64& pos, std::string_view line, double& value, Ws w, Ws g);
// A narrower translation: mole or mass fractions of all components but
// one, which takes the rest; T, P and N conditions are passed over.
// Errors (routine QBZMBV): 1311 "Sum of fractions exceed unity", 1314
// "Condition for a component missing", 2004 "Mixed X and W not supported"
// or "Some condition used not supported in     global equilibrium
// calculation".
void qbzmbv1(i64& ne, double* values, Ws w, Ws g);

}  // namespace vn
