// The fast one-phase path: G of one phase and composition set without
// derivatives, skipped when neither the phase, the composition set nor the
// workspace changed since the last calculation. A phase that the fast path
// cannot calculate is marked (status bit 19) and refused until gsznot lifts
// the marks.
//
// The values-only forms of the engine's pieces sit beside their full forms:
// gzefun1 and gzfxg1 (rez/data/tp_functions.hpp), gsqcg1
// (parameter_summation.hpp), gsqcl1 (interaction_parameters.hpp, used by
// the values-only phase calculation gzqall1), gsqent1
// (configurational_entropy.hpp) and gsqmgn1 (magnetic_ordering.hpp).
#pragma once

#include "support/types.hpp"

namespace vn {

// G per mole of formula units of composition set ics of phase index iph at
// the current state. A refused phase gives error 1100 "Cannot use turbo
// for " and the phase name; g is then not set.
void native_kzgmc1(i64 iph, i64 ics, double& g, Ws w);
// The same after setting T and P from tp.
void kzgmb1(i64 iph, i64 ics, const double* tp, double& g, Ws w);
// The same after setting the fractions y of composition set ics, then T, P.
void kzgma1(i64 iph, i64 ics, const double* tp, const double* y, double& g, Ws w);

// The fast calculation front: the arguments and request codes of gztrbo.
// True when val was filled; false when the phase is refused (its bit 19 is
// then set), also after an error in the calculation, which is cleared.
bool gztrbo1(i64 lokph, i64 ics, const i64* ispec, double* val, i64 itype, Ws w);

// Clears status bit 19 of every phase.
void gsznot(Ws w);

}  // namespace vn
