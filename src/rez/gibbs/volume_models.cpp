// The volume contribution: the choice between the molar-volume model and
// the quasi-harmonic equation of state, the molar-volume model itself, and
// the end-member form on the property table of the front-ends.
//
// Molar-volume model: the compressibility at volume V is
// kappa(V) = VK exp((V - Vref)/c), Vref = V0 exp(VA), so that
// -dV/dP = V kappa(V). With y = V/c and a = Vref/c the volume follows from
//   E1(y) = E1(a) + VK exp(-a) (P - P0),
// and G = integral of V dP from P0 = (c/VK) (exp(a - y) - 1).

#include "rez/gibbs/volume_models.hpp"

#include <cmath>
#include <string_view>

#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kV0 = 5;
constexpr i64 kVa = 6;
constexpr i64 kVc = 7;
constexpr i64 kVk = 8;
constexpr double kIncompressible = 3.0e-13;
constexpr double kNearP0Low = 99999.0;
constexpr double kNearP0High = 101326.0;

// Jet variables: T, P, V0, VA, VC, VK.
constexpr int kVars = 6;
using J = Jet<kVars>;

// V0's temperature derivatives are not used.
constexpr ParameterUse kUses[4] = {{kV0, false, true}, {kVa, true, true}, {kVc, true, true},
                                   {kVk, true, true}};

// exp(VA), 1E30 above VA = 70 and 0 below -66.
J expansion(const J& va) {
  if (va.v > 70.0) return J(1.0e30);
  if (va.v < -66.0) return J(0.0);
  return exp(va);
}

J e1_jet(const J& u) {
  const double e = std::exp(-u.v);
  return apply(u, exponential_integral(u.v), -e / u.v, e * (u.v + 1.0) / (u.v * u.v));
}

// The inverse of E1 at the target z, with the value y0 already found.
J inverse_e1_jet(const J& z, double y0) {
  const double e = std::exp(y0);
  return apply(z, y0, -y0 * e, (y0 + 1.0) * y0 * e * e);
}

// The reduced volume for the target z: iexpi, then Newton steps on
// E1(y) = z so that the value matches its derivatives to rounding.
double reduced_volume(double z) {
  double y = 0.0;
  iexpi(y, z);
  if (y <= 1.0e-30 || y >= kE1LargeArgument) return y;
  for (int k = 0; k < 3; ++k) {
    const double step = (exponential_integral(y) - z) * y * std::exp(y);
    if (!(std::fabs(step) < 0.5 * y)) break;
    y += step;
  }
  return y;
}

}  // namespace

bool quasi_harmonic_volume(const ResultView& r) {
  return r.c0(kVk, 2) == 0.0 && std::fabs(r.c0(kVc, 1)) >= 0.01;
}

void gzvolmj(i64 /*mode*/, const ResultView& r, Ws w) {
  if (r.c0(kV0, 1) <= 0.0) return;
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  const double rt = rsi(w) * t;
  const J pv = J::variable(p, 1);
  const J v0 = parameter_variable<kVars>(r, kUses[0], 2);
  const J va = parameter_variable<kVars>(r, kUses[1], 3);
  const J vc = parameter_variable<kVars>(r, kUses[2], 4);
  const J vk = parameter_variable<kVars>(r, kUses[3], 5);
  const J vref = v0 * expansion(va);
  const J s = pv - kVolumeReferencePressure;
  if (vk.v < kIncompressible) {
    add_term(s * vref, kUses, 4, r, rt);
    return;
  }
  // A reference volume of 0 (VA below -66) leaves nothing to compress.
  if (vref.v <= 0.0) return;
  // A scale below Vref/40 (or not positive) is Vref/40; it then varies
  // with Vref, so that the derivatives stay those of the value.
  const J c = vref.v > 40.0 * vc.v ? vref / 40.0 : vc;
  const J a = vref / c;
  const J z = e1_jet(a) + vk * exp(-a) * s;
  double y0 = a.v;
  if (p <= kNearP0Low || p >= kNearP0High) {
    if (z.v < 0.0) {
      st2err(kNoVolumeError, "GZVOLMJ", "NO VOLUME SOLVES THE EQUATION OF STATE");
      return;
    }
    y0 = reduced_volume(z.v);
  }
  const J y = y0 <= 1.0e-30 || y0 >= kE1LargeArgument ? J(y0) : inverse_e1_jet(z, y0);
  add_term(c / vk * expm1(a - y), kUses, 4, r, rt);
}

void gzvol(i64 mode, Ws w) {
  const ResultView r = engine_results(w);
  if (quasi_harmonic_volume(r)) {
    gzvolqc(mode, r, w);
  } else {
    gzvolmj(mode, r, w);
  }
}

void gzvol1(i64 /*lph*/, Ws w) {
  double local[kPropertySlots * 6] = {};
  const i64 kind = rez501.derivative_set;
  for (i64 slot = 1; slot <= kPropertySlots; ++slot) {
    const double* in = &rez505.r[(slot - 1) * 4];
    double* out = &local[(slot - 1) * 6];
    out[0] = in[0];
    switch (kind) {
      case 3:
      case 8:
        out[1] = in[1];
        out[3] = in[2];
        out[4] = in[3];
        break;
      case 4:
        out[3] = in[1];
        break;
      case 9:
        out[1] = in[1];
        out[2] = in[2];
        break;
      case 10:
        out[3] = in[1];
        out[5] = in[2];
        break;
      default:
        break;
    }
  }
  ResultView r;
  r.q0 = local;
  if (quasi_harmonic_volume(r)) {
    gzvolqc(0, r, w);
  } else {
    gzvolmj(0, r, w);
  }
  double* g = rez505.r;
  g[0] = local[0];
  switch (kind) {
    case 3:
      g[1] = local[1];
      break;
    case 8:
      g[1] = local[1];
      g[2] = local[3];
      g[3] = local[4];
      break;
    case 9:
      g[1] = local[1];
      g[2] = local[2];
      break;
    case 4:
      g[1] = local[3];
      break;
    case 10:
      g[1] = local[3];
      g[2] = local[5];
      break;
    default:
      break;
  }
}

}  // namespace vn

// Older forms, exported and not called.

namespace vn {

namespace {

// The molar-volume model with VC the signed scale (c = -VC) and VK holding
// Vref - c ln(kappa0). Without T-derivatives of VC and VK and with first
// fraction derivatives only in its compressible case when `old` is set.
void signed_scale_model(const ResultView& view, bool old, std::string_view routine, Ws w) {
  if (view.c0(kV0, 1) <= 0.0) return;
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  const double rt = rsi(w) * t;
  ParameterUse uses[4] = {kUses[0], kUses[1], kUses[2], kUses[3]};
  if (old) uses[2].with_t = uses[3].with_t = false;
  const J pv = J::variable(p, 1);
  const J v0 = parameter_variable<kVars>(view, uses[0], 2);
  const J va = parameter_variable<kVars>(view, uses[1], 3);
  const J vc = parameter_variable<kVars>(view, uses[2], 4);
  const J vk = parameter_variable<kVars>(view, uses[3], 5);
  const J vref = v0 * expansion(va);
  const J s = pv - kVolumeReferencePressure;
  if (vc.v == 0.0 || std::fabs(vk.v / vc.v) > 45.0) {
    add_term(s * vref, uses, 4, view, rt);
    return;
  }
  const J c = -vc;
  const J a = vref / c;
  const J kappa = exp((vref - vk) / c);
  const J z = e1_jet(a) + exp(vk / vc) * s;
  double y0 = std::fabs(a.v);
  if (std::fabs(p - kVolumeReferencePressure) > 1.0) {
    if (z.v < 0.0) {
      st2err(kNoVolumeError, routine, "NO VOLUME SOLVES THE EQUATION OF STATE");
      return;
    }
    y0 = reduced_volume(z.v);
  }
  const J y = y0 <= 1.0e-30 || y0 >= kE1LargeArgument ? J(y0) : inverse_e1_jet(z, y0);
  ResultView r = view;
  if (old) r.second = false;
  add_term(c / kappa * expm1(a - y), uses, 4, r, rt);
}

double gzvolmjold_saved[6] = {};

// The end-member table as a block in the layout of gsq0, and back; kinds
// 6 and 7 carry their one derivative (T or P) in word 3.
void table_to_block(i64 kind, double* local) {
  for (i64 slot = 1; slot <= kPropertySlots; ++slot) {
    const double* in = &rez505.r[(slot - 1) * 4];
    double* out = &local[(slot - 1) * 6];
    out[0] = in[0];
    switch (kind) {
      case 3:
      case 8:
        out[1] = in[1];
        out[3] = in[2];
        out[4] = in[3];
        break;
      case 4:
        out[3] = in[1];
        break;
      case 6:
        out[1] = in[2];
        break;
      case 7:
        out[3] = in[2];
        break;
      case 9:
        out[1] = in[1];
        out[2] = in[2];
        break;
      case 10:
        out[3] = in[1];
        out[5] = in[2];
        break;
      default:
        break;
    }
  }
}

void block_to_table(i64 kind, const double* local) {
  double* g = rez505.r;
  g[0] = local[0];
  switch (kind) {
    case 3:
      g[1] = local[1];
      break;
    case 8:
      g[1] = local[1];
      g[2] = local[3];
      g[3] = local[4];
      break;
    case 9:
      g[1] = local[1];
      g[2] = local[2];
      break;
    case 4:
      g[1] = local[3];
      break;
    case 6:
      g[2] = local[1];
      break;
    case 7:
      g[2] = local[3];
      break;
    case 10:
      g[1] = local[3];
      g[2] = local[5];
      break;
    default:
      break;
  }
}

}  // namespace

void gzvole(i64 /*mode*/, const ResultView& r, Ws w) {
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  // V0 and VA with their T-derivatives, VC with its T- and P-derivatives.
  const ParameterUse uses[3] = {{kV0, true, true, false}, {kVa, true, true, false},
                                {kVc, true, true, true}};
  const J v0 = parameter_variable<kVars>(r, uses[0], 2);
  const J va = parameter_variable<kVars>(r, uses[1], 3);
  const J vc = parameter_variable<kVars>(r, uses[2], 4);
  const J g = (J::variable(p, 1) - kVolumeReferencePressure + vc) * v0 * exp(va);
  add_term(g, uses, 3, r, rsi(w) * t);
}

void gzvol1e(i64 /*lph*/, Ws w) {
  const i64 kind = rez501.derivative_set;
  if (kind != 3 && kind != 4 && (kind < 6 || kind > 10)) return;
  double local[kPropertySlots * 6] = {};
  table_to_block(kind, local);
  ResultView r;
  r.q0 = local;
  gzvole(0, r, w);
  block_to_table(kind, local);
}

void gzvolmjx(i64 /*mode*/, const ResultView& r, Ws w) {
  signed_scale_model(r, false, "GZVOLMJX", w);
}

void gzvolmjold(i64 /*mode*/, const ResultView& r, Ws w) {
  signed_scale_model(r, true, "GZVOLMJOLD", w);
  for (int k = 0; k < 6; ++k) gzvolmjold_saved[k] = r.q0[k];
}

}  // namespace vn
