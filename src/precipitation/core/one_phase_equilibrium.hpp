// The one-phase equilibrium of a phase at a given composition, with its
// molar Gibbs energy and volume per mole of substitutional atoms.
#pragma once

#include "support/types.hpp"

namespace vn {

// The phase alone at the composition (x[k-1] for component k; the
// dependent one's unused) under cond: T, P. out[0] := the molar Gibbs
// energy and out[4] := the molar volume, both per mole of substitutional
// atoms, out[5] := 0; the other entries stay as they were. A calculation
// that fails with too many iterations (1611) is retried up to four times
// from where the line stopped; any other failure, or a fifth, leaves its
// error pending. The equilibrium is left without conditions.
void ce1p(i64 phase, i64 set, i64 elements, i64 dependent, const double* cond, const double* x,
          double* out, Ws rova3, Ws scratch, Ws rez);

// As ce1p, from the site fractions y (singphas, with its fall-backs); the
// phase's site fractions after the calculation are read back into y. A
// failure warns the host with its error message and leaves the error
// pending. The equilibrium is left without conditions, every phase
// entered.
void ce1p2(i64 phase, i64 set, double* y, i64 elements, i64 dependent, const double* cond,
           const double* x, double* out, Ws rova3, Ws scratch, Ws rez);

}  // namespace vn
