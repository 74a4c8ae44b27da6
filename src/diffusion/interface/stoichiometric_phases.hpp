// Elements that cannot diffuse down a composition gradient because the
// matrix phase holds them at fixed stoichiometry: their flux through a
// region follows the difference of their chemical potentials between the
// region's two interfaces. Here are kept the potentials saved at each
// interface, the look-up of the element's diffusion-parameter phase, the
// test for a fixed species, the kinetic coefficient of an element at a
// grid point, the fluxes at the two ends of a region, and one diagonal
// entry of a phase's diffusion data.
#pragma once

#include "support/types.hpp"

namespace vn {

// Replaces the chain of saved potentials at word 9 of region link lb
// (4-word records: 2 the element, 3 its chemical potential, real) by one
// record per diffusion component whose name does not begin with "VA",
// holding "MU(" component ")" of the current equilibrium. A failing
// evaluation ends the walk with its error set.
void dsavmu(i64 lb, Ws iw, Ws p3, Ws rez);
// True when the REZ workspace holds the diffusion-parameter phase of
// element iel in phase iph (phase name, "&", the first constituent species
// holding iel, "#" and its sublattice; without "#" as well when iel occurs
// in one constituent only) with a parameter whose function lists as a
// non-empty text. The error state is cleared, except when the phase's
// name cannot be read (reported, false).
bool dcmfie(i64 iph, i64 iel, Ws iw, i64 unused, Ws rez);
// False when species isp is a constituent of a sublattice of phase iph
// (composition set 1) with two or more constituents, else true; true with
// the error left set when the structure cannot be read.
bool dccpis(i64 isp, i64 iph, Ws iw, Ws rez);
// The kinetic coefficient of element iel at point ipt of the matrix phase
// of the region right of region link lr: u holds the u-fractions of the
// region's ncomp independent components component by component (component
// i at point p is u[(i-1)*npt + p - 1]). The sum over the constituents
// holding iel of their mobility (with the grain-boundary addition when the
// phase record asks for it; for a zero-volume element times the sites of
// the sublattices holding the vacancy) times the element's u-fraction.
// A missing link, region, matrix phase or REZ phase leaves coef unchanged.
void dcglb2(double& coef, i64 iel, const double* u, i64 ncomp, i64 npt, i64 ipt, i64 unused,
            i64 lr, Ws iw, Ws p3, Ws rez, Ws iwx);
// The fluxes of element iel at the lower (f1) and upper (f2) end of the
// region between region link l1 and the next link, from the mean of the
// coefficients c1 and c2 at its ends and the element's saved potentials
// at the two interfaces, in the cell geometry (0 planar, 1 cylindrical,
// 2 spherical). Missing links, potentials or elements give 0 and error
// 1234 (routine "DCSF", written); the first interface of a cell without
// saved potentials, or the last link without them, gives 0 quietly.
void dcsf(i64 iel, i64 l1, double c1, double c2, i64 geometry, double& f1, double& f2, Ws iw);
// The diagonal entry of the diffusion data of the phase definition at
// point ipt (u holds ncomp values per point) whose element key is `key`
// (the diagonal of the L-matrix block of dcdd); 0 when no entry has that
// key or the phase definition fails. mode, cell, region and count go to
// pdef as they are.
void dcglbs(double& value, i64 key, const double* u, i64 ncomp, i64 unused, i64 ipt, i64 mode,
            i64 cell, i64 region, i64 count, Ws iwg, Ws iwp, Ws iwd);

}  // namespace vn
