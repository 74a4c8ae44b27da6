// The pieces of an interface record's flux balance: the u-fractions on the
// two sides of the interface, the interface velocity and the correction of
// a side flux for the interface motion. Per-phase arrays are column by
// phase: element k of phase p at (p - 1) n + k. A phase is on the lower
// side, the upper side or both by the regions' phase-present flags.
#pragma once

#include "support/types.hpp"

namespace vn {

// H (lower side) and I (upper side) from the phase fractions and
// compositions; a phase on both sides gives half to each. lower_sums and
// upper_sums are n scratch reals. error 1 with "ERROR. PHASE FRACTION ZERO
// AT PHASE INTERFACE" when a phase or a side has no substitutional content.
void mrxinterflux_ufint(i64 n, i64 nph, i64& error, const i64* substitutional, const i64* on_lower,
                        const i64* on_upper, double* h, double* i, double* lower_sums,
                        double* upper_sums, const double* fractions, const double* phase_x);

// Velocity of a two-element interface from one element's side fluxes and
// u-fractions (S lower volume, H lower interface side, U upper volume, I
// upper interface side); error 1 with "INTERFACE VELOCITY IS INFINITY"
// when H = I, H = U or S = I.
void mrxinterflux_velbin(double& velocity, double lower_flux, double upper_flux, double s, double h,
                         double u, double i, i64& error);

// Both: the sum over phases p and elements k of s(p) (A(k) - B(k)) W(p, k),
// s(p) = +1 for a phase on the lower side only, -1 on the upper side only,
// 0 otherwise.
double mrxinterflux_velden(i64 nph, i64 n, const i64* on_lower, const i64* on_upper,
                           const double* a, const double* b, const double* weights);
double mrxinterflux_velnum(i64 nph, i64 n, const i64* on_lower, const i64* on_upper,
                           const double* a, const double* b, const double* weights);

// fluxes(k) -= velocity area u(k).
void mrxinterflux_vol2int(i64 n, double* fluxes, const double* u, double velocity, double area);

}  // namespace vn
