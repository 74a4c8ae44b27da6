/*
 * Works out volumes, moles and site changes of size classes from the radius, particle number and
 * element words of their records. gtptvol1 is the base: the mole functions scale its particle
 * volume, and its 0 for a missing source makes a class without one count as grown from nothing.
 * The owner word of a record leads to the class and so to the volume factor. calstchg compares a
 * class with its source and hands the change to updatesn, which writes it to the time record.
 */
#include "precipitation/core/size_class_quantities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "precipitation/core/critical_nucleus.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/model_pi.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

constexpr i64 kMaxElements = 20;

ClassView class_of(i64 state, Ws w) { return ClassView(w, StateView(w, state)[pstate::kClass]); }

double volume_factor(i64 size_class, Ws w) {
  return class_of(SizeClassView(w, size_class)[psize::kOwner], w)[pclass::kVolumeFactor];
}

}  // namespace

double gtptvol1(i64 size_class, Ws w) {
  if (size_class < 1) return 0.0;
  const double r = SizeClassView(w, size_class)[psize::kRadius];
  return volume_factor(size_class, w) * r * r * r;
}

double gtlptmov(i64 state, i64 size_class, Ws w) {
  if (size_class <= 0) return 0.0;
  return gtptvol1(size_class, w) * SizeClassView(w, size_class)[psize::kParticles] /
         StateView(w, state)[pstate::kMolarVolume];
}

double gtlptmol(i64 root, i64 size_class, Ws w) {
  // fnumz writes into this array, and the element loop below is capped at the same 20.
  std::array<i64, kMaxElements> interstitials{};
  i64 count = 0;
  fnumz(root, interstitials.data(), count, w);
  const i64 nel = std::min(element_count(root, w), kMaxElements);
  const SizeClassView y(w, size_class);
  double sum = 0.0;
  for (i64 e = 1; e <= nel; ++e) {
    if (std::find(interstitials.begin(), interstitials.begin() + count, e) !=
        interstitials.begin() + count)
      continue;
    sum += y[nth(psize::kElementMoles, e)];
  }
  return sum;
}

double ptdmol(i64 state, i64 size_class, Ws w) {
  const SizeClassView y(w, size_class);
  const double v = gtptvol1(size_class, w);
  const double v0 = gtptvol1(y[psize::kSource], w);
  // Both volumes are multiplied by the present particle number, so a change in the number alone
  // gives 0. With radii 1 before and 2 now, the change is 7 volume factors per particle.
  return (v - v0) * y[psize::kParticles] / StateView(w, state)[pstate::kMolarVolume];
}

double ptlmol(i64 element, i64 n, i64 state, i64 size_class, Ws w) {
  const SizeClassView y(w, size_class);
  return gtptvol1(size_class, w) * y[psize::kParticles] / StateView(w, state)[pstate::kMolarVolume] *
         y[nth(psize::kInterfaceComposition, n + element)];
}

double getdvdt1(i64 size_class, Ws w) {
  if (size_class < 1) return 0.0;
  const SizeClassView y(w, size_class);
  const double r = y[psize::kRadius];
  // The time derivative of the volume f r^3 at a fixed particle number, negative when the class
  // shrinks.
  return 3.0 * volume_factor(size_class, w) * r * r * y[psize::kRate] * y[psize::kParticles];
}

double calnudt1(i64 state, Ws w) {
  const StateView s(w, state);
  const double j = s[pstate::kRatePerSite];
  if (j <= 0.0) return 0.0;
  const double sites = getsn(s[pstate::kClass], s[pstate::kTimeRecord], w);
  const double r = s[pstate::kCriticalRadius];
  return tnrate(sites * j, s[pstate::kIncubationClock], s[pstate::kIncubationTime]) *
         class_of(state, w)[pclass::kVolumeFactor] * r * r * r;
}

i64 isnewsplit(i64 size_class, Ws w) {
  const SizeClassView y(w, size_class);
  // addlpt sets the source of a fresh record to 0, and a split then fills its element words; both
  // conditions are needed to tell such a record.
  return logical_word(y[psize::kSource] <= 0 && y[nth(psize::kElementMoles, 1)] > 0.0);
}

void setprevol(i64 class_record, double v, Ws w) {
  StateView(w, ClassView(w, class_record)[pclass::kStartState])[pstate::kMolarVolume] = v;
}

void updatesn(i64 kind, i64 /*unused*/, i64 time_record, double delta, Ws w) {
  if (kind < psite::kBulk || kind > psite::kSubgrainBoundaries) return;
  const TimeView tr(w, time_record);
  const double value = double(tr[ptime::sites(kind)]) + delta;
  if (kind == psite::kSubgrainBoundaries && value < 0.0)
    sdebugmes("NEGATIVE NUCLEATION SITE NUMBER          AT SUB-GRAIN!");
  // The number stops at 0 and the excess is not kept: 5 sites with a delta of -8 leave 0, and a
  // later +2 gives 2.
  tr[ptime::sites(kind)] = std::max(0.0, value);
}

void updnsn(i64 flag, i64 class_record, i64 time_record, double delta, Ws w) {
  if (ClassView(w, class_record)[pclass::kNucleation] == 0 || flag != 0) return;
  const TimeView tr(w, time_record);
  tr[ptime::sites(psite::kBulk)] = double(tr[ptime::sites(psite::kBulk)]) + delta;
}

void calstchg(i64 /*unused*/, i64 state, i64 size_class, Ws w) {
  const StateView s(w, state);
  const ClassView k = class_of(state, w);
  const i64 kind = k[pclass::kSiteKind];
  const double vm = TimeView(w, s[pstate::kTimeRecord])[ptime::kMatrixVolume];
  const SizeClassView y(w, size_class);
  const double r = y[psize::kRadius];
  const double n = std::max(double(y[psize::kParticles]), 0.0);
  double r0 = 0.0;
  double n0 = 0.0;
  if (y[psize::kSource] > 0) {
    const SizeClassView source(w, y[psize::kSource]);
    r0 = source[psize::kRadius];
    n0 = std::max(double(source[psize::kParticles]), 0.0);
  }
  // The edge of a cube that holds one atom of the matrix; it turns lengths and areas of a particle
  // into numbers of sites.
  const double a = std::cbrt(vm / kNucleationAvogadro);
  double delta = 0.0;
  switch (kind) {
    case psite::kBulk:
      delta = -(r * r * r - r0 * r0 * r0) * double(k[pclass::kVolumeFactor]) * n *
              kNucleationAvogadro / vm;
      break;
    case psite::kDislocations:
    // Sites on a line are used up by the growth in diameter: 10 particles growing from radius 2a
    // to 3a give -2 * a * 10 / a = -20.
    case psite::kGrainEdges: delta = -2.0 * (r - r0) * n / a; break;
    case psite::kGrainBoundaries:
      delta = -(r * r - r0 * r0) * double(k[pclass::kAreaFactor]) * n / (a * a);
      break;
    // A corner particle takes one site whatever its radius, so only the change in particle number
    // counts.
    case psite::kGrainCorners: delta = -(n - n0); break;
    case psite::kSubgrainBoundaries: delta = -(r * r - r0 * r0) * kPi * n / (a * a); break;
    default: return;
  }
  updatesn(kind, 0, s[pstate::kTimeRecord], delta, w);
}

void writelpt(i64 state, Ws w) {
  const StateView s(w, state);
  const i64 count = s[pstate::kSizeClassCount];
  i64 i = 0;
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (++i > count) break;
    const SizeClassView v(w, y);
    // Classes with particles are passed over but still counted, so the printed number is the
    // position in the list.
    if (v[psize::kParticles] > 0.0) continue;
    sdebugmes(list_directed({"BIN NO ", i, " OF ", count}));
    sdebugmes(list_directed({"RIGHT BOUNDARY:", double(v[psize::kUpper]), "   LEFT BOUNDARY:",
                             double(v[psize::kLower]), "   NUMBER: ", double(v[psize::kParticles])}));
  }
}

}  // namespace vn
