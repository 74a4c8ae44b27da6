// The finite-volume flux formula and its potential correction.
#include "diffusion/homogenization/face_flux.hpp"

#include <algorithm>
#include <cmath>

#include "diffusion/homogenization/settings_records.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Gives one flux per element for a face from the potentials, mobilities and u-fractions of its two
// sides. mrxnfluxes2 gets the potential shift from mrxmurcorr, builds the lattice-fixed fluxes
// while summing the substitutional ones, and then uses that sum to change the frame. The sum must
// therefore be complete before the frame step starts. Nothing is kept between calls.
constexpr double kTwoR = 2.0 * kMolarGasConstant;

// The developer weighting's total variation of the phase fractions.
double phase_variation(i64 nph, const double* d1, const double* d2) {
  if (nph == 1) return 0.0;
  double tv = 0.0;
  // Fractions (0.7, 0.3) against (0.4, 0.6) give 0.5 (0.3 + 0.3) = 0.3.
  for (i64 p = 1; p <= nph; ++p) tv += std::abs(d1[nph + p] - d2[nph + p]);
  return 0.5 * tv;
}

// The largest phase-weighted mobility of element k over both sides.
double largest_phase_mobility(i64 n, i64 nph, i64 k, const double* d1, const double* d2) {
  double best = -HUGE_VAL;
  for (i64 p = 1; p <= nph; ++p) {
    // k counts from 1 but the index from 0: n = 3, nph = 2, p = 2, k = 2 gives 9.
    const i64 at = 2 * nph + 1 + (p - 1) * n + (k - 1);
    best = std::max({best, d1[nph + p] * d1[at], d2[nph + p] * d2[at]});
  }
  return best;
}

}  // namespace

void mrxmurcorr(i64 n, const i64* immobile, const double* u1, const double* u2, const double* mu1,
                const double* mu2, double& correction) {
  correction = 0.0;
  double s = 0.0;
  bool mobile = false;
  for (i64 k = 0; k < n; ++k) {
    s += (u1[k] + u2[k]) / 2.0;
    mobile = mobile || immobile[k] == 0;
  }
  if (!mobile || s == 0.0) return;
  double num = 0.0, weights = 0.0;
  for (i64 k = 0; k < n; ++k) {
    if (immobile[k] == 0) continue;
    // Weights of all elements sum to 1, so den below is the mobile share. An immobile share of
    // 0.25 with a potential difference of 400 gives -100 / 0.75 = -133.3.
    const double wk = (u1[k] + u2[k]) / (2.0 * s);
    num += wk * (mu2[k] - mu1[k]);
    weights += wk;
  }
  const double den = 1.0 - weights;
  if (den != 0.0) correction = -num / den;
}

void mrxnfluxes2(i64 n, i64 nph, i64 ideal, i64 correction, const i64* immobile, i64 advection,
                 i64 keep_frame, i64 phase_weighting, const i64* substitutional, double a, double b,
                 double t, double epsilon, double w, const double* mu1, const double* m1,
                 const double* u1, const double* mu2, const double* m2, const double* u2, double* j,
                 i64 thermal, double t1, double t2, const double* s1, const double* s2,
                 const double* q1, const double* q2, const double* d1, const double* d2) {
  double c = 0.0;
  if (correction == 1) mrxmurcorr(n, immobile, u1, u2, mu1, mu2, c);
  const bool rules = correction != 0;
  // d1 and d2 are read only when this holds; otherwise they may be null.
  const bool weighted = hldevmodecommon.on != kFalse && phase_weighting == 1;
  double tv = weighted ? phase_variation(nph, d1, d2) : 0.0;
  if (tv != 0.0 && (d1[0] == 0.0 || d2[0] == 0.0)) tv = 0.0;
  const double rt2 = kTwoR * t;
  double e_sum = 0.0;
  for (i64 k = 0; k < n; ++k) {
    const double g = std::sqrt(m1[k] * m2[k]);
    j[k] = 0.0;
    if (!(rules && immobile[k] != 0)) {
      double x = mu1[k] - mu2[k];
      if (!(weighted && thermal == 1)) x += c;
      if (thermal == 1 && !weighted) x += s1[k] * (t - t1) - s2[k] * (t - t2);
      double factor = g;
      if (tv != 0.0) {
        const double pk = largest_phase_mobility(n, nph, k + 1, d1, d2) * std::sqrt(u1[k] * u2[k]) /
                          std::sqrt(d1[0] * d2[0]);
        factor = tv * pk + (1.0 - tv) * g;
      }
      // For small x the sinh equals its argument, rt2 cancels and the flux becomes -a b factor x.
      j[k] = -rt2 * a * b * factor * std::sinh(x / rt2);
      if (thermal == 1) j[k] -= g * (q1[k] + q2[k]) * a * b * (t1 - t2) / (2.0 * t);
    }
    const double mean = std::sqrt(u1[k] * u2[k]);
    if (ideal == 1 && mean != 0.0) j[k] -= g * kMolarGasConstant * t * a * b * epsilon * (u1[k] - u2[k]) / mean;
    if (substitutional[k] == 1) e_sum += j[k];
  }
  if (keep_frame != 0) return;
  if (advection == 1) {
    const double v = w * b - e_sum;
    // A negative v carries material down from the first side, so the upstream composition is u1.
    for (i64 k = 0; k < n; ++k) j[k] += v * (v < 0.0 ? u1[k] : u2[k]);
    return;
  }
  const double* upwind = e_sum > 0.0 ? u1 : u2;
  if (!rules) {
    for (i64 k = 0; k < n; ++k) j[k] -= e_sum * upwind[k];
    return;
  }
  double s = 0.0;
  bool any = false;
  for (i64 k = 0; k < n; ++k) {
    if (substitutional[k] == 1 && immobile[k] == 0) {
      s += upwind[k];
      any = true;
    }
  }
  const double f = any ? 1.0 / s : 0.0;
  for (i64 k = 0; k < n; ++k) {
    if (immobile[k] != 0) {
      j[k] = 0.0;
    } else if (substitutional[k] == 1) {
      // Scaling by the mobile substitutional sum makes these fluxes cancel: upwind values 0.3 and
      // 0.5 with e_sum 0.4 lose 0.15 and 0.25.
      j[k] -= e_sum * f * upwind[k];
    } else {
      j[k] -= e_sum * upwind[k];
    }
  }
}

}  // namespace vn
