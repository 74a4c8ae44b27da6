#include "precipitation/core/initial_distributions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// 28 ln 10 - ln sqrt(2 pi): sigma sqrt(2 (this - ln sigma)) above the mean
// the normal density of deviation sigma has fallen to 1e-28.
constexpr double kTailLog = 63.55344407062861;
// The relative change of the matrix molar volume at which the iteration
// stops.
constexpr double kVolumeTolerance = 1e-4;
// Simpson's rule on 2 x 4 intervals for the integrals of a density.
constexpr i64 kSimpsonPairs = 4;

// Entry (a, b), 1-based, of a column-major matrix of leading dimension ld.
inline double& at(double* m, i64 ld, i64 a, i64 b) { return m[(a - 1) + ld * (b - 1)]; }
inline double at(const double* m, i64 ld, i64 a, i64 b) { return m[(a - 1) + ld * (b - 1)]; }

// The class-state record of a class in the first time record.
StateView start_state(i64 klass, Ws w) { return StateView(w, ClassView(w, klass)[pclass::kStartState]); }

// The number of intervals of a class's histogram, within its places.
i64 histogram_intervals(const ClassView& k) {
  return std::clamp<i64>(k[pclass::kInitialIntervals], 0, kMaxInitialIntervals);
}

// Sum over the histogram of f V_j ((R_j-1 + R_j)/2)^3 / Vp: the amount of
// precipitate that the histogram's particles hold.
double histogram_amount(i64 klass, Ws w) {
  const ClassView k(w, klass);
  const double f = k[pclass::kVolumeFactor];
  const double vp = start_state(klass, w)[pstate::kMolarVolume];
  const i64 n = histogram_intervals(k);
  double sum = 0.0;
  for (i64 j = 1; j <= n; ++j) {
    const double r = (double(k[nth(pclass::kInitialRadii, j)]) + double(k[nth(pclass::kInitialRadii, j + 1)])) / 2.0;
    sum += f * double(k[nth(pclass::kInitialValues, j)]) * r * r * r;
  }
  return sum / vp;
}

// x := B^-1 c for the leading m x m block of B (leading dimension lead),
// through `invert`. False when the inverse does not reproduce c, as for a
// singular B, whose inverse is not finite or not an inverse at all.
bool solve_through_inverse(i64 m, i64 lead, const double* b, const double* c, double* x,
                           void (*invert)(i64, const double*, double*)) {
  std::vector<double> inverse(static_cast<std::size_t>(lead * lead), 0.0);
  invert(m, b, inverse.data());
  for (i64 i = 1; i <= m; ++i) {
    double s = 0.0;
    for (i64 j = 1; j <= m; ++j) s += at(inverse.data(), lead, i, j) * c[j - 1];
    x[i - 1] = s;
  }
  for (i64 i = 1; i <= m; ++i) {
    double residual = -c[i - 1];
    double scale = std::abs(c[i - 1]);
    for (i64 j = 1; j <= m; ++j) {
      residual += at(b, lead, i, j) * x[j - 1];
      scale += std::abs(at(b, lead, i, j) * x[j - 1]);
    }
    if (!(std::abs(residual) <= 1e-6 * scale)) return false;
  }
  return true;
}

// x (NEL mole fractions) replaced by its u-fractions.
void to_u_fractions(i64 root, double* x, Ws w) {
  const i64 nel = element_count(root, w);
  std::vector<double> u(static_cast<std::size_t>(nel), 0.0);
  double s = 0.0;
  x2u(root, x, u.data(), s, w);
  std::copy(u.begin(), u.end(), x);
}

// The dependent element of a class's given composition (1 .. NEL), 0 when
// the class names none.
i64 given_dependent(const ClassView& k, i64 nel) {
  const i64 d = k[pclass::kInitialDependent];
  return (d >= 1 && d <= nel) ? d : 0;
}

// Log-normal densities of log mean mu and log deviation sigma at the
// midpoints of the count - 1 intervals, each times `weight`(k) for the
// interval from r[k], scaled so that they sum to total.
template <class Weight>
void log_normal_midpoints(double mu, double sigma, const double* r, i64 count, double total, double* values,
                          Weight weight) {
  double sum = 0.0;
  for (i64 k = 0; k + 1 < count; ++k) {
    const double m = (r[k] + r[k + 1]) / 2.0;
    const double z = (std::log(m) - mu) / sigma;
    values[k] = std::exp(-0.5 * z * z) / (m * std::sqrt(2.0 * std::numbers::pi) * sigma) * weight(k);
    sum += values[k];
  }
  if (!(sum > 0.0)) return;
  for (i64 k = 0; k + 1 < count; ++k) values[k] *= total / sum;
}

}  // namespace

void setidis2(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  if (is_true(haveini(root, w))) {
    const i64 first_class = RootView(w, root)[proot::kFirstClass];
    reinissd(ClassView(w, first_class)[pclass::kStartState], rova3, scratch, rez, w);
    if (error_pending()) return;
    calnpart(root, w);
    if (error_pending()) return;
    matvolit(root, rova3, rez, w, scratch);
    if (error_pending()) return;
    for (const i64 k : chain<ClassRecord>(w, first_class)) {
      if (ClassView(w, k)[pclass::kInitialDistribution] <= 0) continue;
      setuipsd(root, k, w);
      if (error_pending()) return;
    }
  }
  // The grain set-up's work arrays are not read.
  if (is_true(needgrw(root, w))) setuigsd(root, nullptr, nullptr, w, nullptr);
}

void noripsd(i64 /*root*/, i64 klass, Ws w) {
  const ClassView k(w, klass);
  if (k[pclass::kInitialDistribution] == 0) return;
  const i64 n = histogram_intervals(k);
  double sum = 0.0;
  for (i64 j = 1; j <= n; ++j) sum += k[nth(pclass::kInitialValues, j)];
  if (!(sum > 0.0)) {
    st2err(kEmptyInitialHistogram, "NORIPSD", "INITIAL SIZE DISTRIBUTION WITHOUT PARTICLES");
    return;
  }
  for (i64 j = 1; j <= n; ++j) k[nth(pclass::kInitialValues, j)] = double(k[nth(pclass::kInitialValues, j)]) / sum;
}

void udlpnrcv(i64 /*root*/, i64 klass, Ws w) { ClassView(w, klass)[pclass::kInitialAmount] = histogram_amount(klass, w); }

void inverseb(i64 m, const double* b, double* inverse) { invert_block(m, kParticleSystemLead, b, inverse); }

void invertbp(i64 m, const double* b, double* inverse) { invert_block(m, kCompositionSystemLead, b, inverse); }

void calnpart(i64 root, Ws w) {
  std::vector<i64> classes;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (ClassView(w, k)[pclass::kInitialDistribution] != 0) classes.push_back(k);
  }
  if (classes.empty()) return;
  const i64 m = static_cast<i64>(classes.size());
  if (m > kMaxInitialClasses) {
    st2err(kTooManyInitialClasses, "CALNPART", "TOO MANY CLASSES WITH AN INITIAL DISTRIBUTION");
    return;
  }
  const double n0 = condition_of(root, w)[pcond::kSystemSize];
  const i64 first_class = RootView(w, root)[proot::kFirstClass];
  const double vm = TimeView(w, start_state(first_class, w)[pstate::kTimeRecord])[ptime::kMatrixVolume];

  std::vector<double> a(static_cast<std::size_t>(m));
  std::vector<double> e(static_cast<std::size_t>(m));
  std::vector<double> vp(static_cast<std::size_t>(m));
  std::vector<double> c(static_cast<std::size_t>(m));
  double matrix_fraction = 1.0;
  for (i64 i = 0; i < m; ++i) {
    const i64 k = classes[static_cast<std::size_t>(i)];
    noripsd(root, k, w);
    if (error_pending()) return;
    a[i] = histogram_amount(k, w);
    e[i] = ClassView(w, k)[pclass::kInitialFraction];
    vp[i] = start_state(k, w)[pstate::kMolarVolume];
    c[i] = n0 * vm * e[i];
    matrix_fraction -= e[i];
  }
  // Every class takes matter and volume from the same matrix. Class i's
  // particles, x_i A_i moles, fill e_i of the system volume, so that the
  // matrix left, N0 - sum_j x_j A_j moles, fills E of it:
  //   E Vp_i x_i A_i = e_i Vm (N0 - sum_j x_j A_j).
  // Row i therefore holds e_i Vm A_j off the diagonal: the matter of class
  // j weighed by the fraction of class i.
  std::vector<double> b(static_cast<std::size_t>(kParticleSystemLead * kParticleSystemLead), 0.0);
  for (i64 i = 1; i <= m; ++i) {
    for (i64 j = 1; j <= m; ++j) {
      at(b.data(), kParticleSystemLead, i, j) =
          i == j ? a[i - 1] * (matrix_fraction * vp[i - 1] + vm * e[i - 1]) : e[i - 1] * vm * a[j - 1];
    }
  }
  std::vector<double> x(static_cast<std::size_t>(m));
  if (!solve_through_inverse(m, kParticleSystemLead, b.data(), c.data(), x.data(), inverseb)) {
    st2err(kSingularInitialSystem, "CALNPART", "SINGULAR SYSTEM FOR THE NUMBERS OF PARTICLES");
    return;
  }
  for (i64 i = 0; i < m; ++i) {
    const i64 k = classes[static_cast<std::size_t>(i)];
    const ClassView klass(w, k);
    const double scale = std::max(x[i], 0.0);
    const i64 n = histogram_intervals(klass);
    for (i64 j = 1; j <= n; ++j) {
      klass[nth(pclass::kInitialValues, j)] = double(klass[nth(pclass::kInitialValues, j)]) * scale;
    }
    udlpnrcv(root, k, w);
  }
}

void matvolit(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const i64 state = ClassView(w, RootView(w, root)[proot::kFirstClass])[pclass::kStartState];
  const TimeView t(w, StateView(w, state)[pstate::kTimeRecord]);
  if (is_true(usermvol(t.address(), w))) return;
  std::vector<double> x(static_cast<std::size_t>(element_count(root, w)), 0.0);
  for (i64 pass = 1; pass <= kMaxVolumePasses; ++pass) {
    const double before = t[ptime::kMatrixVolume];
    calinicp(root, state, x.data(), w);
    if (error_pending()) return;
    calmatvol(state, x.data(), rova3, scratch, rez, w);
    calnpart(root, w);
    if (error_pending()) return;
    const double after = t[ptime::kMatrixVolume];
    if (std::abs(after - before) <= kVolumeTolerance * std::abs(before)) return;
  }
  st2err(kVolumeNotSettled, "MATVOLIT", "MATRIX MOLAR VOLUME DOES NOT SETTLE");
}

void setuipsd(i64 root, i64 klass, Ws w) {
  const ClassView k(w, klass);
  const i64 n = histogram_intervals(k);
  std::vector<double> r(static_cast<std::size_t>(n + 1));
  std::vector<double> v(static_cast<std::size_t>(n));
  for (i64 j = 0; j <= n; ++j) r[static_cast<std::size_t>(j)] = k[nth(pclass::kInitialRadii, j + 1)];
  for (i64 j = 0; j < n; ++j) v[static_cast<std::size_t>(j)] = k[nth(pclass::kInitialValues, j + 1)];
  makeipsd(root, klass, n, r.data(), v.data(), w);
}

void makeipsd(i64 root, i64 klass, i64 n, const double* r, const double* v, Ws w) {
  const ClassView k(w, klass);
  const i64 state = k[pclass::kStartState];
  const StateView s(w, state);
  const double vp = s[pstate::kMolarVolume];
  const double f = k[pclass::kVolumeFactor];
  const i64 nel = element_count(root, w);
  // Empty intervals at the top are left out; those below a filled one stay.
  while (n > 0 && !(v[n - 1] > 0.0)) --n;
  double amount = 0.0;
  double volume = 0.0;
  double moles = 0.0;
  i64 y = k[pclass::kFirstSizeClass];
  for (i64 j = n; j >= 1; --j) {
    if (y <= 0) {
      addlpt(root, state, y, w);
      if (error_pending()) return;
    }
    const SizeClassView z(w, y);
    const double radius = (r[j - 1] + r[j]) / 2.0;
    z[psize::kRadius] = radius;
    z[psize::kUpper] = r[j];
    z[psize::kLower] = r[j - 1];
    z[psize::kParticles] = v[j - 1];
    const double particle_volume = f * v[j - 1] * radius * radius * radius;
    const double particle_moles = particle_volume / vp;
    for (i64 el = 1; el <= nel; ++el) {
      const double held = double(k[nth(pclass::kComposition, el)]) * particle_moles;
      z[nth(psize::kElementMoles, el)] = held;
      moles += held;
    }
    amount += particle_moles;
    volume += particle_volume;
    y = z[psize::kNext];
  }
  s[pstate::kSizeClassCount] = n;
  s[pstate::kMoles] = moles;
  s[pstate::kVolume] = volume;
  k[pclass::kInitialAmount] = amount;
}

void getmfmfe(i64 root, i64 klass, double* x, Ws /*rez*/, Ws w) {
  const ClassView k(w, klass);
  if (k[pclass::kInitialSource] != 1) return;
  const i64 nel = element_count(root, w);
  for (i64 i = 1; i <= nel; ++i) {
    const double given = k[nth(pclass::kComposition, i)];
    if (given > 0.0 && given <= 1.0) x[i - 1] = given;
  }
  if (const i64 d = given_dependent(k, nel); d > 0) {
    double others = 0.0;
    for (i64 i = 1; i <= nel; ++i) {
      if (i != d) others += x[i - 1];
    }
    x[d - 1] = 1.0 - others;
  }
  to_u_fractions(root, x, w);
}

void getmolef(i64 root, i64 klass, double* x, Ws rez, Ws w) {
  const ClassView k(w, klass);
  if (k[pclass::kInitialSource] != 2) return;
  const i64 nel = std::min<i64>(element_count(root, w), kCompositionSystemLead);
  const i64 d = given_dependent(k, nel);
  std::vector<double> mass(static_cast<std::size_t>(nel), 0.0);
  i64 i = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (i >= nel) break;
    mass[static_cast<std::size_t>(i++)] = wela(PrecipitationElementView(w, e)[pelem::kElement], rez);
  }
  if (error_pending()) return;
  // K: the elements other than d with a given mass fraction; the others
  // but d keep their mole fractions, which hold s of the atoms and t of
  // the mass.
  std::vector<i64> given;
  double s = 0.0;
  double t = 0.0;
  for (i64 j = 1; j <= nel; ++j) {
    if (j == d) continue;
    if (double(k[nth(pclass::kComposition, j)]) > 0.0) {
      given.push_back(j);
    } else {
      s += x[j - 1];
      t += mass[static_cast<std::size_t>(j - 1)] * x[j - 1];
    }
  }
  const double md = d > 0 ? mass[static_cast<std::size_t>(d - 1)] : 0.0;
  const i64 m = static_cast<i64>(given.size());
  if (m > 0) {
    // w_i = y_i M_i / (sum_K y_j M_j + t + (1 - s - sum_K y_j) M_d),
    // linear in the y_j of K.
    std::vector<double> b(static_cast<std::size_t>(kCompositionSystemLead * kCompositionSystemLead), 0.0);
    std::vector<double> c(static_cast<std::size_t>(m));
    for (i64 p = 1; p <= m; ++p) {
      const i64 ei = given[static_cast<std::size_t>(p - 1)];
      const double wi = k[nth(pclass::kComposition, ei)];
      for (i64 q = 1; q <= m; ++q) {
        const i64 ej = given[static_cast<std::size_t>(q - 1)];
        at(b.data(), kCompositionSystemLead, p, q) =
            wi * (mass[static_cast<std::size_t>(ej - 1)] - md) - (p == q ? mass[static_cast<std::size_t>(ei - 1)] : 0.0);
      }
      c[static_cast<std::size_t>(p - 1)] = -wi * t - wi * (1.0 - s) * md;
    }
    std::vector<double> y(static_cast<std::size_t>(m));
    if (!solve_through_inverse(m, kCompositionSystemLead, b.data(), c.data(), y.data(), invertbp)) {
      st2err(kSingularInitialSystem, "GETMOLEF", "SINGULAR SYSTEM FOR THE PARTICLE COMPOSITION");
      return;
    }
    for (i64 p = 1; p <= m; ++p) x[given[static_cast<std::size_t>(p - 1)] - 1] = y[static_cast<std::size_t>(p - 1)];
  }
  if (d > 0) {
    double others = 0.0;
    for (i64 j = 1; j <= nel; ++j) {
      if (j != d) others += x[j - 1];
    }
    x[d - 1] = 1.0 - others;
  }
  to_u_fractions(root, x, w);
}

void allocategrid(double rmin, double mu, double sigma, double k, double q, double* r, i64& count) {
  const double lower = std::max(rmin, mu - k * sigma);
  // Where the normal density falls to 1e-28, but not beyond 1.5 mu unless
  // the k sigma end lies further out. A deviation whose tail is not
  // defined leaves 1.5 mu.
  const double tail = mu + sigma * std::sqrt(2.0 * (kTailLog - std::log(sigma)));
  const double upper = std::max(mu + k * sigma, std::min(1.5 * mu, tail));
  r[0] = lower;
  count = 1;
  if (!(upper > lower)) return;
  while (r[count - 1] < upper) {
    if (count == kMaxGridRadii) {
      st2err(kTooManyGridRadii, "ALLOCATEGRID", "TOO MANY GRIDS !");
      return;
    }
    r[count] = r[count - 1] * q;
    ++count;
  }
}

double gauss(const double* pair, double r) {
  const double z = (r - pair[0]) / pair[1];
  return std::exp(-0.5 * z * z) / (std::sqrt(2.0 * std::numbers::pi) * pair[1]);
}

double normal_fraction(double mu, double sigma, double lower, double upper) {
  // Simpson's rule maps onto the shifted interval node for node, so the
  // density centred at 0 with sigma as the integrand's parameter gives the
  // same sum as the density about mu.
  const auto centred = [](double deviation, double d) {
    const double pair[2] = {0.0, deviation};
    return gauss(pair, d);
  };
  return quadcs(centred, sigma, kSimpsonPairs, lower - mu, upper - mu);
}

void qdgauss(double mu, double sigma, const double* r, i64 count, double total, double* values) {
  for (i64 k = 0; k + 1 < count; ++k) values[k] = total * normal_fraction(mu, sigma, r[k], r[k + 1]);
}

void gaussian(double mu, double sigma, const double* r, i64 count, double total, double* values) {
  const double pair[2] = {mu, sigma};
  for (i64 k = 0; k + 1 < count; ++k) {
    values[k] = total * (r[k + 1] - r[k]) * (gauss(pair, r[k + 1]) + gauss(pair, r[k])) / 2.0;
  }
}

void lognormal(double mean, double deviation, const double* r, i64 count, double total, double* values) {
  const double log_variance = std::log(1.0 + deviation * deviation / (mean * mean));
  log_normal_midpoints(std::log(mean) - log_variance / 2.0, std::sqrt(log_variance), r, count, total, values,
                       [](i64) { return 1.0; });
}

void lognorm3(double mean, double sigma, const double* r, i64 count, double total, double* values) {
  log_normal_midpoints(std::log(mean) - sigma * sigma / 2.0, sigma, r, count, total, values,
                       [](i64) { return 1.0; });
}

void lognorm2(double mean, double sigma, const double* r, i64 count, double total, double* values) {
  const double h = std::abs(r[count - 1] - r[0]) / double(count);
  log_normal_midpoints(std::log(mean) - 1.5 * sigma * sigma, sigma, r, count, total, values,
                       [&](i64 k) { return (r[k + 1] - r[k]) / h; });
}

void inipsd1(i64 root, i64 klass, i64 kind, i64 /*unused*/, double rmin, double mu, double sigma, double q,
             double total, Ws w) {
  if (kind == 0) return;
  if (kind != 1 && kind != 2) {
    st2err(kDistributionUnknown, "INIPSD1", "TYPE OF DISTRIBUTION UNKNOWN !");
    return;
  }
  std::vector<double> grid(static_cast<std::size_t>(kMaxGridRadii));
  i64 count = 0;
  allocategrid(rmin, mu, sigma, 10.0, q, grid.data(), count);
  std::vector<double> values(static_cast<std::size_t>(std::max<i64>(count - 1, 1)), 0.0);
  if (kind == 1) {
    qdgauss(mu, sigma, grid.data(), count, total, values.data());
  } else {
    lognormal(mu, sigma, grid.data(), count, total, values.data());
  }
  makeipsd(root, klass, count - 1, grid.data(), values.data(), w);
}

void readipsd() {}

void vinippt(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  if (!is_true(prexistd(root, w))) return;
  const i64 first = RootView(w, root)[proot::kFirstStartState];
  const double qinv = qscrinv(first, condition_of(root, w)[pcond::kPrecipitates], w);
  growrate(root, first, qinv, rova3, rez, w, scratch);
}

}  // namespace vn
