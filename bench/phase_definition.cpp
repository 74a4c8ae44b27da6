// The diffusion matrix of a 5-component substitutional phase, FCC_A1
// (A,B,C,D,E)(VA) with regular interactions and mobility data, at one grid
// point (E dependent): the direct path (goal: at most 50 µs a call) and the
// general path (kinetic coefficients times the thermodynamic factors of a
// scratch equilibrium, data type GENERAL). Reported per call.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "public_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

// Generates the text of a five-element database, reads it through a temporary file and times pdef
// on its one phase under two data types. FivePhase owns the workspaces, the phase record and the
// result arrays, and five() shares one instance between both benchmarks. run() writes the wanted
// type into the mobility record before the loop and puts the old one back afterwards. These names
// go into the element and parameter lines, so they must agree with the literal constituent list
// and with the elements asked for when the file is read.
const char* const kNames[] = {"A", "B", "C", "D", "E"};

std::string database_text() {
  std::string t =
      " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
      " ELEMENT VA VACUUM 0 0 0 !\n";
  for (int i = 0; i < 5; ++i) {
    t += std::string(" ELEMENT ") + kNames[i] + " FCC_A1 " + std::to_string(10 * (i + 1)) + " 0 0 !\n";
  }
  t += " ZEROVOLUME_SPECIES VA !\n TYPE_DEFINITION % SEQ * !\n PHASE FCC_A1 % 2 1 1 !\n"
       " CONSTITUENT FCC_A1 :A,B,C,D,E : VA : !\n";
  for (int i = 0; i < 5; ++i) {
    // Starting at i + 1 gives each unordered pair once, ten in all. The values run from -5000 for
    // A,B to -11000 for D,E.
    for (int j = i + 1; j < 5; ++j) {
      t += std::string(" PARAMETER L(FCC_A1,") + kNames[i] + "," + kNames[j] + ":VA;0) 298.15 " +
           std::to_string(-4000 - 1000 * (i + j)) + "; 6000 N !\n";
    }
    // Here the order counts, so all 25 combinations are written. The constant runs from -150000
    // for A in A to -178000 for E in E, and the text -70*T follows it directly.
    for (int j = 0; j < 5; ++j) {
      t += std::string(" PARAMETER MQ(FCC_A1&") + kNames[i] + "," + kNames[j] + ":VA;0) 298.15 " +
           std::to_string(-150000 - 5000 * i - 2000 * j) + "-70*T; 6000 N !\n";
    }
  }
  return t + " ENDOFFILE !\n";
}

class FivePhase {
 public:
  FivePhase() {
    // The process number in the name keeps benchmark processes that run at the same time from
    // overwriting each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vn_bench_pdef_" + std::to_string(::getpid()) + ".tdb");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << database_text();
    ok = vn_bench::read_system_file(file.string(), "A B C D E VA", static_cast<i64>(rez_.size()), w,
                                    static_cast<i64>(rova3_.size()), z);
    // Removed before ok is tested, so a failed read leaves no file behind either.
    std::filesystem::remove(file);
    if (!ok) return;
    vn::deldpst();
    vn::gzpha("FCC_A1", phase, w);
    if (vn::error_pending()) {
      ok = false;
      why = "no phase: " + std::string(vn::trim_blanks(vn::fel2.message));
      return;
    }
    i64 e = 0;
    vn::gsela("E", e, w);
    vn::winit(static_cast<i64>(iw_.size()) - 1, vn::dws::kHeaderWords, iw);
    i64 main = 0;
    vn::dtake(main, vn::mainrec::kWords, iw);
    iw[vn::dws::kMainRecord] = main;
    vn::dtake(lap, vn::phrec::kWords, iw);
    iw[lap + vn::phrec::kPhase] = phase;
    iw[lap + vn::phrec::kSet] = 1;
    iw[lap + vn::phrec::kType] = vn::phrec::kMatrix;
    vn::dcrlci(lap, e, iw, w);
    iw[main + vn::mainrec::kCurrentPhase] = lap;
    const double tp[2] = {1200.0, 100000.0};
    vn::puttp(tp, w);
    // The order matters: dfddph is reached only without a pending error and with a phase record.
    // It fills ldd, the base from which run() finds the type word.
    ok = !vn::error_pending() && lap > 0 && vn::dfddph(phase, ldd, w);
    if (!ok) why = vn::fel2.name + ": " + std::string(vn::trim_blanks(vn::fel2.message));
  }
  FivePhase(const FivePhase&) = delete;
  FivePhase& operator=(const FivePhase&) = delete;

  // One evaluation at u = (0.2, 0.15, 0.25, 0.1), E dependent; false on
  // an error or a matrix without a positive diagonal.
  bool evaluate() {
    // Four independent fractions are passed. They sum to 0.7, which leaves 0.3 for E.
    i64 n = 4;
    vn::pdef(1, n, 1, 1, 0.0, u.data(), u.data(), f.data(), g.data(), c.data(), scale.data(), 0, 0,
             1, w, z, iw);
    // g is a 4 by 4 matrix, so elements 0 and 15 are the first and last on the diagonal whether it
    // is stored by rows or by columns.
    return !vn::error_pending() && g[0] > 0.0 && g[15] > 0.0;
  }

  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> iw_ = std::vector<i64>(20'001, 0);
  Ws w{rez_.data()};
  Ws z{rova3_.data()};
  Ws iw{iw_.data()};
  i64 phase = 0;
  i64 lap = 0;
  i64 ldd = 0;
  bool ok = false;
  std::string why;
  std::vector<double> u = {0.2, 0.15, 0.25, 0.1};
  std::vector<double> scale = std::vector<double>(4, 1.0);
  std::vector<double> f = std::vector<double>(4, 0.0);
  std::vector<double> c = std::vector<double>(4, 0.0);
  std::vector<double> g = std::vector<double>(16, 0.0);
};

FivePhase& five() {
  // A set-up that failed is kept as well: both benchmarks then see the same ok and why, and
  // nothing is tried again.
  static FivePhase p;
  return p;
}

void run(benchmark::State& state, i64 type) {
  FivePhase& p = five();
  if (!p.ok) {
    state.SkipWithError(("the five-component system could not be set up: " + p.why).c_str());
    return;
  }
  const i64 saved = p.w[p.ldd + vn::mobrec::kType];
  p.w[p.ldd + vn::mobrec::kType] = type;
  bool good = true;
  for (auto _ : state) {
    // evaluate() stands first so that it runs in every iteration. With the operands swapped, the
    // first failure would cut it out of the rest of the loop.
    good = p.evaluate() && good;
    benchmark::DoNotOptimize(p.g.data());
  }
  // Restored before the result is judged, so a failed run still leaves the shared record as the
  // other benchmark expects it.
  p.w[p.ldd + vn::mobrec::kType] = saved;
  if (!good) {
    const std::string why = vn::fel2.name + ": " + std::string(vn::trim_blanks(vn::fel2.message));
    state.SkipWithError(("the evaluation failed: " + why).c_str());
  }
}

void BM_pdef_direct_path(benchmark::State& state) { run(state, vn::mobtype::kMobility); }
BENCHMARK(BM_pdef_direct_path)->Unit(benchmark::kMicrosecond);

void BM_pdef_general_path(benchmark::State& state) { run(state, vn::mobtype::kGeneral); }
BENCHMARK(BM_pdef_general_path)->Unit(benchmark::kMicrosecond);

}  // namespace
