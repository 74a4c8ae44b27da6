// The two-phase couple of an ideal binary with the homogenization model, as
// the diffusion console sets it up: a 1 um ALPHA layer on 100 um of BETA,
// each region with its own phase, so that one interface volume joins them.
// Two runs of 100 s from the saved set-up, timed per step:
//   layer_at_equilibrium: BETA at the interface composition, so nothing
//                         moves and the grid never changes;
//   growing_layer:        BETA supersaturated (x_B = 0.35), the layer
//                         grows and the interface adjustment, the interface
//                         correction and the grid update change the grid
//                         after the steps.
// Goal: a growing layer's step within 3 times a step at equilibrium.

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

class LayerSession : public vn::bench::ClassicRunSession {
 public:
  LayerSession() : ClassicRunSession("vn_bench_homogenization_layer", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    files_ = std::filesystem::temp_directory_path() /
             ("vn_bench_layer_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(files_);
    const std::string alpha = std::to_string(vn::bench::couple_alpha_interface());
    for (const std::string& line :
         {std::string("ENTER_REGION ALPHA"), std::string("ENTER_REGION BETA ALPHA YES"),
          std::string("ENTER_GRID_COORDINATES ALPHA 1E-6 LINEAR 5"),
          std::string("ENTER_GRID_COORDINATES BETA 1E-4 GEOMETRIC 40 1.1"),
          std::string("ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA"),
          std::string("ENTER_PHASE_IN_REGION ACTIVE BETA MATRIX BETA"),
          "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION " + alpha + ";",
          std::string("ENTER_COMPOSITIONS BETA BETA A MOLE_FRACTION B FUNCTION 0.35;"),
          std::string("SET_CONDITION GLOBAL T 0 1000; * N"),
          std::string("SET_SIMULATION_TIME 100 YES 10 1E-4 1E-3"),
          "SAVE_WORKSPACES " + file("set_up") + " Y"}) {
      if (!command(line)) {
        failure_ = line;
        return;
      }
    }
    vn::diffusion_monitor_cell() = 1;
    ready_ = true;
  }
  ~LayerSession() {
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }
  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }
  std::string file(const std::string& name) const { return (files_ / (name + ".VOK")).string(); }

  // The saved set-up back, BETA at `beta` (x_B), its run to go to a store
  // file of its own.
  bool fresh_set_up(const std::string& beta) {
    if (!command("READ_WORKSPACES " + file("set_up")) ||
        !command("ENTER_COMPOSITIONS BETA BETA A MOLE_FRACTION B FUNCTION " + beta + ";") ||
        !command("HOMOGENIZATION_MODEL Y Y"))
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

LayerSession& session() {
  static LayerSession s;
  return s;
}

void time_steps(benchmark::State& state, const std::string& set_up) {
  if (!session().ready()) {
    state.SkipWithError(("the set-up failed at: " + session().failure()).c_str());
    return;
  }
  silence();
  double steps = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool read = session().fresh_set_up(set_up);
    RunOutput out;
    state.ResumeTiming();
    LayerSession::command("SIMULATE_REACTION Y");
    vn::reserr();
    state.PauseTiming();
    const double taken = homogenization_steps(out.text());
    if (!read || vn::vokfil.status != 0 || taken == 0.0) {
      state.SkipWithError("the run failed");
      return;
    }
    steps += taken;
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LayerAtEquilibrium(benchmark::State& state) { time_steps(state, "0.26526"); }
BENCHMARK(BM_LayerAtEquilibrium)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

void BM_GrowingLayer(benchmark::State& state) { time_steps(state, "0.35"); }
BENCHMARK(BM_GrowingLayer)->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

}  // namespace
