// Two precipitates of one class each on two elements, with three time
// records (the start record and two copies made by tmake), so that the
// newest class-state records have a predecessor and a second predecessor.
// Times 0, 1 and 3 s: the step from the middle record is 2 s. The matrix
// molar volume is 1e-5 m3/mol in every record, each class has volume
// factor 1, a nucleation model and 1 bulk site, and the transient factor is
// 1 (incubation time 0, nucleation clock 1 s).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

struct StepControlSetUp {
  static constexpr i64 kElements = 2;
  static constexpr double kVm = 1e-5;

  std::vector<i64> words = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words.data(), kPrecipitationWords};
  i64 root = 0;
  // First class-state records of the three time records, oldest first.
  std::array<i64, 3> states{};

  void allocate() {
    reserr();
    tkrerr();
    clmessc();
    iniwst(pw);
    const std::array<i64, 2> classes{1, 1};
    const std::array<i64, 2> sizes{1, 1};
    alldat2(root, 2, classes.data(), sizes.data(), kElements, pw);
    ASSERT_EQ(fel1.code, 0);
    const i64 start = RootView(pw, root)[proot::kFirstStartState];
    const PrecipitationConditionView c = cond();
    c[pcond::kNewestState] = start;
    c[pcond::kNewestTime] = StateView(pw, start)[pstate::kTimeRecord];
    c[pcond::kHighWater] = highest_used_word(pw);
    c[pcond::kRadiusChange] = 0.01;
    c[pcond::kCrossingFraction] = 0.5;
    c[pcond::kAmountChange] = 0.001;
    c[pcond::kNucleationRateFactor] = 0.5;
    c[pcond::kCriticalRadiusFactor] = 0.1;
    c[pcond::kHeatingStep] = 1.0;
    c[pcond::kElementShare] = 0.01;
    c[pcond::kSmallestStep] = 1e-15;
    c[pcond::kDependent] = 2;
    // Precipitate k is phase 10 + k, composition set k.
    i64 k = 1;
    for (const i64 s : {start, i64(StateView(pw, start)[pstate::kNext])}) {
      const StateView l(pw, s);
      const PrecipitateView p(pw, l[pstate::kPrecipitate]);
      p[pprec::kPhase] = 10 + k;
      p[pprec::kSet] = k++;
      const ClassView k(pw, l[pstate::kClass]);
      k[pclass::kVolumeFactor] = 1.0;
      k[pclass::kNucleation] = 1;
      k[pclass::kSiteKind] = 0;
      l[pstate::kMolarVolume] = 2e-5;
      l[pstate::kIncubationTime] = 0.0;
      l[pstate::kIncubationClock] = 1.0;
    }
    const TimeView t0 = time(start);
    t0[ptime::kMatrixVolume] = kVm;
    t0[ptime::sites(0)] = 1.0;
    t0[ptime::kTime] = 0.0;
    t0[ptime::kStep] = 1.0;
    states[0] = start;
    for (std::size_t k = 1; k < 3; ++k) {
      i64 p = states[k - 1];
      i64 copy = 0;
      tmake(0, root, p, copy, Ws{}, Ws{}, pw);
      ASSERT_EQ(fel1.code, 0);
      states[k] = copy;
    }
    time(states[1])[ptime::kTime] = 1.0;
    time(states[1])[ptime::kStep] = 2.0;
    time(states[2])[ptime::kTime] = 3.0;
    time(states[2])[ptime::kStep] = 0.0;
  }

  PrecipitationConditionView cond() const { return condition_of(root, pw); }
  // Class-state record of class `k` (1 or 2) in time record `age` (0 the
  // newest, 2 the start record).
  StateView lpl(i64 k, i64 age = 0) const {
    i64 s = states[static_cast<std::size_t>(2 - age)];
    if (k == 2) s = StateView(pw, s)[pstate::kNext];
    return StateView(pw, s);
  }
  ClassView klass(i64 k) const { return ClassView(pw, lpl(k)[pstate::kClass]); }
  TimeView time(i64 state) const { return TimeView(pw, StateView(pw, state)[pstate::kTimeRecord]); }
  TimeView newest_time() const { return time(states[2]); }
  i64 newest() const { return states[2]; }

  // Gives class k of the newest record n size classes (the placeholder
  // becomes the first); returns them from the largest down.
  std::vector<SizeClassView> size_classes(i64 k, i64 n) {
    const StateView l = lpl(k);
    std::vector<SizeClassView> out{SizeClassView(pw, l[pstate::kFirstSizeClass])};
    for (i64 j = 2; j <= n; ++j) {
      i64 added = 0;
      addlpt(root, l.address(), added, pw);
      EXPECT_EQ(fel1.code, 0);
      out.emplace_back(pw, added);
    }
    l[pstate::kSizeClassCount] = n;
    return out;
  }
};

}  // namespace vn::testing
