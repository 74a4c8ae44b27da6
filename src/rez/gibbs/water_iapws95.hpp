// The IAPWS-95 equation of state of water: the dimensionless Helmholtz
// energy and its derivatives, the thermodynamic properties at a given
// temperature and density, the density at a given temperature and
// pressure, and the liquid-vapour saturation by equal pressures and Gibbs
// energies. Units: K, kg/m3, MPa, kJ/kg (= J/g).
#pragma once

namespace vn::iapws95 {

// A dimensionless Helmholtz function and its derivatives with respect to
// delta = rho/rho_c (d) and tau = T_c/T (t).
struct Phi {
  double v = 0.0, d = 0.0, dd = 0.0, t = 0.0, tt = 0.0, dt = 0.0;
};

Phi ideal(double delta, double tau);
Phi residual(double delta, double tau);

// Properties of one state.
struct State {
  double t = 0.0;       // K
  double rho = 0.0;     // kg/m3
  double p = 0.0;       // MPa
  double f = 0.0;       // Helmholtz energy, kJ/kg
  double g = 0.0;       // Gibbs energy
  double s = 0.0;       // kJ/(kg K)
  double u = 0.0;
  double h = 0.0;
  double cv = 0.0;      // kJ/(kg K)
  double cp = 0.0;
  double w = 0.0;       // speed of sound, m/s
  double alpha = 0.0;   // expansivity, 1/K
  double beta = 0.0;    // isothermal compressibility, 1/MPa
  double dpdrho = 0.0;  // (dP/drho)_T, MPa m3/kg
  double dpdt = 0.0;    // (dP/dT)_rho, MPa/K
};

// Everything at T and rho.
State state(double t, double rho);
// Pressure alone (MPa) and (dP/drho)_T.
double pressure(double t, double rho, double* dpdrho = nullptr);
// (d alpha/dT) at constant pressure, 1/K2.
double dalpha_dt(double t, double rho);

// Saturation at T (K, from 273.16 K up to just below T_c): pressure (MPa)
// and the liquid and vapour densities. False above the critical
// temperature or when the iteration does not settle.
bool saturation_at_t(double t, double& p, double& rho_liquid, double& rho_vapour);
// Saturation at P (MPa, from the triple-point pressure to p_c): the
// temperature and the two densities.
bool saturation_at_p(double p, double& t, double& rho_liquid, double& rho_vapour);
// Start values of the saturation curve from the auxiliary equations.
double auxiliary_pressure(double t);
double auxiliary_liquid_density(double t);
double auxiliary_vapour_density(double t);

// Fluid phase wanted of a density search below the critical temperature.
enum class Phase { kStable, kLiquid, kVapour };
// Density (kg/m3) at T and P (MPa): the stable phase, or the branch asked
// for (extended into its metastable part up to the saturation density).
// False when no density is found.
bool density(double t, double p, double& rho, Phase phase = Phase::kStable);

}  // namespace vn::iapws95
