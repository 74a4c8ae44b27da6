// HKF standard state of aqueous species: the properties of pure water from
// the water package for the solvent "H2O", and the solvation (Born) terms of
// the Helgeson-Kirkham-Flowers equations of state for every solute, with
// the effective Born coefficient, the g-function of the solvent and the
// Maier-Kelley heat-capacity integrals. Temperatures in K (degrees C where
// named so), pressures in bar, energies in calories.
#pragma once

#include <string_view>

#include "rez/gibbs/aqueous_blocks.hpp"
// aqsstdhkf, the entry of the standard state, is declared with the
// engine's outside services.
#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Solvation volume V, entropy S, heat capacity Cp, enthalpy H and Gibbs
// energy G (cm3/mol and cal) of each species: r[k - 1][i - 1], k = 1..5.
struct SolvationBlock {
  double r[5][kAqueousSpecies] = {};
  double& operator()(i64 i, i64 k) { return r[k - 1][i - 1]; }
};
// Constants of the standard-state equations; words 2, 5 and 6 are rewritten
// by every standard-state call with the same values.
struct RefvalBlock {
  double water_molar_mass = 18.0152;
  double gas_constant = 1.9872;
  double reference_pressure = 1.0;        // bar
  double reference_temperature = 298.15;  // K
  // The Born functions Z and Y of water at the reference state.
  double born_z_reference = -0.01278034682;
  double born_y_reference = -5.798650444e-05;
};
// Constants of the Born coefficient.
struct AqsconBlock {
  double eta = 166027.0;  // A cal/mol
  double theta = 228.0;   // K
  double psi = 2600.0;    // bar
  // The anion and cation terms of the published equations.
  double anion_term = 0.0;
  double cation_term = 0.94;
  double g_reference = 0.0;  // the g-function at the reference state
};
// Water properties of the last geth2o (cal, mol, K).
struct H2ossBlock {
  double density = 0.0;          // g/cm3
  double molar_volume = 0.0;     // cm3/mol
  double compressibility = 0.0;  // 1/bar
  double expansivity = 0.0;      // 1/K
  double expansivity_dt = 0.0;   // its T-derivative
  double entropy = 0.0;
  double dielectric_constant = 0.0;
  double heat_capacity = 0.0;
  double enthalpy = 0.0;
  double gibbs_energy = 0.0;
  // The Born functions Z, Q, Y, X.
  double born_z = 0.0;
  double born_q = 0.0;
  double born_y = 0.0;
  double born_x = 0.0;
};

extern SolvationBlock aqsp;
extern SolvationBlock solvn;
extern RefvalBlock refval;
extern AqsconBlock aqscon;
extern H2ossBlock h2oss;

// Properties of water at the state the water package computes for it.
struct WaterState {
  double rho = 0.0, vw = 0.0, beta = 0.0, alpha = 0.0, daldt = 0.0, eps = 0.0, sw = 0.0,
         cpw = 0.0, hw = 0.0, gw = 0.0, z = 0.0, q = 0.0, y = 0.0, x = 0.0;
};

// Water at p (bar) and t (K) from the water package (degrees C, g/cm3, bar,
// cal/mol, triple-point reference, one phase, T and P given, critical
// region allowed, dielectric equation 4). A request that the
// package turns into a saturation request gives the liquid. Error 1778 when
// the package refuses the state; h2oss and the results are then untouched.
void geth2o(double p, double t, WaterState& water);
// Copies phase 1 of the package's states and properties into h2oss.
void h2ostd(const double* states, const double* props);
// Solvation terms of species n at p (bar) and tc (degrees C); v6 is the
// compressibility; the other water values are not used.
void reac92(i64 n, double p, double tc, const WaterState& water, i64 selector);
// Solvation terms of species n (0: nothing) at p (bar), t (K) into aqsp and
// solvn, from the Born functions of water.
void aqsps(i64 n, double p, double t, double rho, double unused, double alpha, double daldt,
           double z, double q, double y, double x, i64 selector);
// Effective Born coefficient and its derivatives from g and its
// derivatives, the reference coefficient and the charge.
void omeg92(double g, double dgdp, double dgdt, double d2gdt2, double wref, double z, double& w,
            double& dwdp, double& dwdt, double& d2wdt2);
// The g-function (A) and its derivatives at tc (degrees C) and p (bar);
// only with selector 3 below 1000 C and 500 kbar, otherwise 0.
void gfun92(double tc, double p, double rho, double beta, double alpha, double daldt, double& g,
            double& dgdp, double& dgdt, double& d2gdt2, i64 selector);
// The g-function of the HKF model: 0 with zero derivatives. Its published
// form (non-zero below 1 g/cm3) has no coefficient table here; below unit
// density a warning says so, once per calculation.
void gshok2(double tc, double p, double rho, double beta, double alpha, double daldt, double& g,
            double& dgdp, double& dgdt, double& d2gdt2);
// Starts a new calculation for that warning, unless an enclosing
// calculation is open: the aqueous phase calculation calls it.
void new_g_function_calculation();
// Holds one calculation open for that warning while it lives: a console
// command or an equilibrium calculation, with all the phase calculations
// it makes, warns once.
class GFunctionCalculation {
 public:
  GFunctionCalculation();
  ~GFunctionCalculation();
  GFunctionCalculation(const GFunctionCalculation&) = delete;
  GFunctionCalculation& operator=(const GFunctionCalculation&) = delete;
};
// Maier-Kelley heat capacity a + bT + c/T^2, its integral from t1 to t2 and
// the integral of Cp/T.
double cp(double t, double a, double b, double c);
double cpdt(double t1, double t2, double a, double b, double c);
double cpdlnt(double t1, double t2, double a, double b, double c);

}  // namespace vn
