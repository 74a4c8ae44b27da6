// Electrostatic and transport properties of water: the dielectric constant
// with its temperature and pressure derivatives, the Born functions derived
// from it, the dynamic viscosity, the thermal conductivity and the surface
// tension.
//
// Inputs in internal units: T in K, P in bar, density in g/cm3 for the
// dielectric constant and kg/m3 for transport, compressibility in 1/bar
// (dielectric) or 1/Pa (transport), expansivity in 1/K, its T derivative in
// 1/K2. Outputs: Z = -1/eps, Q = (deps/dP)/eps2 (1/bar), Y = (deps/dT)/eps2
// (1/K), X = (d2eps/dT2)/eps2 - 2 eps Y2 (1/K2); viscosity in Pa s, thermal
// conductivity in W/(m K), surface tension in N/m.
#pragma once

#include "support/types.hpp"

namespace vn {

// Dielectric constant and Born functions; all five are 0 outside 1000 C and
// 500000 bar and for every dielectric-equation code other than 4.
void born92(double t, double p, double d, double betab, double alphab, double daldt, double& eps,
            double& z, double& q, double& y, double& x, i64 epseqn);
// Dielectric constant (the IAPWS 1997 release in place of Johnson and
// Norton) with its pressure and temperature derivatives along the isobar.
void jn91(double t, double d, double beta, double alpha, double daldt, double& eps, double& dedp,
          double& dedt, double& d2edt2);
// Born functions from the dielectric constant and its derivatives.
void epsbrn(double eps, double dedp, double dedt, double d2edt2, double& z, double& q, double& y,
            double& x);
// Dynamic viscosity; 0 outside the correlation's range.
double viscos(double t, double p, double d, double beta);
// Thermal conductivity; 0 outside the correlation's range.
double thcond(double t, double p, double d, double alpha, double beta);
// Surface tension; 0 outside 273.16 to 647.067 K.
double surten(double t);
// Z and Y of water at t degrees C and p bar by the dielectric equation
// `epseqn`; both 0 when the water package refuses the state.
void seteps(double tdegc, double pbars, i64 epseqn, double& z, double& y);

}  // namespace vn
