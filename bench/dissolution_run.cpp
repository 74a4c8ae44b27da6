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

namespace {

using vn::i64;
using vn::Ws;

constexpr double kLayer = 2e-6;
constexpr double kBeta = 100e-6;
constexpr double kEndTime = 4350.0;
constexpr double kFarField = 0.15;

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

// u(B) of ALPHA at the interface: with K_i = exp(-dG_i/RT) it is
// (1 - K_A)/(K_B - K_A).
double alpha_interface() {
  const double rt = 8.31451 * 1000.0;
  const double ka = std::exp(4000.0 / rt);
  const double kb = std::exp(-6000.0 / rt);
  return (1.0 - ka) / (kb - ka);
}

// Points over [0, width] whose spacing grows by `ratio` from the lower end.
std::vector<double> spread(double width, i64 points, double ratio) {
  std::vector<double> x(static_cast<std::size_t>(points), 0.0);
  double unit = 0.0, step = 1.0;
  for (i64 k = 1; k < points; ++k, step *= ratio) unit += step;
  double at = 0.0;
  step = width / unit;
  for (i64 k = 1; k < points; ++k, step *= ratio) {
    at += step;
    x[static_cast<std::size_t>(k)] = k == points - 1 ? width : at;
  }
  return x;
}

i64 take(i64 n) {
  i64 l = 0;
  vn::dtake(l, n, vn::host::diffusion());
  return l;
}

class Couple {
 public:
  Couple() {
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_bench_dissolution_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "data");
    std::ofstream(folder_ / "data" / "vn_initd.tdb") << "TINY tiny.tdb Tiny !\n";
    std::ofstream(folder_ / "data" / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    const std::string tdb = (folder_ / "couple.tdb").string();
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
  // The run; false when it failed, did not reach the end time, or ended
  // with more than BETA and the closing boundary in the cell.
  bool run() {
    i64 result = 0;
    const Ws iw = vn::host::diffusion();
    vn::dmnsr(result, iw, vn::host::rova3(), vn::host::scratch(), vn::host::rez(),
              Ws(cmpw_.data()), a_.data(), static_cast<i64>(w_.size()), w_.data(), b_.data());
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 last = iw[m + vn::mainrec::kCurrentTimeStep];
    const bool done = vn::loadr(last + vn::tsrec::kTime, iw) >= kEndTime * (1.0 - 1e-9);
    const i64 first = iw[iw[last + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink];
    const bool one_region = first > 0 && iw[first + 1] > 0 && iw[iw[first + 1] + 1] == 0;
    return !vn::error_pending() && vn::vokfil.status == 0 && done && one_region;
  }

 private:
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
    const std::vector<double> grids[2] = {spread(kLayer, 11, 1.0), spread(kBeta, 101, 1.06)};
    const double start[2] = {alpha_interface(), kFarField};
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

  std::filesystem::path folder_;
  bool ok_ = false;
  std::vector<i64> saved_;
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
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
