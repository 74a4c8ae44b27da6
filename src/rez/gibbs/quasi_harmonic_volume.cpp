// The quasi-harmonic volume contribution: the equation of state of
// quasi_harmonic_eos.hpp solved for the volume at T and P, and
// G = Phi(x) - Phi(x0), the integral of V dP from P0, added with its exact
// derivatives.
//
// With x = V/V0 and x0 = exp(VA) the reduced volume at P0:
//   Pi(x)  = PV(x) + sum_p gamma_p (E_p(x, T) - E_p(x, T0)) / V,
//   Phi(x) = GV(x) + sum_p (F_p(x, T) - F_p(x, T0)) + gamma_p (E_p(x, T) - E_p(x, T0)),
// and the volume solves Pi(x) - Pi(x0) = P - P0.

#include <cmath>

#include "rez/gibbs/quasi_harmonic_eos.hpp"
#include "rez/gibbs/volume_models.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kV0 = 5;
constexpr i64 kVa = 6;
constexpr i64 kVc = 7;
constexpr i64 kVk = 8;
constexpr i64 kTe = 11;
constexpr i64 kGamte = 12;
constexpr i64 kQ = 13;
constexpr i64 kA2 = 14;
constexpr i64 kGama2 = 15;
constexpr double kIncompressibleModulus = 1.0e13;

// Jet variables: T, P, the nine parameters, and x (eliminated).
constexpr int kVars = 12;
constexpr int kX = 11;
using J = Jet<kVars>;

// Only VA varies with T.
constexpr ParameterUse kUses[9] = {{kV0, false, true},    {kVa, true, true},   {kVc, false, true},
                                   {kVk, false, true},    {kTe, false, true},  {kGamte, false, true},
                                   {kQ, false, true},     {kA2, false, true},  {kGama2, false, true}};

struct Params {
  J t, p, v0, va, kp, k0, th0, g0, beta, a, m;
  bool qh = false;
  bool ah = false;
};

// The thermal terms of one part at (x, T) minus those at (x, T0): the
// pressure term and the potential term.
void thermal(const J& x, const J& v, const Params& q, J& pressure, J& potential) {
  pressure = J(0.0);
  potential = J(0.0);
  if (q.qh) {
    const J th = qh::einstein_theta(x, q.th0, q.g0, q.beta);
    const J gm = qh::gruneisen(x, q.g0, q.beta);
    const J de = qh::einstein_energy(th, q.t) - qh::einstein_energy(th, kQhReferenceT);
    pressure = pressure + gm * de / v;
    potential = potential + qh::einstein_helmholtz(th, q.t) -
                qh::einstein_helmholtz(th, kQhReferenceT) + gm * de;
  }
  if (q.ah) {
    const J de = qh::anharmonic_energy(x, q.a, q.m, q.t) -
                 qh::anharmonic_energy(x, q.a, q.m, kQhReferenceT);
    pressure = pressure + q.m * de / v;
    potential = potential + qh::anharmonic_helmholtz(x, q.a, q.m, q.t) -
                qh::anharmonic_helmholtz(x, q.a, q.m, kQhReferenceT) + q.m * de;
  }
}

// G along the solution x of the equation of state.
J contribution(double x, const Params& q) {
  const J xj = J::variable(x, kX);
  const J eta = 1.5 * (q.kp - 1.0);
  const J x0 = exp(q.va);
  const J v = q.v0 * xj;
  const J vref = q.v0 * x0;
  J p_th, phi_th, p_th0, phi_th0;
  thermal(xj, v, q, p_th, phi_th);
  thermal(x0, vref, q, p_th0, phi_th0);
  const J f = qh::cold_pressure(xj, q.k0, eta) + p_th - qh::cold_pressure(x0, q.k0, eta) - p_th0 -
              (q.p - kVolumeReferencePressure);
  const J h = qh::cold_gibbs(xj, q.v0, q.k0, eta) + phi_th - qh::cold_gibbs(x0, q.v0, q.k0, eta) -
              phi_th0;
  return along_solution(f, h, kX);
}

void no_volume_found(double t, double p) {
  auto truncated = [](double v) {
    return std::fabs(v) < 9.0e18 ? static_cast<i64>(v) : static_cast<i64>(0);
  };
  write_list(kStdoutUnit, {" Sorry! Cannot find the volume at T=", truncated(t), "K and P=",
                           truncated(p * 1.0e-9), "GPa"});
  st2err(kNoVolumeError, "GZVOLQC", "NO VOLUME SOLVES THE EQUATION OF STATE");
}

}  // namespace

void gzvolqc(i64 /*mode*/, const ResultView& r, Ws w) {
  const double v0 = r.c0(kV0, 1);
  if (v0 <= 0.0) return;
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  const double rt = rsi(w) * t;
  const double va = r.c0(kVa, 1);
  const double k0 = r.c0(kVk, 1);
  if (k0 >= kIncompressibleModulus) {
    // Incompressible: G = (P - P0) V0 exp(VA), exp(VA) clamped.
    using J4 = Jet<4>;
    const J4 e = va > 70.0 ? J4(1.0e30) : va < -66.0 ? J4(0.0) : exp(J4::variable(va, 3));
    const J4 g = (J4::variable(p, 1) - kVolumeReferencePressure) * J4::variable(v0, 2) * e;
    add_term(g, kUses, 2, r, rt);
    return;
  }
  if (k0 <= 0.0 || va < -66.0) {
    st2err(kBadVolumeParameterError, "GZVOLQC", "NO EQUATION OF STATE FOR THESE PARAMETERS");
    return;
  }
  const double x0 = va > 70.0 ? 1.0e30 : std::exp(va);
  Rws rws;
  rws[1] = (p - kVolumeReferencePressure) / k0;
  rws[2] = t;
  rws[3] = kQhReferenceT;
  const bool qh_part = r.c0(kQ, 1) > 0.0;
  const bool ah_part = r.c0(kGama2, 1) > 0.0;
  rws[4] = (qh_part ? kQuasiHarmonicOn : 0) + (ah_part ? kAnharmonicOn : 0);
  rws[7] = v0;
  rws[8] = k0;
  rws[9] = 1.5 * (r.c0(kVc, 1) - 1.0);
  rws[11] = v0 * x0;
  rws[12] = r.c0(kVa, 2);
  rws[21] = r.c0(kGamte, 1);
  rws[22] = kGammaInfinity;
  rws[23] = r.c0(kQ, 1);
  rws[24] = r.c0(kTe, 1);
  rws[30] = r.c0(kA2, 1);
  rws[31] = r.c0(kGama2, 1);
  rws[10] = -qh::cold_pressure(x0, k0, rws[9]);
  double x = 0.0;
  double dx = 0.0;
  double fx = 0.0;
  i64 info = 0;
  i64 iter = 0;
  newrap(fp, fp1, 0.1, 1.0e-12, 1.0e-14, 200, x, dx, fx, info, iter, rws);
  if (!(x > 0.0) || x > 10.0) {
    no_volume_found(t, p);
    return;
  }
  // Two more Newton steps bring the residual to rounding, so that the
  // derivatives (taken along the exact solution) match the value.
  for (int k = 0; k < 2; ++k) {
    const double d = fp1(x, rws);
    if (d == 0.0) break;
    const double next = x - fp(x, rws) / d;
    if (!(next > 0.0) || next > 10.0) break;
    x = next;
  }
  Params q;
  q.t = J::variable(t, 0);
  q.p = J::variable(p, 1);
  q.v0 = J::variable(v0, 2);
  q.va = J::variable(va, 3);
  q.kp = J::variable(r.c0(kVc, 1), 4);
  q.k0 = J::variable(k0, 5);
  q.th0 = J::variable(rws[24], 6);
  q.g0 = J::variable(rws[21], 7);
  q.beta = J::variable(rws[23], 8);
  q.a = J::variable(rws[30], 9);
  q.m = J::variable(rws[31], 10);
  q.qh = qh_part;
  q.ah = ah_part;
  add_term(contribution(x, q), kUses, 9, r, rt);
}

}  // namespace vn
