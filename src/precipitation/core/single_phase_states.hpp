// Single-phase states for nucleation: the molar Gibbs energy and volume of
// one phase alone at a fixed composition, the matrix phase alone at the
// current matrix composition, and the binary diffusivity from the user's
// prefactor and activation energy.
#pragma once

#include "support/types.hpp"

namespace vn {

// va[0] := the molar Gibbs energy (J per mole of atoms) and va[4] := the
// molar volume (m3 per mole of atoms) of the phase alone at the
// composition (x[k-1] for element k; the dependent one's unused), va[5] :=
// 0. cond: T, P, system size. The calculation starts from the 80 site
// fractions y and retries from them, with all start values, and with the
// activities of the components in place of their mole fractions. A
// failure leaves its error pending. Afterwards the equilibrium has no
// conditions and every phase entered.
void getpro(i64 phase, i64 set, const double* y, i64 dependent, const double* cond,
            const double* x, i64 elements, double* va, Ws rova3, Ws scratch, Ws rez);
// getpro for the precipitate phase of a class-state record, from its
// class's saved site fractions and the set-up's conditions.
void getlplp1(i64 root, i64 state, const double* x, Ws rova3, Ws scratch, Ws rez, Ws w,
              double* va);
// The current equilibrium set to the phase alone at the composition, with
// the global minimisation as the last fall-back; a failure warns the host
// twice and leaves its error pending.
void singphas(i64 phase, i64 set, const double* y, i64 dependent, const double* cond,
              const double* x, i64 elements, Ws rova3, Ws scratch, Ws rez);
// dij[0] := D0 exp(-Q / RT) from the condition record of the set-up (a
// binary one: any other fails with "THIS IS NOT A BINARY SYSTEM!").
void calcdc(i64 n, double* dij, Ws w);

}  // namespace vn
