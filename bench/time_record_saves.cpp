// One save of a run's time records with the saved blocks on (tksave of kind
// 0): three records of a class of 1320 size classes, each block about
// 100,000 words, are copied into the saved block and the workspace is
// compacted to the newest one, which moves below itself. The workspace and
// the saved block's fill mark are restored between iterations outside the
// timing. The goal is 1 ms a save.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kSizeClasses = 1320;

struct Run {
  std::vector<i64> words = std::vector<i64>(vn::kPrecipitationWords, 0);
  Ws pw{words.data(), vn::kPrecipitationWords};
  i64 root = 0;
  i64 newest = 0;

  Run() {
    vn::iniwst(pw);
    const i64 one = 1;
    vn::alldat2(root, 1, &one, &one, 2, pw);
    i64 state = vn::RootView(pw, root)[vn::proot::kFirstStartState];
    for (i64 j = 2; j <= kSizeClasses; ++j) {
      i64 added = 0;
      vn::addlpt(root, state, added, pw);
    }
    i64 j = 0;
    for (const i64 y : vn::chain<vn::SizeClass>(pw, vn::StateView(pw, state)[vn::pstate::kFirstSizeClass])) {
      const vn::SizeClassView v(pw, y);
      const double lower = 1e-9 * std::pow(1.01, double(kSizeClasses - j - 1));
      v[vn::psize::kLower] = lower;
      v[vn::psize::kUpper] = lower * 1.01;
      v[vn::psize::kRadius] = lower * std::sqrt(1.01);
      v[vn::psize::kParticles] = 1e18;
      ++j;
    }
    const vn::PrecipitationConditionView c = vn::condition_of(root, pw);
    c[vn::pcond::kNewestState] = state;
    c[vn::pcond::kNewestTime] = vn::StateView(pw, state)[vn::pstate::kTimeRecord];
    c[vn::pcond::kHighWater] = vn::highest_used_word(pw);
    c[vn::pcond::kSizeClassMode] = 2;
    c[vn::pcond::kCompaction] = 1;
    c[vn::pcond::kSaveDensity] = 10.0;
    c[vn::pcond::kLastSavedTime] = 1e99;
    newest = state;
    for (const double t : {1.0, 2.0}) {
      i64 copy = 0;
      vn::tmake(0, root, newest, copy, Ws(), Ws(), pw);
      newest = copy;
      vn::TimeView(pw, vn::StateView(pw, copy)[vn::pstate::kTimeRecord])[vn::ptime::kTime] = t;
    }
  }
};

void BM_SaveCompacting(benchmark::State& st) {
  Run run;
  const std::vector<i64> start = run.words;
  const i64 newest = run.newest;
  const double block = double(vn::ltsize(run.root, newest, run.pw));
  for (auto _ : st) {
    st.PauseTiming();
    run.words = start;
    vn::tksave_block.fill = 0;
    i64 state = newest;
    st.ResumeTiming();
    vn::tksave(0, run.root, state, Ws(), Ws(), run.pw);
    benchmark::DoNotOptimize(run.words.data());
  }
  st.counters["block_words"] = block;
  st.counters["saved_words"] = double(vn::tksave_block.fill);
  st.counters["error"] = double(vn::fel1.code);
}
BENCHMARK(BM_SaveCompacting)->Unit(benchmark::kMicrosecond);

}  // namespace
