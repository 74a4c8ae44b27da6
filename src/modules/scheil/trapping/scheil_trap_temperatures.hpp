// Characteristic temperatures of the primary phase in the solute-trapping
// model: T0, where liquid and primary solid of the liquid's composition
// have equal molar Gibbs energies, and the nucleation temperature, the
// highest grid temperature at which the primary phase's driving force lets
// it grow at the set interface velocity. Both searches stop with an error
// at 1 K.
#pragma once

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// Lowest temperature the searches go to.
inline constexpr double kLowestSearchTemperature = 1.0;

// GM of the second phase minus GM of the first, each alone at T and
// composition.
double getendfd(double t, i64 phase1, i64 set1, i64 phase2, i64 set2);
// Temperature of equal GM, searched downwards from tstart in 20 K steps
// and bracketed to 0.01 K; below 1 K an error and the fatal flag.
double t0_step(i64 phase1, i64 set1, i64 phase2, i64 set2, double tstart);
void calct0(double& t0);
// x (model order) by REZ element index into xm.
void setcpord(const double* x, double* xm);
// Minus the primary phase's driving force (J/mol) from the liquid at T;
// 0 on failure.
double calnucdf(double t, i64 primary, i64 primary_set, i64 liquid, i64 liquid_set);
void calctnuc(double& tn);

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
