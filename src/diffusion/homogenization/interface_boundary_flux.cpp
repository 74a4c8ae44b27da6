// Side flux of an interface next to a cell boundary.
#include "diffusion/homogenization/interface_boundary_flux.hpp"

#include <cmath>

#include "support/support.hpp"

namespace vn {

namespace {

// Flux of a class-2 element from the boundary condition; false for a kind
// without a rule.
bool boundary_condition_flux(i64 kind, i64 active, double area, double l, double t, double q,
                             double mobility, double& flux) {
  // Kind 1 takes the recorded value per area, without the distance factor. Kinds 2, 6 and 9 are
  // driven by the difference to the interface potential: mobility 2, l 3, area 1, t 5 and q 4 give
  // 6. For 6 and 9 an inactive element has no flux.
  switch (kind) {
    case 1: flux = area * t; return true;
    case 2: flux = mobility * l * area * (t - q); return true;
    case 3:
    case 4:
    case 7: flux = l * area * t; return true;
    case 6:
    case 9: flux = active == 1 ? mobility * l * area * (t - q) : 0.0; return true;
    default: return false;
  }
}

}  // namespace

void mrxinterflux_modflux(i64 n, i64 kind, i64& error, bool lower_side, const i64* classes,
                          const i64* substitutional, const i64* active, double area, double c,
                          double l, const double* recorded, double* flux, const double* q,
                          const double* p, const double* m1, const double* m2,
                          const double* interface_u, const double* volume_u,
                          double* boundary_copy) {
  for (i64 k = 0; k < n; ++k) {
    // Geometric mean: 4 and 9 give 6, and a zero on either side stops the flux.
    const double mobility = std::sqrt(m1[k] * m2[k]);
    if (classes[k] == 0) {
      flux[k] = c * area * mobility * (p[k] - q[k]);
    } else if (classes[k] == 2) {
      if (!boundary_condition_flux(kind, active[k], area, l, recorded[k], q[k], mobility,
                                   flux[k])) {
        logtofileandfirelogevent(output_unit(), list_directed({"ERROR. BC NOT IMPLEMENTED."}));
        error = 1;
        return;
      }
    } else {
      flux[k] = 0.0;
    }
  }
  // The net flux needs every element's flux, hence a loop of its own.
  double net = 0.0;
  for (i64 k = 0; k < n; ++k) {
    if (substitutional[k] == 1) net += flux[k];
  }
  const double sign = lower_side ? 1.0 : -1.0;
  for (i64 k = 0; k < n; ++k) {
    // The copy is taken before the correction and so keeps the uncorrected flux.
    boundary_copy[k] = sign * flux[k];
    // Fluxes 3 and -1, both substitutional, have net 2; with u-fractions 0.25 and 0.75 they become
    // 2.5 and -2.5.
    flux[k] = sign * (flux[k] - net * (net > 0.0 ? interface_u[k] : volume_u[k]));
  }
}

}  // namespace vn
