// The couple session of the diffusion console as a host drives it: the
// one-region couple of an ideal binary (101 points, interdiffusion D0,
// 10^4 s in steps of at most 100 s) set up by commands and saved, then
// SIMULATE_REACTION from the saved set-up (goal: at most 1 s a run), the
// same run with the homogenization model (goal: within 3 times the
// classic run, a run and a step) and PLOT_DIAGRAM of the start and end
// profiles from the run's store file to a PostScript file (goal: at most
// 100 ms a page). The runs count their time per step as well.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classic_run_session.hpp"
#include "diffusion/console/console.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr i64 kNullUnit = 97;

// The console output goes to the null device while the benchmarks run.
void silence() {
  static std::FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) return;
  vn::unit_attach(kNullUnit, null, false);
  vn::set_output_unit(kNullUnit);
}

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

class CoupleSession : public vn::bench::ClassicRunSession {
 public:
  CoupleSession() : ClassicRunSession("vn_bench_couple_session", kTdb, "A B") {
    if (!started()) return;
    files_ = std::filesystem::temp_directory_path() /
             ("vn_bench_couple_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(files_);
    for (const std::string& line :
         {std::string("ENTER_REGION R"), std::string("ENTER_GRID_COORDINATES R 1E-4 LINEAR 101"),
          std::string("ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"),
          std::string("ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);"),
          std::string("SET_CONDITION GLOBAL T 0 1000; * N"),
          std::string("SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"),
          "SAVE_WORKSPACES " + set_up_file() + " Y"}) {
      if (!command(line)) return;
    }
    vn::diffusion_monitor_cell() = 1;
    ready_ = true;
  }
  ~CoupleSession() {
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }
  bool ready() const { return ready_; }
  std::string set_up_file() const { return (files_ / "setup.VOK").string(); }
  std::string run_file() const { return (files_ / "run.VOK").string(); }
  std::string page_file() const { return (files_ / "profiles.ps").string(); }

  // The saved set-up back, its run to go to a store file of its own.
  bool fresh_set_up() {
    if (!command("READ_WORKSPACES " + set_up_file())) return false;
    const vn::MainView m(vn::host::diffusion(), vn::host::diffusion()[vn::dws::kMainRecord]);
    m.set_text(vn::mainrec::kStoreFileName, run_file());
    m[vn::mainrec::kStoreFileState] = 0;
    m[vn::mainrec::kQuiet] = 1;
    return true;
  }
  // One line of the diffusion monitor or of the post-processor; false when
  // it left an error.
  static bool command(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    i64 lts = 0;
    vn::vokent(line, pos, lts, vn::host::rez(), vn::host::rova3(), vn::host::diffusion(),
               vn::host::scratch(), vn::pstwrk(), vn::vndata(), vn::kLargeScratchWords,
               vn::large_scratch(), vn::small_scratch(), static_cast<i64>(line.size()));
    return !vn::error_pending();
  }
  static bool post(const std::string& text) {
    std::string line = vn::fixed_width(text, 256);
    i64 next = 0;
    vn::cvokps(line, vn::host::scratch(), vn::pstwrk(), vn::host::rova3(), vn::host::diffusion(),
               vn::host::rez(), vn::vndata(), vn::kLargeScratchWords, vn::large_scratch(),
               vn::small_scratch(), next);
    return !vn::error_pending();
  }

 private:
  std::filesystem::path files_;
  bool ready_ = false;
};

CoupleSession& session() {
  static CoupleSession s;
  return s;
}

// The time-step selection after the run may refuse; only the run counts.
bool simulate() {
  CoupleSession::command("SIMULATE_REACTION Y");
  vn::reserr();
  return vn::vokfil.status == 0;
}

// The steps of a classic run: the number of its last time step.
double classic_steps(const std::string&) {
  const vn::Ws iw = vn::host::diffusion();
  const i64 last = vn::MainView(iw, iw[vn::dws::kMainRecord])[vn::mainrec::kCurrentTimeStep];
  return last > 0 ? static_cast<double>(vn::TimeStepView(iw, last)[vn::tsrec::kNumber]) : 0.0;
}
// The steps of a homogenization run: the steps its output starts.
double homogenization_steps(const std::string& out) {
  double n = 0.0;
  for (std::size_t at = out.find("Starting time-step"); at != std::string::npos;
       at = out.find("Starting time-step", at + 1))
    n += 1.0;
  return n;
}

// The console output of one run, kept in memory.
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
  std::string text() {
    if (stream_ == nullptr) return {};
    std::fflush(stream_);
    return std::string(buffer_, length_);
  }

 private:
  static constexpr i64 kRunUnit = 96;
  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t length_ = 0;
};

// SIMULATE_REACTION from the saved set-up, with the given model command
// before it; `count` gives the steps of a run from its output.
void time_couple_runs(benchmark::State& state, const std::string& model,
                      double (*count)(const std::string&)) {
  if (!session().ready()) {
    state.SkipWithError("the set-up failed");
    return;
  }
  silence();
  double steps = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool read = session().fresh_set_up() && (model.empty() || CoupleSession::command(model));
    RunOutput out;
    state.ResumeTiming();
    if (!read || !simulate()) {
      state.SkipWithError("the run failed");
      return;
    }
    state.PauseTiming();
    steps += count(out.text());
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SimulateReactionOfTheCouple(benchmark::State& state) { time_couple_runs(state, "", classic_steps); }
BENCHMARK(BM_SimulateReactionOfTheCouple)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SimulateReactionOfTheCoupleWithTheHomogenizationModel(benchmark::State& state) {
  time_couple_runs(state, "HOMOGENIZATION_MODEL Y Y", homogenization_steps);
}
BENCHMARK(BM_SimulateReactionOfTheCoupleWithTheHomogenizationModel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
