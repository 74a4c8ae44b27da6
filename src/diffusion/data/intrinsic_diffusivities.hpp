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
// without vacancies go to dintd3.
void dintrd(double& d, const i64* indy, Ws iwp, Ws iwg, Ws iwd);

// The ROVA-3 equilibrium in which dintd3 calculates the phase alone.
inline constexpr i64 kIntrinsicEquilibrium = 10302;

// The intrinsic diffusivity from MU(k).N(j) of equilibrium 10302 (made on
// first use with the phase entered), the overall composition fixed at the
// phase's u-fractions from y, global minimisation off and, with iflag 1,
// start values from the phase's constitution: the sum over the
// constituents holding k of M·∂μk/∂uj·uk. Main-record word 1 is left at
// the phase's scratch phase record; the caller's equilibrium is current
// again afterwards. A failed calculation is reported with the code ROVA-3
// recorded and "ERROR RETURN FROM ROVA-3" (routine "DINTD3"); 1001 and
// 1002 as for dintrd.
void dintd3(i64 iflag, const i64* indy, double& d, const double* y, Ws iwg, Ws iwd, Ws iwp);
// Column icol (from 1) of the 80-row matrix ym := the current site
// fractions of the phase and composition set.
void dcsite(i64 iph, i64 ics, i64 icol, double* ym, Ws iwg);
// As dcsite, and one SET_START_VALUE command of ROVA-3 per constituent;
// the first failing command ends it with its error set.
void dpsite(i64 iph, i64 ics, i64 icol, double* ym, Ws iwp, Ws iwg);

}  // namespace vn
