// One step selection (jqgetdt) on 5 classes of 200 size classes each, in
// the newest of three time records, so that every class has a predecessor
// and a second predecessor and all nine limits and the composition limit
// (with the element uptake rates of every size class) are evaluated. The
// goal is 50 us a call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kClasses = 5;
constexpr i64 kSizeClasses = 200;
constexpr i64 kElements = 2;

// The constructor works in a fixed order: one start record is filled, copied twice, and then the
// size classes are built in the newest copy alone.
struct Set {
  // Must be declared before pw, because members are initialised in declaration order and pw takes
  // its pointer from this vector.
  std::vector<i64> words = std::vector<i64>(vn::kPrecipitationWords, 0);
  Ws pw{words.data(), vn::kPrecipitationWords};
  i64 root = 0;
  i64 newest = 0;

  Set() {
    vn::iniwst(pw);
    const i64 one = 1;
    vn::alldat2(root, 1, &kClasses, &one, kElements, pw);
    const i64 start = vn::RootView(pw, root)[vn::proot::kFirstStartState];
    const vn::PrecipitationConditionView c = vn::condition_of(root, pw);
    c[vn::pcond::kNewestState] = start;
    c[vn::pcond::kNewestTime] = vn::StateView(pw, start)[vn::pstate::kTimeRecord];
    c[vn::pcond::kHighWater] = vn::highest_used_word(pw);
    c[vn::pcond::kRadiusChange] = 0.01;
    c[vn::pcond::kCrossingFraction] = 0.5;
    c[vn::pcond::kAmountChange] = 0.001;
    c[vn::pcond::kNucleationRateFactor] = 0.5;
    c[vn::pcond::kCriticalRadiusFactor] = 0.1;
    c[vn::pcond::kElementShare] = 0.01;
    c[vn::pcond::kSmallestStep] = 1e-15;
    c[vn::pcond::kDependent] = 2;
    const vn::TimeView t0(pw, vn::StateView(pw, start)[vn::pstate::kTimeRecord]);
    t0[vn::ptime::kMatrixVolume] = 1e-5;
    t0[vn::ptime::sites(0)] = 1e25;
    t0[vn::ptime::kMatrixMoles] = 1.0;
    // nth counts from 1. The two fractions, 0.01 and 0.99, sum to 1.
    t0[vn::nth(vn::ptime::kMatrixComposition, 1)] = 0.01;
    t0[vn::nth(vn::ptime::kMatrixComposition, 2)] = 0.99;
    i64 s = start;
    // Follows the kNext chain of class states. The factor k keeps the classes apart:
    // kCriticalRadius runs from 1.1e-9 at k = 1 to 1.5e-9 at k = 5.
    for (i64 k = 1; k <= kClasses; ++k) {
      const vn::StateView l(pw, s);
      const vn::ClassView cl(pw, l[vn::pstate::kClass]);
      cl[vn::pclass::kVolumeFactor] = 4.18879020478639;
      cl[vn::pclass::kNucleation] = 1;
      cl[vn::pclass::kEquilibriumAmount] = 0.02;
      cl[vn::nth(vn::pclass::kComposition, 1)] = 0.25;
      cl[vn::nth(vn::pclass::kComposition, 2)] = 0.75;
      l[vn::pstate::kMolarVolume] = 1e-5;
      l[vn::pstate::kRatePerSite] = 1e-3 * double(k);
      l[vn::pstate::kNucleusRadius] = 0.8e-9;
      l[vn::pstate::kCriticalRadius] = 1e-9 * (1.0 + 0.1 * double(k));
      l[vn::pstate::kIncubationTime] = 1.0;
      l[vn::pstate::kIncubationClock] = 10.0;
      l[vn::pstate::kStepRadius] = 1e-9;
      l[vn::pstate::kMoles] = 1e-4;
      s = l[vn::pstate::kNext];
    }
    i64 p = start;
    // Each pass copies the record made by the pass before, so start and two copies give the three
    // records in a row.
    for (int copy = 0; copy < 2; ++copy) {
      i64 c2 = 0;
      vn::tmake(0, root, p, c2, Ws{}, Ws{}, pw);
      vn::TimeView(pw, vn::StateView(pw, c2)[vn::pstate::kTimeRecord])[vn::ptime::kStep] = 0.5;
      p = c2;
    }
    newest = p;
    s = newest;
    for (i64 k = 1; k <= kClasses; ++k) {
      const vn::StateView l(pw, s);
      // Doubled from the 1e-4 set in the start record, and in the newest record only.
      l[vn::pstate::kMoles] = 2e-4;
      // The list begins with the size class already present, so the loop from 2 adds 199 to reach
      // 200.
      std::vector<i64> list{l[vn::pstate::kFirstSizeClass]};
      for (i64 j = 2; j <= kSizeClasses; ++j) {
        i64 added = 0;
        vn::addlpt(root, s, added, pw);
        list.push_back(added);
      }
      l[vn::pstate::kSizeClassCount] = kSizeClasses;
      // 150 size classes cover a factor of ten in radius, so 200 span about 21.5, from 1e-9 to
      // 2.15e-8.
      const double q = std::pow(10.0, 1.0 / 150.0);
      for (i64 j = 1; j <= kSizeClasses; ++j) {
        const vn::SizeClassView y(pw, list[static_cast<std::size_t>(j - 1)]);
        // Radii fall as j rises: j = 200 starts at 1e-9, and the upper bound of class j is the
        // lower bound of class j - 1, which leaves no gaps.
        const double lower = 1e-9 * std::pow(q, double(kSizeClasses - j));
        const double upper = lower * q;
        const double r = std::sqrt(lower * upper);
        y[vn::psize::kLower] = lower;
        y[vn::psize::kUpper] = upper;
        y[vn::psize::kRadius] = r;
        y[vn::psize::kParticles] = 1e18 * std::exp(-double(j) / 50.0);
        // The rate changes sign at a radius of 2e-9: size classes 1 to 155 grow, while 156 to 200
        // shrink.
        y[vn::psize::kRate] = 1e-11 * (1.0 - 2e-9 / r);
        y[vn::psize::kUpperRate] = 1e-11 * (1.0 - 2e-9 / upper);
        // Slots 3 and 4, past the first kElements entries, get the same 0.25 and 0.75 as the class
        // composition.
        y[vn::nth(vn::psize::kInterfaceComposition, kElements + 1)] = 0.25;
        y[vn::nth(vn::psize::kInterfaceComposition, kElements + 2)] = 0.75;
      }
      s = l[vn::pstate::kNext];
    }
  }
};

void BM_StepSelection(benchmark::State& st) {
  // Built once before the loop, so the timing covers only the calls of jqgetdt.
  Set s;
  double dt = 0.0;
  i64 phase = 0;
  i64 set = 0;
  i64 limit = 0;
  for (auto _ : st) {
    vn::jqgetdt(s.root, s.newest, dt, phase, set, limit, 0.0, s.pw);
    benchmark::DoNotOptimize(dt);
  }
  // Both counters hold the results of the last call.
  st.counters["dt"] = dt;
  st.counters["limit"] = double(limit);
}
BENCHMARK(BM_StepSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
