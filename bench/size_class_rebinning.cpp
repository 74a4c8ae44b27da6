// Re-binning of one class of 500 size classes after an accepted step
// (jqrebin), with the default densities (merge below 10^(1/200), split
// above 10^(1/100) a class). Steady: neighbours 10^(1/150) apart, nothing
// to merge or split, the cost of the walks. Reshaped: every tenth class is
// twice as wide and every tenth pair of neighbours close, so that about 50
// splits and 50 merges happen; the list is restored between iterations
// outside the timing. The goal is 1 ms a call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kClasses = 500;

struct Set {
  std::vector<i64> words = std::vector<i64>(vn::kPrecipitationWords, 0);
  Ws pw{words.data(), vn::kPrecipitationWords};
  i64 root = 0;
  i64 state = 0;

  explicit Set(bool reshaped) {
    vn::iniwst(pw);
    const i64 one = 1;
    vn::alldat2(root, 1, &one, &one, 2, pw);
    state = vn::RootView(pw, root)[vn::proot::kFirstStartState];
    const vn::PrecipitationConditionView c = vn::condition_of(root, pw);
    c[vn::pcond::kSizeClassMode] = 1;
    c[vn::pcond::kMergeDensity] = 200.0;
    c[vn::pcond::kSplitDensity] = 100.0;
    std::vector<i64> list{vn::StateView(pw, state)[vn::pstate::kFirstSizeClass]};
    for (i64 j = 2; j <= kClasses; ++j) {
      i64 added = 0;
      vn::addlpt(root, state, added, pw);
      list.push_back(added);
    }
    // Boundaries from the smallest class up.
    std::vector<double> b{1e-9};
    for (i64 k = 1; k <= kClasses; ++k) {
      double q = std::pow(10.0, 1.0 / 150.0);
      if (reshaped && k % 10 == 0) q = q * q;
      if (reshaped && k % 10 == 5) q = std::pow(10.0, 1.0 / 1000.0);
      b.push_back(b.back() * q);
    }
    for (i64 j = 1; j <= kClasses; ++j) {
      const vn::SizeClassView y(pw, list[static_cast<std::size_t>(j - 1)]);
      const double lower = b[static_cast<std::size_t>(kClasses - j)];
      const double upper = b[static_cast<std::size_t>(kClasses - j + 1)];
      y[vn::psize::kLower] = lower;
      y[vn::psize::kUpper] = upper;
      y[vn::psize::kRadius] = std::sqrt(lower * upper);
      y[vn::psize::kParticles] = 1e20 * std::exp(-double(j) / 100.0);
      y[vn::nth(vn::psize::kElementMoles, 1)] = 1e-6;
      y[vn::nth(vn::psize::kElementMoles, 2)] = 2e-6;
    }
  }
};

void BM_RebinSteady(benchmark::State& st) {
  Set s(false);
  for (auto _ : st) {
    vn::jqrebin(s.root, s.state, s.pw);
    benchmark::DoNotOptimize(s.words.data());
  }
  st.counters["classes"] = double(vn::StateView(s.pw, s.state)[vn::pstate::kSizeClassCount]);
}
BENCHMARK(BM_RebinSteady)->Unit(benchmark::kMicrosecond);

void BM_RebinReshaped(benchmark::State& st) {
  Set s(true);
  const std::vector<i64> start = s.words;
  for (auto _ : st) {
    st.PauseTiming();
    s.words = start;
    st.ResumeTiming();
    vn::jqrebin(s.root, s.state, s.pw);
    benchmark::DoNotOptimize(s.words.data());
  }
  st.counters["classes"] = double(vn::StateView(s.pw, s.state)[vn::pstate::kSizeClassCount]);
}
BENCHMARK(BM_RebinReshaped)->Unit(benchmark::kMicrosecond);

}  // namespace
