// The interface equations of the solute-trapping model: the dynamic
// liquidus (the temperature at which the primary phase can first grow at
// the set interface velocity from liquid of the alloy's composition) and
// the first trapped step (the interface compositions of primary solid and
// liquid at the step temperature). Both systems are solved with MINPACK's
// hybrd1; their residual functions run single-phase equilibria on the
// model's private workspace copies.
#pragma once

#include "support/types.hpp"
#include "support/units.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

inline constexpr double kGasConstant = kMolarGasConstant;
// Interface diffusion speed and limiting growth speed (m/s).
inline constexpr double kInterfaceDiffusionSpeed = 5.0;
inline constexpr double kLimitingGrowthSpeed = 2000.0;
// Largest accepted absolute residual after a reported convergence.
inline constexpr double kResidualLimit = 0.01;
// Reductions of the solver tolerance before the solve counts as failed.
inline constexpr int kMaxToleranceReductions = 10;

// neq = 2n-2 and neq2 = n with their MINPACK work lengths k(3k + 13)/2,
// from numcomp.
void set_trap_equation_sizes();
// False, with the fatal flag and an error set, when the velocity leaves
// the kinetic undercooling undefined (2000 m/s or more) or is negative.
bool trap_velocity_usable();

// dG = sum xs(i)(muS(i) - muL(i)) and D(j) = (muS(j) - muL(j)) -
// (muS(n) - muL(n)) for j < n; xl is not used.
void calgcdm1(const double* xl, const double* mu_l, const double* xs, const double* mu_s, double& dg,
              double* d);
// Mean over the independent components of (composition - b) / (a - b).
double calsamt(const double* a, const double* b);

// Residuals in MINPACK's form: x the unknowns, f the residuals; iflag is
// not used.
void caldlfn(int* m, double* x, double* f, int* iflag);
void calptfn(int* m, double* x, double* f, int* iflag);
// The residuals of calptfn without penalties and property queries.
void chkptfn(int m, const double* x, double* f);

void caldliq2();
void calcst33();

// hybrd1 on fcn from x, dividing tol by 10 while it converges with a
// residual above the limit (at most kMaxToleranceReductions times). Gives
// the solver's info, or 0 when the reductions ran out.
int solve_trap_system(void (*fcn)(int*, double*, double*, int*), int n, double* x, double* f, double& tol);

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
