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
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

#include "classic_run_session.hpp"
#include "smoke_runs.hpp"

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
  // ALPHA's points evenly spread; BETA's steps grow from the interface.
  void build() {
    build_cell({{"ALPHA", vn::bench::spread_grid(kAlphaWidth, kPoints, 1.0),
                 std::vector<double>(kPoints, kAlphaB)},
                {"BETA", vn::bench::spread_grid(kBetaWidth, kPoints, kBetaRatio),
                 std::vector<double>(kPoints, kBetaB)}},
               kTemperature);
    const double dt = kEndTime / static_cast<double>(kSteps);
    vn::cfdsst(kEndTime, 1, dt, 1e-6, dt);
    settle();
  }
};

Couple& couple() {
  static Couple r;
  return r;
}

void BM_CoupleRunOf100FixedSteps(benchmark::State& state) {
  vn::bench::time_runs(state, couple(), kSteps);
}
BENCHMARK(BM_CoupleRunOf100FixedSteps)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

}  // namespace
