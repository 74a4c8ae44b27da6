// The compositions on both sides of the interface of a spherical particle
// of radius r growing in a multicomponent matrix, and the velocity of the
// interface: local equilibrium at the moving interface (the precipitate
// raised by capillarity 2 sigma Vm / r, friction Vm v / M and two further
// energies), one common tangent for the independent elements, and every
// independent element's flux balanced. NEL equations in the ln activities
// of the independent elements and a scaled velocity, solved by least
// squares (methods 1, 2) or Powell's hybrid method (3, 4), each odd method
// followed by the even one from its solution. An odd method (or any in a
// binary system) sets the problem up from the far-field and two-phase
// equilibria; an even one re-solves on the state the last call kept.
#pragma once

#include "support/types.hpp"

namespace vn {

// PARM: 1 the interface mobility M (exactly 10 in a binary system: the
// direct result from the mean flux balance at the two-phase equilibrium),
// 2 sigma (J/m2), 3 Vm (m3/mol), 4 and 6 added energies (J/mol), 5 kappa
// (1/m; every returned velocity is multiplied by 1 + r kappa), 7 the
// least-squares iteration limit (at least 200), 8 and 9 lower bounds of the
// solver and residual tolerances, 11 .. 10 + NEL the start vector of
// methods 11 .. 16, written with the solution. NEL is ROVA-3's number of
// components. method is 1 .. 6 or 11 .. 16 (start from PARM 11 on) and is
// left at the method of the pass that ended the call (the +10 kept when
// the first pass fails). Success: no error pending, v (m/s), xim and xip
// (NEL fractions of the kind ROVA-3's X gives: mole fractions, or
// u-fractions while the interstitials' component status is SPECIAL)
// written. xxm is of the same kind. Failure: an error pending, or the stop
// flag at 1. Every return leaves ROVA-3 without conditions, every phase
// entered and no Gibbs-energy addition on the precipitate. Errors
// (QQCIC): 603 "ILLEGAL INTERSTITIAL INDEX !", 604 "TOTAL CONCENTRATION
// GREATER THAN 1 !", 605 "TEMPERATURE NOT GIVEN !", 197 "VELOCITY SHOULD
// BE < 0", 199 "GM(PARTICLE) IS ABOVE GM(MATRIX)", 606 "ALL METHODS FAILED
// !", 3413 "WRONG NUMBER OF ELEMENTS" (also without a ROVA-3 or REZ
// workspace); the solvers' (NS01AD, "NUMERICAL
// ERROR"): the least-squares status after method 6, 3450 + the hybrid
// method's info.
void qqcic3(i64& stop, i64& method, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
            i64 dependent, i64 ni, const i64* iiv, const double* xxm, double t, double r, double* parm,
            double& v, double* xim, double* xip, Ws scratch, Ws rova3, Ws rez);

// qqcic3, then for a shrinking particle the velocity made faster by the
// ratio of what the interface asks of each element other than the
// dependent one to what the size class's particles hold of it (size-class
// words 13 on, moles per element): v := min over i of xip(i) v / q(i),
// q(i) the element's share of the substitutional amount. All-zero
// substitutional amounts leave v.
void qqcicre(i64& stop, i64& method, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
             i64 dependent, i64 ni, const i64* iiv, const double* xxm, double t, double r, double* parm,
             double& v, double* xim, double* xip, Ws scratch, Ws rova3, Ws rez, Ws w, i64 size_class);

}  // namespace vn
