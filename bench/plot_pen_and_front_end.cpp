// Two costs of the plotting library's hot paths.
//
// ClippedDashedDraws: 10^6 pen draws in a dashed line type along a wavy
// curve of short segments (about 0.3 cm, as a plotted curve has) that runs
// in and out of the clip rectangle and a clip polygon, on a driver that only
// counts. Goal: well under a microsecond per segment.
//
// FrontEndNewPage: one new page on the front-end device: the plot record
// refreshed and the five workspaces (14.6 million words) sent as word lines
// into /dev/null, with the ready line on standard input. The workspaces are
// those of a fresh process, untouched but for a few words; reading them must
// not commit their pages, so the peak resident memory (peak_RSS_MiB) stays
// far below the 117 MB that the workspaces would take if committed. Goal:
// well under a second a page.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "counting_plot_device.hpp"
#include "plot/plot.hpp"

namespace {

using vn_bench::driver_calls;
using vn_bench::select_counting_device;

void ClippedDashedDraws(benchmark::State& state) {
  const auto segments = state.range(0);
  if (!select_counting_device(state)) return;
  vn::gcclip = vn::GcclipBlock{2.0, 18.0, 2.0, 24.0};
  const double xs[5] = {1, 19, 19, 10, 1}, ys[5] = {1, 1, 20, 26, 20};
  vn::setclp(2, 5, xs, ys);
  vn::gsltyp(2);
  // One pass of the curve: across the page and back, waving through the
  // clip borders at the bottom and the top.
  std::vector<double> px, py;
  for (int k = 0; k < 1000; ++k) {
    const double t = static_cast<double>(k) / 1000.0;
    px.push_back(k < 500 ? -1.0 + 44.0 * t : 43.0 - 44.0 * t);
    py.push_back(13.0 + 13.5 * std::sin(12.0 * 3.141592653589793 * t));
  }
  for (auto _ : state) {
    vn::gsmove(px[0], py[0]);
    for (vn::i64 k = 1; k <= segments; ++k) {
      const auto i = static_cast<std::size_t>(k % 1000);
      vn::gsdraw(px[i], py[i]);
    }
  }
  vn::setclp(2, 0, xs, ys);
  vn::rlsdev();
  vn::set_device_driver(12, nullptr);
  state.counters["ns_per_segment"] = benchmark::Counter(
      static_cast<double>(segments) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["driver_calls_per_segment"] =
      static_cast<double>(driver_calls) /
      (static_cast<double>(segments) * static_cast<double>(state.iterations()));
}
BENCHMARK(ClippedDashedDraws)->Arg(1000000)->Unit(benchmark::kMillisecond);

double peak_rss_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void FrontEndNewPage(benchmark::State& state) {
  constexpr vn::i64 kOutUnit = 71;
  std::FILE* null_out = std::fopen("/dev/null", "w");
  if (null_out == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  vn::unit_attach(kOutUnit, null_out, true);
  const vn::i64 saved_output = vn::output_unit();
  vn::set_output_unit(kOutUnit);
  vn::pstwrk()[12] = 1000;
  vn::vokpar()[14] = 100;
  vn::qsusph.count = 2;
  char ready[] = "VN_KELDO_READY\n";
  const double rss_before = peak_rss_mib();
  for (auto _ : state) {
    std::FILE* input = fmemopen(ready, std::strlen(ready), "r");
    vn::unit_attach(vn::kStdinUnit, input, true);
    double a1[2] = {}, a2[2] = {};
    vn::gdunit(2, a1, a2);
    vn::unit_close(vn::kStdinUnit);
  }
  state.counters["peak_RSS_MiB"] = peak_rss_mib();
  state.counters["peak_RSS_growth_MiB"] = peak_rss_mib() - rss_before;
  vn::set_output_unit(saved_output);
  vn::unit_close(kOutUnit);
}
BENCHMARK(FrontEndNewPage)->Unit(benchmark::kMillisecond);

}  // namespace
