// A classic diffusion run of one planar region of an ideal binary (A,B)1
// with both mobilities D0/RT: 50 grid points over 100 um, a step profile of
// u(B), closed ends, the trapezoidal rule, and 100 fixed timesteps (every
// trial takes the largest timestep). The engine is started through the host
// interface and the region set up as a program sets it up; each iteration
// starts from the same diffusion workspace and runs SIMULATE_REACTION's run
// of the classic model to its end time. Goal: at most 1 s for the 100
// steps. Counter: the time per step.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "api/host_conventions.hpp"
#include "api/host_diffusion_setup.hpp"
#include "api/vn_cf.h"
#include "bridge/bridge.hpp"
#include "diffusion/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 50;
constexpr i64 kSteps = 100;
constexpr double kWidth = 100e-6;
constexpr double kD0 = 1e-14;
constexpr double kEndTime = 1e4;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

using vn::bench::take;

class OneRegion : public vn::bench::ClassicRunSession {
 public:
  OneRegion() : ClassicRunSession("vn_bench_classic", kTdb, "A B") {
    if (!started()) return;
    build();
    keep();
  }
  // The run; false when it failed or did not reach the end time in steps
  // of the fixed timestep (word 5 of a time step is the timestep that
  // ended at it).
  bool run() {
    const bool simulated = simulate();
    const Ws iw = vn::host::diffusion();
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 last = iw[m + vn::mainrec::kCurrentTimeStep];
    const bool done = vn::loadr(last + vn::tsrec::kTime, iw) >= kEndTime * (1.0 - 1e-9);
    const double dt = vn::loadr(last + 5, iw);
    return simulated && done &&
           std::abs(dt - kEndTime / static_cast<double>(kSteps)) < 1e-9 * kEndTime;
  }

 private:
  void build() {
    const Ws w = vn::host::diffusion();
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    vn::dmnini(1, lts, lcell, line, name, w, vn::host::rez(), vn::host::rova3());
    const i64 m = w[vn::dws::kMainRecord];
    constant_temperature(1000.0);
    lts = take(vn::tsrec::kWords);
    w[vn::dws::kFirstTimeStep] = lts;
    w[m + vn::mainrec::kCurrentTimeStep] = lts;
    w[lts + vn::tsrec::kCells] = 1;
    const i64 cell = take(vn::cellrec::kWords);
    w[lts + vn::tsrec::kFirstCell] = cell;
    w[cell + vn::cellrec::kNumber] = 1;
    vn::storr(cell + vn::cellrec::kWeight, w, 1.0);
    const i64 first = take(vn::linkrec::kWords);
    const i64 closing = take(vn::linkrec::kWords);
    w[cell + vn::cellrec::kFirstLink] = first;
    w[first + 1] = closing;
    vn::storr(closing + vn::linkrec::kPosition, w, kWidth);
    const i64 region = take(vn::regrec::kWords);
    w[first + vn::linkrec::kRegion] = region;
    vn::storc(24, w.at(region + vn::regrec::kName), vn::fixed_width("ALPHA", 24));
    const i64 lap = take(vn::phrec::kWords);
    w[region + vn::regrec::kFirstPhase] = lap;
    vn::gspha("ALPHA", w[lap + vn::phrec::kPhase], vn::host::rez());
    w[lap + vn::phrec::kSet] = 1;
    w[lap + vn::phrec::kType] = vn::phrec::kMatrix;
    vn::cfdege(0);
    std::vector<double> x, y;
    for (i64 p = 1; p <= kPoints; ++p) {
      x.push_back(kWidth * static_cast<double>(p - 1) / static_cast<double>(kPoints - 1));
      const double ub = 2 * p <= kPoints ? 0.1 : 0.3;
      y.push_back(1.0 - ub);
      y.push_back(ub);
    }
    vn::cfd_enter_grid(1, "ALPHA", kPoints, x.data());
    vn::cfd_enter_compositions(1, "ALPHA", "ALPHA", "A", 2, kPoints, y.data());
    const double dt = kEndTime / static_cast<double>(kSteps);
    vn::cfdsst(kEndTime, 1, dt, 1e-6, dt);
    vn::storr(m + vn::mainrec::kImplicity, w, 0.5);
    w[m + vn::mainrec::kInterpolationAllowed] = -1;
    w[m + vn::mainrec::kQuiet] = 0;
  }

};

OneRegion& region() {
  static OneRegion r;
  return r;
}

void BM_ClassicRunOf100FixedSteps(benchmark::State& state) {
  OneRegion& r = region();
  if (!r.ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    r.restore();
    state.ResumeTiming();
    if (!r.run()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClassicRunOf100FixedSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
