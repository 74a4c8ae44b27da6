// The cost of starting the engine, and of the first real use of its large
// workspaces.
//
// StartUpAndExit runs the console host `vn` as a user would, with "EXIT" as
// its only input: process start, loading libvn.so, start-up (log file,
// every module workspace) and the SYS monitor's EXIT. The counter
// peak_rss_MiB is the largest resident size of those processes.
//
// FirstWorkspaceUse/<words> starts the engine in a child process and then
// writes the given number of words into each of the REZ and ROVA-3
// workspaces, as reading a database and setting up an equilibrium do when
// they first fill them. The time is that of the writes alone, that is what
// the first use adds to start-up (pages are committed as they are written);
// peak_rss_MiB is the child's largest resident size. The last argument
// fills both workspaces completely.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "api/api.hpp"
#include "host_runs.hpp"
#include "support/support.hpp"

extern char** environ;

namespace {

using vn::i64;

using vn_bench::LogFolder;
using vn_bench::mib;
using vn_bench::run_host;

void StartUpAndExit(benchmark::State& state) {
  LogFolder logs;
  double peak = 0.0;
  for (auto _ : state) {
    rusage usage{};
    if (!run_host("EXIT\n", vn::concat({logs.path(), "/"}), usage)) {
      state.SkipWithError("the console host did not run");
      break;
    }
    peak = std::max(peak, mib(usage));
  }
  state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(StartUpAndExit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ends the child without the exit handlers of the parent's copy (its
// benchmark state and buffers), removing the private folder that the
// engine's start-up made in this process, as a normal end of the engine
// would.
[[noreturn]] void end_child(int status) {
  vn::remove_private_temp_folder_in_signal();
  ::_exit(status);
}

// In a child: start the engine without a log, write `words` words into the
// REZ and the ROVA-3 workspace, send the time of the writes in nanoseconds.
[[noreturn]] void child_first_use(i64 words, int report) {
  vn::vninit("", "", false);
  if (vn::error_pending()) end_child(1);
  const vn::Ws main = vn::p3pwrk();
  const i64 rez_words = std::min(words, vn::kRezWords);
  const i64 rova3_words = std::min(words, vn::kRova3Words);
  const auto start = std::chrono::steady_clock::now();
  // The workspace headers at the start of each workspace are kept.
  constexpr i64 kKept = 1'000;
  for (i64 k = kKept; k <= rez_words; ++k) main[vn::kRezFirstWord - 1 + k] = k;
  for (i64 k = kKept; k <= rova3_words; ++k) main[k] = k;
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(main[vn::kRezFirstWord - 1 + rez_words]);
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  const bool sent = ::write(report, &ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
  end_child(sent ? 0 : 1);
}

void FirstWorkspaceUse(benchmark::State& state) {
  const i64 words = state.range(0);
  double peak = 0.0;
  for (auto _ : state) {
    int report[2];
    if (::pipe(report) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      child_first_use(words, report[1]);
    }
    ::close(report[1]);
    long long ns = -1;
    const bool got = ::read(report[0], &ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
    ::close(report[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child did not start the engine");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    peak = std::max(peak, mib(usage));
  }
  state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(FirstWorkspaceUse)
    ->Arg(125'000)
    ->Arg(1'000'000)
    ->Arg(vn::kRezWords)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
