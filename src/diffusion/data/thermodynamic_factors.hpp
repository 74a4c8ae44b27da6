// The thermodynamic factors of a phase: the derivatives of the diffusion
// potentials (chemical potential of an element less that of the dependent
// element) with respect to the independent u-fractions, for D = L'·Φ.
// Three ways: R·T on the diagonal for data types without thermodynamic
// coupling, the Hessian of G for two-sublattice phases of constitution
// class 2, otherwise the derivatives MU(a).N(b) of a scratch equilibrium
// of the phase alone (ROVA-3 equilibrium 10301, created on first use and
// left current). Matrices follow the kinetic-coefficient convention.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kFactorEquilibrium = 10301;

// kind: the data type plus 1, its sign a request (at or below 0 an ordered
// phase gets automatic start values); cls the constitution class; tp the
// T and P to use; idep the dependent element. Elements: those of the phase
// other than the vacancy element, less any that is both zero-volume and of
// fixed stoichiometry there, in element order. tfout the reduced matrix
// (order n - 1), tfall the full intermediate. ROVA-3 header word 7 is put
// back on every path. More than 80 elements or a dependent element not
// among them: error 1234 (routine "DTFCAL").
void dtfcal(i64 kind, i64 cls, const double* tp, i64 iph, i64 ics, i64 idep, double* tfout,
            double* tfall, Ws iwp, Ws iwg, Ws iws);

// The value of the state variable written in text for the current
// equilibrium; ";" and what follows are ignored. A dot derivative by
// something that is no condition: 1616 "NO SUCH CONDITION" (routine
// "DQGVAL"), value 0.
void dqgval(const std::string& text, double& value, Ws iwp, Ws iwg);

}  // namespace vn
