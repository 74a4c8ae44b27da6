// Units, constants and validity tests of the water package: the unit codes
// of a request turned into conversion factors, the fixed constants of the
// critical and triple points, the bounds of the equations of state, the
// melting and sublimation boundaries, and the tests that decide whether a
// request lies where the equations hold.
//
// Internal units are K, g/cm3 (kg/m3 in the critical region), MPa and J/g.
// Arrays are numbered as the package documents them, from 1: specs[k - 1] is
// SPECS(k), states[k - 1] is STATES(k).
#pragma once

#include "support/types.hpp"

namespace vn {

// Conversion factors of the current request, set by `unit`. Each multiplies
// an internal value to give the user's value, except the density factor,
// which multiplies the user's density to give g/cm3.
struct UnitsBlock {
  double ft = 1.0;   // temperature (entropies and heat capacities per degree)
  double fd = 1.0;   // density
  double fvd = 1.0;  // dynamic viscosity
  double fvk = 1.0;  // kinematic viscosity (and thermal diffusivity)
  double fs = 1.0;   // speed of sound
  double fp = 1.0;   // pressure
  double fh = 1.0;   // energy
  double fst = 1.0;  // surface tension
  double fc = 1.0;   // thermal conductivity
};

// Critical point of the package's equations.
struct CritsBlock {
  double tc = 647.067;  // K
  double rhoc = 322.778;  // kg/m3
  double pc = 22.046;  // MPa
  double pcon = 22.046 / 322.778 / 647.067;  // Pc/(rhoc*Tc), reduces P/(rho*T)
};

// Triple point and the reference values there (J/g until `tpset` scales
// the energies by the energy factor).
struct TpointBlock {
  double utripl = -15766.0;
  double stripl = 3.5144;
  double htripl = -15971.0;
  double atripl = -12870.0;
  double gtripl = -13073.0;
  double ttripl = 273.16;  // K
  double ptripl = 0.006117316771935632;  // bar
  double dltrip = 0.9997782110309366;  // liquid, g/cm3
  double dvtrip = 4.854675834482873e-06;  // vapour, g/cm3
};

// Tolerances: temperature, pressure, density, the convergence tolerance of
// the parametric variables, the lowest exponent evaluated, and the margin
// of the validity tests.
struct TolersBlock {
  double ttol = 1.0e-6;
  double ptol = 1.0e-6;
  double dtol = 1.0e-9;
  double xtol = 1.0e-5;
  double exptol = -673.5;
  double fptol = 1.0e-7;
};

// Range of the HGK equation: degrees C, bar, g/cm3.
struct HgkbndBlock {
  double ttop = 2250.0;
  double tbtm = -20.0;
  double ptop = 30000.0;
  double pbtm = 0.001;
  double dtop = 1.3807466642368695;
  double dbtm = 8.58745555396174e-08;
};

// Melting and sublimation boundaries: slopes in g/cm3 per degree and bar
// per degree, the corner points in degrees C, bar and g/cm3.
struct LiqiceBlock {
  double sdli1 = -0.005847974017321785;
  double spli1 = -138.18080497556295;
  double sdli37 = 0.00183244;
  double spli37 = 174.536875;
  double sdib30 = -0.00016837543942992874;
  double tli13 = -15.0;
  double pli13 = 2074.1;
  double dli13 = 1.0875563157060262;
  double dli37 = 1.0263164058185317;
  double tnib30 = 145.0;
};

// Bounds of the critical region where the scaled equation may serve: K,
// kg/m3, MPa, and the slopes of its two pressure boundaries in MPa/K.
struct CriticalRegionBounds {
  double tmin = 643.0;
  double tmid = 645.3;
  double tmax = 695.0;
  double dmin = 199.775;
  double dmax = 420.04;
  double pmin = 20.99456911359407;
  double pmid = 21.58140578752641;
  double slope_low = 0.17577751704626784;
  double slope_high = 0.3802936461262291;
};

// Gas constant (J/(g K)) and molar mass (g/mol) of the HGK equation.
struct AconstBlock {
  double gascon = 0.461522;
  double wm = 18.0152;
};

// Output unit of the package (word 2).
struct IoBlock {
  i64 rterm = 5;
  i64 wterm = 6;
};

extern UnitsBlock units;
extern CritsBlock crits;
extern TpointBlock tpoint;
extern TolersBlock tolers;
extern HgkbndBlock hgkbnd;
extern LiqiceBlock liqice;
extern CriticalRegionBounds critical_region;
extern AconstBlock aconst;
extern IoBlock io;

// Sets the conversion factors for the unit codes (temperature `it`, density
// `id`, pressure `ip`, energy `ih`); with the reference switch 1 the
// triple-point reference values are scaled too. Codes must have passed
// `valspc`.
void unit(i64 it, i64 id, i64 ip, i64 ih, i64 itripl);
// Triple-point reference values times the energy factor.
void tpset();

// User temperature in code `it` to K, and back.
double tdegk(i64 it, double t);
double tdegus(i64 it, double t);

// Unit codes and switches SPECS(1..9) in range.
bool valspc(const i64* specs);
// Sublimation pressure (bar) at t degrees C.
double psublm(double t);
// Temperature-pressure request (degrees C, bar) inside the HGK range and on
// the fluid side of the melting and sublimation boundaries.
bool valtp(double t, double p);
// Temperature-density request (degrees C, g/cm3); may set the saturation
// switch isat to 1 when the density lies between the saturated densities.
bool valtd(double t, double d, i64& isat);
// All validity tests of a request in user units; SPECS(6) may be set to 1.
bool valid(i64* specs, const double* states);

// Decides whether the state lies in the critical region and converts it to
// internal units in place: STATES(1) to K, and STATES(2) to MPa (input
// option 2) or STATES(3) to kg/m3 in g/cm3 times 1000 (option 1). True in
// the critical region.
bool crtreg(i64* specs, double* states);

// Shifts one phase's property set (23 values in the package's order, user
// units) to the triple-point reference at temperature t (K).
void triple(double t, double* phase);

// base ** exponent for the equations' real exponents: an integer exponent of
// a negative base is taken with its sign; a negative base with a real
// exponent, or a zero base with an exponent not above 0, sets the error
// state and gives 0.
double power(double base, double exponent);

}  // namespace vn
