// Dielectric constant, Born functions, viscosity, thermal conductivity and
// surface tension of water.
#include "rez/gibbs/water_properties.hpp"

#include <cmath>

#include "rez/gibbs/water_correlations.hpp"
#include "rez/gibbs/water_iapws95.hpp"
#include "rez/gibbs/water_package.hpp"

namespace vn {

namespace {

constexpr double kCelsius = 273.15;

}  // namespace

void born92(double t, double p, double d, double betab, double alphab, double daldt, double& eps,
            double& z, double& q, double& y, double& x, i64 epseqn) {
  eps = 0.0;
  z = 0.0;
  q = 0.0;
  y = 0.0;
  x = 0.0;
  if (t - kCelsius > 1000.001 || p > 500000.001 || epseqn != 4) return;
  double dedp = 0.0;
  double dedt = 0.0;
  double d2edt2 = 0.0;
  jn91(t, d, betab, alphab, daldt, eps, dedp, dedt, d2edt2);
  epsbrn(eps, dedp, dedt, d2edt2, z, q, y, x);
}

void jn91(double t, double d, double beta, double alpha, double daldt, double& eps, double& dedp,
          double& dedt, double& d2edt2) {
  // The dielectric constant is a function of T and density; along an
  // isobar the density moves by drho/dT = -rho alpha and d2rho/dT2 =
  // rho (alpha^2 - dalpha/dT), along an isotherm by drho/dP = rho beta.
  const double rho = 1000.0 * d;  // kg/m3
  const DielectricPartials e = dielectric_partials(t, rho);
  const double rt = -rho * alpha;
  const double rtt = rho * (alpha * alpha - daldt);
  eps = e.eps;
  dedp = e.r * rho * beta;
  dedt = e.t + e.r * rt;
  d2edt2 = e.tt + 2.0 * e.tr * rt + e.rr * rt * rt + e.r * rtt;
}

void epsbrn(double eps, double dedp, double dedt, double d2edt2, double& z, double& q, double& y,
            double& x) {
  z = -1.0 / eps;
  q = dedp / (eps * eps);
  y = dedt / (eps * eps);
  x = d2edt2 / (eps * eps) - 2.0 * eps * y * y;
}

double viscos(double t, double p, double d, double beta) {
  const double tc = t - kCelsius;
  if (p > 500000.01 || (p > 3500.01 && tc > 150.01) || (p > 3000.01 && tc > 600.01) ||
      tc > 1900.01) {
    return 0.0;
  }
  // (drho/dP)_T = rho beta, per MPa.
  return viscosity_iapws(t, d, d * beta * 1.0e6, true);
}

double thcond(double t, double p, double d, double /*alpha*/, double beta) {
  const double tc = t - kCelsius;
  if (p > 4000.01 || (p > 2000.01 && tc > 125.01) || (p > 1500.01 && tc > 400.01) ||
      tc > 800.01) {
    return 0.0;
  }
  // The critical enhancement needs the heat capacities and the viscosity
  // of the same state.
  const iapws95::State s = iapws95::state(t, d);
  const double drho_dp = d * beta * 1.0e6;
  return conductivity_iapws(t, d, drho_dp, s.cp, s.cv, viscosity_iapws(t, d, drho_dp, true));
}

double surten(double t) {
  if (t < 273.16 || t > 647.067) return 0.0;
  // IAPS 1976: sigma = B tau^mu (1 + b tau), tau = 1 - T/Tc with
  // Tc = 0.999686 * 647.27 K.
  double tau = (0.999686 - t / 647.27) / 0.999686;
  if (t >= 647.0669999999) tau = 0.0;
  return 0.2358 * std::pow(tau, 1.256) * (1.0 - 0.625 * tau);
}

void seteps(double tdegc, double pbars, i64 epseqn, double& z, double& y) {
  // Degrees C, g/cm3, bar, cal/mol, triple-point reference, one phase,
  // temperature and pressure given, the scaled equation not used.
  i64 specs[10] = {2, 2, 2, 5, 1, 0, 2, 0, epseqn, 0};
  double states[4] = {tdegc, pbars, 0.0, 0.0};
  double props[46] = {};
  bool error = false;
  h2o92(specs, states, props, error);
  z = error ? 0.0 : props[36];
  y = error ? 0.0 : props[38];
}

}  // namespace vn
