// The IAPWS-95 equation of state of water (see water_iapws95.hpp).
#include "rez/gibbs/water_iapws95.hpp"

#include <array>
#include <cmath>

#include "rez/gibbs/water_iapws95_table.hpp"
#include "rez/gibbs/water_saturation_table.hpp"

namespace vn::iapws95 {

namespace {

// Lowest temperature of the liquid-vapour search: the equation extends
// smoothly into supercooled water, so the vapour over ice can be found
// below the triple point.
constexpr double kLowestSaturationT = 235.0;  // K
constexpr int kIterationLimit = 100;

// Saturation states computed lately, kept because one calculation of an
// aqueous phase asks for water at the same few temperatures many times.
struct SaturationEntry {
  double t = -1.0, p = 0.0, rho_liquid = 0.0, rho_vapour = 0.0;
};
std::array<SaturationEntry, 4> saturation_cache;
int saturation_next = 0;

}  // namespace

Phi ideal(double delta, double tau) {
  Phi r;
  r.v = std::log(delta) + kIdealN[0] + kIdealN[1] * tau + kIdealN[2] * std::log(tau);
  r.d = 1.0 / delta;
  r.dd = -1.0 / (delta * delta);
  r.t = kIdealN[1] + kIdealN[2] / tau;
  r.tt = -kIdealN[2] / (tau * tau);
  for (int i = 3; i < 8; ++i) {
    const double n = kIdealN[i];
    const double g = kIdealGamma[i];
    const double e = std::exp(-g * tau);
    r.v += n * std::log(1.0 - e);
    r.t += n * g * (1.0 / (1.0 - e) - 1.0);
    r.tt -= n * g * g * e / ((1.0 - e) * (1.0 - e));
  }
  return r;
}

Phi residual(double delta, double tau) {
  Phi r;
  // Integer powers of delta (d and c up to 15) and tau (t up to 50) by
  // products, the few fractional powers of tau directly, and exp(-delta^c)
  // once for each of the five values of c.
  double delta_power[16];
  delta_power[0] = 1.0;
  for (int i = 1; i < 16; ++i) delta_power[i] = delta_power[i - 1] * delta;
  double tau_power[51];
  tau_power[0] = 1.0;
  for (int i = 1; i < 51; ++i) tau_power[i] = tau_power[i - 1] * tau;
  double damping[7] = {};
  for (int c : {1, 2, 3, 4, 6}) damping[c] = std::exp(-delta_power[c]);
  auto tau_to = [&](double t) {
    const int i = static_cast<int>(t);
    return t == i && i >= 0 && i <= 50 ? tau_power[i] : std::pow(tau, t);
  };
  for (const PolynomialTerm& k : kPolynomial) {
    const double base = k.n * delta_power[static_cast<int>(k.d)] * tau_to(k.t);
    if (k.c == 0.0) {
      r.v += base;
      r.d += base * k.d / delta;
      r.dd += base * k.d * (k.d - 1.0) / (delta * delta);
      r.t += base * k.t / tau;
      r.tt += base * k.t * (k.t - 1.0) / (tau * tau);
      r.dt += base * k.d * k.t / (delta * tau);
      continue;
    }
    const double dc = delta_power[static_cast<int>(k.c)];
    const double term = base * damping[static_cast<int>(k.c)];
    const double m = k.d - k.c * dc;
    r.v += term;
    r.d += term * m / delta;
    r.dd += term * (m * (m - 1.0) - k.c * k.c * dc) / (delta * delta);
    r.t += term * k.t / tau;
    r.tt += term * k.t * (k.t - 1.0) / (tau * tau);
    r.dt += term * k.t * m / (delta * tau);
  }
  for (const GaussianTerm& k : kGaussian) {
    const double de = delta - k.eps;
    const double tg = tau - k.gamma;
    const double term = k.n * delta_power[static_cast<int>(k.d)] * tau_to(k.t) *
                        std::exp(-k.alpha * de * de - k.beta * tg * tg);
    const double a = k.d / delta - 2.0 * k.alpha * de;
    const double b = k.t / tau - 2.0 * k.beta * tg;
    r.v += term;
    r.d += term * a;
    r.dd += term * (a * a - k.d / (delta * delta) - 2.0 * k.alpha);
    r.t += term * b;
    r.tt += term * (b * b - k.t / (tau * tau) - 2.0 * k.beta);
    r.dt += term * a * b;
  }
  for (const NonAnalyticTerm& k : kNonAnalytic) {
    // The terms are singular in their derivatives at delta = 1 only
    // through 0/0 forms that vanish; a density a hair off the critical one
    // gives the limit.
    double dm = delta - 1.0;
    if (std::fabs(dm) < 1e-10) dm = dm < 0.0 ? -1e-10 : 1e-10;
    const double dm2 = dm * dm;
    const double tm = tau - 1.0;
    // Each fractional power once; the others by division.
    const double q = std::pow(dm2, 1.0 / (2.0 * k.beta));  // ((delta-1)^2)^(1/(2 beta))
    const double pa = std::pow(dm2, k.a);
    const double theta = (1.0 - tau) + k.aa * q;
    const double big = theta * theta + k.bb * pa;
    const double psi = std::exp(-k.c * dm2 - k.d * tm * tm);
    const double q1 = q / dm2;
    const double big_d = dm * (k.aa * theta * 2.0 / k.beta * q1 + 2.0 * k.bb * k.a * pa / dm2);
    const double big_dd =
        big_d / dm +
        dm2 * (4.0 * k.bb * k.a * (k.a - 1.0) * pa / (dm2 * dm2) +
               2.0 * k.aa * k.aa / (k.beta * k.beta) * q1 * q1 +
               k.aa * theta * 4.0 / k.beta * (1.0 / (2.0 * k.beta) - 1.0) * q1 / dm2);
    const double pb = std::pow(big, k.b);
    const double pb1 = k.b * pb / big;
    const double pb2 = k.b * (k.b - 1.0) * pb / (big * big);
    const double db_d = pb1 * big_d;
    const double db_dd = pb1 * big_dd + pb2 * big_d * big_d;
    const double db_t = -2.0 * theta * pb1;
    const double db_tt = 2.0 * pb1 + 4.0 * theta * theta * pb2;
    const double db_dt = -k.aa * pb1 * 2.0 / k.beta * dm * q1 - 2.0 * theta * pb2 * big_d;
    const double psi_d = -2.0 * k.c * dm * psi;
    const double psi_dd = (2.0 * k.c * dm2 - 1.0) * 2.0 * k.c * psi;
    const double psi_t = -2.0 * k.d * tm * psi;
    const double psi_tt = (2.0 * k.d * tm * tm - 1.0) * 2.0 * k.d * psi;
    const double psi_dt = 4.0 * k.c * k.d * dm * tm * psi;
    r.v += k.n * pb * delta * psi;
    r.d += k.n * (pb * (psi + delta * psi_d) + db_d * delta * psi);
    r.dd += k.n * (pb * (2.0 * psi_d + delta * psi_dd) + 2.0 * db_d * (psi + delta * psi_d) +
                   db_dd * delta * psi);
    r.t += k.n * delta * (db_t * psi + pb * psi_t);
    r.tt += k.n * delta * (db_tt * psi + 2.0 * db_t * psi_t + pb * psi_tt);
    r.dt += k.n * (pb * (psi_t + delta * psi_dt) + delta * db_d * psi_t +
                   db_t * (psi + delta * psi_d) + db_dt * delta * psi);
  }
  return r;
}

State state(double t, double rho) {
  // The property set of a state and its thermal conductivity ask for the
  // same state in turn.
  static State last;
  if (last.t == t && last.rho == rho) return last;
  const double delta = rho / kRhoc;
  const double tau = kTc / t;
  const Phi o = ideal(delta, tau);
  const Phi r = residual(delta, tau);
  const double rt = kR * t;  // kJ/kg
  const double k = 1.0 + 2.0 * delta * r.d + delta * delta * r.dd;
  const double m = 1.0 + delta * r.d - delta * tau * r.dt;
  const double ctt = tau * tau * (o.tt + r.tt);
  State s;
  s.t = t;
  s.rho = rho;
  s.p = rho * rt * (1.0 + delta * r.d) / 1000.0;
  s.dpdrho = rt * k / 1000.0;
  s.dpdt = rho * kR * m / 1000.0;
  s.f = rt * (o.v + r.v);
  s.u = rt * tau * (o.t + r.t);
  s.s = kR * (tau * (o.t + r.t) - o.v - r.v);
  s.h = rt * (1.0 + tau * (o.t + r.t) + delta * r.d);
  s.g = s.h - t * s.s;
  s.cv = -kR * ctt;
  s.cp = s.cv + kR * m * m / k;
  s.w = std::sqrt(std::fabs(1000.0 * rt * (k - m * m / ctt)));
  s.beta = 1.0 / (rho * s.dpdrho);
  s.alpha = s.dpdt * s.beta;
  last = s;
  return s;
}

double pressure(double t, double rho, double* dpdrho) {
  const double delta = rho / kRhoc;
  const Phi r = residual(delta, kTc / t);
  const double rt = kR * t;
  if (dpdrho != nullptr) *dpdrho = rt * (1.0 + 2.0 * delta * r.d + delta * delta * r.dd) / 1000.0;
  return rho * rt * (1.0 + delta * r.d) / 1000.0;
}

double dalpha_dt(double t, double rho) {
  // alpha(T, rho) is explicit; along an isobar rho moves by -rho alpha dT.
  auto alpha = [](double tt, double rr) {
    double dpdrho = 0.0;
    const double delta = rr / kRhoc;
    const double tau = kTc / tt;
    const Phi r = residual(delta, tau);
    pressure(tt, rr, &dpdrho);
    const double dpdt = rr * kR * (1.0 + delta * r.d - delta * tau * r.dt) / 1000.0;
    return dpdt / (rr * dpdrho);
  };
  const double ht = 1e-5 * t;
  const double hr = 1e-6 * rho;
  const double at = (alpha(t + ht, rho) - alpha(t - ht, rho)) / (2.0 * ht);
  const double ar = (alpha(t, rho + hr) - alpha(t, rho - hr)) / (2.0 * hr);
  return at - ar * rho * alpha(t, rho);
}

double auxiliary_pressure(double t) {
  const double th = 1.0 - t / kTc;
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    sum += iapws_saturation::kPressureA[i] * std::pow(th, iapws_saturation::kPressureE[i]);
  }
  return kPc * std::exp(kTc / t * sum);
}

double auxiliary_liquid_density(double t) {
  const double th = 1.0 - t / kTc;
  double sum = 1.0;
  for (int i = 0; i < 6; ++i) {
    sum += iapws_saturation::kLiquidB[i] * std::pow(th, iapws_saturation::kLiquidE[i]);
  }
  return kRhoc * sum;
}

double auxiliary_vapour_density(double t) {
  const double th = 1.0 - t / kTc;
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    sum += iapws_saturation::kVapourC[i] * std::pow(th, iapws_saturation::kVapourE[i]);
  }
  return kRhoc * std::exp(sum);
}

bool saturation_at_t(double t, double& p, double& rho_liquid, double& rho_vapour) {
  if (!(t >= kLowestSaturationT && t < kTc)) return false;
  for (const SaturationEntry& e : saturation_cache) {
    if (e.t == t) {
      p = e.p;
      rho_liquid = e.rho_liquid;
      rho_vapour = e.rho_vapour;
      return true;
    }
  }
  // Equal pressures and equal Gibbs energies of the two phases, solved by
  // Newton's method in the reduced densities; the temperature-only parts
  // of the Helmholtz energy cancel.
  const double tau = kTc / t;
  double dl = auxiliary_liquid_density(t) / kRhoc;
  double dv = auxiliary_vapour_density(t) / kRhoc;
  bool settled = false;
  for (int it = 0; it < kIterationLimit && !settled; ++it) {
    const Phi rl = residual(dl, tau);
    const Phi rv = residual(dv, tau);
    const double kl = 1.0 + 2.0 * dl * rl.d + dl * dl * rl.dd;
    const double kv = 1.0 + 2.0 * dv * rv.d + dv * dv * rv.dd;
    const double f1 = dl * (1.0 + dl * rl.d) - dv * (1.0 + dv * rv.d);
    const double f2 = std::log(dl) + rl.v + dl * rl.d - std::log(dv) - rv.v - dv * rv.d;
    const double det = kl * kv * (1.0 / dl - 1.0 / dv);
    if (det == 0.0 || !std::isfinite(det)) return false;
    double stepl = kv * (f1 / dv - f2) / det;
    double stepv = kl * (f1 / dl - f2) / det;
    // Keep the liquid denser than the vapour and both positive.
    while (dl + stepl <= dv + stepv || dv + stepv <= 0.0) {
      stepl *= 0.5;
      stepv *= 0.5;
      if (std::fabs(stepl) + std::fabs(stepv) < 1e-300) return false;
    }
    dl += stepl;
    dv += stepv;
    // Convergence is quadratic: after a step this small the iterate lies at
    // the rounding level of the residuals.
    settled = std::fabs(stepl) <= 1e-9 * dl && std::fabs(stepv) <= 1e-9 * dv;
  }
  if (!settled || !std::isfinite(dl) || !std::isfinite(dv)) return false;
  rho_liquid = dl * kRhoc;
  rho_vapour = dv * kRhoc;
  // The vapour's pressure: the liquid's is too steep in the density to
  // give the last digits.
  p = pressure(t, rho_vapour);
  saturation_cache[saturation_next] = {t, p, rho_liquid, rho_vapour};
  saturation_next = (saturation_next + 1) % static_cast<int>(saturation_cache.size());
  return true;
}

bool saturation_at_p(double p, double& t, double& rho_liquid, double& rho_vapour) {
  if (!(p > 0.0 && p < kPc)) return false;
  // Start from the auxiliary vapour-pressure equation, inverted by
  // bisection (it rises monotonically with T).
  double lo = kLowestSaturationT;
  double hi = kTc;
  for (int it = 0; it < 60; ++it) {
    const double mid = 0.5 * (lo + hi);
    (auxiliary_pressure(mid) < p ? lo : hi) = mid;
  }
  t = std::min(0.5 * (lo + hi), kTc - 1e-6);
  // Newton's method on the exact saturation pressure, its slope by
  // Clapeyron's equation.
  for (int it = 0; it < kIterationLimit; ++it) {
    double ps = 0.0;
    if (!saturation_at_t(t, ps, rho_liquid, rho_vapour)) return false;
    const State l = state(t, rho_liquid);
    const State v = state(t, rho_vapour);
    const double slope = (v.s - l.s) / (1.0 / rho_vapour - 1.0 / rho_liquid) / 1000.0;
    double step = (p - ps) / slope;
    if (t + step >= kTc) step = 0.5 * (kTc - t);
    if (t + step <= kLowestSaturationT) step = 0.5 * (kLowestSaturationT - t);
    t += step;
    if (std::fabs(step) <= 1e-11 * t) {
      return saturation_at_t(t, ps, rho_liquid, rho_vapour);
    }
  }
  return false;
}

namespace {

// Newton's method from a start on one branch, for states well away from the
// saturation curve where the auxiliary equations tell the phase: true when
// it settles inside [lo, hi] with a positive slope all the way.
bool density_from(double t, double p, double start, double lo, double hi, double& rho) {
  double x = start;
  for (int it = 0; it < 30; ++it) {
    double dpdrho = 0.0;
    const double f = pressure(t, x, &dpdrho) - p;
    if (!(dpdrho > 0.0)) return false;
    const double next = x - f / dpdrho;
    if (!(next > lo && next < hi)) return false;
    if (std::fabs(next - x) <= 1e-14 * x) {
      rho = next;
      return true;
    }
    x = next;
  }
  return false;
}

}  // namespace

bool density(double t, double p, double& rho, Phase phase) {
  if (!(t > 0.0 && p > 0.0)) return false;
  // Well below the critical temperature and away from the saturation
  // pressure the auxiliary equations decide the phase, and the search
  // needs no saturation state.
  if (phase == Phase::kStable && t < 640.0 && t >= kLowestSaturationT) {
    const double ps = auxiliary_pressure(t);
    if (p > 1.01 * ps) {
      const double rl = auxiliary_liquid_density(t);
      double dpdrho = 0.0;
      const double pl = pressure(t, rl, &dpdrho);
      if (dpdrho > 0.0 && density_from(t, p, rl + (p - pl) / dpdrho, 0.98 * rl, 2000.0, rho)) {
        return true;
      }
    } else if (p < 0.99 * ps) {
      const double rv = auxiliary_vapour_density(t);
      if (density_from(t, p, std::fmin(1000.0 * p / (kR * t), rv), 0.0, 0.99 * rv, rho)) {
        return true;
      }
    }
  }
  double lo = 0.0;
  double hi = 1500.0;
  double start = 1000.0 * p / (kR * t);  // ideal gas
  double ps = 0.0, rl = 0.0, rv = 0.0;
  const bool two_phase = t < kTc && saturation_at_t(t, ps, rl, rv);
  if (two_phase) {
    const bool liquid = phase == Phase::kLiquid || (phase == Phase::kStable && p >= ps);
    if (liquid) {
      if (p < ps) return false;
      lo = rl;
      double dpdrho = 0.0;
      pressure(t, rl, &dpdrho);
      start = rl + (p - ps) / dpdrho;
    } else {
      if (p > ps) return false;
      hi = rv;
    }
  }
  // The upper end must lie above the requested pressure.
  for (int k = 0; pressure(t, hi) < p; ++k) {
    if (two_phase && hi == rv) break;  // P(rv) = ps >= p
    if (k > 20) return false;
    lo = hi;
    hi *= 1.2;
  }
  // Newton's method kept inside the bracket; bisection (geometric in the
  // gas, where densities span decades) when a step leaves it.
  double x = std::fmin(std::fmax(start, lo), hi);
  if (x <= lo || x >= hi) x = lo > 0.0 ? 0.5 * (lo + hi) : std::fmin(start, 0.5 * hi);
  for (int it = 0; it < 4 * kIterationLimit; ++it) {
    double dpdrho = 0.0;
    const double f = pressure(t, x, &dpdrho) - p;
    if (f == 0.0) {
      rho = x;
      return true;
    }
    (f < 0.0 ? lo : hi) = x;
    double next = x - f / dpdrho;
    if (!(dpdrho > 0.0) || !(next > lo && next < hi)) {
      next = lo > 0.0 ? 0.5 * (lo + hi) : 0.1 * hi;
      if (lo > 0.0 && hi / lo > 10.0) next = std::sqrt(lo * hi);
    }
    if (std::fabs(next - x) <= 1e-14 * x) {
      rho = next;
      return true;
    }
    x = next;
  }
  return false;
}

}  // namespace vn::iapws95
