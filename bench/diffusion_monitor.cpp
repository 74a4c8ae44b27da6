// The diffusion monitor through its one-line entry, as a host hands it
// command lines, on an ideal binary (A,B)1 read from a TDB text: one
// SET_SIMULATION_TIME line with its five answers (goal: at most 0.2 ms a
// line, the monitor's start-up included), and a MOLE_FRACTION profile
// entered on a region of 101 points, each point's site fractions found by
// an equilibrium calculation (goal: at most 0.5 s an entry).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "classic_run_session.hpp"
#include "monitor_lines.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "smoke_runs.hpp"

namespace {

using vn::i64;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// The engine with the binary read and a region of 101 points with its
// phase, set up through the monitor's own commands.
class MonitorSession : public vn::bench::ClassicRunSession {
 public:
  MonitorSession() : ClassicRunSession("vn_bench_diffusion_monitor", kTdb, "A B") {
    if (!started()) return;
    for (const char* line : {"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
                             "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
                             "SET_CONDITION GLOBAL T 0 1000; * N"}) {
      if (!command(line)) return;
    }
    ready_ = true;
  }
  bool ready() const { return ready_; }
  static bool command(const std::string& text) { return vn::bench::monitor_command(text); }

 private:
  bool ready_ = false;
};

MonitorSession& session() {
  static MonitorSession s;
  return s;
}

void run_lines(benchmark::State& state, const std::string& line) {
  if (!session().ready()) {
    state.SkipWithError("the set-up failed");
    return;
  }
  for (auto _ : state) {
    if (!MonitorSession::command(line)) {
      state.SkipWithError(("the command failed: " + line).c_str());
      break;
    }
  }
}

void BM_SetSimulationTimeLine(benchmark::State& state) {
  run_lines(state, "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7");
}
BENCHMARK(BM_SetSimulationTimeLine)->Unit(benchmark::kMicrosecond);

void BM_MoleFractionEntryOn101Points(benchmark::State& state) {
  run_lines(state, "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);");
}
BENCHMARK(BM_MoleFractionEntryOn101Points)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(5));

}  // namespace
