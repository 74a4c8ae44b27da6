// The host interface's price: one equilibrium computed and its GM read
// through cfce and cfgetv, against the work handed to ROVA-3 directly
// (qequic, then qgval): "COMPUTE_EQUILIBRIUM -", the local calculation, and
// "COMPUTE_EQUILIBRIUM", the line cfce hands over, which also runs the
// global minimisation. Cu-Ni at 1000 K, x(NI) = 0.5. Goal: the host's calls
// cost what the same line costs (within a few per cent of it).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/api.hpp"
#include "api/vn_cf.h"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace {

namespace fs = std::filesystem;

// The step that failed and the pending error, empty when none did.
std::string failure(const char* step) {
  std::int64_t code = 0;
  std::string message(200, ' ');
  cferr(&code, message.data(), static_cast<std::int64_t>(message.size()));
  return std::string(step) + " failed:" + message.substr(0, message.find('\0'));
}

// The engine started once for the program, Cu-Ni computed once; empty, or
// what failed.
const std::string& start_up() {
  static const std::string failed = []() -> std::string {
    const fs::path folder = fs::temp_directory_path() /
                            ("vn_bench_host_" + std::to_string(::getpid()));
    // The database directory file in the data folder of the database
    // folder given at start-up.
    fs::create_directories(folder / "data");
    // The folder goes when the program ends.
    static fs::path made;
    made = folder;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
    const std::string cuni = std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb";
    std::ofstream(folder / "data" / "vn_initd.tdb") << "CUNI " << cuni << " Cu-Ni !\n";
    const std::string path = folder.string();
    std::int64_t logging = 0;
    if (cfvni3(path.data(), path.data(), &logging, static_cast<std::int64_t>(path.size()),
               static_cast<std::int64_t>(path.size())) != 0) {
      return failure("start-up");
    }
    const std::string request = "USER " + cuni;
    if (cfopda(request.data(), static_cast<std::int64_t>(request.size())) != 0) return failure("open");
    if (cfsele("CU NI", 5) != 0 || cfgdat() != 0) return failure("system");
    double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
    if (cfscnd("T", &t, 1) + cfscnd("P", &p, 1) + cfscnd("N", &n, 1) +
            cfscnd("X(NI)", &x, 5) !=
        0) {
      return failure("conditions");
    }
    return cfce() == 0 ? std::string() : failure("compute");
  }();
  return failed;
}

bool ready(benchmark::State& state) {
  if (start_up().empty()) return true;
  state.SkipWithError(start_up().c_str());
  return false;
}

void through_the_host(benchmark::State& state) {
  if (!ready(state)) return;
  double gm = 0.0;
  for (auto _ : state) {
    if (cfce() != 0 || cfgetv("GM", &gm, 2) != 0) {
      state.SkipWithError("the calculation failed");
      break;
    }
    benchmark::DoNotOptimize(gm);
  }
}

// The line handed to ROVA-3 directly, then GM read with qgval.
void direct(benchmark::State& state, const char* command) {
  if (!ready(state)) return;
  double gm = 0.0;
  for (auto _ : state) {
    std::string line = vn::fixed_width(command, 80);
    vn::i64 pos = 0;
    vn::qequic(line, pos, vn::host::rova3(), vn::host::scratch(), vn::host::rez(), 80);
    vn::qgval("GM", gm, vn::host::rova3(), vn::host::rez());
    if (vn::error_pending()) {
      state.SkipWithError("the calculation failed");
      break;
    }
    benchmark::DoNotOptimize(gm);
  }
}

// The local calculation alone.
void through_rova3(benchmark::State& state) { direct(state, "COMPUTE_EQUILIBRIUM -"); }
// The same line as cfce hands over (with the global minimisation).
void through_rova3_same_line(benchmark::State& state) { direct(state, "COMPUTE_EQUILIBRIUM"); }

BENCHMARK(through_the_host)->Unit(benchmark::kMicrosecond);
BENCHMARK(through_rova3)->Unit(benchmark::kMicrosecond);
BENCHMARK(through_rova3_same_line)->Unit(benchmark::kMicrosecond);

}  // namespace
