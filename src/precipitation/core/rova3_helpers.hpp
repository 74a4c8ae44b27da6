// Small utilities on the engine's current ROVA-3 equilibrium that the
// precipitation code shares: start constitutions of a phase, an equilibrium
// retried with the other matrix inversion, the substitutional atoms of a
// phase and a phase's constant Gibbs-energy addition.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sets the phase's site fractions and, when the current equilibrium holds
// the phase and set, loads its phase record from them so that the next
// calculation starts there. Errors of the called routines are passed on.
void sgyfr(i64 phase, i64 set, const double* y, Ws rova3, Ws rez);
// The same with the site fractions of the phase's major constituents.
void qcsdmc(i64 phase, i64 set, Ws rova3, Ws rez);
// Computes the current equilibrium with the phase-matrix inversion of
// option bit 5 of the workspace inverted; the bit is restored and a
// failure comes back as the calculation's own error.
void qfhqeui(Ws rova3, Ws rez);
// Moles of substitutional atoms (neither vacancies nor zero-volume
// species) per formula unit of the phase at its current constitution.
void qcgnss(i64 phase, i64 set, double& result, Ws rez);
// Sets the constant Gibbs-energy addition (J per mole of formula units) of
// the phase's record in the current equilibrium; 0 removes its effect.
void qcgmad(i64 phase, i64 set, double value, Ws rova3, Ws rez);

}  // namespace vn
