// The homogenization model on the couple of an ideal ternary (A, B, C in
// FCC_A1, every mobility 1E-14/RT) set up through the diffusion console:
// one region of 100 points over 100 um, B from 0.1 to 0.3 and C from 0.4
// to 0.2 across the middle, 1000 K, 1000 s in steps of at most 100 s,
// HOMOGENIZATION_MODEL Y Y (interpolation scheme and its cache); each run
// starts from its saved set-up, read over the workspace of the run before.
//   step_closed_ends:       SIMULATE_REACTION, counted per step from the
//                           "Starting time-step" lines; a figure.
//   step_state_variables:   the same with the lower boundary under a
//                           STATE_VARIABLE_VALUE condition (N=1, X(B)=0.3,
//                           X(C)=0.3); a figure.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "classic_run_session.hpp"
#include "monitor_lines.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "smoke_runs.hpp"

namespace {

using vn::i64;
using vn::bench::RunOutput;
using vn::bench::homogenization_steps;
using vn::bench::silence;
using vn::bench::simulate;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B,C : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

class TernarySession : public vn::bench::ClassicRunSession {
 public:
  TernarySession() : ClassicRunSession("vn_bench_ternary_couple", kTdb, "A B C") {
    if (!started()) return;
    files_ = std::filesystem::temp_directory_path() /
             ("vn_bench_ternary_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(files_);
    for (const std::string& line :
         {std::string("ENTER_REGION R"), std::string("ENTER_GRID_COORDINATES R 1E-4 LINEAR 100"),
          std::string("ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"),
          std::string("ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5); "
                      "C FUNCTION 0.3-0.1*SIGN(X-5E-5);"),
          std::string("SET_CONDITION GLOBAL T 0 1000; * N"),
          std::string("SET_SIMULATION_TIME 1E3 YES 100 1E-4 1E-7"),
          "SAVE_WORKSPACES " + file("closed") + " Y",
          std::string("SET_CONDITION BOUNDARY LOWER STATE_VARIABLE_VALUE N=1 X(B)=0.3 X(C)=0.3"),
          "SAVE_WORKSPACES " + file("kind2") + " Y"}) {
      if (!command(line)) {
        failure_ = line;
        return;
      }
    }
    vn::diffusion_monitor_cell() = 1;
    ready_ = true;
  }
  ~TernarySession() {
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }
  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }
  std::string file(const std::string& name) const { return (files_ / (name + ".VOK")).string(); }

  // The saved set-up `name` back, its run to go to a store file of its own.
  bool fresh_set_up(const std::string& name) {
    if (!command("READ_WORKSPACES " + file(name)) || !command("HOMOGENIZATION_MODEL Y Y"))
      return false;
    vn::bench::send_run_to(file("run"));
    return true;
  }
  static bool command(const std::string& text) { return vn::bench::monitor_command(text); }

 private:
  std::filesystem::path files_;
  std::string failure_;
  bool ready_ = false;
};

TernarySession& session() {
  static TernarySession s;
  return s;
}

bool check_session(benchmark::State& state) {
  if (session().ready()) return true;
  state.SkipWithError(("the set-up failed at: " + session().failure()).c_str());
  return false;
}

void time_steps(benchmark::State& state, const std::string& set_up) {
  if (!check_session(state)) return;
  silence();
  double steps = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool read = session().fresh_set_up(set_up);
    RunOutput out;
    state.ResumeTiming();
    const bool ran = read && simulate();
    state.PauseTiming();
    const double taken = ran ? homogenization_steps(out.text()) : 0.0;
    if (taken == 0.0) {
      state.SkipWithError(ran ? "the run started no step" : "the run failed");
      return;
    }
    steps += taken;
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepClosedEnds(benchmark::State& state) { time_steps(state, "closed"); }
BENCHMARK(BM_StepClosedEnds)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(vn_bench::fixed_count(5));

void BM_StepStateVariables(benchmark::State& state) { time_steps(state, "kind2"); }
BENCHMARK(BM_StepStateVariables)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(vn_bench::fixed_count(5));

}  // namespace
