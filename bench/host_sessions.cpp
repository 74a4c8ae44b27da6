// The console host `vn` timed as whole processes, as a user at the prompt
// waits for it.
// A console session: the host started, Cu-Ni read in the TDB module
// (GET_DATA), 50 pairs of "SET_CONDITION T=..." and "COMPUTE_EQUILIBRIUM"
// at the ROVA3 prompt (where option bit 14 is always set), EXIT. Goal:
// under 0.1 s.
// A whole one-equilibrium run: the host started, one public file read
// (GET_DATA), one COMPUTE_EQUILIBRIUM from scratch, EXIT; peak_rss_MiB is
// the largest resident size of those processes (Cu-Ni, Al-Fe and Cr-Ti-V
// as in equilibrium.cpp). Goal: at most 40 ms and 30 MB; 8 / 15 / 20 ms
// for Cu-Ni / Al-Fe / Cr-Ti-V.
// A MAP at the prompt: the host started, Cu-Ni read, conditions T = 1500,
// X(NI) = 0.3, axes X(NI) 0..1 step 0.01 and T 500..2000 step 10, MAP
// with its store file in a private folder, EXIT; the console's own
// workspaces and store. Goal: at most 0.2 s and 20 MiB.
// READ_WORKSPACES of that MAP saved with its results (made once, before
// the timing): the host started, the file read at the ROVA3 prompt, EXIT.
// The reader copies the words in use of the saved workspaces, not their
// declared sizes. Goal: peak_rss_MiB under 30.
// This program calls nothing of the engine itself: Linux starts a spawned
// child's peak resident size at the spawning process's own, so the
// measuring process must stay small for the figure to be the host's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host_runs.hpp"

namespace {

const std::string kTdbFolder = std::string(VN_SHARED_TDB_DIR);

struct Case {
  const char* file;
  const char* elements;
  int t;
  std::vector<std::pair<std::string, double>> x;  // mole fractions of the solutes
};

void console_session(benchmark::State& state) {
  std::string input = vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder,
                                  "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
                                  "GOTO_MODULE ROVA3\nSET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"});
  for (int k = 0; k < 50; ++k) {
    input += vn::concat({"SET_CONDITION T=", std::to_string(1000 + 4 * k), "\nCOMPUTE_EQUILIBRIUM\n"});
  }
  input += "EXIT\n";
  vn_bench::LogFolder logs;
  for (auto _ : state) {
    rusage usage{};
    if (!vn_bench::run_host(input, vn::concat({logs.path(), "/"}), usage)) {
      state.SkipWithError("the console host did not run");
      break;
    }
  }
}

// The console lines that read `c` and compute its equilibrium once.
std::string one_equilibrium_script(const Case& c) {
  std::string conditions = vn::concat({"T=", std::to_string(c.t), " P=101325 N=1"});
  for (const auto& [element, x] : c.x) conditions += vn::concat({" X(", element, ")=", std::to_string(x)});
  return vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder, "/", c.file,
                     "\nDEFINE_ELEMENTS ", c.elements, "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION ",
                     conditions, "\nCOMPUTE_EQUILIBRIUM\nEXIT\n"});
}

void whole_run(benchmark::State& state, const Case& c) {
  const std::string input = one_equilibrium_script(c);
  vn_bench::LogFolder logs;
  vn_bench::time_host_runs(state, input, logs);
}

void console_map(benchmark::State& state) {
  const std::string input = vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder,
                                        "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
                                        "GOTO_MODULE ROVA3\nSET_CONDITION T=1500 P=101325 N=1 X(NI)=0.3\n"
                                        "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\n"
                                        "SET_AXIS_VARIABLE 2 T 500 2000 10\nMAP\nEXIT\n"});
  vn_bench::LogFolder logs;
  vn_bench::time_host_runs(state, input, logs, logs.path());
}

// The Al-Zn diagram at the prompt: T = 700, X(ZN) = 0.3, axes X(ZN) 0..1
// step 0.02 and T 400..1000 step 10 (a mesh of start equilibria, the FCC
// miscibility gap, a eutectic and a monotectoid). Goal: at most 85 ms.
void console_map_alzn(benchmark::State& state) {
  const std::string input =
      vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder,
                  "/alzn_mey.tdb\nDEFINE_ELEMENTS AL ZN\nGET_DATA\n"
                  "GOTO_MODULE ROVA3\nSET_CONDITION T=700 P=101325 N=1 X(ZN)=0.3\n"
                  "SET_AXIS_VARIABLE 1 X(ZN) 0 1 0.02\n"
                  "SET_AXIS_VARIABLE 2 T 400 1000 10\nMAP\nEXIT\n"});
  vn_bench::LogFolder logs;
  vn_bench::time_host_runs(state, input, logs, logs.path());
}

void console_read_map(benchmark::State& state) {
  vn_bench::LogFolder logs;
  const std::string file = vn::concat({logs.path(), "/cuni_map"});
  const std::string make = vn::concat({"GOTO_MODULE TDB\nSWITCH_DATABASE USER ", kTdbFolder,
                                       "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
                                       "GOTO_MODULE ROVA3\nSET_CONDITION T=1500 P=101325 N=1 X(NI)=0.3\n"
                                       "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\n"
                                       "SET_AXIS_VARIABLE 2 T 500 2000 10\nSAVE_WORKSPACES ",
                                       file, " Y\nMAP\nEXIT\n"});
  rusage made{};
  if (!vn_bench::run_host(make, vn::concat({logs.path(), "/"}), made, logs.path())) {
    state.SkipWithError("the MAP was not saved");
    return;
  }
  const std::string input = vn::concat({"GOTO_MODULE ROVA3\nREAD_WORKSPACES ", file, "\nEXIT\n"});
  vn_bench::time_host_runs(state, input, logs, logs.path());
}

const Case kCuNi{"cuni_nims.tdb", "CU NI", 1000, {{"NI", 0.5}}};
const Case kAlFe{"alfe.tdb", "AL FE", 1000, {{"AL", 0.3}}};
const Case kCrTiV{"crtiv_ghosh.tdb", "CR TI V", 1000, {{"TI", 0.3}, {"V", 0.3}}};

}  // namespace

BENCHMARK(console_session)->Name("console_session/CuNi_50_computes")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(console_map)->Name("console_map/CuNi")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(console_map_alzn)->Name("console_map/AlZn")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(console_read_map)->Name("console_read_map/CuNi")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(whole_run, CuNi, kCuNi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(whole_run, AlFe, kAlFe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(whole_run, CrTiV, kCrTiV)->Unit(benchmark::kMillisecond)->UseRealTime();
