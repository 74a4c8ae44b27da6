// Al-Fe over its whole composition range: the console host computes the
// equilibrium at T = 1200 to 1800 K (steps of 50 K) and x(Fe) = 0.02 to
// 0.98 (steps of 0.04), P = 101325, N = 1, each with COMPUTE_EQUILIBRIUM
// (global minimisation on) from the state the previous point left. The
// counters give the number of points, the points whose calculation failed
// (an error line, the global road falling back, or no GM shown) and the
// time per point. Goal: no failed point.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sweep {
  int points = 0;
  int failed = 0;
  std::string failures;  // "T x" of each failed point
};

// Runs vn on the macro text; its output is returned.
std::string run_host(const std::string& folder, const std::string& input) {
  const std::string in = folder + "/sweep.in";
  const std::string out = folder + "/sweep.out";
  std::ofstream(in) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string exe = VN_HOST_EXE;
  std::vector<char*> argv = {exe.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Sweep sweep_al_fe(const std::string& folder) {
  struct Point {
    int t;
    double x;
  };
  std::vector<Point> points;
  std::ostringstream input;
  input << "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/alfe.tdb\n"
        << "DEFINE_ELEMENTS AL FE\nGET_DATA\nGOTO_MODULE ROVA3\n"
        << "SET_CONDITION P=101325 N=1\n";
  for (int t = 1200; t <= 1800; t += 50) {
    for (int k = 0; k < 25; ++k) {
      const double x = 0.02 + 0.04 * k;
      points.push_back({t, x});
      input << "SET_CONDITION T=" << t << " X(FE)=" << std::fixed << std::setprecision(2) << x
            << "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\n";
    }
  }
  input << "EXIT\n";
  const std::string out = run_host(folder, input.str());
  // The output of point k runs from its " GM=" back to the previous one.
  Sweep s;
  std::size_t from = 0;
  for (const Point& p : points) {
    const std::size_t gm = out.find(" GM=", from);
    const std::string part = out.substr(from, gm == std::string::npos ? std::string::npos : gm - from);
    const bool bad = gm == std::string::npos || part.find("*** ERROR") != std::string::npos ||
                     part.find("Global minimization failed") != std::string::npos;
    ++s.points;
    if (bad) {
      ++s.failed;
      std::ostringstream where;
      where << " (" << p.t << " K, " << std::fixed << std::setprecision(2) << p.x << ")";
      s.failures += where.str();
    }
    if (gm == std::string::npos) break;
    from = gm + 4;
  }
  // Points after the output ended count as failed.
  const int missing = static_cast<int>(points.size()) - s.points;
  s.points += missing;
  s.failed += missing;
  return s;
}

void BM_AlFeSweep(benchmark::State& state) {
  char pattern[] = "/tmp/vn_bench_sweep_XXXXXX";
  const std::string folder = mkdtemp(pattern);
  Sweep s;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s = sweep_al_fe(folder);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  state.counters["points"] = s.points;
  state.counters["failed"] = s.failed;
  // The work is done by the host process: wall-clock time per point.
  state.counters["s_per_point"] = s.points > 0 ? seconds / s.points : 0.0;
  if (s.failed > 0) state.SetLabel("failed at" + s.failures);
}
BENCHMARK(BM_AlFeSweep)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
