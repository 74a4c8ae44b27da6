// The published correlations behind the electrostatic and transport
// properties of water: the static dielectric constant (IAPWS 1997), the
// viscosity (IAPWS 2008) and the thermal conductivity (IAPWS 2011), each
// with its critical-region terms, as functions of temperature and density.
// Units: K, kg/m3, MPa, Pa s, W/(m K).
#pragma once

namespace vn {

// The dielectric constant and its partial derivatives: t at constant
// density, r at constant temperature (per kg/m3).
struct DielectricPartials {
  double eps = 0.0, t = 0.0, r = 0.0, tt = 0.0, tr = 0.0, rr = 0.0;
};
double dielectric_constant(double t, double rho);
DielectricPartials dielectric_partials(double t, double rho);

// Correlation length (nm) of the critical-region terms, from the
// isothermal (drho/dP)_T (kg/m3 per MPa) at the state; 0 away from the
// critical point.
double correlation_length(double t, double rho, double drho_dp);

// Viscosity (Pa s); with `critical` the critical enhancement is included.
double viscosity_iapws(double t, double rho, double drho_dp, bool critical);
// Thermal conductivity (W/(m K)) from the isobaric and isochoric heat
// capacities (kJ/(kg K)) and the viscosity (Pa s) of the state.
double conductivity_iapws(double t, double rho, double drho_dp, double cp, double cv,
                          double viscosity);

}  // namespace vn
