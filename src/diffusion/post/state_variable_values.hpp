// Values of state variables at a grid point of a stored time step: from
// the constitutions of the region's phases as the caller has set them in
// the Gibbs-energy system, the temperature and pressure there, the phase
// fractions and the u-fractions at the point. A variable code c >= 10
// splits into a property p = c div 10 and a normalisation n = c mod 10
// (10 counts as p = 0, n = 5): n = 1 to 4 are sums over the region's
// phases weighted by their fractions (n = 2 per mole, 3 per mass, 4 per
// volume), n = 5 to 9 values of the descriptor's phase (5 per formula
// unit, 6 per mole, 7 per mass, 8 per volume, 9 per mole of volume-carrying
// atoms). Values that cannot be formed are the missing-value marker
// (kMissingReal).
//
// g, the divisor of a phase value, is the phase's moles of volume-carrying
// atoms per formula unit: zero-volume constituents count in amounts and
// masses, not in g.
//
// stvcal and stvcl2 are declared with the services the pearlite and the
// enthalpy code call (diffusion/pearlite/outside_services.hpp,
// diffusion/interface/outside_services.hpp).
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// normaliser := N of normalisation n for the descriptor at the point of
// word 5 (phase record lap the region's first, lts the time step). An
// exact 0 is taken as 1; one formed from g <= 0 is the marker.
void stvnrm(i64 lts, i64 lap, i64 n, i64* desc, double& normaliser, Ws rez, Ws iw, Ws p3);

// total := the sum over the region's phase records from lap of fraction ·
// weighted value of property p (phase word -1 or -100), or that product of
// the first record of the descriptor's phase and composition set (set 0:
// set 1). A missing factor or no such record: the marker.
void stvtot(i64 lts, i64 lap, i64 p, i64* desc, double& total, Ws rez, Ws iw, Ws p3);

// value := property p of phase record lap per mole of volume-carrying atoms
// (the volume from the diffusion data's molar volume, amounts and masses
// from the u-fractions at the point); the marker on failure.
void stvfop(i64 p, i64 lts, i64 lap, double& value, i64* desc, Ws rez, Ws iw, Ws p3);

// value := property p of the descriptor's phase per formula unit, less its
// reference value when word 6 is set. Properties 9, 17, 18 and 21 to 25
// leave value as the caller put it; 7 and 8 are error 1000 "NO SUCH STATE
// VARIABLE" (routine "STVPHA").
void stvpha(i64 p, const i64* desc, double& value, Ws rez, Ws p3);

// g := moles of volume-carrying atoms per formula unit of the descriptor's
// phase and composition set at its constitution in the Gibbs-energy
// system; the marker when it cannot be read or a fraction is negative.
void gtnspf(const i64* desc, double& g, Ws rez);

// result := moles (mass 0) or mass (mass 1) of element `element` (-1: all
// elements) per formula unit of phase iph, set ics, zero-volume
// constituents included; the vacancy and the electron are no elements.
// A negative site fraction gives the marker.
void stvmss(i64 mass, i64 element, i64 iph, i64 ics, double& result, Ws rez);

// result := from the u-fractions of phase record lap at the point: kind 1
// the u-fraction of the component, 2 that times its molar mass, 11 the
// sum of all elements' u-fractions, 12 the sum of u-fraction times molar
// mass. The diffusion data's vacancy is never summed; missing site
// fractions give the marker.
void gtsumu(i64 kind, i64 lap, i64 point, i64 component, double& result, Ws rez, Ws iw);

// f := the fraction of phase iph, set ics, at the point among the phase
// records from lap, on the basis of moles of volume-carrying atoms: the
// volume fraction of a record that is not lamellar; for lamellae the
// width over the molar volume against that of the region's two lamellar
// phases (no record of the phase: error 1000 "NO SUCH PHASE", routine
// "GETUFA"). The marker when it cannot be formed.
void getufa(i64 lts, i64 iph, i64 ics, i64 lap, i64 point, double& f, Ws iw, Ws rez);

}  // namespace vn
