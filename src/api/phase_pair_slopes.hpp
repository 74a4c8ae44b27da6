// Compositions of a two-phase mixture of known overall composition and
// phase proportions at a given temperature, the Gibbs energy addition that
// puts phase 2 into equilibrium with phase 1, and the slopes dT/dx of the
// two phase boundaries.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kPhasePairMaxComponents = 20;
inline constexpr i64 kPhasePairMaxPhases = 100;

// ph1, ph2: interface phase indices; amounts: proportions of phase 1 and
// phase 2; dep: the dependent component; x0: overall mole fractions; x1:
// in an estimate of phase 1, out its mole fractions; x2: phase 2's; gadd:
// the addition found for phase 2 (J/mol); dtdx1, dtdx2: dT/dx of each
// component at the boundaries where phase 2, respectively phase 1, starts
// to form (0 for dep). Every failure restores the phases' statuses and
// amounts and leaves the error state set.
void qbmcrss(i64 ph1, i64 ph2, const double* amounts, double t, i64 dep, const double* x0,
             double* x1, double* x2, double& gadd, double* dtdx1, double* dtdx2, Ws rez,
             Ws rova3);
// The residual function of the solver: the mass balance of the current
// estimate (the unknowns scale the estimate of phase 1). a6 is the ROVA-3
// and a8 the REZ workspace.
void qb2mcrss(i64 n, double* c, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
              void* a5, void* a6, void* a7, void* a8, void* a9);

// The shared block of the residual function.
struct KzmcrsBlock {
  double x0[kPhasePairMaxComponents] = {};
  double x1[kPhasePairMaxComponents] = {};
  double x2[kPhasePairMaxComponents] = {};
  double dgf = 0.0;
  double w1 = 0.0;
  double w2 = 0.0;
  i64 ph1 = 0;
  i64 ph2 = 0;
  i64 n = 0;
  i64 dep = 0;
  double s[kPhasePairMaxComponents] = {};
};
extern KzmcrsBlock kzmcrs;

}  // namespace vn
