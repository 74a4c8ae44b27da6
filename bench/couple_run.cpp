// A classic diffusion run of the two-phase couple of an ideal binary: a
// planar ALPHA layer at its interface composition, 50 grid points over
// 10 um, grows into BETA supersaturated in B, 50 grid points over 100 um
// spaced finer towards the interface; ALPHA and BETA are ideal (A,B)1
// phases with constant lattice stabilities and every mobility D/RT; closed
// ends, the trapezoidal rule, and 100 fixed timesteps (every trial takes
// the largest timestep). Each timestep solves the flux balance for the
// interface velocity and moves the interface and both grids. The engine is
// started through the host interface and the couple set up as a program
// sets it up; each iteration starts from the same diffusion workspace and
// runs SIMULATE_REACTION's run of the classic model to its end time. Goal:
// at most 3 s for the 100 steps. Counter: the time per step.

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

constexpr i64 kPoints = 50;  // in each region
constexpr i64 kSteps = 100;
constexpr double kAlphaWidth = 10e-6;
constexpr double kBetaWidth = 100e-6;
constexpr double kBetaRatio = 1.06;  // growth of BETA's grid steps from the interface
constexpr double kTemperature = 1000.0;
constexpr double kEndTime = 1e4;
const double kAlphaB = vn::bench::couple_alpha_interface();
constexpr double kBetaB = 0.35;

using vn::bench::take;

class Couple : public vn::bench::ClassicRunSession {
 public:
  Couple() : ClassicRunSession("vn_bench_couple", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    build();
    keep();
  }
  // The run; false when it failed, did not reach the end time in steps of
  // the fixed timestep (word 5 of a time step is the timestep that ended at
  // it), or the interface did not move into BETA.
  bool run() {
    const bool simulated = simulate();
    const Ws iw = vn::host::diffusion();
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 last = iw[m + vn::mainrec::kCurrentTimeStep];
    const bool done = vn::loadr(last + vn::tsrec::kTime, iw) >= kEndTime * (1.0 - 1e-9);
    const double dt = vn::loadr(last + 5, iw);
    const i64 interface = iw[iw[iw[last + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink] + 1];
    const bool grown = vn::loadr(interface + vn::linkrec::kPosition, iw) > kAlphaWidth * (1.0 + 1e-3);
    return simulated && done && grown &&
           std::abs(dt - kEndTime / static_cast<double>(kSteps)) < 1e-9 * kEndTime;
  }

 private:
  // One cell of three region links (ALPHA, BETA and the closing link),
  // each region with its matrix phase record, as the region and phase
  // commands make them; then the host's direct entries.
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
    i64 links[3] = {take(vn::linkrec::kWords), take(vn::linkrec::kWords), take(vn::linkrec::kWords)};
    w[cell + vn::cellrec::kFirstLink] = links[0];
    w[links[0] + 1] = links[1];
    w[links[1] + 1] = links[2];
    const char* names[2] = {"ALPHA", "BETA"};
    for (int k = 0; k < 2; ++k) {
      const i64 region = take(vn::regrec::kWords);
      w[links[k] + vn::linkrec::kRegion] = region;
      vn::storc(24, w.at(region + vn::regrec::kName), vn::fixed_width(names[k], 24));
      const i64 lap = take(vn::phrec::kWords);
      w[region + vn::regrec::kFirstPhase] = lap;
      vn::gspha(names[k], w[lap + vn::phrec::kPhase], vn::host::rez());
      w[lap + vn::phrec::kSet] = 1;
      w[lap + vn::phrec::kType] = vn::phrec::kMatrix;
    }
    vn::cfdege(0);
    for (int k = 0; k < 2; ++k) {
      // ALPHA's points evenly spread; BETA's steps grow from the interface.
      const double ratio = k == 0 ? 1.0 : kBetaRatio;
      const double width = k == 0 ? kAlphaWidth : kBetaWidth;
      const double ub = k == 0 ? kAlphaB : kBetaB;
      double unit = 0.0, step = 1.0;
      for (i64 p = 1; p < kPoints; ++p, step *= ratio) unit += step;
      std::vector<double> x = {0.0}, y = {1.0 - ub, ub};
      step = width / unit;
      for (i64 p = 2; p <= kPoints; ++p, step *= ratio) {
        x.push_back(p == kPoints ? width : x.back() + step);
        y.push_back(1.0 - ub);
        y.push_back(ub);
      }
      vn::cfd_enter_grid(1, names[k], kPoints, x.data());
      vn::cfd_enter_compositions(1, names[k], names[k], "A", 2, kPoints, y.data());
    }
    const double dt = kEndTime / static_cast<double>(kSteps);
    vn::cfdsst(kEndTime, 1, dt, 1e-6, dt);
    vn::storr(m + vn::mainrec::kImplicity, w, 0.5);
    w[m + vn::mainrec::kInterpolationAllowed] = -1;
    w[m + vn::mainrec::kQuiet] = 0;
  }

};

Couple& couple() {
  static Couple r;
  return r;
}

void BM_CoupleRunOf100FixedSteps(benchmark::State& state) {
  Couple& r = couple();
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
BENCHMARK(BM_CoupleRunOf100FixedSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
