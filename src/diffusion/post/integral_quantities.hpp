// Integral quantities of a stored time step: the moles, mass and volume of
// the elements and the entropy, enthalpy, Gibbs and Helmholtz energy,
// summed over the system or one cell, region, phase or component. An
// integral code is 1000 + 100·k + 10·r + n: kind k (1 N moles, 2 W mass,
// 3 V volume, 4 U moles on the volume-carrying basis, 5 S, 6 H, 7 G, 8 A),
// restriction r (0 none, 1 region, 2 region and phase, 3 region and
// component, 4 region, phase and component, 5 phase, 6 phase and
// component, 7 component) and normalisation n (1 none, 2 per mole, 3 per
// mass, 4 per volume, 5 per mole of volume-carrying elements).
//
// Descriptor words read: 1 phase, 3 component, 5 region number (in the
// region-name table), 12 cell number (0 every cell); 6-12 go on to the
// per-phase values.
#pragma once

#include <array>

#include "support/types.hpp"

namespace vn {

// The integral quantity kinds of the code's hundreds digit, as the
// quantity numbers of sysamo (10 + k).
namespace intq {
inline constexpr i64 kMoles = 11;
inline constexpr i64 kMass = 12;
inline constexpr i64 kVolume = 13;
inline constexpr i64 kVolumeCarrying = 14;
inline constexpr i64 kEntropy = 15;
inline constexpr i64 kEnthalpy = 16;
inline constexpr i64 kGibbs = 17;
inline constexpr i64 kHelmholtz = 18;
// The restriction of the normaliser on the volume-carrying basis.
inline constexpr i64 kVolumeCarryingBasis = -1;
}  // namespace intq

// The volume up to position x in geometry g (0 planar, 1 cylindrical, 2
// spherical): x, π x², (4/3) π x³.
double geometric_volume(double x, i64 g);

// T and P of time t from the temperature and pressure functions, set in
// the Gibbs-energy system; errors of the three are reported at once and
// cleared.
std::array<double, 2> set_step_conditions(double t, Ws iw, Ws rez);

// value := the integral of code (its normalisation digit is not read) of
// time step lts. Volumes of the system and of a region come from the
// geometry; the rest from sysamo. Errors (routine "INTQNT"): 1003 "No such
// cell", 1000 "NO SUCH REGION", 1001 "NO SUCH INTERFACE", 1000 "NO SUCH
// VARIABLE"; the value is then the missing-value marker.
void intqnt(i64 lts, i64 code, i64* desc, double& value, Ws rez, Ws p3, Ws iw);

// value := quantity q (11 to 18) with restriction r (0 to 7, or -1 for the
// normaliser on the volume-carrying basis) over the stored profiles of
// time step lts. The region-name table's current cell is -1 for the time
// of a call without a cell number and restored on every path. Errors
// (routine "SYSAMO"): 1000 "No such cell", and those of the routines
// called; the value is then the missing-value marker.
void sysamo(i64 q, i64 r, i64 lts, i64* desc, double& value, Ws rez, Ws p3, Ws iw);

// phi := the volume fraction at grid point `point` of phase iph, set ics,
// among the phase records from lap: for lamellae the width over the sum of
// the region's two widths, else the fraction times the molar volume over
// the sum over the records. No such record: error 1000 "NO SUCH PHASE"
// (routine "GETVFA"); the marker when it cannot be formed.
void getvfa(i64 lts, i64 iph, i64 ics, i64 lap, i64 point, double& phi, Ws iw, Ws rez);

// normaliser := the divisor of normalisation n (1 none, 2 total moles, 3
// total mass, 4 total volume, 5 moles of volume-carrying elements) of the
// descriptor's cell, or of the system.
void pstnrm(i64 n, i64 lts, i64* desc, double& normaliser, Ws rez, Ws p3, Ws iw);

}  // namespace vn
