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
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

#include "classic_run_session.hpp"
#include "smoke_runs.hpp"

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
    std::vector<double> x, ub;
    for (i64 p = 1; p <= kPoints; ++p) {
      x.push_back(kWidth * static_cast<double>(p - 1) / static_cast<double>(kPoints - 1));
      ub.push_back(2 * p <= kPoints ? 0.1 : 0.3);
    }
    build_cell({{"ALPHA", x, ub}}, 1000.0);
    const double dt = kEndTime / static_cast<double>(kSteps);
    vn::cfdsst(kEndTime, 1, dt, 1e-6, dt);
    settle();
  }
};

OneRegion& region() {
  static OneRegion r;
  return r;
}

void BM_ClassicRunOf100FixedSteps(benchmark::State& state) {
  vn::bench::time_runs(state, region(), kSteps);
}
BENCHMARK(BM_ClassicRunOf100FixedSteps)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

}  // namespace
