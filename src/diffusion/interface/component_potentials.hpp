// Chemical potentials and activities of a component in one phase straight
// from the phase's Gibbs energy at a given constitution, without an
// equilibrium: the potential of a component against a reference component
// and its derivative by a u-fraction (outer boundary conditions), the
// chemical potential, ln(activity) and activity at the constitution REZ
// holds, and a component's reference Gibbs energy. The phase structure
// they share is cached in `pstphd`, keyed on the phase index alone.
#pragma once

#include "support/types.hpp"

namespace vn {

// The phase-structure cache (174 words).
struct PstphdBlock {
  double sites[5] = {};        // words 1-5: sites of sublattices 1 to 5
  double per_formula[5] = {};  // words 6-10: the other values gsphs gives
  i64 ldd = 0;                 // word 11: the phase's LDD record, 0 invalid
  i64 phase = 0;               // word 12: the phase held, 0 invalid
  i64 nsub = 0;                // word 13: number of sublattices
  i64 counts[80] = {};         // words 14-93: constituents per sublattice
  i64 species[80] = {};        // words 94-173: constituents' species
  i64 total = 0;               // word 174: number of constituents
};
extern PstphdBlock pstphd;

// Loads the cache for phase iph, composition set ics. Errors 102 "NO SUCH
// PHASE OR COMPOSITION SET" and 101 "ILLEGAL PHASE TYPE" (UPDPHD).
void updphd(i64 iph, i64 ics, Ws lws, i64 spare = 0);
// muref := the reference Gibbs energy of the component of species sp
// divided by RT (0 for a component keeping its default reference, and
// for the vacancy, which has no reference state).
// Error 1000 "CANNOT HANDLE THIS COMPONENT" (GMUREF).
void gmuref(i64 sp, double& muref, Ws lwp, Ws lws);
// The potential (J/mol) of component ksp against the reference species
// rsp[0] (sublattice 1) or rsp[1] (sublattice 2), each from its reference
// state, at the site fractions y. -1e-36 when it cannot be computed.
void fik(i64 iph, i64 ics, i64 ksp, const i64* rsp, const double* y, double& value, Ws lws,
         i64 spare, Ws lwp);
// The derivative of fik by the u-fraction of jsp (J/mol).
void dfikdu(i64 iph, i64 ics, i64 ksp, i64 jsp, const i64* rsp, const double* y, double& value,
            Ws lws, i64 spare);
// Chemical potential (J/mol), ln(activity) and activity of component ksp
// at the constitution the phase holds in REZ; iref non-zero measures from
// the component's reference state.
void muk(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64 spare, Ws lwp);
void lnack(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64 spare, Ws lwp);
void ack(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64 spare, Ws lwp);

}  // namespace vn
