// The cost of a long PostScript path: a move and 100,000 draws to distinct
// points on the portrait PostScript device, written into a file from the
// device selection to the release. The counters give the file's size and
// the time per segment; the goal is well under a microsecond per segment
// (the driver's own formatting and the buffer, with the file written in
// blocks).
//
// TriangleFill: a triangle filled on the same device, once wholly on the
// page (the device fills it) and once with a vertex 1e7 cm above or below
// it (scan-filled, since it leaves the clip window). Goal: the far triangles
// cost what the visible part of them costs, within a few times the one on
// the page, not the hundreds of millions of scan rows they span.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "plot/plot.hpp"

namespace {

void PostScriptPath(benchmark::State& state) {
  const auto segments = state.range(0);
  const std::string name = vn::concat({"vn_bench_path_", std::to_string(::getpid()), ".ps"});
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  vn::inicxy();
  for (auto _ : state) {
    vn::i64 unit = 0, status = 0;
    vn::seldef(5, file, unit, status);
    if (status != 0) {
      state.SkipWithError("cannot open the plot file");
      break;
    }
    vn::bgnplt();
    double x[1] = {0.0}, y[1] = {0.0};
    vn::gsdrvr(3, x, y);
    for (vn::i64 k = 1; k <= segments; ++k) {
      x[0] = 0.5 + 0.0001 * static_cast<double>(k % 100000);
      y[0] = (k % 2 == 0) ? 1.0 : 2.0;
      vn::gsdrvr(4, x, y);
    }
    vn::endplt();
    vn::rlsdev();
  }
  state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  state.counters["ns_per_segment"] = benchmark::Counter(
      static_cast<double>(segments) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove(file);
}
BENCHMARK(PostScriptPath)->Arg(100000)->Unit(benchmark::kMillisecond);

void TriangleFill(benchmark::State& state) {
  const double far = static_cast<double>(state.range(0));
  const std::string name = vn::concat({"vn_bench_fill_", std::to_string(::getpid()), ".ps"});
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  vn::inicxy();
  vn::i64 unit = 0, status = 0;
  vn::seldef(5, file, unit, status);
  if (status != 0) {
    state.SkipWithError("cannot open the plot file");
    return;
  }
  vn::bgnplt();
  // The apex on the page, or far above or below it.
  const double x[3] = {4, 12, 8}, y[3] = {4, 4, far == 0 ? 10 : far};
  double tx[3], ty[3];
  for (auto _ : state) vn::gsfill(x, y, 3, tx, ty);
  vn::endplt();
  vn::rlsdev();
  std::filesystem::remove(file);
}
BENCHMARK(TriangleFill)->Arg(0)->Arg(10000000)->Arg(-10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
