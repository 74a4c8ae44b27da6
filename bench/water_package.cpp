// The water package's driver for the aqueous models' request (degrees C,
// g/cm3, bar, cal/mol, triple-point reference, T and P given, the
// critical region allowed, dielectric equation 4): liquid water at 25 C,
// 1 bar, and a state in the critical region, 374 C, 221 bar. Each request
// is a new state (the temperature steps through 64 values a microkelvin
// apart, more than the package keeps answers for); the _repeated forms ask
// for one state again and again, as an aqueous phase calculation does for
// its species.
// Goal: at most 50 us per new request in the liquid, 100 us in the
// critical region, where the density search meets a nearly flat isotherm.

#include <benchmark/benchmark.h>

#include "rez/gibbs/water_package.hpp"

namespace {

void run(benchmark::State& state, double t, double p, bool fresh) {
  vn::i64 specs[10] = {2, 2, 2, 5, 1, 0, 2, 1, 4, 0};
  double states[4] = {};
  double props[46] = {};
  bool error = false;
  int k = 0;
  for (auto _ : state) {
    specs[5] = 0;
    states[0] = fresh ? t + 1e-6 * (k++ % 64) : t;
    states[1] = p;
    states[2] = states[3] = 0.0;
    vn::h2o92(specs, states, props, error);
    benchmark::DoNotOptimize(props);
    benchmark::DoNotOptimize(error);
  }
}

void BM_h2o92_liquid_25C_1bar(benchmark::State& state) { run(state, 25.0, 1.0, true); }
void BM_h2o92_critical_region(benchmark::State& state) { run(state, 374.0, 221.0, true); }
void BM_h2o92_liquid_25C_1bar_repeated(benchmark::State& state) {
  run(state, 25.0, 1.0, false);
}

}  // namespace

BENCHMARK(BM_h2o92_liquid_25C_1bar);
BENCHMARK(BM_h2o92_critical_region);
BENCHMARK(BM_h2o92_liquid_25C_1bar_repeated);
