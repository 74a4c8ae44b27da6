// Zener pinning of the grain boundaries by the precipitates: the limiting
// grain radius of the bulk precipitates and of those on grain boundaries,
// edges and corners, from their volume fractions and mean radii, with a
// smooth change from the low-fraction to the high-fraction law around a
// volume fraction of 0.1.
#include <cmath>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"

namespace vn {

namespace {

constexpr i64 kBulkSite = 0;
constexpr i64 kFirstBoundarySite = 2;
constexpr i64 kLastBoundarySite = 4;
constexpr double kHighFractionFactor = 10.0 / 81.0;

bool in_group(i64 site, bool bulk) {
  return bulk ? site == kBulkSite : site >= kFirstBoundarySite && site <= kLastBoundarySite;
}

// The Zener radius (4/3) / sum of K f_i^m / r_i over the classes of one
// group, K and m from the group's total fraction; 0 without particles.
double zener_radius(i64 root, i64 first_state, bool bulk, double width, double low_exponent, Ws w) {
  const i64 classes = getnsize(root, w);
  const auto walk = [&](auto&& body) {
    i64 i = 0;
    for (const i64 s : chain<ClassState>(w, first_state)) {
      if (++i > classes) break;
      if (in_group(ClassView(w, StateView(w, s)[pstate::kClass])[pclass::kSiteKind], bulk)) body(s);
    }
  };
  double f = 0.0;
  walk([&](i64 s) { f += calvolfr(root, s, w); });
  if (f <= 0.0) return 0.0;
  const double k = calfunf(1.0, kHighFractionFactor, width, f);
  const double m = calfunf(low_exponent, 1.0 / 3.0, width, f);
  double sum = 0.0;
  walk([&](i64 s) {
    const double fi = calvolfr(root, s, w);
    if (fi > 0.0) sum += k * std::pow(fi, m) / double(StateView(w, s)[pstate::kMeanRadius]);
  });
  return 4.0 / 3.0 / sum;
}

}  // namespace

i64 needzpn(i64 time_record, Ws w) { return logical_word(TimeView(w, time_record)[ptime::kZenerPinning] != 0); }

double calvolfr(i64 root, i64 state, Ws w) {
  const double system = condition_of(root, w)[pcond::kSystemVolume];
  return system > 0.0 ? double(StateView(w, state)[pstate::kVolume]) / system : 0.0;
}

double calfunf(double a, double b, double width, double f) {
  return (a + b + (b - a) * std::erf((f - 0.1) / width)) / 2.0;
}

double calfunf2(double a, double b, double width, double f) {
  return (a + b + (b - a) * std::erf((f - 0.01) / width)) / 2.0;
}

double calfunf3(double a, double b, double c, double width, double f) {
  return (a + b + (b - a) * std::erf((f - c) / width)) / 2.0;
}

double calzerbk(i64 root, i64 first_state, Ws w) { return zener_radius(root, first_state, true, 0.001, 0.93, w); }

double calzergb(i64 root, i64 first_state, Ws w) { return zener_radius(root, first_state, false, 0.01, 0.5, w); }

double calzerb2(i64 root, i64 first_state, Ws w) {
  const i64 classes = getnsize(root, w);
  double f = 0.0;
  double sum = 0.0;
  i64 i = 0;
  for (const i64 s : chain<ClassState>(w, first_state)) {
    if (++i > classes) break;
    if (ClassView(w, StateView(w, s)[pstate::kClass])[pclass::kSiteKind] != kBulkSite) continue;
    const double fi = calvolfr(root, s, w);
    f += fi;
    if (fi > 0.0) sum += 4.504504504504505 * std::pow(fi, 0.93) / double(StateView(w, s)[pstate::kMeanRadius]);
  }
  return f > 0.0 ? 1.0 / sum : 0.0;
}

double calztest() { return 1.0 / (5.88235294117647 * 0.001 / 1e-7); }

}  // namespace vn
