// Runs of the console host `vn` as whole processes, for the benchmarks
// that time what a user at the prompt waits for.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "support/support.hpp"

namespace vn_bench {

// A private folder for the log files of the runs, removed at the end.
class LogFolder {
 public:
  LogFolder() {
    char pattern[] = "/tmp/vn-bench-host-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~LogFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline double mib(const rusage& usage) { return static_cast<double>(usage.ru_maxrss) / 1024.0; }

// Runs the console host with `input` on its standard input and its output
// discarded, in the working folder `folder` when one is given (the files a
// command writes go there); returns false when it could not be run or did
// not end with status 0.
inline bool run_host(const std::string& input, const std::string& log_prefix, rusage& usage,
                     const std::string& folder = {}) {
  int to_host[2];
  if (::pipe(to_host) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_host[0], 0);
  posix_spawn_file_actions_addclose(&actions, to_host[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string setting = vn::concat({"VNTESTPATH=", log_prefix});
  std::string exe = VN_HOST_EXE;
  char* argv[] = {exe.data(), nullptr};
  char* envp[] = {const_cast<char*>(setting.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_host[0]);
  if (spawned != 0) {
    ::close(to_host[1]);
    return false;
  }
  const bool written =
      ::write(to_host[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(to_host[1]);
  int status = 0;
  if (::wait4(pid, &status, 0, &usage) != pid) return false;
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the console host on `input` once per iteration, its log files in
// `logs` and its working folder `folder` (as run_host), and reports the
// largest resident set of a run as peak_rss_MiB.
inline void time_host_runs(benchmark::State& state, const std::string& input,
                           const LogFolder& logs, const std::string& folder = {}) {
  double peak = 0.0;
  for (auto _ : state) {
    rusage usage{};
    const bool ran = run_host(input, vn::concat({logs.path(), "/"}), usage, folder);
    if (!ran) {
      state.SkipWithError("the console host did not run");
      break;
    }
    peak = std::max(peak, mib(usage));
  }
  state.counters["peak_rss_MiB"] = peak;
}

}  // namespace vn_bench
