// Quantities of single end members: the properties of a substance in a
// phase, of a species in its most stable phase, the reference energy of a
// component's reference end member, the Gibbs energies of all end members
// of a phase, a compound's Gibbs energy and element fractions, and a quick
// Gibbs energy of an ideal phase.
//
// Six-value results come in two layouts. Property sextet: G, S = -dG/dT,
// V = dG/dP, Cp = -T d2G/dT2, expansivity (d2G/dTdP)/(dG/dP),
// compressibility -(d2G/dP2)/(dG/dP). Derivative sextet: G, dG/dT, dG/dP,
// d2G/dT2, d2G/dTdP, d2G/dP2. Energies in J per formula unit of the end
// member unless stated.
#pragma once

#include "support/types.hpp"

namespace vn {

// Property sextet of the end member of the one-sublattice phase iph that is
// species isp.
void g1pc(i64 iph, i64 isp, double* v, Ws w);
// Property sextet of the end member of phase iph that holds isp on the most
// sublattices.
void native_g3pc(i64 iph, i64 isp, double* v, Ws w);
// Derivative sextet of isp as reference end member in phase iph, per mole
// of isp.
void g7pc(i64 iph, i64 isp, double* v, Ws w);
// Property sextet of isp per mole: in phase iph when iph >= 1, else in its
// most stable phase, whose index is returned in iph.
void g2pc(i64& iph, i64 isp, double* v, Ws w);
// Chooses the reference end member lref of species isp in phase iph and the
// moles of isp per formula unit (ratio).
void gzfref(i64 iph, i64 isp, i64& lref, double& ratio, bool best, bool charged, bool only,
            Ws w);
// Derivative sextet of end member lref per mole of component (divided by
// ratio); quick: only the property table (one pass with T derivatives).
void native_gzcref(i64 iph, i64 k, i64 lref, double ratio, bool quick, double* v, Ws w);
// Species index on each sublattice of end member lref (-1 where none).
void get_species_from_ref_energy_record(i64 iph, i64 lref, i64* isps, Ws w);
// Gibbs energy of every end member of iph in chain order; n := their number.
void g9pc(i64 iph, i64& n, double* g, Ws w);
// True when the current temperature or pressure lies outside the ranges of
// the functions of an end member of phase iph (of both parts of an ordered
// phase); the phase's out-of-range bit is set accordingly. False with the
// error set when the phase does not exist.
bool phase_outside_data_range(i64 iph, Ws w);
// Gibbs energy of the compound iph and the mole fractions x of all elements
// (x indexed by element number, x[0] for element 1).
void g9pcx(i64 iph, double& g, double* x, Ws w);
// v[0] = G/RT, v[1] = (dG/dT)/RT of an ideal phase at its current
// constitution (composition set 1).
void gsidqz(i64 iph, double* v, Ws w);
// The site-number derivatives that the last constituent request left for
// an ionic liquid.
void dasdy1(double* d, Ws w);

}  // namespace vn
