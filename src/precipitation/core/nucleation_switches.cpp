/*
 * Keeps the nucleation flags of classes, precipitates and the whole set-up in step. shutnuc and
 * cnucsite clear class flags and then call tglgsnuc, which runs tglpinuc over the precipitates and
 * clears the set-up's flag when none is left on. This upward pass can clear flags but not set
 * them; flagnuc and setntype switch nucleation on from above, and neither touches the set-up's
 * flag.
 */
#include "precipitation/core/nucleation_switches.hpp"

#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/precipitation_records.hpp"

namespace vn {
namespace {

// The classes of a precipitate (its word 271 of them).
template <class Body>
void for_each_class_of(i64 precipitate, Ws w, Body body) {
  const PrecipitateView p(w, precipitate);
  const i64 n = p[pprec::kClassCount];
  i64 i = 0;
  // The class chain runs on past the precipitate's own classes, so the count ends the walk: with n
  // = 2 the third class met returns before body sees it.
  for (const i64 k : chain<ClassRecord>(w, p[pprec::kFirstClass])) {
    if (++i > n) return;
    if (!body(k)) return;
  }
}

}  // namespace

i64 ifnuc(i64 root, Ws w) {
  i64 sum = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate]))
    sum += PrecipitateView(w, p)[pprec::kNucleationFlag];
  if (sum == 0) condition_of(root, w)[pcond::kNucleationFlag] = 0;
  return sum;
}

void flagnuc(i64 precipitate, i64 flag, Ws w) {
  PrecipitateView(w, precipitate)[pprec::kNucleationFlag] = flag;
  for_each_class_of(precipitate, w, [&](i64 k) {
    ClassView(w, k)[pclass::kNucleation] = flag;
    return true;
  });
}

void shutnuc(i64 class_record, Ws w) {
  const ClassView k(w, class_record);
  // A flag of 2 survives only while issmooth holds for the class; otherwise it is cleared like a
  // 1. Nothing has changed on this return, so no upward pass is needed.
  if (is_true(issmooth(class_record, w)) && k[pclass::kNucleation] == 2) return;
  k[pclass::kNucleation] = 0;
  tglgsnuc(w);
}

void tglpinuc(i64 precipitate, Ws w) {
  bool on = false;
  for_each_class_of(precipitate, w, [&](i64 k) {
    // The walk stops at the first class that is on, so the last value stored answers for the whole
    // precipitate. Without classes it stays false and the precipitate's flag is cleared.
    on = ClassView(w, k)[pclass::kNucleation] != 0;
    return !on;
  });
  if (!on) PrecipitateView(w, precipitate)[pprec::kNucleationFlag] = 0;
}

void tglgsnuc(Ws w) {
  const i64 root = w[kRootWord];
  const PrecipitationConditionView c = condition_of(root, w);
  const i64 n = c[pcond::kPrecipitates];
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++i > n) break;
    // tglpinuc has to run before the flag is read, since it may just have cleared it. One
    // precipitate still on is enough to keep the set-up's flag.
    tglpinuc(p, w);
    if (PrecipitateView(w, p)[pprec::kNucleationFlag] != 0) return;
  }
  c[pcond::kNucleationFlag] = 0;
}

void cnucsite(i64 time_record, i64 first_precipitate, Ws w) {
  const TimeView tr(w, time_record);
  for (i64 kind = 0; kind <= 5; ++kind) {
    if (tr[ptime::sites(kind)] > 0.0) continue;
    for (const i64 k : chain<ClassRecord>(w, PrecipitateView(w, first_precipitate)[pprec::kFirstClass])) {
      // Unlike shutnuc, this clears a flag of 2 as well, with no test for the smooth transition.
      if (ClassView(w, k)[pclass::kSiteKind] == kind) ClassView(w, k)[pclass::kNucleation] = 0;
    }
  }
  tglgsnuc(w);
}

void setntype(i64 precipitate, Ws w) {
  const PrecipitateView p(w, precipitate);
  const ClassView k(w, p[pprec::kFirstClass]);
  k[pclass::kNucleation] = 1;
  k[pclass::kSiteKind] = p[pprec::kSiteKind];
}

void settype1(i64 class_record, i64 kind, Ws w) { ClassView(w, class_record)[pclass::kSiteKind] = kind; }

void setnsur(i64 precipitate, Ws w) {
  const PrecipitateView p(w, precipitate);
  for_each_class_of(precipitate, w, [&](i64 k) {
    const ClassView view(w, k);
    view[pclass::kGivenEnergy] = p[pprec::kInterfacialEnergy];
    view[pclass::kUsedEnergy] = p[pprec::kInterfacialEnergy2];
    StateView(w, view[pclass::kStartState])[pstate::kInterfacialEnergy] = p[pprec::kInterfacialEnergy];
    return true;
  });
}

void sumsn(i64 /*precipitate*/, Ws /*w*/) {}

}  // namespace vn
