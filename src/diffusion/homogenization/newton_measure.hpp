// The per-volume pieces of the Newton iteration of a step: the convergence
// test, the residual and its smooth measure, the weights of the residual,
// the update of the iterate and the factor of the line search's third
// trial. n elements per volume; the volume's total amount n_tot, its
// amounts moles, flux sum f (the moles carried in over the step) and
// iterate dn.
#pragma once

#include "support/types.hpp"

namespace vn {

// Clears `converged` when some element has |f - dn| > 0.1 accuracy (N +
// n_tot tol); leaves it as it is otherwise.
void mrxchconv(i64 n, double n_tot, const double* moles, const double* f, const double* dn,
               double tol, double accuracy, bool& converged);

// Right-hand side r = -w (f - dn) and, added to measure, the sum over the
// elements of (x sigma(x))^2 with x = |f - dn| / ((N + n_tot tol) 0.1
// accuracy) and sigma(x) = (atan(2 pi (x - 0.5)) + pi / 2) / pi, which
// leaves well-converged elements almost out of the measure.
void mrxdtsolve_1(i64 n, double n_tot, const double* moles, const double* f, const double* dn,
                  const double* w, double tol, double accuracy, double* r, double& measure);

// dn(i) += factor N(i) delta(i); error 1 at the first non-finite result
// (the later elements are left unchanged).
void mrxdtsolve_2(i64 n, double factor, const double* moles, const double* delta, double* dn,
                  i64& error);

// Residual weights w(i) = 1 / ((N(i) + n_tot tol) dt).
void mrxdtsolve_3(i64 n, double n_tot, const double* moles, double tol, double dt, double* w);

// Sets n reals to zero.
void mrxdtsolve_4(i64 n, double* a);

// Copies n words.
void mrxdtsolve_5(i64 n, const double* from, double* to);

// Property sharing of the run `settings`: when the volume's previous volume
// lies in the same region and every mole fraction pair meets |x_a - x_b| <=
// (x_a + x_b + floor) 1000 tol (the floor is the system's sharing floor,
// tol the relative tolerance), the previous volume's u-fractions,
// potentials and mobilities (in thermal-gradient runs also the potential
// slopes and heats of transport) are copied into the volume and true is
// returned; otherwise nothing changes.
bool mrxdtsolve_6(i64 settings, i64 volume, Ws iw);

// The line search's third factor: the minimum of the parabola through (0,
// f0), (1/2, f_half), (1, f1), limited to [0.1, 1]; 0.01 when the parabola
// opens downwards and f1 > f0, else 1; 1 when its curvature is not finite.
double newton_third_trial_factor(double f0, double f_half, double f1);

}  // namespace vn
