// What the classic-run benchmarks share: the engine started through the
// host interface in a private folder and a TDB text read; one planar cell
// of binary regions set up as a program sets it up; the diffusion
// workspace as the set-up leaves it, kept and put back before every
// iteration; SIMULATE_REACTION's run of the classic model with its work
// areas and the timing loop of whole runs; the two-phase couple of an
// ideal binary (ALPHA and BETA (A,B)1 with constant lattice stabilities,
// every mobility D/RT) and its interface composition.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "api/host_conventions.hpp"
#include "api/host_diffusion_setup.hpp"
#include "api/vn_cf.h"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn::bench {

inline constexpr const char* kCoupleTdb =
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

// u(B) of the couple's ALPHA at the interface at 1000 K: with
// K_i = exp(-dG_i/RT) of the stabilities above, (1 - K_A)/(K_B - K_A).
inline double couple_alpha_interface() {
  const double rt = 8.31451 * 1000.0;
  const double ka = std::exp(4000.0 / rt);
  const double kb = std::exp(-6000.0 / rt);
  return (1.0 - ka) / (kb - ka);
}

// Points over [0, width] whose spacing grows by `ratio` from the lower end.
inline std::vector<double> spread_grid(double width, i64 points, double ratio) {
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

inline i64 take(i64 n) {
  i64 l = 0;
  dtake(l, n, host::diffusion());
  return l;
}

// One region of a binary (A,B)1 system: its name (also that of its matrix
// phase), its grid (offsets from its lower end) and u(B) at every point.
struct BinaryRegion {
  const char* name;
  std::vector<double> grid;
  std::vector<double> ub;
};

class ClassicRunSession {
 public:
  ClassicRunSession(const ClassicRunSession&) = delete;
  ClassicRunSession& operator=(const ClassicRunSession&) = delete;
  ~ClassicRunSession() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }
  // The workspace as the set-up left it.
  void restore() { std::copy(saved_.begin(), saved_.end(), host::diffusion().data()); }
  // SIMULATE_REACTION's run of the classic model; false when it failed.
  bool simulate() {
    i64 result = 0;
    dmnsr(result, host::diffusion(), host::rova3(), host::scratch(), host::rez(),
          Ws(cmpw_.data()), a_.data(), static_cast<i64>(w_.size()), w_.data(), b_.data());
    return !error_pending() && vokfil.status == 0;
  }

 protected:
  // Starts the engine in a folder of its own named after tag and reads the
  // system of tdb with the given elements; no step lines are written.
  ClassicRunSession(const char* tag, const char* tdb, const std::string& elements) {
    folder_ = std::filesystem::temp_directory_path() /
              (std::string(tag) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "data");
    std::ofstream(folder_ / "data" / "vn_initd.tdb") << "TINY tiny.tdb Tiny !\n";
    std::ofstream(folder_ / "data" / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    const std::string file = (folder_ / "system.tdb").string();
    std::ofstream(file) << tdb;
    ::setenv("VNTESTPATH", folder_.c_str(), 1);
    i64 logging = kFalse;
    const std::string f = folder_.string();
    if (::cfvni3(f.data(), f.data(), &logging, static_cast<i64>(f.size()),
                 static_cast<i64>(f.size())) != 0) {
      return;
    }
    const std::string open = "USER " + file;
    started_ = ::cfopda(open.data(), static_cast<i64>(open.size())) == 0 &&
               ::cfsele(elements.data(), static_cast<i64>(elements.size())) == 0 &&
               ::cfgdat() == 0;
    set_output_unit(0);
  }
  bool started() const { return started_; }
  // Keeps the workspace as the set-up left it.
  void keep() {
    const Ws iw = host::diffusion();
    saved_.assign(iw.data(), iw.data() + kDiffusionWords);
    ok_ = started_ && !error_pending();
  }
  // The time step and its one planar cell of the regions in order, each
  // with its matrix phase record, as the region and phase commands make
  // them, at the constant temperature t; then the grids and compositions
  // through the host's direct entries. The caller sets the simulation time
  // and finishes with settle().
  void build_cell(const std::vector<BinaryRegion>& regions, double t) {
    const Ws w = host::diffusion();
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, host::rez(), host::rova3());
    const i64 m = w[dws::kMainRecord];
    constant_temperature(t);
    lts = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts;
    w[m + mainrec::kCurrentTimeStep] = lts;
    w[lts + tsrec::kCells] = 1;
    const i64 cell = take(cellrec::kWords);
    w[lts + tsrec::kFirstCell] = cell;
    w[cell + cellrec::kNumber] = 1;
    storr(cell + cellrec::kWeight, w, 1.0);
    i64* next = &w[cell + cellrec::kFirstLink];
    for (const BinaryRegion& r : regions) {
      const i64 link = take(linkrec::kWords);
      *next = link;
      next = &w[link + 1];
      const i64 region = take(regrec::kWords);
      w[link + linkrec::kRegion] = region;
      storc(24, w.at(region + regrec::kName), fixed_width(r.name, 24));
      const i64 lap = take(phrec::kWords);
      w[region + regrec::kFirstPhase] = lap;
      gspha(r.name, w[lap + phrec::kPhase], host::rez());
      w[lap + phrec::kSet] = 1;
      w[lap + phrec::kType] = phrec::kMatrix;
    }
    *next = take(linkrec::kWords);  // the closing link
    cfdege(0);
    for (const BinaryRegion& r : regions) {
      const i64 n = static_cast<i64>(r.grid.size());
      std::vector<double> y;
      for (const double ub : r.ub) {
        y.push_back(1.0 - ub);
        y.push_back(ub);
      }
      cfd_enter_grid(1, r.name, n, r.grid.data());
      cfd_enter_compositions(1, r.name, r.name, "A", 2, n, y.data());
    }
  }
  // The settings every run here shares: the trapezoidal rule, no
  // interpolation scheme, no quiet mode, the temperature from "T".
  static void settle() {
    const Ws w = host::diffusion();
    const i64 m = w[dws::kMainRecord];
    storr(m + mainrec::kImplicity, w, 0.5);
    w[m + mainrec::kInterpolationAllowed] = -1;
    w[m + mainrec::kQuiet] = 0;
    w[m + mainrec::kTemperatureSource] = 0;
  }
  // The global function "T" of the run: the constant t over all times.
  static void constant_temperature(double t) {
    const Ws w = host::diffusion();
    const i64 f = take(funcrec::kWords);
    storc(1, w.at(f + funcrec::kName), "T");
    w[f + funcrec::kNext] = w[dws::kFunctions];
    w[dws::kFunctions] = f;
    std::string line = fixed_width("0 " + std::to_string(t) + "; * N", 80);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
  }

 private:
  std::filesystem::path folder_;
  bool started_ = false;
  bool ok_ = false;
  std::vector<i64> saved_;
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
};

// Times whole runs of session r: each iteration puts the kept workspace
// back (untimed) and runs; the set-up's or a run's failure ends the
// benchmark with an error. With steps > 0 the counter per_step gives the
// time per timestep of a run.
template <class Session>
void time_runs(benchmark::State& state, Session& r, i64 steps = 0) {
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
  if (steps > 0) {
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}

}  // namespace vn::bench
