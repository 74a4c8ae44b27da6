// The mobility of an element in a five-component substitutional phase
// (A,B,C,D,E)(VA) read from a mobility database: every end member and the
// binary interactions of A, MQ and MF, as the diffusion matrix of one grid
// point asks for it. Goal: at most 10 us a call.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "diffusion/diffusion.hpp"
#include "five_element_mobility_system.hpp"

namespace {

using vn::i64;

struct System : vn::bench::FiveElementMobilitySystem {
  i64 indices[8] = {};
  System() : FiveElementMobilitySystem("vn_bench_mob") {
    const i64 words[8] = {phase, species, 0, 0, 1, 0, 0, 0};
    std::copy(words, words + 8, indices);
  }
};

System& sys() {
  static System s;
  return s;
}

void BM_dmobil_element_in_five_component_phase(benchmark::State& state) {
  System& s = sys();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  double m = 0.0;
  for (auto _ : state) {
    vn::dmobil(m, s.indices, s.w, s.g);
    benchmark::DoNotOptimize(m);
  }
  if (vn::error_pending() || !(m > 0.0)) state.SkipWithError("no mobility");
}
BENCHMARK(BM_dmobil_element_in_five_component_phase);

}  // namespace
