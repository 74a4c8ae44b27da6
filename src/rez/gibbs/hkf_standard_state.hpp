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
// 1 molar mass of water, 2 gas constant, 3 reference pressure (bar), 4
// reference temperature (K), 5 and 6 the Born functions Z and Y of water at
// the reference state.
struct RefvalBlock {
  double r[6] = {18.0152, 1.9872, 1.0, 298.15, -0.01278034682, -5.798650444e-05};
  double& operator[](i64 k) { return r[k - 1]; }
};
// eta (A cal/mol), theta (K), psi (bar), the anion and cation terms, g at
// the reference state.
struct AqsconBlock {
  double r[6] = {166027.0, 228.0, 2600.0, 0.0, 0.94, 0.0};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Water properties of the last geth2o: 1 density (g/cm3), 2 molar volume
// (cm3/mol), 3 compressibility (1/bar), 4 expansivity (1/K), 5 its
// T-derivative, 6 entropy, 7 dielectric constant, 8 Cp, 9 H, 10 G (cal,
// mol, K), 11-14 the Born functions Z, Q, Y, X.
struct H2ossBlock {
  double r[14] = {};
  double& operator[](i64 k) { return r[k - 1]; }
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
