// The curvature factors and the aspect-ratio bookkeeping of a class: the
// fixed aspect ratio or the ones its size classes carry, their mean, and a
// check that they do not fall as the radius rises.
#include <algorithm>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/shape.hpp"
#include "support/record_chain.hpp"

namespace vn {

namespace {

// Particles of other site types than the bulk stay spherical.
constexpr i64 kBulk = 0;

ClassView class_of_state(i64 state, Ws w) { return ClassView(w, StateView(w, state)[pstate::kClass]); }

}  // namespace

// The flag has to be exactly 1; with any other value the ratios come from the size classes.
bool fixaspec(i64 class_record, Ws w) { return ClassView(w, class_record)[pclass::kAspectFixed] == 1; }

// Goes from the size class to its owning state and on to the class. A nonzero selector takes the
// size class's upper aspect ratio instead of its own.
double calcurv1(i64 size_class, i64 selector, Ws w) {
  const SizeClassView t(w, size_class);
  const ClassView k = class_of_state(t[psize::kOwner], w);
  if (k[pclass::kSiteKind] != kBulk) return 1.0;
  double alpha = 0.0;
  if (fixaspec(k.address(), w)) {
    alpha = k[pclass::kAspectRatio];
  } else {
    alpha = selector != 0 ? t[psize::kUpperAspectRatio] : t[psize::kAspectRatio];
  }
  // Ratios below 1, including an unset 0, are raised to 1 before the shape function sees them.
  return curvefft(k[pclass::kShape], std::max(1.0, alpha));
}

double calavcur(i64 state, Ws w) {
  const ClassView k = class_of_state(state, w);
  if (k[pclass::kSiteKind] != kBulk) return 1.0;
  const double alpha = fixaspec(k.address(), w) ? double(k[pclass::kAspectRatio])
                                                : double(StateView(w, state)[pstate::kMeanAspectRatio]);
  return curvefft(k[pclass::kShape], std::max(1.0, alpha));
}

// Unlike calavcur, this gives 1 also when the ratio varies by size, so it is a factor for fixed
// ratios alone.
double calcurvf(i64 state, Ws w) {
  const ClassView k = class_of_state(state, w);
  if (k[pclass::kSiteKind] != kBulk || !fixaspec(k.address(), w)) return 1.0;
  return curvefft(k[pclass::kShape], std::max(1.0, double(k[pclass::kAspectRatio])));
}

// Mean weighted by particle number: ratios 1 and 3 with 10 and 30 particles give 100 / 40 = 2.5.
// With no particles it is the midpoint of the first and last ratio, here 2, and with no size
// classes 0.
double calcavgp(i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k = class_of_state(state, w);
  if (fixaspec(k.address(), w)) return k[pclass::kAspectRatio];
  double particles = 0.0, weighted = 0.0, first = 0.0, last = 0.0;
  i64 left = s[pstate::kSizeClassCount];
  bool any = false;
  for (const i64 r : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    // The stored count ends the walk even if the chain goes on.
    if (left-- <= 0) break;
    const SizeClassView t(w, r);
    const double n = t[psize::kParticles];
    const double alpha = t[psize::kAspectRatio];
    if (!any) first = alpha;
    any = true;
    last = alpha;
    particles += n;
    weighted += n * alpha;
  }
  if (particles > 0.0) return weighted / particles;
  return any ? 0.5 * (first + last) : 0.0;
}

void checkasp(i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k = class_of_state(state, w);
  if (fixaspec(k.address(), w) || k[pclass::kSiteKind] != kBulk) return;
  i64 left = s[pstate::kSizeClassCount];
  SizeClassView previous;
  for (const i64 r : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (left-- <= 0) break;
    const SizeClassView t(w, r);
    // The first size class has no predecessor to compare with.
    if (previous) {
      const double dr = double(t[psize::kRadius]) - double(previous[psize::kRadius]);
      const double da = double(t[psize::kAspectRatio]) - double(previous[psize::kAspectRatio]);
      // The sign of the product makes the test independent of the chain's direction: radius up by
      // 1 and ratio down by 1 gives -1 and a message. Equal radii or equal ratios give 0 and pass.
      if (dr * da < 0.0) sdebugmes("ASPECT RATIO ANOMALY FOUND!");
    }
    previous = t;
  }
}

}  // namespace vn
