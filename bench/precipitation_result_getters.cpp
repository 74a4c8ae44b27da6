// The mean radius of a class fetched by a host (ftrmpr) from a result file
// of about 2,000 stored records: a coarsening run of an LSW distribution
// through rbar^3 a thousand times its start, every accepted step stored,
// then every stored image read back per call (about 50 ms here). The counter gives the records read; the goal is 0.5 s a
// call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lsw_run_setup.hpp"

namespace {

using vn::i64;
using namespace lsw_run;

// The run, once; the number of records stored (0 when it failed).
i64 stored_run() {
  static i64 stored = -1;
  if (stored >= 0) return stored;
  stored = 0;
  if (!start_engine()) return 0;
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  const double end = 1000.0 * std::pow(kRbar0, 3) / k;
  if (!set_up(end)) return 0;
  const vn::Ws w = vn::tkapid.workspace();
  // Every accepted step stored.
  vn::condition_of(w[vn::kRootWord], w)[vn::pcond::kCompaction] = 0;
  if (::ftssim() != 0 || vn::fel1.code != 0) return 0;
  std::int64_t n = 0;
  ::ftgnorts(&n);
  stored = n;
  return stored;
}

void BM_MeanRadiusFromTheResultFile(benchmark::State& state) {
  const i64 stored = stored_run();
  if (stored <= 0) {
    state.SkipWithError("the run did not go through");
    return;
  }
  const std::string beta = "BETA";
  std::int64_t bulk = 0;
  std::vector<double> v(static_cast<std::size_t>(stored) + 1);
  std::int64_t n = 0;
  for (auto _ : state) {
    if (::ftrmpr(beta.data(), &bulk, v.data(), &n, len(beta)) != 0) {
      state.SkipWithError("ftrmpr failed");
      return;
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["records"] = static_cast<double>(stored);
  state.counters["values"] = static_cast<double>(n);
}
BENCHMARK(BM_MeanRadiusFromTheResultFile)->Unit(benchmark::kMillisecond);

}  // namespace
