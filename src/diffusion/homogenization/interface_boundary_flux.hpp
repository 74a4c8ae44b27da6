// Flux of one side of a phase interface whose region touches a cell
// boundary: per element by its class (0 ordinary, 1 none, 2 by the
// boundary condition), then the net substitutional flux E is taken off in
// proportion to the interface u-fractions (E > 0) or the volume's.
#pragma once

#include "support/types.hpp"

namespace vn {

// n elements; kind the boundary-condition kind of the side; lower_side true
// for the lower side (the upper side's fluxes come out negated); classes
// the region's element classes; active the boundary's activity flags; area
// A, volume distance factor c and boundary distance factor l; recorded the
// boundary values t; q the interface potentials, p the volume's; m1 the
// interface's effective mobilities of the side, m2 the volume's;
// interface_u and volume_u the u-fractions. flux and boundary_copy get n
// reals. An unknown kind for a class-2 element: "ERROR. BC NOT
// IMPLEMENTED." and error 1.
void mrxinterflux_modflux(i64 n, i64 kind, i64& error, bool lower_side, const i64* classes,
                          const i64* substitutional, const i64* active, double area, double c,
                          double l, const double* recorded, double* flux, const double* q,
                          const double* p, const double* m1, const double* m2,
                          const double* interface_u, const double* volume_u,
                          double* boundary_copy);

}  // namespace vn
