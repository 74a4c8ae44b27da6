// A whole homogenization run: the closed planar cell of 30 finite volumes
// of an ideal binary solution whose step profile spreads to sqrt(D t) = 3
// volume widths (the closed-form case of the tests, with the interpolation
// scheme answered by the tests' ideal double). Goal: 1 s a run.

#include <benchmark/benchmark.h>

#include <vector>

#include "diffusion/homogenization/run_fixture.hpp"

namespace {

class ClosedFormRun : public vn::testing::HomRunFixture {
 public:
  void TestBody() override {}
  void prepare() {
    SetUp();
    std::vector<double> u(30, 0.3);
    for (std::size_t i = 0; i < 15; ++i) u[i] = 0.7;
    build(u);
  }
  vn::i64 run() { return simulate(); }
  void finish() { TearDown(); }
};

void BM_ClosedFormRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ClosedFormRun run;
    run.prepare();
    state.ResumeTiming();
    if (run.run() != 0) state.SkipWithError("the run failed");
    state.PauseTiming();
    run.finish();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClosedFormRun)->Unit(benchmark::kMillisecond);

}  // namespace
