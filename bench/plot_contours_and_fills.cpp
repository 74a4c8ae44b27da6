// Two costs of the plotting library's data drawing, on a driver that only
// counts.
//
// ContoursOfAHill: 20 contour levels of a smooth hill with a ring of ripples
// on a 400 by 400 grid, traced and drawn through the mapping and the pen.
// Goal: well under a second for all levels.
//
// ScanFillOf1000Vertices: a star polygon of 1,000 vertices filled by scan
// lines (the device cannot fill) at 50 dots a centimetre over about 16 cm:
// some 800 scan lines, each crossing up to a few hundred edges. Goal: well
// under 50 ms a fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "counting_plot_device.hpp"
#include "plot/plot.hpp"

namespace {

using vn_bench::driver_calls;
using vn_bench::select_counting_device;

void ContoursOfAHill(benchmark::State& state) {
  if (!select_counting_device(state)) return;
  constexpr vn::i64 n = 400;
  vn::pltsiz = vn::PltsizBlock{2, 2, 16, 16};
  vn::pltcom = vn::PltcomBlock{};
  vn::pltcom.x_range = 1;
  vn::pltcom.y_range = 1;
  std::vector<double> z(static_cast<std::size_t>(n * n));
  for (vn::i64 j = 0; j < n; ++j)
    for (vn::i64 i = 0; i < n; ++i) {
      const double x = static_cast<double>(i) / (n - 1) - 0.5, y = static_cast<double>(j) / (n - 1) - 0.5;
      const double r = std::sqrt(x * x + y * y);
      z[static_cast<std::size_t>(i + j * n)] = std::exp(-8.0 * r * r) + 0.05 * std::cos(40.0 * r);
    }
  std::vector<double> levels(20);
  for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = 0.05 + 0.045 * static_cast<double>(k);
  std::vector<vn::i64> mark(static_cast<std::size_t>(n * n));
  driver_calls = 0;
  for (auto _ : state)
    vn::contor(z.data(), n, mark.data(), n, n, 0, 1, 0, 1, 20, levels.data(), 0);
  state.counters["driver_calls_per_run"] =
      static_cast<double>(driver_calls) / static_cast<double>(state.iterations());
  vn::rlsdev();
}
BENCHMARK(ContoursOfAHill)->Unit(benchmark::kMillisecond);

void ScanFillOf1000Vertices(benchmark::State& state) {
  if (!select_counting_device(state)) return;
  constexpr int n = 1000;
  std::vector<double> x(n), y(n), tx(n), ty(n);
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * 3.141592653589793 * k / n;
    const double r = k % 2 == 0 ? 8.0 : 4.0;
    x[static_cast<std::size_t>(k)] = 10.0 + r * std::cos(a);
    y[static_cast<std::size_t>(k)] = 12.0 + r * std::sin(a);
  }
  for (auto _ : state) vn::gsfill(x.data(), y.data(), n, tx.data(), ty.data());
  vn::rlsdev();
}
BENCHMARK(ScanFillOf1000Vertices)->Unit(benchmark::kMillisecond);

}  // namespace
