// The per-volume pieces of step doubling: halving and differencing of
// amount changes, applying a change to a volume's amounts, and the error
// estimate and Richardson extrapolation of a full step against its two
// half steps. n elements per volume.
#pragma once

#include "support/types.hpp"

namespace vn {

// b(i) = 0.5 a(i).
void mrxsolve_2(i64 n, const double* a, double* b);

// N(i) += dn(i); total = the sum of the new N.
void mrxsolve_3(i64 n, double* moles, const double* dn, double& total);

// c(i) = a(i) - b(i).
void mrxsolve_4(i64 n, const double* a, const double* b, double* c);

// The outcome of the error estimate of one volume.
struct StepDoublingVerdict {
  bool no_growth = false;  // some error above 0.5 s A: the next step keeps dt
  bool reject = false;     // some error above 50 s A, or not finite: the step is halved
};

// For every element, with full change f, half-step changes h1 and h2 and
// start amounts n0: error e = (h1 + h2) - f; the extrapolated change dn =
// (h1 + h2) + e / 3 when theta is 0.5 (second order), else 2 (h1 + h2) - f;
// the scale s = n_tot tol + n0. The verdict gathers the elements' errors
// against s times the accuracy factor.
void mrxsolve_5(i64 n, const double* f, const double* h1, const double* h2, const double* n0,
                double n_tot, double theta, double tol, double accuracy, double* dn,
                StepDoublingVerdict& verdict);

// Copies n words.
void mrxsolve_8(i64 n, const double* from, double* to);

// Whether a step of the run `settings` may be skipped because nothing can
// change: every cell closed at both ends (first and last face of its chain
// marked closed), the mole fractions of consecutive volumes, walked
// through all cells, within the relative tolerance of each other, and the
// cells' first subregions with the same phases present. Never in a
// thermal-gradient run with heats of transport, nor with moving interfaces.
bool mrxsolve_nothing_changes(i64 settings, Ws iw);

}  // namespace vn
