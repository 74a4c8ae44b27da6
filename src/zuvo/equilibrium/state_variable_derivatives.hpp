// Derivatives of state variables with respect to the value of a condition
// (dot derivatives such as HM.T, NP(LIQUID).T, X(LIQUID,C).W(C)): one
// linearised re-solution of the equation system of the converged
// equilibrium for a unit change of the condition, then the chain rule
// through the quantity.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// "DOT DERIVATIVE NEED CONDITION TO BE SET"
inline constexpr i64 kDotDerivativeNeedsCondition = 1697;

// Kind of the current denominator: 0 a condition other than T or P, 1 T,
// 2 P.
struct Qtpde2Block {
  i64 kind = 0;
};
extern Qtpde2Block qtpde2;

// The value of a parsed state variable; with a denominator record (not 0)
// the derivative with respect to the condition with the same terms. No
// such condition: value 0 and 1697 "DOT DERIVATIVE NEED CONDITION TO BE
// SET" (routine "QCAVAR").
void qcavar(double& value, i64 denominator, i64 code, const i64* indices, Ws w, Ws g);
// The value of a dot derivative given as text (HM.T); errors are reported
// at once and stay set, value 0.
void get_value_of_derivative(std::string_view name, double& value, Ws w, Ws g);
// Derivative of the state variable (code, four index words) with respect
// to the condition record; mode -1 or a negative code: relative to the
// reference states. A T or P condition takes part as an ordinary equation
// during the calculation and is restored on every path. Errors 1607
// "DEGREES OF FREEDOM NOT EQUAL TO ZERO" (routine "QEQUIL"), 1609 "NO PHASE
// WITH VARIABLE AMOUNT" and, unless bit 12 of header word 7 is set, 1612
// "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA" (routine "QVDCAL").
void qvdcal(i64 mode, i64 condition, i64 code, const i64* indices, double& value, Ws w, Ws g);
// Derivative of one state variable from the unit step already solved.
void qvbcal(bool reference, i64 code, const i64* indices, double& value, Ws w, Ws g);
// Derivative of the system total of a family (phases in the set; families
// 14-16 only the named phase).
void qvbtot(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g);
// Derivative of the per-formula-unit value of a family of the phase in
// indices 1-2 (d_value), and the value times the change of the phase's
// amount (value_dn).
void qvbpha(bool reference, i64 family, const i64* indices, double& d_value, double& value_dn,
            Ws w, Ws g);
// Derivative of the normalising factor of a digit.
void qbnorm(i64 digit, const i64* indices, double& value, Ws w, Ws g);

}  // namespace vn
