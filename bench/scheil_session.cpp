// The Scheil solidification of Pb-30Sn at the `vn` prompt as a whole
// process: the host started, pbsn read (GET_DATA), T=600 P=1E5 N=1
// X(SN)=0.3 computed in ROVA3, then GOTO_MODULE SCHEIL, START_WIZARD with
// no fast diffusers (the equilibrium curve, the Scheil loop in 1 K steps
// from the liquidus 542.5 K to the eutectic 454.6 K, the result store and
// the automatic plot), DIRI left at once, EXIT. Beside it a STEP in T over
// the same range and step at the ROVA3 prompt (from 500 K inside it). The
// counters give the time per run and per 1 K step of the range.
// This program calls nothing of the engine itself (see host_sessions.cpp).

#include <benchmark/benchmark.h>

#include <string>

#include "host_runs.hpp"
#include "smoke_runs.hpp"

namespace {

const std::string kTdbFolder = std::string(VN_SHARED_TDB_DIR);
// 1 K steps from the liquidus to the eutectic.
constexpr double kSteps = 88.0;

std::string start() {
  return vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder,
                     "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE ROVA3\n"
                     "SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3\nCOMPUTE_EQUILIBRIUM\n"});
}

void run(benchmark::State& state, const std::string& input) {
  vn_bench::LogFolder logs;
  for (auto _ : state) {
    rusage usage{};
    if (!vn_bench::run_host(input, vn::concat({logs.path(), "/"}), usage, logs.path())) {
      state.SkipWithError("the console host did not run");
      break;
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void scheil_session(benchmark::State& state) {
  run(state, start() + "GOTO_MODULE SCHEIL\nSTART_WIZARD\nNONE\nBACK\nEXIT\n");
}

void step_of_the_same_range(benchmark::State& state) {
  run(state, start() +
                 "SET_CONDITION T=500\nCOMPUTE_EQUILIBRIUM\n"
                 "SET_AXIS_VARIABLE 1 T 454.5 542.6 1\nSTEP_WITH_OPTIONS NORMAL\nEXIT\n");
}

}  // namespace

BENCHMARK(scheil_session)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3))->UseRealTime();
BENCHMARK(step_of_the_same_range)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3))->UseRealTime();
