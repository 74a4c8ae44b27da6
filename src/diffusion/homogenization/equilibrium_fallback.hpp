// The homogenization model's own equilibria, with a ladder of recovery
// steps, and the derivatives of an interface's substitutional phase
// fractions.
#pragma once

#include "support/types.hpp"

namespace vn {

// The current equilibrium of the ROVA-3 workspace: optional start values,
// a calculation, one in the other mode, then one with global minimisation
// switched on (and off again unless the solver keeps it). error := 1 when
// the last attempt fails; untouched on success.
void mrxcomp_equil(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, i64& error);

// Replaces the first n m derivatives by D(q, j), the derivative of phase
// q's substitutional fraction w(q) Sx(q) / S with respect to the amount of
// element j, at (q - 1) n + j. derivatives: d(amount of k in p)/d(n_j) at
// j + (k - 1) n + (p - 1) n n, then the m weights; phase_x: X(k, p) at
// (p - 1) n + k; work: (n + 4) m reals. Without substitutional content
// every result is 0.
void mrxdfdn(i64 n, i64 m, const i64* substitutional, double* derivatives, const double* phase_x,
             double* work);

}  // namespace vn
