// Paraequilibrium at a moving phase interface: the interface's material is
// split into a lower side (the phases of the region below it) and an upper
// side (the phases of the region above), with equal substitutional
// u-fractions on both sides, equal potentials of every interstitial element
// and a vanishing u-fraction-weighted sum of the substitutional potential
// differences. The variables are, per interstitial element, the share y of
// its amount on the lower side, and the share z of the substitutional atoms
// on the lower side; a damped Newton iteration with a numerical Jacobian, a
// QMR solve and a three-point line search finds them. Per-phase arrays are
// column by phase: element k of phase p at (p - 1) n + k.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Status of a solve: both sides' phases present and converged, or only
// the phases of one side present (nothing is computed then).
namespace paraeq {
inline constexpr i64 kConverged = 0;
inline constexpr i64 kUpperOnly = 1;
inline constexpr i64 kLowerOnly = 2;
}  // namespace paraeq

// One interpolation-scheme point: its branch, its grid-point hint (kept up
// to date by the look-ups) and its region number (negative for the
// interface record itself).
struct ParaequilibriumPoint {
  i64 branch = 0;
  i64 grid_point = 0;
  i64 region = 0;
};

// Everything a solve needs besides the composition.
struct ParaequilibriumSetup {
  i64 n = 0;
  i64 m = 0;
  const i64* substitutional = nullptr;  // n flags, 0 = interstitial
  const i64* on_lower = nullptr;        // m phase-present flags of each side
  const i64* on_upper = nullptr;
  const i64* included = nullptr;  // m mobility flags of the branches
  const i64* kinds = nullptr;     // m phase kinds
  ParaequilibriumPoint interface, lower, upper;
  i64 mode_word = 0;
  i64 mole_fraction_basis = 0;
  double t = 0.0;
  i64 thermal = 0;
  double epsilon = 0.0;               // relative step of the Jacobian and tolerances
  double substitutional_floor = 0.0;  // handed on to the look-ups
  i64 keep_frame = 0;
  bool temperature_failed = false;  // the first look-up then counts as failed
  Ws rova3, scratch, rez, iw;
};

// The combined result of a converged solve.
struct ParaequilibriumResult {
  std::vector<double> u_lower, u_upper;                   // n each
  std::vector<double> mu;                                 // the lower side's potentials (n)
  std::vector<double> dmu_dt;                             // thermal runs: mean of the sides (n)
  std::vector<double> mobility, phase_x, phase_u, heats;  // n m each
  std::vector<double> fractions;                          // m
};

// The interface record's paraequilibrium and the derivatives of its phase
// contents. Outputs (converged): mobility products, phase fractions, phase
// compositions, u-fractions, the phase-content derivatives followed by m
// phase weights (n n m + m), per-phase heats (thermal runs); the interface
// record's potentials (word 17), side u-fractions (word 26) and potential
// slopes (word 32, thermal runs). status 1 or 2 when only one side's
// phases are present (outputs not set); error 1 with a message on failure.
void mrxparacalc(i64 settings, i64 cell, i64 interface, i64& status, i64& error, double* mobility,
                 double* fractions, double* phase_x, double* phase_u, double* derivatives,
                 double* heats, double* space, Ws rova3, Ws scratch, Ws rez, Ws iw);

// The solve at x and the finite-difference derivatives of the phase
// contents (derivatives as above); result holds the solve at x.
void mrxparacalc_0(const ParaequilibriumSetup& s, const double* x, ParaequilibriumResult& result,
                   double* derivatives, i64& status, i64& error);

// The damped Newton solve of the paraequilibrium at composition x.
void mrxparacalc_1(const ParaequilibriumSetup& s, const double* x, ParaequilibriumResult& result,
                   i64& status, i64& error);

// Start values from the interface point's phase fractions f0 and
// compositions x0: lower-only phases count on the lower side, upper-only on
// the upper, shared ones half on each. y gets n entries (those of the
// interstitial elements are meaningful; 0.5 where an element is absent).
void mrxparacalc_2(i64 n, i64 m, const i64* substitutional, const i64* on_lower,
                   const i64* on_upper, const double* f0, const double* x0, double* y, double& z);

// Side u-fractions from the variables: equal substitutional u-fractions,
// the interstitials shared by y and z.
void mrxparacalc_4(i64 n, const i64* substitutional, const double* x, const double* y, double z,
                   double* u_lower, double* u_upper);

// Phase contents on the substitutional basis: weights w(p) = f(p) / (sum
// of the substitutional X(k, p)), normalised to sum 1 (0 for a phase
// without substitutional content), and N(k, p) = X(k, p) w(p).
void mrxparacalc_5(i64 n, i64 m, const i64* substitutional, const double* fractions,
                   const double* phase_x, double* weights, double* contents);

// D(k, p) = (N'(k, p) (1 + delta x_j) - N(k, p)) / (delta x_j) for the
// perturbation of one element; all 0 when x_j = 0.
void mrxparacalc_6(i64 n, i64 m, double x_j, double delta, const double* perturbed,
                   const double* base, double* d);

}  // namespace vn
