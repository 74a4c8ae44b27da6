/*
 * Solves for the growth rate V and the ALPHA fraction phi of a pearlite front at one given
 * spacing. geteuv puts the spacing into pea20, lets peain3 choose scales and start values, and
 * hands peafu2 to the solver as residual function; peain3 and peafu2 read the spacing back from
 * pea20, so it must be set before them. For each element peafu2 compares the far-field composition
 * that a diffusion model demands with the actual far field. A converged solution is unscaled and
 * written to the pearlite and element-model records, while failures travel through the shared
 * error state.
 */
#include "diffusion/pearlite/pearlite_growth_rate.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_spacing.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/current_rt.hpp"

namespace vn {

namespace {

// The model's value of pi, also in its powers and multiples.
constexpr double kPi = 3.14159;
constexpr double kTwoPi = 6.28318;
// Length of both Fourier sums. The cubic factor 1/(n pi)^3 falls from about 0.032 at n = 1 to
// about 3.2e-11 at n = 1000.
constexpr i64 kTerms = 1000;

i64 element_count(Ws iw) { return pearlite_element_count(current_pearlite_record(), iw); }

double temperature(Ws rez) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  return tp[0];
}

void zero(i64 n, double* f) {
  for (i64 k = 0; k < n; ++k) f[k] = 0.0;
}

// tanh(w)/w, 1 in the limit w = 0.
double tanh_ratio(double w) { return w == 0.0 ? 1.0 : std::tanh(w) / w; }

bool not_implemented() {
  st1err(1000, "PEAFU2", " PEAFU2: NOT IMPLEMENTED YET");
  return false;
}

// The far-field composition that volume diffusion (kinds 0 to 5 and 7)
// ahead of the front needs; false with the error set when the data kind
// has no formula.
bool volume_model(i64 kind, i64 lmx, double a, double delta, double g_a, double v, double s,
                  double phi, double rt, double t, Ws iw, double& u_bar) {
  const double k = loadr(lmx + pearlmx::kMixedFactor, iw);
  const double d0v = loadr(lmx + pearlmx::kVolumePrefactor, iw);
  const double qv = loadr(lmx + pearlmx::kVolumeActivation, iw);
  const double d0b = loadr(lmx + pearlmx::kBoundaryPrefactor, iw);
  const double qb = loadr(lmx + pearlmx::kBoundaryActivation, iw);
  double dv = 0.0, db = 0.0, deff = 0.0;
  bool kirkaldy = false;
  switch (kind) {
    case pearlmx::kValues:
      deff = dv = d0v * std::exp(-qv / rt);
      break;
    case pearlmx::kMixed:
      dv = d0v * std::exp(-qv / rt);
      deff = dv + k * d0b * std::exp(-qb / rt) / s;
      break;
    case pearlmx::kAutomaticMixed:
      dcarbg(dv, g_a, t);
      dcarbb(db, t);
      deff = dv + 10.0 * db / s;
      break;
    case pearlmx::kDatabase:
      deff = dv = d0v;
      break;
    case pearlmx::kMixedDatabase:
      dv = d0v;
      deff = dv + k * d0b * std::exp(-qb / rt) / s;
      break;
    case pearlmx::kKirkaldyDatabase:
      dv = d0v;
      db = d0b * std::exp(-qb / rt);
      kirkaldy = true;
      break;
    case pearlmx::kKirkaldyValues:
      dv = d0v * std::exp(-qv / rt);
      db = d0b * std::exp(-qb / rt);
      kirkaldy = true;
      break;
    default:
      return not_implemented();
  }
  const double shape = phi * (1.0 - phi) * (1.0 - phi) * delta;
  if (kirkaldy) {
    double b2 = 0.0;
    // getbs2 carries the two diffusivities inside its terms, so no deff enters here. For db = 0
    // its sum is that of getbsm divided by dv, and u_bar equals the plain volume result.
    getbs2(phi, b2, v, s, db, dv);
    u_bar = a + shape / (v * s * b2);
    return true;
  }
  const double p = v * s / (2.0 * deff);
  double b = 0.0;
  getbsm(phi, p, b);
  peafoo.sum = b;
  u_bar = a + shape * (0.5 / p) / b;
  return true;
}

}  // namespace

bool boundary_model_composition(i64 lmx, double a, double b, double g_a, double g_b, double u0,
                                double v, double s, double phi, double rt, double t, Ws iw,
                                double& u_bar) {
  const i64 kind = iw[lmx + pearlmx::kDataKind];
  // Tested before the data kind, so an absent element passes even when its kind has no formula
  // here. Its residual in peafu2 then becomes (u0 - u0) / u0 = 0.
  if (a <= 0.0 && b <= 0.0) {
    u_bar = u0;
    return true;
  }
  const double k = loadr(lmx + pearlmx::kMixedFactor, iw);
  const double d0v = loadr(lmx + pearlmx::kVolumePrefactor, iw);
  const double qv = loadr(lmx + pearlmx::kVolumeActivation, iw);
  const double d0b = loadr(lmx + pearlmx::kBoundaryPrefactor, iw);
  const double qb = loadr(lmx + pearlmx::kBoundaryActivation, iw);
  double kb = 0.0;
  switch (kind) {
    case pearlmx::kValues:
      kb = d0b * std::exp(-qb / rt);
      break;
    case pearlmx::kMixed:
      kb = d0b * std::exp(-qb / rt) + k * d0v * std::exp(-qv / rt) * s;
      break;
    case pearlmx::kAutomaticMixed: {
      double dg = 0.0, dbb = 0.0;
      dcarbg(dg, g_a, t);
      dcarbb(dbb, t);
      // Counterpart of the automatic case in volume_model: deff = dv + 10 db / s there is 10 / s
      // times this kb, so the factors 10 and 0.1 belong together.
      kb = dbb + 0.1 * dg * s;
      break;
    }
    case pearlmx::kMixedDatabase:
      kb = d0b * std::exp(-qb / rt) + k * d0v * s;
      break;
    default:
      return not_implemented();
  }
  double t_a = 1.0, t_b = 1.0, k_a = 0.0, k_b = 0.0;
  const auto ratio = [&](double uk, double gk, double width, double& kk, double& tt) {
    kk = uk / gk;
    // width * s is the thickness of one lamella, and arg grows with its square. An arg of 4 gives
    // w = 0.5 x 2 = 1 and tt = tanh(1) / 1, about 0.762.
    const double arg = v * kk * width * width * s * s / kb;
    if (arg < 0.0 || std::isnan(arg)) {
      st2err(1000, "PEAFU2", "ATTEMPTED NEGATIVE VALUE IN SQUARE ROOT");
      return false;
    }
    tt = tanh_ratio(0.5 * std::sqrt(arg));
    return true;
  };
  if (a > 0.0 && !ratio(a, g_a, phi, k_a, t_a)) return false;
  if (b > 0.0 && !ratio(b, g_b, 1.0 - phi, k_b, t_b)) return false;
  // k_a or k_b stays 0 for a phase that does not hold the element. This formula divides by both,
  // so it is confined to elements present in both lamellae.
  if (a > 0.0 && b > 0.0) {
    u_bar = (g_a / t_a - g_b / t_b) / ((1.0 - 1.0 / t_b) / k_b - (1.0 - 1.0 / t_a) / k_a);
  } else if (a > 0.0) {
    u_bar = (g_a / t_a - g_b) /
            (v * (1.0 - phi) * (1.0 - phi) * s * s / (12.0 * kb) - (1.0 - 1.0 / t_a) / k_a);
  } else {
    u_bar = (g_a - g_b / t_b) / ((1.0 - 1.0 / t_b) / k_b - v * phi * phi * s * s / (12.0 * kb));
  }
  return true;
}

// p enters each term through c = p / (2 pi n), which shrinks with n, so a large p is felt mostly
// in the early terms. A phi of 0 makes the sines and the sum zero, and volume_model divides by the
// sum.
void getbsm(double phi, double p, double& sum) {
  sum = 0.0;
  for (i64 n = 1; n <= kTerms; ++n) {
    const double dn = static_cast<double>(n);
    const double sn = std::sin(dn * kPi * phi);
    const double c = p / (kTwoPi * dn);
    const double npi = dn * kPi;
    sum += sn * sn / (npi * npi * npi) * (c + std::sqrt(1.0 + c * c));
  }
}

void getbs2(double phi, double& sum, double v, double s, double d_boundary, double d_volume) {
  const double p = v * s / (2.0 * d_volume);
  sum = 0.0;
  for (i64 n = 1; n <= kTerms; ++n) {
    const double dn = static_cast<double>(n);
    const double sn = std::sin(dn * kPi * phi);
    const double c = p / (kTwoPi * dn);
    const double npi = dn * kPi;
    const double tn = kTwoPi * dn;
    // The divisor is the diffusivity that term n sees: the volume part plus a boundary part that
    // grows with n through tn. It differs from term to term, so it cannot be taken out of the sum.
    sum += sn * sn / (npi * npi * npi) * (c + std::sqrt(1.0 + c * c)) /
           (d_volume + (d_boundary / s) * (p + std::sqrt(p * p + tn * tn)));
  }
}

void dcarbg(double& d, double u, double t) {
  const double y = u / (1.0 - u);
  d = 4.529e-7 * (1.0 + 8339.9 * y * (1.0 - y) / t) *
      std::exp(-((-72077.0 + 16.008 * t) * y + (147723.0 - 32.809 * t) * (1.0 - y)) / (kMolarGasConstant * t));
}

void dcarbb(double& d, double t) {
  // The result contains a length: volume_model divides it by s before adding it to a diffusivity,
  // and the boundary model adds it to a diffusivity times s.
  d = 2e-6 * std::exp(-84100.0 / (kMolarGasConstant * t)) * 5e-10 *
      std::exp(0.5898 * (1.0 + (2.0 / kPi) * std::atan(14.984659635666347 - 15309.0 / t)));
}

void peafu2(i64 n, const double* x, double* f, Ws p3, Ws rez, Ws iw) {
  const i64 n_el = element_count(iw);
  const i64 lpe = current_pearlite_record();
  // The unknown is log10 V, which keeps V positive whatever step the solver takes; -6 means 1e-6.
  const double v = std::pow(10.0, unscaled_pearlite_unknown(1, x));
  const double phi = unscaled_pearlite_unknown(2, x);
  const double s = pea20.spacing;
  const double s_alpha = phi * s, s_beta = (1.0 - phi) * s;
  const double f_alpha = pearlite_solve::alpha_fraction(s_alpha, s_beta);
  const double rt = qrt(rez);
  const double t = temperature(rez);
  double mu0[4] = {0, 0, 0, 0};
  double u[4][pearlite::kMaxElements] = {};
  peagec(x, mu0, u[0], u[1], u[2], u[3], p3, rez, iw);
  double u0[pearlite::kMaxElements] = {};
  // far_field is not called while an error is pending. The zeroed residuals keep f defined but do
  // not mean a solution, so the error state has to be tested.
  if (error_pending() || !pearlite_solve::far_field(n_el, u0, iw)) {
    zero(n, f);
    return;
  }
  for (i64 i = 1; i <= n_el; ++i) {
    const std::size_t e = static_cast<std::size_t>(i - 1);
    const double a = u[0][e], g_a = u[1][e], b = u[2][e], g_b = u[3][e];
    const i64 lmx = pearlite_solve::element_model(i, iw);
    const i64 kind = iw[lmx + pearlmx::kDataKind];
    double u_bar = 0.0;
    // The sign of the stored element number selects the model: negative for volume diffusion,
    // otherwise diffusion along the front. Index 0 is the dependent element, which gets no
    // diffusion residual, so the loop starts at 1.
    const bool ok = iw[lpe + pearlite::kDependentElement + i] < 0
                        ? volume_model(kind, lmx, a, g_a - g_b, g_a, v, s, phi, rt, t, iw, u_bar)
                        : boundary_model_composition(lmx, a, b, g_a, g_b, u0[e], v, s, phi, rt, t, iw, u_bar);
    if (!ok) {
      zero(n, f);
      return;
    }
    // A relative deviation, which needs a nonzero u0: u_bar = 0.033 against u0 = 0.030 gives 0.1.
    f[i - 1] = (u_bar - u0[e]) / u0[e];
  }
  pearlite_solve::balance_residuals(n_el, x, f, f_alpha, pearlite_solve::alpha_capillarity(s_alpha),
                                    pearlite_solve::beta_capillarity(s_beta), mu0, u0, u[0], u[2]);
}

void peain3(i64 n, double phi0, double* x, Ws p3, Ws rez, Ws iw) {
  const i64 lpe = current_pearlite_record();
  const i64 lg = iw[lpe + pearlite::kSecond];
  const i64 lc = iw[lpe + pearlite::kFirst];
  const i64 n_el = element_count(iw);
  if (iw[lg + pearlsv::kStatus] != pearlsv::kNoValues) {
    // The saved solution becomes the scale and each x is 1, so scale times x reproduces the saved
    // values and the solver starts with unknowns of equal size.
    for (i64 k = 1; k <= n; ++k) {
      peanrm.unknown[k] = loadr(lg + pearlsv::kValues + k - 1, iw);
      x[k - 1] = 1.0;
    }
    peain0(x, p3, rez, iw, 3);
    return;
  }
  for (i64 k = 1; k <= n; ++k) {
    x[k - 1] = 0.0;
    peanrm.unknown[k] = 0.0;
  }
  // Taken over without a logarithm: the word must already hold log10 V, since geteuv raises 10 to
  // this unknown.
  peanrm.unknown[pearlite_unknown::kLogGrowthRate] = loadr(lg + pearlsv::kValues, iw);
  peanrm.unknown[pearlite_unknown::kAlphaFraction] = phi0;
  x[0] = x[1] = 1.0;
  if (iw[lc + pearlsv::kStatus] == pearlsv::kNoValues) {
    peain0(x, p3, rez, iw, 2);
  } else {
    for (i64 k = 3; k <= n; ++k) {
      x[k - 1] = 1.0;
      peanrm.unknown[k] = loadr(lc + pearlsv::kValues + k - 1, iw);
    }
    const double s = pea20.spacing;
    const double g_alpha = pearlite_solve::alpha_capillarity(phi0 * s);
    const double g_beta = pearlite_solve::beta_capillarity((1.0 - phi0) * s);
    for (i64 i = 1; i <= n_el; ++i) {
      // The potentials follow V and phi in blocks of n_el. With two elements, unknowns 3 and 4 are
      // lowered by the ALPHA term and 7 and 8 by the BETA term, while 5, 6, 9 and 10 keep the
      // values of the critical-spacing record. As x is 1, changing the scale changes the start
      // value.
      peanrm.unknown[2 + i] -= g_alpha;
      peanrm.unknown[2 + 2 * n_el + i] -= g_beta;
    }
    peain0(x, p3, rez, iw, 3);
  }
  if (!error_pending()) iw[lg + pearlsv::kStatus] = n;
}

void geteuv(double& v, double s, double& phi, Ws p3, Ws rez, Ws iw) {
  const i64 n_el = element_count(iw);
  const i64 n = pearlite_unknowns(n_el);
  pea20.spacing = s;
  double* const x = peaxf.unknowns.r;
  double* const f = peaxf.residuals.r;
  peain3(n, phi, x, p3, rez, iw);
  if (error_pending()) return;
  if (!pearlite_solve::solve(n, x, f, 100, 10, "GETEUV", peafu2, p3, rez, iw)) return;
  const double t = temperature(rez);
  const i64 lpe = current_pearlite_record();
  std::vector<double> y(static_cast<std::size_t>(n));
  // x holds ratios to the scales in peanrm, whereas peadep and the lines below need the real
  // values, with log10 V in y[0] and phi in y[1].
  for (i64 k = 1; k <= n; ++k) y[static_cast<std::size_t>(k - 1)] = unscaled_pearlite_unknown(k, x);
  peadep(iw[lpe + pearlite::kSecond], y.data(), iw);
  v = std::pow(10.0, y[0]);
  phi = y[1];
  const double f_alpha = pearlite_solve::alpha_fraction(s * phi, s * (1.0 - phi));
  storr1(iw[lpe + pearlite::kGrowthRate], v);
  storr1(iw[lpe + pearlite::kAlphaFraction], phi);
  storr1(iw[lpe + pearlite::kSpacing], s);
  storr1(iw[lpe + pearlite::kTemperature], t);
  double sum_a = 0.0, sum_b = 0.0;
  for (i64 i = 1; i <= n_el; ++i) {
    const i64 lmx = pearlite_solve::element_model(i, iw);
    if (lmx <= 0) return;
    const double a = peaxes1.alpha_gamma[i], b = peaxes1.beta_gamma[i];
    const double g_a = peaxes2.alpha_gamma[i], g_b = peaxes2.beta_gamma[i];
    storr1(iw[lmx + pearlmx::kAlphaAtInterface], a);
    storr1(iw[lmx + pearlmx::kBetaAtInterface], b);
    storr1(iw[lmx + pearlmx::kColonyMean], f_alpha * a + (1.0 - f_alpha) * b);
    storr1(iw[lmx + pearlmx::kGammaAtAlpha], g_a);
    storr1(iw[lmx + pearlmx::kGammaAtBeta], g_b);
    storr1(iw[lmx + pearlmx::kGammaMean], f_alpha * g_a + (1.0 - f_alpha) * g_b);
    // Elements of weight 1 share the sum that is closed to 1 after the loop; the others stay out
    // of it.
    if (std::abs(peanam.weights[i] - 1.0) <= 1e-12) {
      sum_a += g_a;
      sum_b += g_b;
    }
    if (vokdbg.level > 1) {
      const auto& nm = peanam.names[static_cast<std::size_t>(i)];
      logtofileandfirelogevent(
          sgteio.debug(),
          list_directed({std::string_view(nm.data(), nm.size()), t, a, g_a, b, g_b}));
    }
  }
  const i64 dependent = pearlite_solve::element_model(0, iw);
  if (dependent <= 0) return;
  // The dependent element takes the remainder, so the loop must be complete: g_a values of 0.01
  // and 0.02 leave 0.97.
  storr1(iw[dependent + pearlmx::kGammaAtAlpha], 1.0 - sum_a);
  storr1(iw[dependent + pearlmx::kGammaAtBeta], 1.0 - sum_b);
}

}  // namespace vn
