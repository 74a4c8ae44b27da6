// Gibbs energy of one interface phase without an equilibrium calculation:
// G alone through the engine's fast path, or G with its first and second
// derivatives with respect to the site fractions, copied out of the
// engine's result arrays; and the two setters of the fast path's state.
#pragma once

#include "support/types.hpp"

namespace vn {

// Whether the one-phase entries may calculate the phase at record lokph:
// calculated before, or neither refused nor barred from the fast path, with
// independent fractions (or ordered) and a model the fast path knows.
bool one_phase_calculation_allowed(i64 lokph, Ws rez);

// G (J per mole of formula units) at the given T and P (tp[0], tp[1]) and
// site fractions y. The fractions are stored into composition set 1 of the
// phase, whatever set the index names.
void kzgma(i64 index, const double* tp, const double* y, double& g, Ws rez, Ws rova3);
// G at the given T and P and the stored constitution of the index's set.
void kzgmb(i64 index, const double* tp, double& g, Ws rez, Ws rova3);
// G at the current T, P and stored constitution.
void kzgmc(i64 index, double& g, Ws rez, Ws rova3);

// dg[0] = G, dg[k] = dG/dy_k (k = 1..nc) and the packed second derivatives
// d2g[k + l(l-1)/2 - 1] = d2G/dy_k dy_l (k <= l), all times R*T.
void kzdgyy(i64 index, double* dg, double* d2g, Ws rez, Ws rova3);
// G and its first derivatives only, times R*T.
void kzgmdy(i64 index, double* dg, Ws rez, Ws rova3);
// G/RT, its first and its packed second derivatives, unscaled.
void kzgmd2y(i64 index, double* dg, double* d2g, Ws rez);

// Sets T and P (tp[0], tp[1]) of the fast path.
void kzstp(const double* tp, Ws rez, Ws rova3);
// Sets the site fractions of the phase and composition set of an index.
void kzsyf(i64 index, const double* y, Ws rez, Ws rova3);

}  // namespace vn
