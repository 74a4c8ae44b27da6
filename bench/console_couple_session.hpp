// What the console couple benchmarks share: a one-region couple set up
// by diffusion-monitor lines on a system read through the host interface
// and saved; the saved set-up read back before each run, whose results go
// to a store file of their own; SIMULATE_REACTION timed, with the time per
// step from the steps a run made.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "classic_run_session.hpp"
#include "monitor_lines.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace vn::bench {

class CoupleSession : public ClassicRunSession {
 public:
  // The engine started on tdb with the given elements, the couple set up by
  // the lines and saved.
  CoupleSession(const char* tag, const char* tdb, const std::string& elements,
                std::initializer_list<std::string> lines)
      : ClassicRunSession(tag, tdb, elements) {
    if (!started()) return;
    files_ = std::filesystem::temp_directory_path() /
             (std::string(tag) + "_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(files_);
    std::vector<std::string> all(lines);
    all.push_back("SAVE_WORKSPACES " + set_up_file() + " Y");
    for (const std::string& line : all) {
      if (!command(line)) return;
    }
    vn::diffusion_monitor_cell() = 1;
    ready_ = started() && !vn::error_pending();
  }
  ~CoupleSession() {
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }
  bool ready() const { return ready_; }
  std::string set_up_file() const { return (files_ / "setup.VOK").string(); }
  std::string run_file() const { return (files_ / "run.VOK").string(); }
  std::string page_file() const { return (files_ / "profiles.ps").string(); }

  // The saved set-up back, read over the workspace of the run before, its
  // run to go to a store file of its own.
  bool fresh_set_up() {
    if (!command("READ_WORKSPACES " + set_up_file())) return false;
    send_run_to(run_file());
    return true;
  }
  // One line of the diffusion monitor or of the post-processor; false when
  // it left an error.
  static bool command(const std::string& text) { return monitor_command(text); }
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

// The steps of a classic run: the number of its last time step.
inline double classic_steps(const std::string&) {
  const vn::Ws iw = vn::host::diffusion();
  const i64 last = vn::MainView(iw, iw[vn::dws::kMainRecord])[vn::mainrec::kCurrentTimeStep];
  return last > 0 ? static_cast<double>(vn::TimeStepView(iw, last)[vn::tsrec::kNumber]) : 0.0;
}
// SIMULATE_REACTION from the saved set-up, with the given model command
// before it; `count` gives the steps of a run from its output.
inline void time_couple_runs(benchmark::State& state, CoupleSession& couple, const std::string& model,
                      double (*count)(const std::string&)) {
  if (!couple.ready()) {
    state.SkipWithError("the set-up failed");
    return;
  }
  silence();
  double steps = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool read = couple.fresh_set_up() && (model.empty() || CoupleSession::command(model));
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

}  // namespace vn::bench
