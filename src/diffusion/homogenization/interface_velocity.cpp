// Interface u-fractions, velocity and motion correction.
#include "diffusion/homogenization/interface_velocity.hpp"

#include "diffusion/homogenization/amount_limits.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

// Only the value 1 counts as present. A phase on both sides, or on neither, gives 0 and drops out
// of the sum.
double side_sign(i64 lower, i64 upper) {
  if (lower == 1 && upper != 1) return 1.0;
  if (upper == 1 && lower != 1) return -1.0;
  return 0.0;
}

double weighted_difference(i64 nph, i64 n, const i64* on_lower, const i64* on_upper,
                           const double* a, const double* b, const double* weights) {
  double sum = 0.0;
  for (i64 p = 0; p < nph; ++p) {
    const double s = side_sign(on_lower[p], on_upper[p]);
    if (s == 0.0) continue;
    // With one phase on the lower side, a - b = (0.2, -0.2) and weights (1, 0.5), the sum is 0.2 -
    // 0.1 = 0.1.
    for (i64 k = 0; k < n; ++k) sum += s * (a[k] - b[k]) * weights[p * n + k];
  }
  return sum;
}

}  // namespace

// error is set on failure and never cleared, so it must be 0 on entry for the result to be
// readable.
void mrxinterflux_ufint(i64 n, i64 nph, i64& error, const i64* substitutional, const i64* on_lower,
                        const i64* on_upper, double* h, double* i, double* lower_sums,
                        double* upper_sums, const double* fractions, const double* phase_x) {
  constexpr std::string_view kZero = "ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE";
  for (i64 k = 0; k < n; ++k) lower_sums[k] = upper_sums[k] = 0.0;
  for (i64 p = 0; p < nph; ++p) {
    const bool lower = on_lower[p] == 1, upper = on_upper[p] == 1;
    if (!lower && !upper) continue;
    double s = 0.0;
    // Compositions are scaled by the substitutional content, not by the sum over all elements.
    for (i64 k = 0; k < n; ++k) s += substitutional[k] == 1 ? phase_x[p * n + k] : 0.0;
    if (n <= 0 || s <= 0.0) {
      error = 1;
      say(kZero);
      return;
    }
    const double share = lower && upper ? 0.5 : 1.0;
    for (i64 k = 0; k < n; ++k) {
      // For x = (0.6, 0.2, 0.2) with the third element interstitial, s is 0.8. A fraction of 0.5
      // on both sides then adds 0.1875, 0.0625 and 0.0625 to each.
      const double v = phase_x[p * n + k] / s * fractions[p] * share;
      if (lower) lower_sums[k] += v;
      if (upper) upper_sums[k] += v;
    }
  }
  double lower_total = 0.0, upper_total = 0.0;
  for (i64 k = 0; k < n; ++k) {
    if (substitutional[k] != 1) continue;
    lower_total += lower_sums[k];
    upper_total += upper_sums[k];
  }
  // Written as a negation so that a NaN total fails too.
  if (!(lower_total > 0.0) || !(upper_total > 0.0)) {
    error = 1;
    say(kZero);
    return;
  }
  mrxnn2u(1, n, lower_sums, h, substitutional);
  mrxnn2u(1, n, upper_sums, i, substitutional);
}

void mrxinterflux_velbin(double& velocity, double lower_flux, double upper_flux, double s, double h,
                         double u, double i, i64& error) {
  // All three differences are tested, although only two of them are used in a single call; as in
  // mrxinterflux_ufint, error is not cleared.
  if (h == i || h == u || s == i) {
    say("INTERFACE VELOCITY IS INFINITY");
    error = 1;
    return;
  }
  const double d = lower_flux - upper_flux;
  // The first quotient only gives the direction of motion, which decides the volume whose
  // u-fraction enters. With d = 2, h = 0.3, i = 0.1 and u = 0.05 it is 10, so the velocity is 2 /
  // 0.25 = 8.
  velocity = d / (h - i) > 0.0 ? d / (h - u) : d / (s - i);
}

double mrxinterflux_velden(i64 nph, i64 n, const i64* on_lower, const i64* on_upper,
                           const double* a, const double* b, const double* weights) {
  return weighted_difference(nph, n, on_lower, on_upper, a, b, weights);
}

double mrxinterflux_velnum(i64 nph, i64 n, const i64* on_lower, const i64* on_upper,
                           const double* a, const double* b, const double* weights) {
  return weighted_difference(nph, n, on_lower, on_upper, a, b, weights);
}

void mrxinterflux_vol2int(i64 n, double* fluxes, const double* u, double velocity, double area) {
  // Works in place, so a second call subtracts the motion again. A flux of 5 with velocity 2, area
  // 1 and u = 0.3 becomes 4.4.
  for (i64 k = 0; k < n; ++k) fluxes[k] -= velocity * area * u[k];
}

}  // namespace vn
