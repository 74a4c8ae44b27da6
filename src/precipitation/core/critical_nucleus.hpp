// The critical nucleus of a precipitate class in classical nucleation
// theory: critical radius, energy barrier and Zeldovich factor from the
// driving force, interfacial energy, molar volume, strain energy and the
// shape factors of the nucleus; and the transient factor of the rate.
#pragma once

#include "support/types.hpp"
#include "support/units.hpp"

namespace vn {

// Physical constants of the nucleation code.
inline constexpr double kNucleationAvogadro = 6.0221415e23;
inline constexpr double kBoltzmann = 1.3806505e-23;

// par: 3 the precipitate's molar volume v (m3/mol), 5 the interfacial
// energy s (J/m2), 6 the precipitate's solute fraction x_p of a binary
// class (0: the driving-force branch); parmat: 4 and 5 the matrix's solute
// fraction x_0 and its equilibrium one x_e; cond: 1 the temperature. g is
// the driving force (J/mol), overwritten in the composition-ratio branch.
// With use_value 1 the strain energy per volume is `elastic`, else that
// of caleleng. Outputs: the strain energy e v (J/mol), the barrier G* (J),
// r* (m; below 0 only for growth model 2, else clamped to 0) and, for
// r* > 0, the Zeldovich factor. c, agb, a, b: the nucleus's shape factors.
void crisph(const double* parmat, const double* par, const double* cond, double& g, double elastic,
            i64 use_value, double& strain, double& barrier, double& rstar, double& zeldovich,
            double c, double agb, double a, double b, i64 state, Ws w);

// The steady-state rate j reduced by the incubation factor at time t.
double tnrate(double j, double t, double tau);

}  // namespace vn
