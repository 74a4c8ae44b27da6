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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classic_run_session.hpp"
#include "diffusion/console/console.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr i64 kNullUnit = 97;

void silence() {
  static std::FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) return;
  vn::unit_attach(kNullUnit, null, false);
  vn::set_output_unit(kNullUnit);
}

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
    const vn::MainView m(vn::host::diffusion(), vn::host::diffusion()[vn::dws::kMainRecord]);
    m.set_text(vn::mainrec::kStoreFileName, file("run"));
    m[vn::mainrec::kStoreFileState] = 0;
    m[vn::mainrec::kQuiet] = 1;
    return true;
  }
  static bool command(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    i64 lts = 0;
    vn::vokent(line, pos, lts, vn::host::rez(), vn::host::rova3(), vn::host::diffusion(),
               vn::host::scratch(), vn::pstwrk(), vn::vndata(), vn::kLargeScratchWords,
               vn::large_scratch(), vn::small_scratch(), static_cast<i64>(line.size()));
    return !vn::error_pending();
  }

 private:
  std::filesystem::path files_;
  std::string failure_;
  bool ready_ = false;
};

LayerSession& session() {
  static LayerSession s;
  return s;
}

// The console output of one run, kept in memory; the steps it started.
class RunOutput {
 public:
  RunOutput() {
    stream_ = open_memstream(&buffer_, &length_);
    if (stream_ != nullptr) vn::unit_attach(kRunUnit, stream_, false);
    vn::set_output_unit(kRunUnit);
  }
  ~RunOutput() {
    silence();
    vn::unit_close(kRunUnit);
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  double steps() {
    if (stream_ == nullptr) return 0.0;
    std::fflush(stream_);
    const std::string out(buffer_, length_);
    double n = 0.0;
    for (std::size_t at = out.find("Starting time-step"); at != std::string::npos;
         at = out.find("Starting time-step", at + 1))
      n += 1.0;
    return n;
  }

 private:
  static constexpr i64 kRunUnit = 96;
  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t length_ = 0;
};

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
    const double taken = out.steps();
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
BENCHMARK(BM_LayerAtEquilibrium)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GrowingLayer(benchmark::State& state) { time_steps(state, "0.35"); }
BENCHMARK(BM_GrowingLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
