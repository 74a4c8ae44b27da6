// Building blocks of the quasi-harmonic equation of state: a Vinet cold
// curve, a quasi-harmonic Einstein thermal part and an anharmonic part, the
// parameter record RWS, the per-quantity functions, the parameter
// derivatives of each part, the pressure residual and its Newton solver.
//
// The formulas are written once as templates over the number type: on
// doubles they give the values, on Jets (numerics/second_order_jet.hpp)
// their exact derivatives with respect to any chosen inputs.
#pragma once

#include <cmath>

#include "numerics/second_order_jet.hpp"
#include "support/types.hpp"

namespace vn {

// The fixed constants of the thermal parts (3R with R = 8.31451).
inline constexpr double kThreeR = 24.94353;
inline constexpr double kGammaInfinity = 0.666666667;
inline constexpr double kQhReferenceT = 298.15;
// A non-positive Einstein temperature is replaced by this.
inline constexpr double kThetaFloor = 20.0;

// Word 4 of RWS: which thermal parts are on (bit sum).
inline constexpr int kQuasiHarmonicOn = 1;
inline constexpr int kAnharmonicOn = 2;

// The parameter record (50 reals, words from 1): 1 (P - P0)/K0, 2 T, 3 T0,
// 4 the switches, 7 V0, 8 K0, 9 eta = 1.5 (K' - 1), 10 -PV(x0), 11 Vref,
// 12 VA', 20 the residual's pressure terms, 21 gamma0, 22 gamma infinity,
// 23 beta, 24 theta0, 30 a, 31 m.
struct Rws {
  double r[50] = {};
  double& operator[](int k) { return r[k - 1]; }
  double operator[](int k) const { return r[k - 1]; }
};

namespace qh {

using std::exp;
using std::expm1;
using std::log;
using std::pow;

// Vinet cold curve at the reduced volume x.
template <class T>
T cold_pressure(const T& x, const T& k0, const T& eta) {
  const T c = pow(x, 1.0 / 3.0);
  return 3.0 * k0 * (1.0 - c) * exp(eta * (1.0 - c)) / (c * c);
}
template <class T>
T cold_bulk_modulus(const T& x, const T& k0, const T& eta) {
  const T c = pow(x, 1.0 / 3.0);
  return k0 * (1.0 + (1.0 + eta * c) * (1.0 - c)) * exp(eta * (1.0 - c)) / (c * c);
}
template <class T>
T cold_gibbs(const T& x, const T& v0, const T& k0, const T& eta) {
  const T c = pow(x, 1.0 / 3.0);
  return -3.0 * v0 * k0 * exp(eta * (1.0 - c)) *
         (3.0 * (1.0 - eta) / (eta * eta) + c * (3.0 - eta) / eta + c * c);
}

template <class T>
T gruneisen(const T& x, const T& g0, const T& beta) {
  return kGammaInfinity + (g0 - kGammaInfinity) * pow(x, beta);
}
// d ln gamma / d ln V.
template <class T>
T gruneisen_q(const T& x, const T& g0, const T& beta) {
  return beta * (g0 - kGammaInfinity) * pow(x, beta) / gruneisen(x, g0, beta);
}
// The Einstein temperature; kThetaFloor (a constant) when it is not
// positive.
template <class T>
T einstein_theta(const T& x, const T& th0, const T& g0, const T& beta) {
  const T th = th0 * pow(x, -kGammaInfinity) *
               exp((g0 - kGammaInfinity) * (1.0 - pow(x, beta)) / beta);
  if (value_of(th) <= 0.0) return T(kThetaFloor);
  return th;
}

// Einstein energy, entropy, Helmholtz energy and heat capacity at theta, T.
template <class T, class U>
T einstein_energy(const T& th, const U& t) {
  return kThreeR * th / expm1(th / t);
}
template <class T, class U>
T einstein_entropy(const T& th, const U& t) {
  const T u = th / t;
  return kThreeR * (u / expm1(u) - log(-expm1(-u)));
}
template <class T, class U>
T einstein_helmholtz(const T& th, const U& t) {
  return kThreeR * t * log(-expm1(-th / t));
}
template <class T, class U>
T einstein_heat_capacity(const T& th, const U& t) {
  const T u = th / t;
  const T em = expm1(u);
  return kThreeR * u * u * (em + 1.0) / (em * em);
}

// Anharmonic part: F = a x^m T^2, E = -a x^m T^2.
template <class T, class U>
T anharmonic_helmholtz(const T& x, const T& a, const T& m, const U& t) {
  return a * pow(x, m) * t * t;
}
template <class T, class U>
T anharmonic_energy(const T& x, const T& a, const T& m, const U& t) {
  return -a * pow(x, m) * t * t;
}

}  // namespace qh

// Per-quantity functions (x, then V, then T where they take them, then
// RWS).
double atheta(double x, const Rws& rws);
double gam(double x, const Rws& rws);
double qgam(double x, const Rws& rws);
double qdv(double x, double v, const Rws& rws);
double eth(double x, double t, const Rws& rws);
double sth(double x, double t, const Rws& rws);
double gth(double x, double t, const Rws& rws);
double cvth(double x, double t, const Rws& rws);
double cvdt(double x, double v, double t, const Rws& rws);
double cvdv(double x, double v, double t, const Rws& rws);
double ethdv(double x, double v, double t, const Rws& rws);
double ethd2v(double x, double v, double t, const Rws& rws);
double ethdtdv(double x, double v, double t, const Rws& rws);
double abv(double x, double v, double t, const Rws& rws);
double bth(double x, double v, double t, const Rws& rws);
double bthv0dtv(double x, double v, double t, const Rws& rws);
double bthv0dvt(double x, double v, double t, const Rws& rws);
double gamah(double x, const Rws& rws);
double ethah(double x, double t, const Rws& rws);
double sthah(double x, double t, const Rws& rws);
double gthah(double x, double t, const Rws& rws);
double cvthah(double x, double t, const Rws& rws);
double cvahdt(double x, double v, double t, const Rws& rws);
double cvahdv(double x, double v, double t, const Rws& rws);
double ethdvah(double x, double v, double t, const Rws& rws);
double abvah(double x, double v, double t, const Rws& rws);
double bthah(double x, double v, double t, const Rws& rws);
double bthv0dtva(double x, double v, double t, const Rws& rws);
double bthv0dvta(double x, double v, double t, const Rws& rws);

// Value blocks (20 reals, words from 1 in block[0..19]): 1 gamma, 2 q,
// 3 theta, 4 E, 5 S, 6 F, 7 Cv, 8 dCv/dT, 9 dCv/dV, 10 K of the part,
// 11 dP/dT, 12 dK/dT, 13 dK/dV. aharmon leaves words 1-3 as they were.
void qharmon(double x, double t, double v, const Rws& rws, double* block);
void aharmon(double x, double t, double v, const Rws& rws, double* block);

// Parameter derivatives. Vectors: cold curve (V, V0, VC, VK), quasi-
// harmonic (V, V0, TE, GAMTE, Q), anharmonic (V, V0, A2, GAMA2); the
// matrices are full and symmetric, row-major n x n.
void rsall(double c, double v, const Rws& rws, const double* unused, double* dg, double* d2g,
           double* dp, double* d2p);
void qhall(double x, double t, double t0, double v, const Rws& rws, double* dg, double* d2g,
           double* dgt, double* dp, double* d2p, double* dpt);
void ahall(double x, double t, double t0, double v, const Rws& rws, double* dg, double* d2g,
           double* dgt, double* dp, double* d2p, double* dpt);
// First (5) and second (5 x 5) derivatives of theta, gamma and gamma/V with
// respect to the quasi-harmonic vector.
void theder(double x, double v, const Rws& rws, double* d, double* d2);
void gamder(double x, double v, const Rws& rws, double* d, double* d2);
void uuuder(double x, double v, const Rws& rws, double* d, double* d2);
// At theta(x) and T: out[0] F, [1] E, [2] dF/dtheta, [3] d2F/dtheta2,
// [4] Cv/theta, [5] dE/dtheta, [6] d2E/dtheta2, [7] Cv, [8] dCv/dtheta.
void qhder(double x, double t, double v, const Rws& rws, double* out);

// The reduced pressure residual and its x-derivative.
double fp(double x, Rws& rws);
double fp1(double x, Rws& rws);

using QhFunction = double (*)(double, Rws&);
// Newton-Raphson on f = 0 within 0.01..1.5 (xnew = -1 when a step leaves
// it); info 1 zero derivative, 2 relative step below tolx, 3 residual below
// tolf.
void newrap(QhFunction f, QhFunction df, double x, double tolx, double tolf, i64 maxit,
            double& xnew, double& dx, double& fx, i64& info, i64& iter, Rws& rws);
// The same without bounds; info 4: residual below tolf with the relative
// step not above tolx.
void xewrap(QhFunction f, QhFunction df, double x, double tolx, double tolf, i64 maxit,
            double& xnew, double& dx, double& fx, i64& info, i64& iter, Rws& rws);

}  // namespace vn
