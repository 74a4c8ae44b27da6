// The couple session of the diffusion console as a host drives it: the
// one-region couple of an ideal binary (101 points, interdiffusion D0,
// 10^4 s in steps of at most 100 s) set up by commands and saved, then
// SIMULATE_REACTION from the saved set-up (goal: at most 1 s a run), the
// same run with the homogenization model (goal: within 3 times the
// classic run, a run and a step) and PLOT_DIAGRAM of the start and end
// profiles from the run's store file to a PostScript file (goal: at most
// 100 ms a page). The runs count their time per step as well.

#include <benchmark/benchmark.h>

#include <string>

#include "console_couple_session.hpp"
#include "smoke_runs.hpp"

namespace {

using vn::bench::classic_steps;
using vn::bench::CoupleSession;
using vn::bench::homogenization_steps;
using vn::bench::silence;
using vn::bench::simulate;
using vn::bench::time_couple_runs;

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

CoupleSession& session() {
  static CoupleSession s(
      "vn_bench_couple_session", kTdb, "A B",
      {"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
       "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
       "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);",
       "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"});
  return s;
}

void BM_SimulateReactionOfTheCouple(benchmark::State& state) { time_couple_runs(state, session(), "", classic_steps);
}
BENCHMARK(BM_SimulateReactionOfTheCouple)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

void BM_SimulateReactionOfTheCoupleWithTheHomogenizationModel(benchmark::State& state) {
  time_couple_runs(state, session(), "HOMOGENIZATION_MODEL Y Y", homogenization_steps);
}
BENCHMARK(BM_SimulateReactionOfTheCoupleWithTheHomogenizationModel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(vn_bench::fixed_count(3));

void BM_PlotDiagramOfTheCouple(benchmark::State& state) {
  silence();
  if (!session().ready() || !session().fresh_set_up() || !simulate()) {
    state.SkipWithError("the set-up or the run failed");
    return;
  }
  for (const char* line : {"SET_DIAGRAM_AXIS X DISTANCE GLOBAL", "SET_DIAGRAM_AXIS Y X(ALPHA,B)",
                           "SET_PLOT_CONDITION TIME 0,1E4", "SET_PLOT_FORMAT 5 N"}) {
    if (!CoupleSession::post(line)) {
      state.SkipWithError(line);
      return;
    }
  }
  for (auto _ : state) {
    if (!CoupleSession::post("PLOT_DIAGRAM " + session().page_file())) {
      state.SkipWithError("PLOT_DIAGRAM failed");
      break;
    }
  }
}
BENCHMARK(BM_PlotDiagramOfTheCouple)->Unit(benchmark::kMillisecond);

}  // namespace
