// The timing runs of the Gibbs energy engine as the hidden benchmark
// options make them, on FCC_A1 of Cu-Ni read from the public TDB file:
// Gibbs energy evaluations at temperatures drawn between 500 and 1500 K,
// the test constitutions A and B in turn (what benchmark_rez times per
// phase), and evaluations with every first and second site-fraction
// derivative (one phase of a benchmark2_rez pass). Reported as evaluations
// per second. Goal: at least 500,000 Gibbs energy evaluations per second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "public_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

// Cu-Ni read as a system, with FCC_A1's phase record and test states.
class CuNi {
 public:
  CuNi() {
    ok = vn_bench::read_public_system("cuni_nims.tdb", "CU NI", static_cast<i64>(rez_.size()),
                                      w, static_cast<i64>(rova3_.size()), z);
    if (!ok) return;
    vn::gzpha("FCC_A1", phase, w);
    ok = !vn::error_pending();
    if (!ok) return;
    vn::getyfractionsab(ya, yb, phase, z, w);
    vn::gettpab(a.data(), b.data());
    ok = !vn::error_pending();
  }
  CuNi(const CuNi&) = delete;
  CuNi& operator=(const CuNi&) = delete;

  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  Ws w{rez_.data()};
  Ws z{rova3_.data()};
  i64 phase = 0;
  std::vector<double> ya = std::vector<double>(vn::kBenchmarkFractions);
  std::vector<double> yb = std::vector<double>(vn::kBenchmarkFractions);
  std::array<double, 2> a{};
  std::array<double, 2> b{};
  bool ok = false;

 private:
};

CuNi& cu_ni() {
  static CuNi system;
  return system;
}

// Two evaluations per pass, the states and constitutions A and B in turn.
void FccGibbsEnergy(benchmark::State& state) {
  CuNi& s = cu_ni();
  if (!s.ok) {
    state.SkipWithError("Cu-Ni could not be read");
    return;
  }
  vn::vn_init_random();
  for (auto _ : state) {
    for (auto [tp, y] : {std::pair{s.a.data(), s.ya.data()}, std::pair{s.b.data(), s.yb.data()}}) {
      tp[0] = 500.0 + 1000.0 * vn::vn_get_random();
      vn::puttp(tp, s.w);
      i64 set = 1;
      vn::gspyf(s.phase, set, static_cast<const double*>(y), s.w);
      double g = 0.0;
      vn::kzgmc1(s.phase, 1, g, s.w);
      benchmark::DoNotOptimize(g);
    }
  }
  if (vn::error_pending()) state.SkipWithError("an evaluation failed");
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(FccGibbsEnergy);

// One evaluation with G, its two first and three second site-fraction
// derivatives.
void FccDerivatives(benchmark::State& state) {
  CuNi& s = cu_ni();
  if (!s.ok) {
    state.SkipWithError("Cu-Ni could not be read");
    return;
  }
  std::vector<double> results(vn::kBenchmarkResults);
  vn::vn_init_random();
  for (auto _ : state) {
    s.a[0] = 500.0 + 1000.0 * vn::vn_get_random();
    vn::benchmark2_evaluate(s.phase, 1, s.a.data(), s.ya.data(), results, s.w);
    benchmark::DoNotOptimize(results.data());
  }
  if (vn::error_pending()) state.SkipWithError("an evaluation failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FccDerivatives);

}  // namespace
