// Intrinsic diffusivities of a species k in a phase with respect to the
// gradient of a species j, a dependent species eliminated: u_k·M_k·∂μ_k/∂u_j
// in the lattice-fixed frame, from the second derivatives of the phase's
// Gibbs energy for an unordered phase of one or two sublattices holding
// vacancies.
#pragma once

#include "support/types.hpp"

namespace vn {

// d := the intrinsic diffusivity of the index array indy (words 1-5:
// phase, k, j, dependent species, composition set) at the current state
// of iwg. Data types with diffusivity data, DILUTE and SIMPLE give 0.
// Errors (routine "DINTRD", silent): 1000 "MISSING MOBILITY/DIFFUSIVITY
// DATA FOR THIS PHASE" (SIMPLISTIC and unknown types), 1000 "TOO MANY
// SUB-LATTICES" (k on a third sublattice or not a constituent), 1001 "ZERO
// VOLUME SPECIE NOT ALLOWED AS DEPENDENT SPECIE (4:TH ARGUMENT)", 1002
// "GRAD. SPECIE (ARG-3) MAY NOT BE THE SAME AS THE DEP. SPECIE (ARG-4)".
// An ordered phase, data types 6 and 7, constitution class 5 and a phase
// without vacancies are not evaluated here: error 1000 "NO DIRECT
// FORMULA FOR THIS PHASE" (routine "DINTRD").
void dintrd(double& d, const i64* indy, Ws iwp, Ws iwg, Ws iwd);

}  // namespace vn
