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
#include "diffusion/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr double kLayer = 2e-6;
constexpr double kBeta = 100e-6;
constexpr double kEndTime = 4350.0;
constexpr double kFarField = 0.15;

using vn::bench::take;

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
    i64 links[3];
    for (i64& l : links) l = take(vn::linkrec::kWords);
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
    const std::vector<double> grids[2] = {vn::bench::spread_grid(kLayer, 11, 1.0), vn::bench::spread_grid(kBeta, 101, 1.06)};
    const double start[2] = {vn::bench::couple_alpha_interface(), kFarField};
    for (int k = 0; k < 2; ++k) {
      const i64 n = static_cast<i64>(grids[k].size());
      std::vector<double> y;
      for (i64 p = 0; p < n; ++p) {
        y.push_back(1.0 - start[k]);
        y.push_back(start[k]);
      }
      vn::cfd_enter_grid(1, names[k], n, grids[k].data());
      vn::cfd_enter_compositions(1, names[k], names[k], "A", 2, n, y.data());
    }
    vn::cfdsst(kEndTime, 0, 100.0, 1e-6, 1.0);
    vn::storr(m + vn::mainrec::kImplicity, w, 0.5);
    w[m + vn::mainrec::kInterpolationAllowed] = -1;
    w[m + vn::mainrec::kQuiet] = 0;
    w[m + vn::mainrec::kTemperatureSource] = 0;
  }

};

Couple& couple() {
  static Couple c;
  return c;
}

void BM_DissolvingLayerRun(benchmark::State& state) {
  Couple& c = couple();
  if (!c.ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    c.restore();
    state.ResumeTiming();
    if (!c.run()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
}
BENCHMARK(BM_DissolvingLayerRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
