// The TAB module at the prompt: a substance table from 298.15 to 2000 K by
// 1 K and a reaction table whose free species melts, both written to files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "host_runs.hpp"

namespace {

void run(benchmark::State& state, const std::string& input) {
  vn_bench::LogFolder logs;
  vn_bench::time_host_runs(state, input, logs, logs.path());
}

void substance_table(benchmark::State& state) {
  run(state, "GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
             "TABULATE_SUBSTANCE CU CUNI 101325 298.15 2000 1 cu N\nBACK\nEXIT\n");
}

void reaction_table(benchmark::State& state) {
  run(state, "GOTO_MODULE TAB\nSWITCH_DATABASE CUNI\n"
             "TABULATE_REACTION CU<LIQUID>=CU; CUNI 101325 298.15 2000 1 reaction N\nBACK\nEXIT\n");
}

}  // namespace

BENCHMARK(substance_table)->Name("tab/substance_298_to_2000_by_1K")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reaction_table)->Name("tab/reaction_with_melting_by_1K")->Unit(benchmark::kMillisecond)->UseRealTime();
