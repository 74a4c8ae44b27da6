// The cost of composing and measuring a PostScript text with a fraction, a
// sum and a root: the composition writes the widths of the parts into the
// text (each measured from the stored metrics) and the whole is measured
// once more. Goal: well under 50 microseconds a text.

#include <benchmark/benchmark.h>

#include <string>

#include "plot/plot.hpp"

namespace {

void ComposeAndMeasure(benchmark::State& state) {
  const std::string text = "x = ^KVa+b#c-d# + ^SUi=1#n#x^DOi# + ^SQy^UP2#+z^UP2#$";
  std::string composed;
  for (auto _ : state) {
    double width = 0;
    vn::i64 length = 0, font = 9;
    vn::atops(text, composed, width, length, font, 68.0);
    benchmark::DoNotOptimize(width);
  }
}
BENCHMARK(ComposeAndMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace
