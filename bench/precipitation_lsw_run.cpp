// A whole precipitation run set up through the host setters and run by the
// simulation entry: coarsening of an LSW distribution of mean radius 2e-8 m
// (volume fraction 1e-3) in an ideal binary A-B matrix at 773 K, through
// rbar^3 times ten, about 750 steps of the isothermal driver with some 56
// size classes. The goal is 10 s for the run; the counters give the steps
// and the cost of one step. The run is timed once started by the
// simulation entry and once as a host starts it (ftssim). A TTT grid of
// five temperatures on the same set-up closes the file.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "api/vn_cf.h"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

#include "lsw_run_setup.hpp"

namespace {

using vn::i64;
using namespace lsw_run;

void BM_LswCoarseningRun(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  // rbar^3 from rbar0^3 to ten times it.
  const double end = 9.0 * std::pow(kRbar0, 3) / k;
  i64 steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = set_up(end);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    const vn::Ws w = vn::tkapid.workspace();
    i64 root = 0;
    i64 status = 0;
    vn::tksim2(0, root, status, vn::p3pwrk(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), w, vn::vokstp());
    steps = vn::condition_of(root, w)[vn::pcond::kAcceptedSteps];
    if (status != 1 || vn::fel1.code != 0) {
      state.SkipWithError("the run did not go through");
      return;
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
  // Seconds of one step: the run's time over its steps.
  state.counters["s_per_step"] = benchmark::Counter(static_cast<double>(steps) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LswCoarseningRun)->Unit(benchmark::kSecond)->Iterations(1);

// The same run as a host starts it: temperature and end time set through
// the host routines and the run through ftssim.
void BM_LswCoarseningRunThroughHost(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  double end = 9.0 * std::pow(kRbar0, 3) / k;
  double temperature = kT;
  i64 steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = set_up(end) && ::ftstem(&temperature) == 0 && ::ftseti(&end) == 0;
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    if (::ftssim() != 0 || vn::fel1.code != 0) {
      state.SkipWithError("the run did not go through");
      return;
    }
    const vn::Ws w = vn::tkapid.workspace();
    steps = vn::condition_of(w[vn::kRootWord], w)[vn::pcond::kAcceptedSteps];
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_LswCoarseningRunThroughHost)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

namespace {

// A TTT grid of five temperatures (673 K to 873 K in steps of 50 K, run
// 773, 823, 873, 723, 673) on the same set-up with nucleation switched on
// in a matrix of 3 % B (supersaturated at every temperature of the grid),
// each temperature an isothermal run over a tenth of the coarsening time
// above in a result file of its own, the points of the class kept in the
// TTT file. The goal
// is 10 s for the grid; the counters give the temperatures finished and
// the records made at the last one.
void BM_TttGridOfFiveTemperatures(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  const double end = 0.9 * std::pow(kRbar0, 3) / k;
  i64 finished = 0;
  i64 records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = set_up(end);
    const std::string elements = "A B", beta = "BETA";
    std::int64_t two = 2, on = 1, bulk = 0;
    double x[] = {0.97, 0.03};
    ok = ok && ::ftscom(elements.data(), x, &two, len(elements)) == 0 &&
         ::ftsnuc(&on, beta.data(), &bulk, len(beta)) == 0;
    const vn::Ws w = vn::tkapid.workspace();
    const i64 root0 = w[vn::kRootWord];
    double lo = 673.0, hi = 873.0, step = 50.0, target = 0.5;
    vn::settttgu(root0, lo, hi, step, target, 1, w);
    ok = ok && vn::fel1.code == 0;
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    i64 root = 0;
    i64 status = 0;
    vn::tksim2(0, root, status, vn::p3pwrk(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), w, vn::vokstp());
    finished = vn::condition_of(root, w)[vn::pcond::kFinishedCount];
    records = vn::condition_of(root, w)[vn::pcond::kAcceptedSteps];
    if (status != 1 || vn::fel1.code != 0) {
      state.SkipWithError("the grid did not go through");
      return;
    }
  }
  state.counters["temperatures"] = static_cast<double>(finished);
  state.counters["records_at_last"] = static_cast<double>(records);
}
BENCHMARK(BM_TttGridOfFiveTemperatures)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
