// The potentials and mobilities of one point of composition, temperature
// and pressure, read from an interpolation-scheme branch (or from the
// grid-point cache in a replay pass). The branch's values come in the order
// in which its functions were registered: n chemical potentials; n
// mobilities for every phase that has values (kind not 3, included), in
// phase order; n m phase compositions; m phase amounts; m VPM values
// (keep-frame runs); n temperature derivatives of the potentials
// (thermal-gradient runs); n n m phase-content derivatives (interface
// records); one chemical-potential contribution (when switched on).
// Per-phase arrays are column by phase: element k of phase p at
// (p - 1) n + k.
#pragma once

#include "support/types.hpp"

namespace vn {

// One look-up and everything the flux formulas need from it; error 1 with
// a message on failure. Outputs: mu (n), mobility products (n m), phase
// weights (m), phase compositions (n m), u-fractions (n m), phase-content
// derivatives (n n m + m; interface records, region < 0), potential
// derivatives (n; thermal-gradient runs), heats of transport (n m;
// thermal-gradient runs), molar-volume data (1 + 2 m + n m; keep-frame
// runs).
void mrxmurmob2(i64 n, i64 m, i64& grid_point, i64 mode_word, i64 branch, i64 mole_fraction_basis,
                i64& error, const double* composition, double* mu, double* mobility,
                double* fractions, double* phase_x, double* phase_u, double* content_derivatives,
                const i64* substitutional, const i64* included, const i64* kinds, i64 region,
                double t, i64 thermal_gradient, double* dmu_dt, double* heats,
                double substitutional_floor, double* molar_volume_data, i64 keep_frame, Ws rova3,
                Ws scratch, Ws rez, Ws iw);

// Adds the grain-boundary and dislocation paths of grain-boundary record gb
// to the bulk mobility (in and out), whose value at T + 5 K is mobility_t5.
// A mobility or a value at T + 5 K that is not positive leaves it as it is.
void mrxmurmob2_1(double t, i64 gb, double& mobility, Ws iw, double mobility_t5);

}  // namespace vn
