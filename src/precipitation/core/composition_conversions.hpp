// Compositions over the element list of a set-up, in its order: mole
// fractions x, mass fractions w and u-fractions u (each mole fraction
// divided by s, 1 less the mole fractions of the zero-volume elements).
#pragma once

#include "support/types.hpp"

namespace vn {

// u := x / s. An element chain shorter than NEL writes "ERROR IN X2U,
// LPLPOI ZERO", leaves u unwritten and s at its partial value.
void x2u(i64 root, const double* x, double* u, double& s, Ws w);
// x := u / (sum of u).
void u2x(i64 root, double* x, const double* u, Ws w);
// Mass fractions from mole fractions with the elements' atomic masses.
void x2wnew(i64 root, double* mass, const double* x, Ws rez, Ws w);
// Mass fractions from u-fractions; the fourth argument is not read.
void u2w(i64 root, double* mass, const double* u, Ws unused, Ws rez, Ws w);
// Mole fractions from mass fractions through an equilibrium of the matrix
// phase of the start state (the engine's ROVA-3 system); the conditions
// and phase statuses are cleared afterwards and the component statuses put
// back.
void w2x(i64 root, const double* mass, double* x, Ws rova3, Ws rez, Ws w, Ws scratch);
// u-fractions and s from mass fractions (w2x, then x2u).
void w2u(i64 root, const double* mass, double* u, double& s, Ws rova3, Ws rez, Ws w, Ws scratch);
// The element record of the dependent element (condition word 16). None:
// "ERROR IN FDEPC, DEPENDENT ELEMENT NO SET" and the link after the last
// element examined.
void fdepc(i64 root, i64& element, Ws w);

}  // namespace vn
