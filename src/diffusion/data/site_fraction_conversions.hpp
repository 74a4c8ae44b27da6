// Back conversions from u-fractions of one phase to its site fractions,
// each the inverse of one forward conversion: spiu2y of spy2iu (u-fractions
// of the species of the independent elements), spie2y of spy2ie
// (u-fractions of the independent elements), spau2y of the u-fractions of
// every non-vacancy species of the system. Closed formulas serve a phase
// of one sublattice, a phase of one substitutional and one interstitial
// sublattice, and (spie2y) a phase whose one mixed sublattice holds every
// substitutional element (the others a vacancy or a zero-volume species
// each) and a two-element system at either pure end. Any other
// phase is converted by a scratch equilibrium of the phase alone in a
// private ROVA-3 workspace (back_conversion_equilibria.hpp); one that does
// not converge leaves yf as it was, with no error pending for spiu2y and
// spau2y and with error 1234 "NO CONSTITUTION FOUND FOR THE U-FRACTIONS"
// (routine "SPIE2Y") for spie2y. spiu2y and spau2y prepare that workspace
// on every call, spie2y only when it needs it.
//
// yf holds the site fractions in constituent order; only the constituents
// a formula assigns are written, except that spie2y first fills yf with
// the phase's cached constitution. Inputs are 0-based: the i-th
// independent species, element or system species at index i - 1. Profile
// arrays are constituent-major as in the forward conversions.
#pragma once

#include "support/types.hpp"

namespace vn {

// lap 0 or without element records: error 1234 "Pointer = 0 " (routine
// "spiu2y", "spau2y"; "SPIE2Y" for spie2y), yf untouched. The fifth
// argument is not read; iwx is the second record workspace the scratch
// equilibrium hands to ROVA-3.
void spiu2y(double* yf, const double* uf, i64 lap, Ws iw, Ws unused, Ws iwg, Ws iwx);
// The pure-end shortcut without a constituent holding an independent
// element: error 1234 "FATAL ERROR" (routine "SPIE2Y").
void spie2y(double* yf, const double* ue, i64 lap, Ws iw, Ws unused, Ws iwg, Ws iwx);
void spau2y(double* yf, const double* ua, i64 lap, Ws iw, Ws unused, Ws iwg, Ws iwx);
// spau2y into its own site fractions, then spy2ae of them into xe.
void spau2e(const double* ua, double* xe, i64 lap, Ws iw, Ws x5, Ws iwg, Ws iwx);
// spiu2y for every grid point of a profile: point p reads the independent
// species' u-fractions from uall and writes every constituent into yall;
// the first point that leaves an error ends the loop.
void nsiu2y(double* yall, const double* uall, i64 npt, i64 lap, Ws iw, Ws x5, Ws iwg, Ws iwx);
// The same around spie2y; the i-th input value of a point goes to the
// independent element idx[i - 1] (1-based); entries that idx does not name
// keep their values from one point to the next.
void neiu2y(double* yall, const double* uall, i64 npt, const i64* idx, i64 lap, Ws iw, Ws x5,
            Ws iwg, Ws iwx);

}  // namespace vn
