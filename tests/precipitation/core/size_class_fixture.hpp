// A precipitation set-up of one precipitate with one class on two elements,
// whose class-state record gets a list of geometric size classes built by
// hand, and whose first time record gets a grain list; with the sums that
// re-binning must keep.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

struct SizeClassSetUp {
  static constexpr i64 kElements = 2;

  std::vector<i64> words = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words.data(), kPrecipitationWords};
  i64 root = 0;
  i64 state = 0;

  // One precipitate with `classes` classes.
  void allocate(i64 classes = 1) {
    reserr();
    tkrerr();
    clmessc();
    intmet.method = 1;
    iniwst(pw);
    const i64 one = 1;
    alldat2(root, 1, &classes, &one, kElements, pw);
    ASSERT_EQ(fel1.code, 0);
    state = RootView(pw, root)[proot::kFirstStartState];
    const PrecipitationConditionView c = cond();
    c[pcond::kSizeClassMode] = 1;
    c[pcond::kRebinDensity] = 150.0;
    c[pcond::kMergeDensity] = 200.0;
    c[pcond::kSplitDensity] = 100.0;
    c[pcond::kSmallestClassRadius] = 5e-10;
  }
  PrecipitationConditionView cond() const { return condition_of(root, pw); }
  StateView lpl() const { return StateView(pw, state); }
  ClassView klass() const { return ClassView(pw, lpl()[pstate::kClass]); }
  TimeView start() const { return TimeView(pw, RootView(pw, root)[proot::kStartTime]); }
  SizeClassView at(i64 k) const { return SizeClassView(pw, k); }

  // n classes from the largest down: class j spans [r0 q^(n-j), r0 q^(n-j+1)]
  // with R the geometric mean, N = numbers[j-1] (1e20 when not given) and
  // element amounts j and 2j.
  void build(i64 n, double r0, double q, std::vector<double> numbers = {}) {
    std::vector<i64> list{lpl()[pstate::kFirstSizeClass]};
    for (i64 j = 2; j <= n; ++j) {
      i64 added = 0;
      addlpt(root, state, added, pw);
      ASSERT_EQ(fel1.code, 0);
      list.push_back(added);
    }
    lpl()[pstate::kSizeClassCount] = n;
    std::vector<double> boundary(static_cast<std::size_t>(n + 1));
    for (i64 k = 0; k <= n; ++k) boundary[static_cast<std::size_t>(k)] = r0 * std::pow(q, double(k));
    for (i64 j = 1; j <= n; ++j) {
      const SizeClassView y = at(list[static_cast<std::size_t>(j - 1)]);
      const double lower = boundary[static_cast<std::size_t>(n - j)];
      const double upper = boundary[static_cast<std::size_t>(n - j + 1)];
      y[psize::kLower] = lower;
      y[psize::kUpper] = upper;
      y[psize::kRadius] = std::sqrt(lower * upper);
      y[psize::kParticles] = numbers.empty() ? 1e20 : numbers[static_cast<std::size_t>(j - 1)];
      y[nth(psize::kElementMoles, 1)] = 1e-6 * double(j);
      y[nth(psize::kElementMoles, 2)] = 2e-6 * double(j);
    }
  }
  // The first time record's grain list as n classes of the same
  // geometry (boundaries r0 q^k), N = numbers[j-1] (1 when not given).
  void build_grains(i64 n, double r0, double q, std::vector<double> numbers = {}) {
    const TimeView t = start();
    std::vector<i64> g{t[ptime::kFirstGrain]};
    for (i64 j = 2; j <= n; ++j) {
      i64 added = 0;
      addlgt(root, t.address(), added, pw);
      ASSERT_EQ(fel1.code, 0);
      g.push_back(added);
    }
    t[ptime::kGrainCount] = n;
    for (i64 j = 1; j <= n; ++j) {
      const GrainView c(pw, g[static_cast<std::size_t>(j - 1)]);
      const double lower = r0 * std::pow(q, double(n - j));
      c[pgrain::kLower] = lower;
      c[pgrain::kUpper] = j == 1 ? lower * q : double(GrainView(pw, g[static_cast<std::size_t>(j - 2)])[pgrain::kLower]);
      c[pgrain::kRadius] = (double(c[pgrain::kLower]) + double(c[pgrain::kUpper])) / 2.0;
      c[pgrain::kGrains] = numbers.empty() ? 1.0 : numbers[static_cast<std::size_t>(j - 1)];
    }
  }
  std::vector<i64> grains(i64 time_record = 0) const {
    const TimeView t = time_record > 0 ? TimeView(pw, time_record) : start();
    std::vector<i64> out;
    for (const i64 g : chain<GrainList>(pw, t[ptime::kFirstGrain])) {
      if (static_cast<i64>(out.size()) >= t[ptime::kGrainCount]) break;
      out.push_back(g);
    }
    return out;
  }
  GrainView grain(i64 g) const { return GrainView(pw, g); }
  // Sum of N 4pi/3 R^3 over a list of grain records.
  double sphere_volume(const std::vector<i64>& list) const {
    double v = 0.0;
    for (const i64 g : list) v += double(grain(g)[pgrain::kGrains]) * 4.0 / 3.0 * M_PI * std::pow(double(grain(g)[pgrain::kRadius]), 3);
    return v;
  }

  std::vector<i64> list() const {
    std::vector<i64> out;
    for (const i64 k : chain<SizeClass>(pw, lpl()[pstate::kFirstSizeClass])) out.push_back(k);
    return out;
  }
  double moment() const {
    double m = 0.0;
    for (const i64 k : list()) m += double(at(k)[psize::kParticles]) * std::pow(double(at(k)[psize::kRadius]), 3);
    return m;
  }
  double element_sum(i64 e) const {
    double s = 0.0;
    for (const i64 k : list()) s += at(k)[nth(psize::kElementMoles, e)];
    return s;
  }
  // Neighbours touch and every class has L < R < U.
  void expect_touching() const {
    const std::vector<i64> l = list();
    for (std::size_t j = 0; j < l.size(); ++j) {
      EXPECT_LT(double(at(l[j])[psize::kLower]), double(at(l[j])[psize::kRadius])) << j;
      EXPECT_LT(double(at(l[j])[psize::kRadius]), double(at(l[j])[psize::kUpper])) << j;
      if (j + 1 < l.size()) {
        EXPECT_EQ(double(at(l[j])[psize::kLower]), double(at(l[j + 1])[psize::kUpper])) << j;
      }
    }
  }
};

}  // namespace vn::testing
