// The dielectric constant, viscosity and thermal conductivity of water
// (see water_correlations.hpp).
#include "rez/gibbs/water_correlations.hpp"

#include <cmath>
#include <numbers>

#include "rez/gibbs/water_conductivity_table.hpp"
#include "rez/gibbs/water_dielectric_table.hpp"
#include "rez/gibbs/water_iapws95.hpp"
#include "rez/gibbs/water_viscosity_table.hpp"

namespace vn {

// Evaluates explicit formulas in reduced temperature and density, with no iteration and no check
// on the range of the inputs. The transport functions multiply a dilute-gas factor by an
// exponential density factor, then bring in a critical term: a further factor for viscosity, an
// addend for conductivity. Both critical terms start from one correlation length, which needs the
// caller's (drho/dP)_T. Viscosity has to be computed first, because conductivity takes it as an
// argument. The dielectric derivatives come from repeated calls of the explicit function at
// shifted states.
double dielectric_constant(double t, double rho) {
  using namespace iapws_dielectric;
  const double delta = rho / kRhoc;
  const double tau = kTc / t;
  // Harris-Alexander g-factor, then the Kirkwood equation solved for eps.
  double g = 1.0 + kN12 * delta * std::pow(t / kT12 - 1.0, -kQ);
  for (const GTerm& k : kTerms) g += k.n * std::pow(delta, k.i) * std::pow(tau, k.j);
  const double a = kAvogadro * kDipole * kDipole * rho * g /
                   (kMolarMass * kPermittivity * kBoltzmann * t);
  const double b = kAvogadro * kPolarizability * rho / (3.0 * kMolarMass * kPermittivity);
  return (1.0 + a + 5.0 * b + std::sqrt(9.0 + 2.0 * a + 18.0 * b + a * a + 10.0 * a * b + 9.0 * b * b)) /
         (4.0 - 4.0 * b);
}

DielectricPartials dielectric_partials(double t, double rho) {
  // The function is explicit and smooth in both variables: central
  // differences, wider steps for the second derivatives.
  auto e = [](double tt, double rr) { return dielectric_constant(tt, rr); };
  DielectricPartials d;
  d.eps = e(t, rho);
  // Steps scale with the state, so both inputs must be nonzero: at 300 K and 1000 kg/m3 they are
  // 0.03 K and 0.1 kg/m3.
  const double ht = 1e-4 * t;
  const double hr = 1e-4 * rho;
  d.t = (e(t + ht, rho) - e(t - ht, rho)) / (2.0 * ht);
  d.r = (e(t, rho + hr) - e(t, rho - hr)) / (2.0 * hr);
  // A second difference divides rounding error by the step squared, so a tenfold step cuts that
  // error about a hundredfold.
  const double h2t = 1e-3 * t;
  const double h2r = 1e-3 * rho;
  d.tt = (e(t + h2t, rho) - 2.0 * d.eps + e(t - h2t, rho)) / (h2t * h2t);
  d.rr = (e(t, rho + h2r) - 2.0 * d.eps + e(t, rho - h2r)) / (h2r * h2r);
  d.tr = (e(t + h2t, rho + h2r) - e(t + h2t, rho - h2r) - e(t - h2t, rho + h2r) +
          e(t - h2t, rho - h2r)) /
         (4.0 * h2t * h2r);
  return d;
}

double correlation_length(double t, double rho, double drho_dp) {
  using namespace iapws_viscosity;
  // The conductivity release uses the same critical constants.
  const double tr = t / kTstar;
  const double rr = rho / kRhostar;
  const double zeta = kPstar / kRhostar * drho_dp;
  // The reference isotherm's slope at this density; the viscosity and the
  // conductivity of one state ask for it in turn.
  static double last_rho = -1.0;
  static double dpdrho_ref = 0.0;
  // The reference temperature is fixed, so density alone is a sufficient key; the initial -1
  // matches no physical density.
  if (rho != last_rho) {
    iapws95::pressure(kTR * kTstar, rho, &dpdrho_ref);
    last_rho = rho;
  }
  const double zeta_ref = kPstar / kRhostar / dpdrho_ref;
  // The reference term is weighted by kTR / tr, so at the reference temperature itself the weight
  // is 1 and the difference vanishes.
  const double dchi = rr * (zeta - zeta_ref * kTR / tr);
  // The negated test also sends NaN to 0, and keeps the fractional power below from seeing a
  // negative base.
  if (!(dchi > 0.0)) return 0.0;
  return kXi0 * std::pow(dchi / kGamma0, kNu / kGamma);
}

double viscosity_iapws(double t, double rho, double drho_dp, bool critical) {
  using namespace iapws_viscosity;
  const double tr = t / kTstar;
  const double rr = rho / kRhostar;
  double sum0 = 0.0;
  for (int i = 0; i < 4; ++i) sum0 += kH0[i] / std::pow(tr, i);
  const double mu0 = 100.0 * std::sqrt(tr) / sum0;
  double sum1 = 0.0;
  double ti = 1.0;
  for (int i = 0; i < 6; ++i) {
    double rj = 1.0;
    for (int j = 0; j < 7; ++j) {
      sum1 += kH1[i][j] * ti * rj;
      rj *= rr - 1.0;
    }
    ti *= 1.0 / tr - 1.0;
  }
  const double mu1 = std::exp(rr * sum1);
  double mu2 = 1.0;
  // Without the enhancement mu2 stays 1 and drho_dp is not read.
  if (critical) {
    const double xi = correlation_length(t, rho, drho_dp);
    double y = 0.0;
    if (xi <= 0.0) {
      y = 0.0;
    } else if (xi <= kXiSeries) {
      // Short lengths use a series because the closed form below divides by qc cubed and would
      // lose its digits to cancellation.
      const double qc = kQc * xi;
      const double qd = kQd * xi;
      y = 0.2 * qc * std::pow(qd, 5) * (1.0 - qc + qc * qc - 765.0 / 504.0 * qd * qd);
    } else {
      const double qc = kQc * xi;
      const double qd = kQd * xi;
      // This is the angle whose tangent is qd.
      const double psi = std::acos(1.0 / std::sqrt(1.0 + qd * qd));
      const double w = std::sqrt(std::fabs((qc - 1.0) / (qc + 1.0))) * std::tan(psi / 2.0);
      // The two forms meet at qc = 1, where w is 0 and both give 0.
      const double l = qc > 1.0 ? std::log((1.0 + w) / (1.0 - w)) : 2.0 * std::atan(std::fabs(w));
      y = std::sin(3.0 * psi) / 12.0 - std::sin(2.0 * psi) / (4.0 * qc) +
          (1.0 - 1.25 * qc * qc) * std::sin(psi) / (qc * qc) -
          ((1.0 - 1.5 * qc * qc) * psi - std::pow(std::fabs(qc * qc - 1.0), 1.5) * l) /
              (qc * qc * qc);
    }
    mu2 = std::exp(kXmu * y);
  }
  return kMustar * mu0 * mu1 * mu2;
}

double conductivity_iapws(double t, double rho, double drho_dp, double cp, double cv,
                          double viscosity) {
  using namespace iapws_conductivity;
  const double tr = t / kTstar;
  const double rr = rho / kRhostar;
  double sum0 = 0.0;
  for (int k = 0; k < 5; ++k) sum0 += kL0[k] / std::pow(tr, k);
  const double l0 = std::sqrt(tr) / sum0;
  double sum1 = 0.0;
  double ti = 1.0;
  // At tr = 1 and rr = 1 only the first coefficient survives, so sum1 is 1.60397357 and l1 about
  // 4.97.
  for (int i = 0; i < 5; ++i) {
    double inner = 0.0;
    double rj = 1.0;
    for (int j = 0; j < 6; ++j) {
      inner += kL1[i][j] * rj;
      rj *= rr - 1.0;
    }
    sum1 += ti * inner;
    ti *= 1.0 / tr - 1.0;
  }
  const double l1 = std::exp(rr * sum1);
  double l2 = 0.0;
  const double y = kQd * correlation_length(t, rho, drho_dp);
  // A zero correlation length gives y = 0 and leaves l2 at 0, which also avoids the division by y
  // below.
  if (y >= 1.2e-7 && cv > 0.0) {
    const double kappa = cp / cv;
    const double z = 2.0 / (std::numbers::pi * y) *
                     (((1.0 - 1.0 / kappa) * std::atan(y) + y / kappa) -
                      (1.0 - std::exp(-1.0 / (1.0 / y + y * y / (3.0 * rr * rr)))));
    // The viscosity arrives in Pa s and is reduced by 1e-6 here.
    l2 = kLambda * rr * (cp / kR) * tr / (viscosity / 1.0e-6) * z;
  }
  return kLambdastar * (l0 * l1 + l2);
}

}  // namespace vn
