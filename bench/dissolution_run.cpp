// A classic diffusion run in which a thin layer dissolves: an ideal
// binary with the phases ALPHA and BETA, both (A,B)1 with constant lattice
// stabilities (G(BETA,A) - G(ALPHA,A) = -4000 J/mol, G(BETA,B) - G(ALPHA,B)
// = +6000 J/mol) and mobilities D/RT, D = 1e-14 m2/s, at 1000 K. A 2 um
// ALPHA layer (11 points) at its interface composition lies beside 100 um
// of BETA (101 points, finer towards the interface) with u(B) = 0.15, below
// BETA's interface composition, so ALPHA dissolves; the run bisects the
// time at which the layer vanishes (about 2900 s), deletes it and goes on
// with BETA alone to 4350 s. The engine is started through the host
// interface and the cell set up as a program sets it up; each iteration
// starts from the same diffusion workspace. Goal: at most 3 s for the run.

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

constexpr double kLayer = 2e-6;
constexpr double kBeta = 100e-6;
constexpr double kEndTime = 4350.0;
constexpr double kFarField = 0.15;

class Couple : public vn::bench::ClassicRunSession {
 public:
  Couple() : ClassicRunSession("vn_bench_dissolution", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    build();
    keep();
  }
  // The run; false when it failed, did not reach the end time, or ended
  // with more than BETA and the closing boundary in the cell.
  bool run() {
    const bool simulated = simulate();
    const Ws iw = vn::host::diffusion();
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 last = iw[m + vn::mainrec::kCurrentTimeStep];
    const bool done = vn::loadr(last + vn::tsrec::kTime, iw) >= kEndTime * (1.0 - 1e-9);
    const i64 first = iw[iw[last + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink];
    const bool one_region = first > 0 && iw[first + 1] > 0 && iw[iw[first + 1] + 1] == 0;
    return simulated && done && one_region;
  }

 private:
  void build() {
    build_cell({{"ALPHA", vn::bench::spread_grid(kLayer, 11, 1.0),
                 std::vector<double>(11, vn::bench::couple_alpha_interface())},
                {"BETA", vn::bench::spread_grid(kBeta, 101, 1.06), std::vector<double>(101, kFarField)}},
               1000.0);
    vn::cfdsst(kEndTime, 0, 100.0, 1e-6, 1.0);
    settle();
  }
};

Couple& couple() {
  static Couple c;
  return c;
}

void BM_DissolvingLayerRun(benchmark::State& state) { vn::bench::time_runs(state, couple()); }
BENCHMARK(BM_DissolvingLayerRun)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(3));

}  // namespace
