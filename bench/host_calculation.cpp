// The host interface's price: one equilibrium computed and its GM read
// through cfce and cfgetv, against the same work handed to ROVA-3 directly
// ("COMPUTE_EQUILIBRIUM -" through qequic, then qgval). Cu-Ni at 1000 K,
// x(NI) = 0.5. Goal: the host's calls cost what the calculation costs
// (within a few per cent of the direct road).

#include <benchmark/benchmark.h>
#include <unistd.h>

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

// The engine started once for the program, Cu-Ni computed once.
bool ready() {
  static const bool started = [] {
    const fs::path folder = fs::temp_directory_path() /
                            ("vn_bench_host_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string cuni = std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb";
    std::ofstream(folder / "vn_initd.tdb") << "CUNI " << cuni << " Cu-Ni !\n";
    const std::string path = folder.string();
    std::int64_t logging = 0;
    if (cfvni3(path.data(), path.data(), &logging, static_cast<std::int64_t>(path.size()),
               static_cast<std::int64_t>(path.size())) != 0) {
      return false;
    }
    const std::string request = "USER " + cuni;
    if (cfopda(request.data(), static_cast<std::int64_t>(request.size())) != 0) return false;
    if (cfsele("CU NI", 5) != 0 || cfgdat() != 0) return false;
    double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
    if (cfscnd("T", &t, 1) + cfscnd("P", &p, 1) + cfscnd("N", &n, 1) +
            cfscnd("X(NI)", &x, 5) !=
        0) {
      return false;
    }
    return cfce() == 0;
  }();
  return started;
}

void through_the_host(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  double gm = 0.0;
  for (auto _ : state) {
    if (cfce() != 0 || cfgetv("GM", &gm, 2) != 0) {
      state.SkipWithError("the calculation failed");
      break;
    }
    benchmark::DoNotOptimize(gm);
  }
}

void through_rova3(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  double gm = 0.0;
  for (auto _ : state) {
    std::string line = vn::fixed_width("COMPUTE_EQUILIBRIUM -", 80);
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

BENCHMARK(through_the_host)->Unit(benchmark::kMicrosecond);
BENCHMARK(through_rova3)->Unit(benchmark::kMicrosecond);

}  // namespace
