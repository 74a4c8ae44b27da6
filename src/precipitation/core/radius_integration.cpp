/*
 * Carries a particle radius over a time step, or finds the step for a wanted radius change, with
 * growth velocities from calvel. rdinte and dtinte share the method in intmet and fall back to a
 * simpler one when a velocity exceeds kNoVelocity. calvel finds the run's conditions through the
 * root word of the workspace and reads the matrix fraction that geteqc stores in the precipitate
 * record. The remaining functions serve the interfacial energy, the used sites and the size class
 * list.
 */
#include "precipitation/core/radius_integration.hpp"

#include <cmath>
#include <string>

#include "precipitation/core/class_interfacial_energy.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

IntmetBlock intmet;

namespace {

constexpr double kMarkedVelocity = 100000.0;
constexpr i64 kSizeFunction = 4;
constexpr int kLastPass = 51;

PrecipitationConditionView set_up_conditions(Ws w) { return condition_of(w[kRootWord], w); }

ClassView class_of(i64 state, Ws w) { return ClassView(w, StateView(w, state)[pstate::kClass]); }

double velocity(i64 elements, i64 state, double r, Ws w) {
  double v = 0.0;
  calvel(elements, state, r, v, w);
  return v;
}

double size_function(i64 state, double r, double t, Ws w) {
  double sigma = 0.0;
  tkgsef(class_of(state, w)[pclass::kEnergyFunction], sigma, r, t, w);
  return sigma;
}

}  // namespace

// The rate comes from the gap between the matrix fraction xinf and the fraction xr at the curved
// interface; with xb above both, it is negative when xr exceeds xinf. For xinf = 0.02, xr = 0.01,
// xb = 0.26, a diffusion of 1e-18 and r = 1e-8, v is 0.01 * 1e-18 / (0.25 * 1e-8) = 4e-12.
void calvel(i64 /*elements*/, i64 state, double r, double& v, Ws w) {
  const PrecipitationConditionView c = set_up_conditions(w);
  const StateView s(w, state);
  const ClassView k = class_of(state, w);
  if (k[pclass::kCutOffRadius] >= r) {
    v = kMarkedVelocity;
    return;
  }
  const i64 m = k[pclass::kGrowthModel];
  if (m > 0) {
    // The binary Gibbs-Thomson rate does not serve these models: no growth
    // rather than an undefined one.
    v = 0.0;
    return;
  }
  const double t = c[pcond::kTemperature];
  const i64 d = c[pcond::kDependent];
  // The radius of 1.0 lies far above the transition in setsurf, so sigma is the large-particle
  // value whatever r is.
  const double sigma = setsurf(c.address(), state, 1.0, 1, w);
  const double vm = s[pstate::kMolarVolume];
  const PrecipitateView p(w, s[pstate::kPrecipitate]);
  const double xb = p[pprec::kBinaryPrecipitateFraction];
  const double xa = p[pprec::kBinaryMatrixFraction];
  const double diffusion = p[pprec::kBinaryDiffusion];
  const double xinf = TimeView(w, s[pstate::kTimeRecord])[nth(ptime::kMatrixComposition, 3 - d)];
  const double capillarity = 2.0 * sigma * vm / (kMolarGasConstant * t * r);
  // Model 0 scales the exponent by the compositions: xa = 0.01 and xb = 0.26 give a factor of 0.99
  // / 0.25 = 3.96. Negative models use the plain exponent.
  const double xr = m == 0 ? xa * std::exp((1.0 - xa) / (xb - xa) * capillarity)
                           : xa * std::exp(capillarity);
  v = (xinf - xr) * diffusion / ((xb - xr) * r);
}

double rdinte(i64 elements, i64 state, double r, double v0, double dt, Ws w) {
  const double euler = r + v0 * dt;
  const auto midpoint = [&] {
    const double rm = r + v0 * dt / 2.0;
    if (rm <= 0.0) return euler;
    const double v1 = velocity(elements, state, rm, w);
    return v1 <= kNoVelocity ? r + v1 * dt : euler;
  };
  switch (intmet.method) {
    case 1: return euler;
    case 2: return midpoint();
    case 3: {
      const double k1 = v0;
      const double r2 = r + k1 * dt / 2.0;
      // r2 is also the point the midpoint method samples, so a failure here would fail there too
      // and leaves only Euler; later failures can still use midpoint.
      if (r2 <= 0.0) return euler;
      const double k2 = velocity(elements, state, r2, w);
      if (k2 > kNoVelocity) return euler;
      const double r3 = r + k2 * dt / 2.0;
      if (r3 <= 0.0) return midpoint();
      const double k3 = velocity(elements, state, r3, w);
      if (k3 > kNoVelocity) return midpoint();
      const double r4 = r + k3 * dt;
      if (r4 <= 0.0) return midpoint();
      const double k4 = velocity(elements, state, r4, w);
      if (k4 > kNoVelocity) return midpoint();
      return r + dt * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    }
    default: return 0.0;
  }
}

// Searches for dt by trial: each pass takes a mean velocity over dt and compares |dt * mean| with
// dr to 0.1 percent. dr is a size and has to be positive, and v0 must not be 0 because the first
// guess divides by it.
double dtinte(i64 elements, i64 state, double dr, double r, double v0, Ws w) {
  const double euler = std::abs(dr / v0);
  double dt = euler;
  i64 method = intmet.method;
  if (method == 1) return dt;
  double lower = 0.0;
  double upper = 0.0;
  for (int pass = 1;; ++pass) {
    double mean = 0.0;
    bool evaluated = false;
    if (method == 3) {
      const double r2 = r + v0 * dt / 2.0;
      if (r2 <= 0.0) return euler;
      const double k2 = velocity(elements, state, r2, w);
      if (k2 > kNoVelocity) return euler;
      const double r3 = r + k2 * dt / 2.0;
      const double k3 = r3 > 0.0 ? velocity(elements, state, r3, w) : kMarkedVelocity;
      const double r4 = r + k3 * dt;
      const double k4 = r3 > 0.0 && k3 <= kNoVelocity && r4 > 0.0
                            ? velocity(elements, state, r4, w)
                            : kMarkedVelocity;
      if (r3 <= 0.0 || k3 > kNoVelocity || r4 <= 0.0 || k4 > kNoVelocity) {
        // Only the local copy drops to midpoint, for this and all later passes; the run's method
        // is unchanged.
        method = 2;
      } else {
        mean = (v0 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
        evaluated = true;
      }
    }
    if (method == 2 && !evaluated) {
      const double rm = r + v0 * dt / 2.0;
      if (rm <= 0.0) return euler;
      mean = velocity(elements, state, rm, w);
      if (mean > kNoVelocity) return euler;
    }
    if (pass == kLastPass) {
      report2file("TOO MANY ITERATIONS (IN DTINTE) AT TIME =             ",
                  TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime]);
      return std::min(dt, euler);
    }
    const double change = std::abs(dt * mean);
    if (change >= 0.999 * dr && change <= 1.001 * dr) return dt;
    // lower and upper hold the latest steps found too short and too long, 0 meaning none yet. If
    // 10 is too short, 15 is tried; if that is too long, 12.5 follows.
    if (change < 0.999 * dr) {
      lower = dt;
      dt = upper != 0.0 ? (dt + upper) / 2.0 : dt * 1.5;
    } else {
      upper = dt;
      dt = lower != 0.0 ? (dt + lower) / 2.0 : dt / 2.0;
    }
  }
}

double setsurf(i64 cond_record, i64 state, double r, i64 selector, Ws w) {
  const ClassView k = class_of(state, w);
  const double large = k[pclass::kGivenEnergy];
  if (selector < 0) return large;
  double rc = 5e-9;
  const double rstar = StateView(w, state)[pstate::kCriticalRadius];
  if (PrecipitationConditionView(w, cond_record)[pcond::kNucleationFlag] == 1 && rstar > rc)
    rc = 5.0 * rstar;
  const double small = k[pclass::kUsedEnergy];
  constexpr double kWidth = 1e-10;
  if (r > rc + kWidth) return large;
  if (r < rc - kWidth) return small;
  // Both values count equally at r = rc. At the edges of the band the small-particle weight is
  // 0.73 and 0.27, so the result still steps to the pure value there.
  const double weight = 1.0 / (1.0 + std::exp((r - rc) / kWidth));
  return weight * small + (1.0 - weight) * large;
}

double setinteg(i64 cond_record, i64 state, i64 size_class, i64 selector, Ws w) {
  const ClassView k = class_of(state, w);
  if (k[pclass::kEnergyOption] != kSizeFunction) return StateView(w, state)[pstate::kInterfacialEnergy];
  const SizeClassView y(w, size_class);
  const double r = selector != 0 ? double(y[psize::kUpper]) : double(y[psize::kRadius]);
  return size_function(state, r, PrecipitationConditionView(w, cond_record)[pcond::kTemperature], w);
}

i64 integnsz(i64 root, i64 state, Ws w) {
  if (class_of(state, w)[pclass::kEnergyOption] != kSizeFunction) return kTrue;
  const double t = condition_of(root, w)[pcond::kTemperature];
  return logical_word(size_function(state, 1e-8, t, w) == size_function(state, 1e-6, t, w));
}

i64 integncs(i64 root, i64 state, Ws w) {
  if (class_of(state, w)[pclass::kEnergyOption] != kSizeFunction) return isotherm(root, w);
  if (!is_true(integnsz(root, state, w))) return kFalse;
  if (is_true(isotherm(root, w))) return kTrue;
  const double t = condition_of(root, w)[pcond::kTemperature];
  // The run is not isothermal here, so a second temperature 100 K lower stands for the rest of it.
  return logical_word(size_function(state, 1e-8, t, w) == size_function(state, 1e-8, t - 100.0, w));
}

// Compares neighbours in list order, whatever their radii; equal values pass, and so does an empty
// list.
i64 intengis(i64 root, i64 state, Ws w) {
  const StateView s(w, state);
  const i64 n = s[pstate::kSizeClassCount];
  if (n < 1) return kTrue;
  const double t = condition_of(root, w)[pcond::kTemperature];
  double previous = 1e99;
  i64 i = 0;
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (++i > n) break;
    const double sigma = size_function(state, SizeClassView(w, y)[psize::kRadius], t, w);
    if (sigma > previous) return kFalse;
    previous = sigma;
  }
  return kTrue;
}

void geteqc(i64 precipitate, double x0, double& f, Ws w) {
  const i64 root = w[kRootWord];
  if (element_count(root, w) != 2) {
    // A binary law asked of another system: the operation is refused.
    write_list(output_unit(), {"THIS IS NOT A BINARY SYSTEM!"});
    st2err(3411, "GETEQC", "THIS IS NOT A BINARY SYSTEM!");
    return;
  }
  const PrecipitateView p(w, precipitate);
  const double t = condition_of(root, w)[pcond::kTemperature];
  const double xa = double(p[pprec::kSolubilityPrefactor]) *
                    std::exp(-double(p[pprec::kSolubilityEnergy]) / (kMolarGasConstant * t));
  // Kept for calvel; it belongs to the temperature of this call.
  p[pprec::kBinaryMatrixFraction] = xa;
  // Lever rule without clamping: x0 = 0.02, xa = 0.01 and a precipitate fraction of 0.26 give f =
  // 0.04, while an x0 below xa gives a negative f.
  f = (x0 - xa) / (double(p[pprec::kBinaryPrecipitateFraction]) - xa);
}

double rdhardim(i64 state, double r, double r0, Ws w) {
  if (r <= r0) return r;
  const TimeView tr(w, StateView(w, state)[pstate::kTimeRecord]);
  switch (class_of(state, w)[pclass::kSiteKind]) {
    case psite::kBulk: {
      // The ratio of sites to their stored copy scales the growth in volume: r0 = 1, r = 2 and a =
      // 0.5 give cbrt(4 + 0.5) = 1.65. Grain boundaries scale the area instead, giving sqrt(2 +
      // 0.5) = 1.58.
      const double a = tr[ptime::sites(psite::kBulk)] / tr[ptime::site_copy(psite::kBulk)];
      return std::cbrt(a * r * r * r + (1.0 - a) * r0 * r0 * r0);
    }
    case psite::kGrainBoundaries: {
      const double a = tr[ptime::sites(psite::kGrainBoundaries)] /
                       tr[ptime::site_copy(psite::kGrainBoundaries)];
      return std::sqrt(a * r * r + (1.0 - a) * r0 * r0);
    }
    default: return r;
  }
}

// Needs radii in descending order, as it stops at the first one not above r. With radii 5, 3 and
// 1, r = 3.5 gives 3, r = 4 is a tie and gives the larger 5, and r = 0.5 gives the last; an empty
// list gives 0.
void findmeanlpt(i64 state, double r, i64& size_class, Ws w) {
  double previous_radius = -1.0;
  i64 previous = 0;
  i64 last = 0;
  for (const i64 y : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    const double radius = SizeClassView(w, y)[psize::kRadius];
    if (radius <= r) {
      size_class = radius == r || previous == 0 ||
                           std::abs(previous_radius - r) > std::abs(radius - r)
                       ? y
                       : previous;
      return;
    }
    previous_radius = radius;
    previous = y;
    last = y;
  }
  size_class = last;
}

}  // namespace vn
