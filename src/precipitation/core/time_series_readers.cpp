// The time series of the stored results: one value per stored record of a
// property of a precipitate class, of the matrix or of the grains, read by
// walking the images of the result file (the workspace keeps the last one
// loaded), and the TTT/CCT points of a class sorted by temperature.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/state_walks.hpp"
#include "precipitation/core/stored_image_walk.hpp"
#include "support/sorting.hpp"

namespace vn {

namespace {

using stored_images::Start;

// The volume of a sphere over the cube of its radius, as the grain
// readers take it.
constexpr double kSphereFactor = 4.1887902;
constexpr double kNeedleExponent = 0.6666666666666666;
constexpr i64 kMostValues = 10'000;
constexpr i64 kNeedle = 1;
constexpr i64 kPlate = 2;
// The readers' element vectors.
constexpr std::size_t kMostElements = 20;

// Which records give a value: every one, or those at which the class has
// a value.
enum class Take { kEvery, kValued };

constexpr i64 kUncapped = std::numeric_limits<i64>::max();

// One value per record of the class (its state and time record), at most
// `most` values read; n := their number, of which the first `keep` are
// written into v. The value of a record comes from value(state,
// time_record, w).
template <class Value>
void read_series(i64 klass, Take take, i64 most, double* v, i64& n, Ws w, Value value, i64 keep = kUncapped) {
  n = 0;
  stored_images::walk(klass, Start::kClassState, true, w, [&](i64 state, i64 record) {
    if (take == Take::kValued && !hasvalue(w[kRootWord], state, w)) return true;
    if (n >= most) return false;
    const double x = value(state, record, w);
    if (n < keep) v[n] = x;
    ++n;
    return true;
  });
}

// A reader of one class of the precipitate: nothing (n = 0) when the
// precipitate has no class of that number.
template <class Value>
void read_class(i64 precipitate, i64 class_number, Take take, double* v, i64& n, Ws w, Value value) {
  i64 klass = 0;
  getlpnpt(precipitate, class_number, klass, w);
  if (klass <= 0) {
    n = 0;
    return;
  }
  read_series(klass, take, kMostValues, v, n, w, value);
}

// A reader of every record along the first class of the set-up.
template <class Value>
void read_records(i64 most, double* v, i64& n, Ws w, Value value, i64 keep = kUncapped) {
  const i64 klass = stored_images::first_class_of(w);
  if (klass <= 0) {
    n = 0;
    return;
  }
  read_series(klass, Take::kEvery, most, v, n, w, value, keep);
}

PrecipitationConditionView condition_in(Ws w) { return condition_of(w[kRootWord], w); }

// The radius of a class's state as the host sees it: for particles on
// grain faces, edges and corners scaled by sqrt(area factor / pi).
double seen_radius(double r, i64 state, Ws w) {
  return r * boundary_radius_scale(StateView(w, state)[pstate::kClass], w);
}

double system_volume(i64 state, Ws w) {
  double system = 0.0;
  double particles = 0.0;
  calvsys(w[kRootWord], state, system, particles, w);
  return system;
}

// The grain radius that the workspace holds now (0 without a set-up).
double grain_size_now(Ws w) {
  return stored_images::inside<RootRecord>(w[kRootWord], w) ? double(condition_in(w)[pcond::kGrainSize]) : 0.0;
}

bool grain_growth(Ws w) { return condition_in(w)[pcond::kGrainGrowth] != 0; }
bool recrystallisation(Ws w) { return condition_in(w)[pcond::kRecrystallisation] != 0; }

// The value of element `position` (1-based) of a conversion of n values.
double entry(const std::array<double, kMostElements>& values, i64 position) {
  return position >= 1 && position <= static_cast<i64>(kMostElements) ? values[static_cast<std::size_t>(position - 1)]
                                                                      : 0.0;
}

// The matrix composition of a time record as u-fractions.
std::array<double, kMostElements> matrix_u(i64 record, Ws w) {
  std::array<double, kMostElements> u{};
  const i64 nel = std::min<i64>(element_count(w[kRootWord], w), kMostElements);
  const TimeView t(w, record);
  for (i64 i = 1; i <= nel; ++i) u[static_cast<std::size_t>(i - 1)] = t[nth(ptime::kMatrixComposition, i)];
  return u;
}

}  // namespace

double calmleng(i64 state, Ws w) {
  const i64 shape = ClassView(w, StateView(w, state)[pstate::kClass])[pclass::kShape];
  double weights = 0.0;
  double lengths = 0.0;
  for_size_classes(
      state,
      [&](i64 sc) {
        const SizeClassView z(w, sc);
        const double weight = z[psize::kParticles];
        const double a = z[psize::kAspectRatio];
        double length = 2.0 * double(z[psize::kRadius]);
        if (shape == kNeedle) length *= std::pow(a, kNeedleExponent);
        if (shape == kPlate) length *= std::cbrt(a);
        weights += weight;
        lengths += weight * length;
      },
      w);
  // A state without particles has no mean length.
  return weights != 0.0 ? lengths / weights : 0.0;
}

void rdmeanr(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w,
             [](i64 s, i64, Ws ws) { return seen_radius(StateView(ws, s)[pstate::kMeanRadius], s, ws); });
}

void readcrr(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w,
             [](i64 s, i64, Ws ws) { return seen_radius(StateView(ws, s)[pstate::kCriticalRadius], s, ws); });
}

void rdmnlegh(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w, [](i64 s, i64, Ws ws) { return calmleng(s, ws); });
}

void rdmnasp(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w,
             [](i64 s, i64, Ws ws) { return double(StateView(ws, s)[pstate::kMeanAspectRatio]); });
}

void rdnucrt(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  // The system volume of the first image loaded serves every record.
  bool first = true;
  double volume = 0.0;
  read_class(precipitate, class_number, Take::kValued, v, n, w, [&](i64 s, i64 record, Ws ws) {
    if (first) volume = condition_in(ws)[pcond::kSystemVolume];
    first = false;
    const StateView state(ws, s);
    const double rate = double(state[pstate::kRatePerSite]) * getsn(state[pstate::kClass], record, ws);
    return volume != 0.0 ? rate / volume : 0.0;
  });
}

void rddrifce(i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kEvery, v, n, w,
             [](i64 s, i64, Ws ws) { return double(StateView(ws, s)[pstate::kDrivingForce]); });
}

void rdvolfra(i64 /*root*/, i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w,
             [](i64 s, i64, Ws ws) { return double(StateView(ws, s)[pstate::kVolume]) / system_volume(s, ws); });
}

void rdnumden(i64 /*root*/, i64 precipitate, i64 class_number, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w, [](i64 s, i64, Ws ws) {
    const StateView state(ws, s);
    const double r = state[pstate::kMeanRadius];
    const double d = r * r * r * double(ClassView(ws, state[pstate::kClass])[pclass::kVolumeFactor]);
    const double vsys = system_volume(s, ws);
    return d != 0.0 ? double(state[pstate::kVolume]) / d / vsys : 0.0;
  });
}

void rdpcomp(i64 precipitate, i64 class_number, i64 element, double* v, i64& n, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w, [element](i64 s, i64, Ws ws) {
    std::array<double, kMostElements> x{};
    calpcomp(ws[kRootWord], s, x.data(), ws);
    return entry(x, element);
  });
}

void rdpcomw(i64 precipitate, i64 class_number, i64 element, double* v, i64& n, Ws rez, Ws w) {
  read_class(precipitate, class_number, Take::kValued, v, n, w, [element, rez](i64 s, i64, Ws ws) {
    std::array<double, kMostElements> x{};
    std::array<double, kMostElements> mass{};
    calpcomp(ws[kRootWord], s, x.data(), ws);
    x2wnew(ws[kRootWord], mass.data(), x.data(), rez, ws);
    return entry(mass, element);
  });
}

void rdtempre(double* v, i64& n, Ws w, i64 keep) {
  read_records(kUncapped, v, n, w, [](i64, i64 record, Ws ws) {
    const i64 root = ws[kRootWord];
    double temperature = condition_of(root, ws)[pcond::kTemperature];
    teval(root, temperature, TimeView(ws, record)[ptime::kTime], ws);
    return temperature;
  }, keep);
}

void readcmf(i64 position, double* v, i64& n, Ws w) {
  read_records(kMostValues, v, n, w, [position](i64, i64 record, Ws ws) {
    const std::array<double, kMostElements> u = matrix_u(record, ws);
    std::array<double, kMostElements> x{};
    u2x(ws[kRootWord], x.data(), u.data(), ws);
    return entry(x, position);
  });
}

void readcwf(i64 position, double* v, Ws rova3, Ws rez, Ws w, Ws /*scratch*/) {
  i64 n = 0;
  read_records(kMostValues, v, n, w, [position, rova3, rez](i64, i64 record, Ws ws) {
    const std::array<double, kMostElements> u = matrix_u(record, ws);
    std::array<double, kMostElements> mass{};
    u2w(ws[kRootWord], mass.data(), u.data(), rova3, rez, ws);
    return entry(mass, position);
  });
}

void rdmgrain(double* v, i64& n, Ws w, i64 keep) {
  const double size = grain_size_now(w);
  read_records(kUncapped, v, n, w, [size](i64, i64 record, Ws ws) {
    return grain_growth(ws) ? double(TimeView(ws, record)[ptime::kMeanGrainRadius]) : size;
  }, keep);
}

void rdcrrain(double* v, i64& n, Ws w, i64 keep) {
  const double size = grain_size_now(w);
  read_records(kUncapped, v, n, w, [size](i64, i64 record, Ws ws) {
    return grain_growth(ws) ? double(TimeView(ws, record)[ptime::kCriticalGrainRadius]) : size;
  }, keep);
}

void rdmgxgrn(double* v, i64& n, Ws w, i64 keep) {
  read_records(kUncapped, v, n, w, [](i64, i64 record, Ws ws) {
    return recrystallisation(ws) ? double(TimeView(ws, record)[ptime::kRecrystallisedMeanRadius]) : 0.0;
  }, keep);
}

void rdcrxain(double* v, i64& n, Ws w, i64 keep) {
  read_records(kUncapped, v, n, w, [](i64, i64 record, Ws ws) {
    return recrystallisation(ws) ? double(TimeView(ws, record)[ptime::kRecrystallisedCriticalRadius]) : 0.0;
  }, keep);
}

void rdmgraix(double* v, i64& n, Ws w) {
  read_records(kMostValues, v, n, w, [](i64, i64 record, Ws ws) { return calmgrax(record, ws); });
}

void rdgnumdn(i64 /*root*/, double* v, i64& n, Ws w) {
  // Without grain growth the grain radius of the first image loaded
  // serves every record.
  bool first = true;
  double size = 0.0;
  read_records(kMostValues, v, n, w, [&](i64 s, i64 record, Ws ws) {
    if (first) size = condition_in(ws)[pcond::kGrainSize];
    first = false;
    const TimeView t(ws, record);
    const double matrix = double(t[ptime::kMatrixMoles]) * double(t[ptime::kMatrixVolume]);
    const double recrystallised = recrystallisation(ws) ? std::max(0.0, calgxvol(record, ws)) : 0.0;
    const double r = grain_growth(ws) ? double(t[ptime::kMeanGrainRadius]) : size;
    const double grain = kSphereFactor * r * r * r;
    if (r <= 0.0 || grain == 0.0) return 0.0;
    return (matrix - recrystallised) / grain / system_volume(s, ws);
  });
}

void rdxnumdn(i64 /*root*/, double* v, i64& n, Ws w) {
  read_records(kMostValues, v, n, w, [](i64 s, i64 record, Ws ws) {
    const double r = recrystallisation(ws) ? double(TimeView(ws, record)[ptime::kRecrystallisedMeanRadius]) : 0.0;
    const double grain = kSphereFactor * r * r * r;
    if (r <= 0.0 || grain == 0.0) return 0.0;
    return std::max(0.0, calgxvol(record, ws)) / grain / system_volume(s, ws);
  });
}

void rdtttda(std::string_view phase, i64 class_number, i64& n, double* temperatures, double* times, Ws w, Ws rez) {
  const i64 root = w[kRootWord];
  if (!stored_images::inside<RootRecord>(root, w)) return;
  i64 iph = 0;
  i64 ics = 0;
  get_phas_comp_ind(phase, iph, ics, rez);
  const i64 total = getnsize(root, w);
  i64 found = 0;
  for (const SetNamed by : kSetNamings) {
    i64 walked = 0;
    for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
      if (++walked > total) break;
      const ClassView c(w, k);
      if (is_named_phase(c[pclass::kPrecipitate], iph, ics, by, w) && c[pclass::kSiteKind] == class_number) {
        found = k;
        break;
      }
    }
    if (found > 0) break;
  }
  if (found > 0) {
    const ClassView c(w, found);
    const i64 m = std::clamp<i64>(c[pclass::kTargetPoints], 0, pclass::kMaxTargetPoints);
    n = m;
    std::array<double, pclass::kMaxTargetPoints> sorted{};
    std::array<double, pclass::kMaxTargetPoints> point_times{};
    std::array<i64, pclass::kMaxTargetPoints> order{};
    for (i64 j = 1; j <= m; ++j) {
      sorted[static_cast<std::size_t>(j - 1)] = c[nth(pclass::kTargetTemperatures, j)];
      point_times[static_cast<std::size_t>(j - 1)] = c[nth(pclass::kTargetTimes, j)];
    }
    sortrd(sorted.data(), m, order.data());
    for (i64 j = 0; j < m; ++j) {
      temperatures[j] = sorted[static_cast<std::size_t>(j)];
      times[j] = point_times[static_cast<std::size_t>(order[static_cast<std::size_t>(j)] - 1)];
    }
  }
}

}  // namespace vn
