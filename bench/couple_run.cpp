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
// x_B of ALPHA at the interface: with K_i = exp(-dG_i/RT) of the stabilities
// below, (1 - K_A)/(K_B - K_A); BETA starts above its own, K_B times that.
const double kAlphaB = [] {
  const double rt = 8.31451 * kTemperature;
  const double ka = std::exp(4000.0 / rt), kb = std::exp(-6000.0 / rt);
  return (1.0 - ka) / (kb - ka);
}();
constexpr double kBetaB = 0.35;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A;0) 298.15 -4000; 6000 N !\n"
    " PARAMETER G(BETA,B;0) 298.15 +6000; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

i64 take(i64 n) {
  i64 l = 0;
  vn::dtake(l, n, vn::host::diffusion());
  return l;
}

class Couple {
 public:
  Couple() {
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_bench_couple_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "data");
    std::ofstream(folder_ / "data" / "vn_initd.tdb") << "TINY tiny.tdb Tiny !\n";
    std::ofstream(folder_ / "data" / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    const std::string tdb = (folder_ / "ab.tdb").string();
    std::ofstream(tdb) << kTdb;
    ::setenv("VNTESTPATH", folder_.c_str(), 1);
    i64 logging = vn::kFalse;
    const std::string f = folder_.string();
    if (::cfvni3(f.data(), f.data(), &logging, static_cast<i64>(f.size()),
                 static_cast<i64>(f.size())) != 0) {
      return;
    }
    const std::string open = "USER " + tdb;
    const std::string elements = "A B";
    if (::cfopda(open.data(), static_cast<i64>(open.size())) != 0 ||
        ::cfsele(elements.data(), static_cast<i64>(elements.size())) != 0 || ::cfgdat() != 0) {
      return;
    }
    vn::sgteio[2] = 0;  // no step lines
    build();
    const Ws iw = vn::host::diffusion();
    saved_.assign(iw.data(), iw.data() + vn::kDiffusionWords);
    ok_ = !vn::error_pending();
  }
  ~Couple() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }
  void restore() {
    std::copy(saved_.begin(), saved_.end(), vn::host::diffusion().data());
  }
  // The run; false when it failed, did not reach the end time in steps of
  // the fixed timestep (word 5 of a time step is the timestep that ended at
  // it), or the interface did not move into BETA.
  bool run() {
    i64 result = 0;
    const Ws iw = vn::host::diffusion();
    vn::dmnsr(result, iw, vn::host::rova3(), vn::host::scratch(), vn::host::rez(),
              Ws(cmpw_.data()), a_.data(), static_cast<i64>(w_.size()), w_.data(), b_.data());
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 last = iw[m + vn::mainrec::kCurrentTimeStep];
    const bool done = vn::loadr(last + vn::tsrec::kTime, iw) >= kEndTime * (1.0 - 1e-9);
    const double dt = vn::loadr(last + 5, iw);
    const i64 interface = iw[iw[iw[last + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink] + 1];
    const bool grown = vn::loadr(interface + vn::linkrec::kPosition, iw) > kAlphaWidth * (1.0 + 1e-3);
    return !vn::error_pending() && vn::vokfil.status == 0 && done && grown &&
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
    i64 f = take(vn::funcrec::kWords);
    vn::storc(1, w.at(f + vn::funcrec::kName), "T");
    w[f + 1] = w[vn::dws::kFunctions];
    w[vn::dws::kFunctions] = f;
    std::string t = vn::fixed_width("0 1000; * N", 80);
    i64 pos = 0;
    vn::dprmp3("T", t, pos, f + vn::funcrec::kFirstRange, w);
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

  std::filesystem::path folder_;
  bool ok_ = false;
  std::vector<i64> saved_;
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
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
