// The cost of drawing an experimental-data (EXP) file: 2,000 point lines
// attached to a diagram and drawn to a PostScript file, as the plot page
// draws appended data. PlainPoints reads "x y D" lines outside blocks (every
// point one recorder call), BlockPoints the same points as columns of a
// block (one buffer handed over). The counters give the time per point line
// and the size of the PostScript file; the goal is a few microseconds a
// line (reading, the number readers, the drawing layer and the driver), so
// that an appended file of measured data adds nothing noticeable to a plot.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/plot.hpp"
#include "post/post.hpp"
#include "post/veridade.hpp"
#include "support/support.hpp"

namespace {

constexpr int kLines = 2000;

std::string temp_name(const char* stem, const char* extension) {
  return (std::filesystem::temp_directory_path() /
          vn::concat({stem, std::to_string(::getpid()), extension}))
      .string();
}

std::string write_exp_file(bool block) {
  const std::string file = temp_name(block ? "vn_bench_block_" : "vn_bench_plain_", ".exp");
  std::ofstream out(file);
  out << "PROLOGUE 1\nXSCALE 0 100\nYSCALE 0 100\nDATASET 1\nCOLOR 2\n";
  if (block) out << "BLOCK X=C1; Y=C2; GOC=C3,WDA\n";
  for (int k = 0; k < kLines; ++k) {
    const double x = 100.0 * k / kLines;
    const double y = 50.0 + 40.0 * ((k * 37) % 101) / 101.0;
    out << x << ' ' << y << (k == 0 ? " M" : (block ? "" : " D")) << '\n';
  }
  if (block) out << "BLOCKEND\n";
  return file;
}

// A post workspace laid out as DIRI lays it out, with the file attached.
std::vector<vn::i64> workspace_with(const std::string& file) {
  std::vector<vn::i64> words(40000, 0);
  vn::Ws w(words.data());
  vn::winit(40000, vn::psth::kReservedWords, w);
  const std::pair<vn::i64, vn::i64> records[] = {
      {vn::psth::kPlotRecord, vn::plw::kSize}, {vn::psth::kXAxis, vn::paw::kSize},
      {vn::psth::kYAxis, vn::paw::kSize},      {vn::psth::kZAxis, vn::paw::kSize},
      {vn::psth::kTextRecord, vn::ptxw::kSize}, {vn::psth::kCurveLabels, vn::pclw::kSize}};
  for (const auto& [header, size] : records) {
    vn::i64 r = 0;
    vn::wtake(r, size, w);
    w[header] = r;
  }
  const vn::i64 p = w[vn::psth::kPlotRecord];
  w[p + vn::plw::kFont] = 1;
  vn::storr(p + vn::plw::kCharSize, w, 0.34);
  vn::storr(p + vn::plw::kGlobalSize, w, 1.0);
  w[p + vn::plw::kColour] = 1;
  std::string line = file + " 1 1" + std::string(40, ' ');
  vn::i64 pos = 0;
  vn::pltexp(2, line, pos, w);
  return words;
}

void draw(benchmark::State& state, bool block) {
  vn::sioini();
  vn::inicxy();
  const std::string exp = write_exp_file(block);
  std::vector<vn::i64> words = workspace_with(exp);
  if (vn::error_pending()) {
    state.SkipWithError("the EXP file could not be attached");
    return;
  }
  const std::string ps = temp_name("vn_bench_exp_", ".ps");
  for (auto _ : state) {
    vn::i64 unit = 0, status = 0;
    vn::seldef(5, ps, unit, status);
    if (status != 0) {
      state.SkipWithError("cannot open the plot file");
      break;
    }
    vn::bgnplt();
    vn::pltsiz = vn::PltsizBlock{3.0, 2.0, 11.5, 11.5};
    vn::pltcom = vn::PltcomBlock{};
    vn::pltcom.x_range = 100.0;
    vn::pltcom.y_range = 100.0;
    std::string line(80, ' ');
    vn::i64 pos = 1;
    vn::pltexp(3, line, pos, vn::Ws(words.data()));
    vn::endplt();
    vn::rlsdev();
  }
  state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(ps)) / 1024.0;
  state.counters["time_per_line"] = benchmark::Counter(
      static_cast<double>(kLines) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove(ps);
  std::filesystem::remove(exp);
}

void PlainPoints(benchmark::State& state) { draw(state, false); }
void BlockPoints(benchmark::State& state) { draw(state, true); }
BENCHMARK(PlainPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockPoints)->Unit(benchmark::kMillisecond);

}  // namespace
