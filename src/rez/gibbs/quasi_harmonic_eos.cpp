// The quasi-harmonic equation of state: per-quantity functions, value
// blocks, parameter derivatives, the pressure residual and the Newton
// solver. Derivatives come from the formulas of quasi_harmonic_eos.hpp
// evaluated on Jets.

#include "rez/gibbs/quasi_harmonic_eos.hpp"

#include <cmath>

namespace vn {

namespace {

using J2 = Jet<2>;  // V, T

// Evaluates the thermal and cold parts of an equation of state from the parameter record RWS and
// solves for the reduced volume x = V/V0. Scalar functions return single quantities, which qharmon
// and aharmon gather into blocks. Where a derivative by V, T or a parameter is needed, the inputs
// are mostly seeded as Jet variables and the result is read from g (first) and h (second
// derivatives). The residual fp and its slope fp1 add the thermal parts switched on in word 4 to
// the cold curve, and newton drives the pair to zero.
struct Qh {
  double v0, g0, beta, th0, a, m;
};
// The initialiser is positional, so the words must stay in the order of the fields.
Qh params(const Rws& rws) { return {rws[7], rws[21], rws[23], rws[24], rws[30], rws[31]}; }

// The parameters are wrapped as constants, so only V contributes derivatives here.
J2 theta_vt(const J2& v, const Qh& q) {
  return qh::einstein_theta(v / q.v0, J2(q.th0), J2(q.g0), J2(q.beta));
}
J2 gamma_v(const J2& v, const Qh& q) { return qh::gruneisen(v / q.v0, J2(q.g0), J2(q.beta)); }

// The quasi-harmonic energy, heat capacity and pressure over (V, T).
J2 energy_vt(double v, double t, const Qh& q) {
  // Slot 0 is V and slot 1 is T throughout these helpers: g[0] is d/dV, g[1] is d/dT and h[0][1]
  // the mixed derivative.
  const J2 vj = J2::variable(v, 0);
  return qh::einstein_energy(theta_vt(vj, q), J2::variable(t, 1));
}
J2 heat_capacity_vt(double v, double t, const Qh& q) {
  const J2 vj = J2::variable(v, 0);
  return qh::einstein_heat_capacity(theta_vt(vj, q), J2::variable(t, 1));
}
J2 pressure_vt(double v, double t, const Qh& q) {
  const J2 vj = J2::variable(v, 0);
  // P = gamma E / V with the full E(T), not the difference from T0; callers that need the
  // difference subtract it themselves.
  return gamma_v(vj, q) * qh::einstein_energy(theta_vt(vj, q), J2::variable(t, 1)) / vj;
}

double x_power(double x, const Rws& rws) { return std::pow(x, rws[31]); }

// The switches are a bit sum stored as a real: 3.0 becomes 3, and 3 & 1 and 3 & 2 are both
// nonzero, so both parts are on.
bool qh_on(const Rws& rws) { return (static_cast<int>(rws[4]) & kQuasiHarmonicOn) != 0; }
bool ah_on(const Rws& rws) { return (static_cast<int>(rws[4]) & kAnharmonicOn) != 0; }

// Writes N first derivatives and a full N x N matrix, row by row: for N = 4, a = 1 and b = 2 the
// value goes to d2[6]. The caller's arrays must have that size.
template <int N>
void unpack(const Jet<N>& j, double* d, double* d2) {
  for (int a = 0; a < N; ++a) {
    d[a] = j.g[a];
    for (int b = 0; b < N; ++b) d2[a * N + b] = j.h[a][b];
  }
}

// The thermal part's K(x, T) - K(x, T0) for both parts that are on.
double thermal_bulk_difference(double x, const Rws& rws) {
  const double v = rws[7] * x;
  const double t = rws[2];
  const double t0 = rws[3];
  double k = 0.0;
  if (qh_on(rws)) k += bth(x, v, t, rws) - bth(x, v, t0, rws);
  if (ah_on(rws)) k += bthah(x, v, t, rws) - bthah(x, v, t0, rws);
  return k;
}

// The thermal pressure difference gamma (E(T) - E(T0)) / V of the parts
// that are on.
double thermal_pressure(double x, double v, const Rws& rws) {
  const double t = rws[2];
  const double t0 = rws[3];
  double p = 0.0;
  if (qh_on(rws)) p += gam(x, rws) * (eth(x, t, rws) - eth(x, t0, rws)) / v;
  if (ah_on(rws)) p += rws[31] * (ethah(x, t, rws) - ethah(x, t0, rws)) / v;
  return p;
}

}  // namespace

double atheta(double x, const Rws& rws) {
  const Qh q = params(rws);
  return qh::einstein_theta(x, q.th0, q.g0, q.beta);
}
double gam(double x, const Rws& rws) { return qh::gruneisen(x, rws[21], rws[23]); }
double qgam(double x, const Rws& rws) { return qh::gruneisen_q(x, rws[21], rws[23]); }
// The unused x is replaced by v / V0, since the derivative is wanted with respect to V. The same
// holds for the other functions that leave x unnamed and take v, so callers must pass x and v that
// agree.
double qdv(double /*x*/, double v, const Rws& rws) {
  const Qh q = params(rws);
  const J2 vj = J2::variable(v, 0);
  return qh::gruneisen_q(vj / q.v0, J2(q.g0), J2(q.beta)).g[0];
}
double eth(double x, double t, const Rws& rws) { return qh::einstein_energy(atheta(x, rws), t); }
double sth(double x, double t, const Rws& rws) { return qh::einstein_entropy(atheta(x, rws), t); }
double gth(double x, double t, const Rws& rws) {
  return qh::einstein_helmholtz(atheta(x, rws), t);
}
double cvth(double x, double t, const Rws& rws) {
  return qh::einstein_heat_capacity(atheta(x, rws), t);
}
double cvdt(double /*x*/, double v, double t, const Rws& rws) {
  return heat_capacity_vt(v, t, params(rws)).g[1];
}
double cvdv(double /*x*/, double v, double t, const Rws& rws) {
  return heat_capacity_vt(v, t, params(rws)).g[0];
}
double ethdv(double /*x*/, double v, double t, const Rws& rws) {
  return energy_vt(v, t, params(rws)).g[0];
}
double ethd2v(double /*x*/, double v, double t, const Rws& rws) {
  return energy_vt(v, t, params(rws)).h[0][0];
}
double ethdtdv(double /*x*/, double v, double t, const Rws& rws) {
  return energy_vt(v, t, params(rws)).h[0][1];
}
// This is dP/dT at constant V: gamma and V do not depend on T, and dE/dT is Cv.
double abv(double x, double v, double t, const Rws& rws) {
  return gam(x, rws) * cvth(x, t, rws) / v;
}
// K = -V dP/dV at constant T.
double bth(double /*x*/, double v, double t, const Rws& rws) {
  return -v * pressure_vt(v, t, params(rws)).g[0];
}
double bthv0dtv(double /*x*/, double v, double t, const Rws& rws) {
  return -v * pressure_vt(v, t, params(rws)).h[0][1];
}
// Product rule on K = -V dP/dV, which is why the first derivative appears beside the second.
double bthv0dvt(double /*x*/, double v, double t, const Rws& rws) {
  const J2 p = pressure_vt(v, t, params(rws));
  return -p.g[0] - v * p.h[0][0];
}
double gamah(double /*x*/, const Rws& rws) { return rws[31]; }
// Follows from F = a x^m T^2: S = -dF/dT and E = F + T S. With a = -0.001, x = 1 and T = 1000, F
// is -1000, S is 2 and E is 1000.
double ethah(double x, double t, const Rws& rws) { return -rws[30] * x_power(x, rws) * t * t; }
double sthah(double x, double t, const Rws& rws) { return -2.0 * rws[30] * x_power(x, rws) * t; }
double gthah(double x, double t, const Rws& rws) { return rws[30] * x_power(x, rws) * t * t; }
// The same expression as the entropy, because S is linear in T and Cv = T dS/dT.
double cvthah(double x, double t, const Rws& rws) { return -2.0 * rws[30] * x_power(x, rws) * t; }
double cvahdt(double x, double /*v*/, double /*t*/, const Rws& rws) {
  return -2.0 * rws[30] * x_power(x, rws);
}
double cvahdv(double x, double v, double t, const Rws& rws) {
  return -2.0 * rws[31] * rws[30] * x_power(x, rws) * t / v;
}
double ethdvah(double x, double v, double t, const Rws& rws) {
  return rws[31] * ethah(x, t, rws) / v;
}
double abvah(double x, double v, double t, const Rws& rws) {
  return rws[31] * cvthah(x, t, rws) / v;
}
// E goes as V^m, so P = m E / V goes as V^(m-1) and K = -V dP/dV = (1 - m) P. For m = 2 this gives
// K = -2 E / V.
double bthah(double x, double v, double t, const Rws& rws) {
  const double m = rws[31];
  return m * (1.0 - m) * ethah(x, t, rws) / v;
}
double bthv0dtva(double x, double v, double t, const Rws& rws) {
  const double m = rws[31];
  return m * (1.0 - m) * cvthah(x, t, rws) / v;
}
// K goes as V^(m-1) too, so its V derivative is (m - 1) K / V.
double bthv0dvta(double x, double v, double t, const Rws& rws) {
  return -(1.0 - rws[31]) * bthah(x, v, t, rws) / v;
}

// Takes T before V, whereas the functions it calls take V before T; swapping them would still
// compile. Words 14 to 20 of the block are not touched.
void qharmon(double x, double t, double v, const Rws& rws, double* block) {
  block[0] = gam(x, rws);
  block[1] = qgam(x, rws);
  block[2] = atheta(x, rws);
  block[3] = eth(x, t, rws);
  block[4] = sth(x, t, rws);
  block[5] = gth(x, t, rws);
  block[6] = cvth(x, t, rws);
  block[7] = cvdt(x, v, t, rws);
  block[8] = cvdv(x, v, t, rws);
  block[9] = bth(x, v, t, rws);
  block[10] = abv(x, v, t, rws);
  block[11] = bthv0dtv(x, v, t, rws);
  block[12] = bthv0dvt(x, v, t, rws);
}

void aharmon(double x, double t, double v, const Rws& rws, double* block) {
  block[3] = ethah(x, t, rws);
  block[4] = sthah(x, t, rws);
  block[5] = gthah(x, t, rws);
  block[6] = cvthah(x, t, rws);
  block[7] = cvahdt(x, v, t, rws);
  block[8] = cvahdv(x, v, t, rws);
  block[9] = bthah(x, v, t, rws);
  // dP/dT = m Cv / V, written out. For this part it is the same expression as dCv/dV in block[8].
  block[10] = -2.0 * rws[31] * rws[30] * x_power(x, rws) * t / v;
  block[11] = bthv0dtva(x, v, t, rws);
  block[12] = bthv0dvta(x, v, t, rws);
}

void rsall(double /*c*/, double v, const Rws& rws, const double* /*unused*/, double* dg,
           double* d2g, double* dp, double* d2p) {
  using J = Jet<4>;
  const J vj = J::variable(v, 0);
  const J v0 = J::variable(rws[7], 1);
  // K' is recovered from the stored eta so that derivatives are taken by K' and not by eta: eta =
  // 4.5 gives K' = 4, and the line for eta turns it back into 4.5.
  const J kp = J::variable(rws[9] / 1.5 + 1.0, 2);
  const J k0 = J::variable(rws[8], 3);
  const J eta = 1.5 * (kp - 1.0);
  const J x = vj / v0;
  // cold_gibbs divides by eta squared, so K' = 1 has no usable value here.
  unpack(qh::cold_gibbs(x, v0, k0, eta), dg, d2g);
  unpack(qh::cold_pressure(x, k0, eta), dp, d2p);
}

// T is carried as a sixth variable only to obtain the mixed derivatives dgt and dpt. The outputs
// cover the first five, so unpack, which would write 6 x 6, does not fit.
void qhall(double /*x*/, double t, double t0, double v, const Rws& rws, double* dg, double* d2g,
           double* dgt, double* dp, double* d2p, double* dpt) {
  using J = Jet<6>;  // V, V0, TE, GAMTE, Q, T
  const J vj = J::variable(v, 0);
  const J v0 = J::variable(rws[7], 1);
  const J th0 = J::variable(rws[24], 2);
  const J g0 = J::variable(rws[21], 3);
  const J beta = J::variable(rws[23], 4);
  const J tj = J::variable(t, 5);
  const J x = vj / v0;
  const J th = qh::einstein_theta(x, th0, g0, beta);
  const J gm = qh::gruneisen(x, g0, beta);
  const J de = qh::einstein_energy(th, tj) - qh::einstein_energy(th, t0);
  // G = F + P V, and since P = gamma dE / V the last term is just gamma dE. At T = T0 the value
  // and its parameter derivatives vanish, but dgt generally does not.
  const J g = qh::einstein_helmholtz(th, tj) - qh::einstein_helmholtz(th, t0) + gm * de;
  const J p = gm * de / vj;
  for (int a = 0; a < 5; ++a) {
    dg[a] = g.g[a];
    dp[a] = p.g[a];
    dgt[a] = g.h[a][5];
    dpt[a] = p.h[a][5];
    for (int b = 0; b < 5; ++b) {
      d2g[a * 5 + b] = g.h[a][b];
      d2p[a * 5 + b] = p.h[a][b];
    }
  }
}

void ahall(double /*x*/, double t, double t0, double v, const Rws& rws, double* dg, double* d2g,
           double* dgt, double* dp, double* d2p, double* dpt) {
  using J = Jet<5>;  // V, V0, A2, GAMA2, T
  const J vj = J::variable(v, 0);
  const J v0 = J::variable(rws[7], 1);
  const J a = J::variable(rws[30], 2);
  const J m = J::variable(rws[31], 3);
  const J tj = J::variable(t, 4);
  const J xm = pow(vj / v0, m);
  const J dt2 = tj * tj - t0 * t0;
  // F + P V again: a x^m dt2 from F and -m a x^m dt2 from P V combine into the factor 1 - m.
  const J g = (1.0 - m) * a * xm * dt2;
  const J p = -m * a * xm * dt2 / vj;
  for (int i = 0; i < 4; ++i) {
    dg[i] = g.g[i];
    dp[i] = p.g[i];
    dgt[i] = g.h[i][4];
    dpt[i] = p.h[i][4];
    for (int j = 0; j < 4; ++j) {
      d2g[i * 4 + j] = g.h[i][j];
      d2p[i * 4 + j] = p.h[i][j];
    }
  }
}

namespace {

using J5 = Jet<5>;  // V, V0, TE, GAMTE, Q

// The inputs shared by theder, gamder and uuuder, each seeded in the slot that fixes its place in
// their output arrays.
struct QhVector {
  J5 v, v0, th0, g0, beta, x;
};
QhVector qh_vector(double v, const Rws& rws) {
  QhVector q;
  q.v = J5::variable(v, 0);
  q.v0 = J5::variable(rws[7], 1);
  q.th0 = J5::variable(rws[24], 2);
  q.g0 = J5::variable(rws[21], 3);
  q.beta = J5::variable(rws[23], 4);
  // Formed from the seeded v and v0, so x carries the derivatives by both.
  q.x = q.v / q.v0;
  return q;
}

}  // namespace

void theder(double /*x*/, double v, const Rws& rws, double* d, double* d2) {
  const QhVector q = qh_vector(v, rws);
  unpack(qh::einstein_theta(q.x, q.th0, q.g0, q.beta), d, d2);
}
void gamder(double /*x*/, double v, const Rws& rws, double* d, double* d2) {
  const QhVector q = qh_vector(v, rws);
  unpack(qh::gruneisen(q.x, q.g0, q.beta), d, d2);
}
void uuuder(double /*x*/, double v, const Rws& rws, double* d, double* d2) {
  const QhVector q = qh_vector(v, rws);
  // Dividing by the seeded V brings in the derivative of 1/V, which a division after unpacking
  // would miss.
  unpack(qh::gruneisen(q.x, q.g0, q.beta) / q.v, d, d2);
}

void qhder(double x, double t, double /*v*/, const Rws& rws, double* out) {
  using J = Jet<1>;
  // Theta itself is the variable, so the derivatives below are at constant T and say nothing about
  // how theta varies with V.
  const J th = J::variable(atheta(x, rws), 0);
  const J f = qh::einstein_helmholtz(th, t);
  const J e = qh::einstein_energy(th, t);
  const J cv = qh::einstein_heat_capacity(th, t);
  out[0] = f.v;
  out[1] = e.v;
  out[2] = f.g[0];
  out[3] = f.h[0][0];
  out[4] = cv.v / th.v;
  out[5] = e.g[0];
  out[6] = e.h[0][0];
  out[7] = cv.v;
  out[8] = cv.g[0];
}

// Residual of the reduced pressure. The thermal pressure is counted from the reference volume in
// word 11, so dp is zero when x equals x0.
double fp(double x, Rws& rws) {
  // A Newton step may go below zero, where the fractional powers would give NaN.
  x = std::fabs(x);
  const double v0 = rws[7];
  const double v = v0 * x;
  const double vref = rws[11];
  const double x0 = vref / v0;
  const double dp = thermal_pressure(x, v, rws) - thermal_pressure(x0, vref, rws);
  // Kept for the caller; each call overwrites it, so it belongs to the last x evaluated.
  rws[20] = rws[10] + dp;
  return (qh::cold_pressure(x, rws[8], rws[9]) + rws[10] + dp) / rws[8] - rws[1];
}

// Uses dP/dx = -K/x for each part; the terms at the reference volume are constant and drop out.
// With the thermal parts off, x = 1 gives exactly -1.
double fp1(double x, Rws& rws) {
  const double k0 = rws[8];
  const double cold = -qh::cold_bulk_modulus(x, k0, rws[9]) / x;
  return cold / k0 - thermal_bulk_difference(x, rws) / (x * k0);
}

namespace {

void newton(bool bounded, QhFunction f, QhFunction df, double x, double tolx, double tolf,
            i64 maxit, double& xnew, double& dx, double& fx, i64& info, i64& iter, Rws& rws) {
  info = 0;
  iter = 0;
  fx = f(x, rws);
  // Only gives dx a value of 1 if the derivative is zero on the first pass; otherwise it is
  // overwritten.
  xnew = x + 1.0;
  while (info == 0) {
    const double d = df(x, rws);
    if (d == 0.0) {
      info = 1;
      dx = xnew - x;
      xnew = x;
    } else {
      // fx always belongs to the current x, from the start or from the previous pass, so each pass
      // evaluates f only once.
      dx = fx / d;
      xnew = x - dx;
    }
    fx = f(xnew, rws);
    // The small addend keeps the relative step finite when xnew is zero.
    const bool small_step = tolx > std::fabs(dx) / (std::fabs(xnew) + 1.0e-20);
    const bool small_residual = tolf > std::fabs(fx);
    if (info == 0 || bounded) {
      // When both tests hold, the bounded form reports 3, as the residual test comes last, and the
      // unbounded form reports 4.
      if (bounded) {
        if (small_step) info = 2;
        if (small_residual) info = 3;
      } else if (small_residual) {
        info = small_step ? 4 : 3;
      } else if (small_step) {
        info = 2;
      }
    }
    x = xnew;
    // Checked after the convergence tests, so info may already be set when xnew becomes -1;
    // callers have to look at xnew first.
    if (bounded && (xnew < 0.01 || xnew > 1.5)) {
      xnew = -1.0;
      return;
    }
    // Running out of passes leaves info at 0. With maxit = 10 up to 11 steps are made.
    if (++iter > maxit) return;
  }
}

}  // namespace

void newrap(QhFunction f, QhFunction df, double x, double tolx, double tolf, i64 maxit,
            double& xnew, double& dx, double& fx, i64& info, i64& iter, Rws& rws) {
  newton(true, f, df, x, tolx, tolf, maxit, xnew, dx, fx, info, iter, rws);
}

void xewrap(QhFunction f, QhFunction df, double x, double tolx, double tolf, i64 maxit,
            double& xnew, double& dx, double& fx, i64& info, i64& iter, Rws& rws) {
  newton(false, f, df, x, tolx, tolf, maxit, xnew, dx, fx, info, iter, rws);
}

}  // namespace vn
