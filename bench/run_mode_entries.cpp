// Cost of the run-mode routing under code 11 (the engine's own system
// alone): the entries gmc and gspyf against their bodies native_gmc and
// native_gspyf on a binary substitutional phase. The routing costs a call
// of the routing function and one more call level: about 10 ns per call
// on the development machine (gmc 57 -> 70 ns, gspyf 96 -> 105 ns).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

struct Binary {
  std::vector<i64> words = std::vector<i64>(400'000, 0);
  vn::Ws w{words.data()};
  i64 index = 0;

  Binary() {
    vn::reserr();
    vn::set_output_unit(0);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    for (const char* e : {"FE", "NI"}) {
      i64 el = 0;
      i64 sp = 0;
      vn::gselnw(e, el, sp, w);
    }
    const double tp[2] = {1000.0, 1.0e5};
    vn::puttp(tp, w);
    const double sites[1] = {1.0};
    vn::gsphnw("LIQ", "", 1, sites, w);
    std::string line = "FE NI ; N N";
    i64 pos = 0;
    vn::gsphcl(line, pos, "LIQ", 0, w);
    vn::gspha("LIQ", index, w);
  }
};

// gmc and native_gmc at one constitution.
template <bool kRouted>
void BM_Gmc(benchmark::State& state) {
  Binary b;
  i64 set = 1;
  double y[2] = {0.4, 0.6};
  vn::native_gspyf(b.index, set, y, b.w);
  if (vn::error_pending() || vn::get_run_mode() != 11) state.SkipWithError("set-up failed");
  for (auto _ : state) {
    double g = 0.0;
    if constexpr (kRouted) vn::gmc(b.index, 1, g, b.w);
    else vn::native_gmc(b.index, 1, g, b.w);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_Gmc<true>)->Name("BM_Gmc_Entry");
BENCHMARK(BM_Gmc<false>)->Name("BM_Gmc_Native");

// gspyf and native_gspyf with the fractions moving a little each time.
template <bool kRouted>
void BM_Gspyf(benchmark::State& state) {
  Binary b;
  if (vn::error_pending() || vn::get_run_mode() != 11) state.SkipWithError("set-up failed");
  i64 step = 0;
  for (auto _ : state) {
    const double x = 0.4 + 1e-9 * static_cast<double>(step++ & 7);
    double y[2] = {x, 1.0 - x};
    i64 set = 1;
    if constexpr (kRouted) vn::gspyf(b.index, set, y, b.w);
    else vn::native_gspyf(b.index, set, y, b.w);
    benchmark::DoNotOptimize(y[0]);
  }
}
BENCHMARK(BM_Gspyf<true>)->Name("BM_Gspyf_Entry");
BENCHMARK(BM_Gspyf<false>)->Name("BM_Gspyf_Native");

}  // namespace
