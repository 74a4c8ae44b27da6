// The console host `vn` driven as a user drives it: command lines written
// into its standard input through a pipe, its terminal output kept for the
// test. Each run has a private folder as its working folder, home folder
// and log folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_helpers.hpp"

namespace vn::testing {

// The source tree (the folder above tests/).
inline std::filesystem::path console_root() { return std::filesystem::path(VN_SOURCE_DIR); }

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not end normally
  std::string out;  // standard output and standard error together
  long peak_resident_kb = -1;  // the largest resident set of the run, in kB
};

struct Options {
  std::vector<std::string> args = {};
  bool help_home = true;  // set VN23A_HOME to the source tree
  std::filesystem::path cwd = {};      // working folder; the run's folder when empty
  std::vector<std::string> env = {};   // further environment entries, NAME=value
};

class ConsoleHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // vn may end before it has read all input
    char pattern[] = "/tmp/vn-console-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    std::error_code ec;
    for (const std::filesystem::path& folder : kept_folders_) std::filesystem::remove_all(folder, ec);
  }

  // Runs vn with `input` on its standard input.
  RunResult vn(const std::string& input, const Options& options = {}) {
    const std::filesystem::path output = dir_ / "vn.out";
    const std::filesystem::path cwd = options.cwd.empty() ? dir_ : options.cwd;
    std::vector<std::string> env = {"HOME=" + dir_.string(), "TMPDIR=" + dir_.string()};
    // The run's folder is the log folder unless the options name one.
    const bool log_folder_given = std::any_of(options.env.begin(), options.env.end(), [](const std::string& e) {
      return e.rfind("VNTESTPATH=", 0) == 0;
    });
    if (!log_folder_given) env.push_back("VNTESTPATH=" + dir_.string() + "/");
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    if (options.help_home) env.push_back("VN23A_HOME=" + console_root().string());
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<std::string> argv = {VN_HOST_EXE};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::vector<char*> c_env;
    std::vector<char*> c_argv;
    for (auto& e : env) c_env.push_back(e.data());
    for (auto& a : argv) c_argv.push_back(a.data());
    c_env.push_back(nullptr);
    c_argv.push_back(nullptr);

    int fds[2];
    RunResult run;
    if (::pipe(fds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::dup2(fds[0], STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::close(out);
      ::execve(c_argv[0], c_argv.data(), c_env.data());
      ::_exit(127);
    }
    ::close(fds[0]);
    for (std::size_t done = 0; pid > 0 && done < input.size();) {
      const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
      run.peak_resident_kb = usage.ru_maxrss;
      if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    }
    run.out = read_file(output);
    note_kept_folders(run.out);
    return run;
  }

  std::filesystem::path dir_;

 private:
  // A run keeps its private folder under /tmp when a file inside it was
  // named (a default store or curve file handed to the post-processor);
  // the files it names there lead to the folder, which the test takes
  // away when it ends.
  void note_kept_folders(const std::string& out) {
    constexpr std::string_view head = "/tmp/vn-";
    constexpr std::size_t length = head.size() + 6;
    for (std::size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
      if (at + length >= out.size() || out[at + length] != '/') continue;
      const std::string folder = out.substr(at, length);
      if (!std::all_of(folder.begin() + static_cast<std::ptrdiff_t>(head.size()), folder.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; }))
        continue;
      if (std::find(kept_folders_.begin(), kept_folders_.end(), folder) == kept_folders_.end())
        kept_folders_.emplace_back(folder);
    }
  }

  std::vector<std::filesystem::path> kept_folders_;
};

}  // namespace vn::testing
