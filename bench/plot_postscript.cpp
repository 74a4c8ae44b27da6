// The cost of a long PostScript path: a move and 100,000 draws to distinct
// points on the portrait PostScript device, written into a file from the
// device selection to the release. The counters give the file's size and
// the time per segment; the goal is well under a microsecond per segment
// (the driver's own formatting and the buffer, with the file written in
// blocks).
//
// TriangleFill: a triangle filled on the same device with its apex on the
// page at 10 cm (the device fills it), just above the page at 30 cm, and
// 1e7 cm above or below it (both scan-filled, since they leave the clip
// window). Goal: the far triangles cost no more than the one just off the
// page, whose scan lines cover the page's height: only the rows inside the
// clip window are scanned, not the hundreds of millions the triangle spans.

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
  const double apex = static_cast<double>(state.range(0));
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
  const double x[3] = {4, 12, 8}, y[3] = {4, 4, apex};
  double tx[3], ty[3];
  for (auto _ : state) vn::gsfill(x, y, 3, tx, ty);
  vn::endplt();
  vn::rlsdev();
  std::filesystem::remove(file);
}
BENCHMARK(TriangleFill)->Arg(10)->Arg(30)->Arg(10000000)->Arg(-10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
