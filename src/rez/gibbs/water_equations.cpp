// The water package's equation of state: IAPWS-95 with its saturation
// curve, and the property set of each phase in the user's units.
#include "rez/gibbs/water_equations.hpp"

#include <cmath>

#include "rez/gibbs/water_iapws95.hpp"
#include "rez/gibbs/water_iapws95_table.hpp"
#include "rez/gibbs/water_properties.hpp"
#include "rez/gibbs/water_units.hpp"

namespace vn {

namespace {

constexpr int kProperties = 23;
// A temperature-pressure request this close to the saturation pressure
// (MPa), or a temperature-density request this close to a saturated
// density (g/cm3), is taken as a saturation request.
constexpr double kSaturationPressureTolerance = 1e-6;
constexpr double kSaturationDensityTolerance = 1e-9;
// Within the critical region: this close to the saturation temperature (K).
constexpr double kCriticalSaturationTolerance = 0.01;

// The 23 properties of one phase at T (K) and rho (kg/m3), in the user's
// units; the surface tension only for the liquid on the saturation curve.
void property_set(double t, double rho, bool saturated_liquid, i64 epseqn, i64 itripl,
                  double* out) {
  const iapws95::State s = iapws95::state(t, rho);
  const double daldt = iapws95::dalpha_dt(t, rho);
  const double pbar = 10.0 * s.p;
  const double beta_bar = s.beta / 10.0;
  const double beta_pa = s.beta * 1.0e-6;
  double eps = 0.0, z = 0.0, q = 0.0, y = 0.0, x = 0.0;
  born92(t, pbar, rho / 1000.0, beta_bar, s.alpha, daldt, eps, z, q, y, x, epseqn);
  const double eta = viscos(t, pbar, rho, beta_pa);
  const double lambda = thcond(t, pbar, rho, s.alpha, beta_pa);
  const double cp_si = 1000.0 * s.cp;  // J/(kg K)
  const double beta_user = s.beta / units.fp;
  out[0] = s.f * units.fh;
  out[1] = s.g * units.fh;
  out[2] = s.s * units.fh * units.ft;
  out[3] = s.u * units.fh;
  out[4] = s.h * units.fh;
  out[5] = s.cv * units.fh * units.ft;
  out[6] = s.cp * units.fh * units.ft;
  out[7] = s.w * units.fs;
  out[8] = s.alpha;
  out[9] = beta_user;
  out[10] = eps;
  out[11] = eta * units.fvd;
  out[12] = lambda * units.fc;
  out[13] = saturated_liquid ? surten(t) * units.fst : 0.0;
  out[14] = lambda / (rho * cp_si) * units.fvk;
  out[15] = lambda == 0.0 ? 0.0 : cp_si * eta / lambda;
  out[16] = eta / rho * units.fvk;
  out[17] = s.alpha / beta_user;
  out[18] = z;
  out[19] = y;
  out[20] = q;
  out[21] = daldt;
  out[22] = x;
  if (itripl == 1) triple(t, out);
}

// Both phases of the saturation curve at T: the vapour into words 1-23,
// the liquid into words 24-46; STATES(3) and STATES(4) their densities in
// `scale` (1 for kg/m3, 0.001 for g/cm3).
void saturation_sets(const i64* specs, double t, double rho_liquid, double rho_vapour,
                     double scale, double* states, double* results) {
  property_set(t, rho_vapour, false, specs[8], specs[4], results);
  property_set(t, rho_liquid, true, specs[8], specs[4], results + kProperties);
  states[2] = rho_vapour * scale;
  states[3] = rho_liquid * scale;
}

// Whether a request may lie within the saturation test's tolerances: the
// auxiliary equations are good to far better than these margins, so a
// request outside them needs no saturation state.
bool near_saturation(double t, i64 iopt, double p, double rho) {
  if (t >= 640.0) return true;
  if (iopt == 2) return std::fabs(p - iapws95::auxiliary_pressure(t)) <= 0.01 * p + 1e-5;
  const double rl = iapws95::auxiliary_liquid_density(t);
  const double rv = iapws95::auxiliary_vapour_density(t);
  return std::fabs(rho - rl) <= 0.01 * rl || std::fabs(rho - rv) <= 0.01 * rv;
}

// The request in internal units (density in kg/m3) with the saturation
// test of the region; `critical_rules` chooses the critical region's test.
bool compute(i64* specs, double* states, double* results, double scale, bool critical_rules) {
  const i64 iopt = specs[6];
  double t = states[0];
  if (specs[5] == 1) {
    double p = 0.0, rl = 0.0, rv = 0.0;
    if (iopt == 1) {
      if (!iapws95::saturation_at_t(t, p, rl, rv)) return false;
      states[1] = p;
    } else {
      if (!iapws95::saturation_at_p(states[1], t, rl, rv)) return false;
      states[0] = t;
    }
    saturation_sets(specs, t, rl, rv, scale, states, results);
    return true;
  }
  double p = iopt == 2 ? states[1] : 0.0;
  double rho = iopt == 1 ? states[2] / scale : 0.0;
  if (iopt == 1) p = iapws95::pressure(t, rho);
  // Close to the saturation curve the request becomes a saturation request.
  if (t >= tpoint.ttripl && t < iapws95::kTc && p <= iapws95::kPc) {
    double ps = 0.0, rl = 0.0, rv = 0.0;
    if (critical_rules) {
      double ts = 0.0;
      if (p > 0.0 && iapws95::saturation_at_p(p, ts, rl, rv) &&
          std::fabs(ts - t) < kCriticalSaturationTolerance) {
        iapws95::saturation_at_t(ts, ps, rl, rv);
        specs[5] = 1;
        states[0] = ts;
        states[1] = ps;
        saturation_sets(specs, ts, rl, rv, scale, states, results);
        return true;
      }
    } else if (near_saturation(t, iopt, p, rho) && iapws95::saturation_at_t(t, ps, rl, rv)) {
      const bool at_pressure = iopt == 2 && std::fabs(p - ps) <= kSaturationPressureTolerance;
      const bool at_density =
          iopt == 1 && (std::fabs(rho - rl) / 1000.0 <= kSaturationDensityTolerance ||
                        std::fabs(rho - rv) / 1000.0 <= kSaturationDensityTolerance);
      if (at_pressure || at_density) {
        specs[5] = 1;
        states[1] = ps;
        saturation_sets(specs, t, rl, rv, scale, states, results);
        return true;
      }
    }
  }
  if (iopt == 2) {
    if (!iapws95::density(t, p, rho)) return false;
    states[2] = rho * scale;
  } else {
    states[1] = p;
  }
  property_set(t, rho, false, specs[8], specs[4], results);
  return true;
}

}  // namespace

bool hgkeqn(i64* specs, double* states, double* results) {
  return compute(specs, states, results, 0.001, false);
}

bool lvseqn(i64* specs, double* states, double* results) {
  return compute(specs, states, results, 1.0, true);
}

bool saturated_densities(double t, double& dliq, double& dvap) {
  double p = 0.0;
  if (!iapws95::saturation_at_t(t, p, dliq, dvap)) return false;
  dliq /= 1000.0;
  dvap /= 1000.0;
  return true;
}

bool sublimation_vapour_density(double t, double& dvap) {
  // psublm takes degrees C and answers in bar.
  const double p = psublm(t - 273.15) / 10.0;
  double rho = 0.0;
  if (!iapws95::density(t, p, rho, iapws95::Phase::kVapour)) return false;
  dvap = rho / 1000.0;
  return true;
}

bool critical_saturation_pressure(double t, double& psat) {
  double rl = 0.0, rv = 0.0;
  return iapws95::saturation_at_t(t, psat, rl, rv);
}

}  // namespace vn
