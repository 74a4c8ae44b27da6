// One solve of the interface compositions and velocity of a growing
// particle (qqcic3, method 1 and its second pass): A-B-C with the
// interstitial C in an ideal FCC_A1 beside the stoichiometric ABC, every
// equilibrium computed by ROVA-3. Goal: at most 20 ms per solve.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "precipitation/core/interstitial_ternary_tdb.hpp"
#include "precipitation/precipitation.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "public_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

// Times the same interface problem solved over and over. TernarySystem reads the A-B-C system into
// its own workspaces w and z, sets up the workspace returned by vokpar() with a main record, and
// looks up the two phases; solve() then hands the phases and its own workspaces to qqcic3. The
// vokpar() workspace and dijmod lie outside the object, so two objects alive together would share
// them. Copying is ruled out because w and z point into the object's vectors.
class TernarySystem {
 public:
  TernarySystem() {
    ok = read();
    if (!ok) return;
    std::string line = vn::fixed_width("!;", 80);
    i64 pos = 0;
    vn::qequic(line, pos, z, Ws(ws2_.data()), w, 80);
    vn::winit(vn::dws::kWords, vn::dws::kHeaderWords, vn::vokpar());
    i64 main = 0;
    vn::dtake(main, vn::mainrec::kWords, vn::vokpar());
    vn::vokpar()[vn::dws::kMainRecord] = main;
    vn::dijmod.composition_form = -1.0;
    vn::gzpha("FCC_A1", fcc, w);
    vn::gzpha("ABC", abc, w);
    ok = !vn::error_pending();
  }
  TernarySystem(const TernarySystem&) = delete;
  TernarySystem& operator=(const TernarySystem&) = delete;

  // The inputs are rebuilt on each call, so every solve gets the same compositions and parameters;
  // v, xim and xip are dropped, and the result tells only whether an error is pending.
  bool solve() {
    i64 stop = 0, method = 1;
    // Counted from 1: component 3 is C, with the fraction 0.012 in x, whose entries sum to 1.
    const std::array<i64, 1> interstitials = {3};
    const std::array<double, 3> x = {0.888, 0.10, 0.012};
    // Six entries are set; the other 24 are zero.
    std::array<double, 30> parm = {1e-2, 0.5, 1e-5, 50.0, 0.0, 25.0};
    std::array<double, 3> xim{}, xip{};
    double v = 0.0;
    vn::qqcic3(stop, method, fcc, 1, abc, 1, 1, 1, interstitials.data(), x.data(), 1000.0, 1e-7, parm.data(), v,
               xim.data(), xip.data(), Ws(ws2_.data()), z, w);
    return !vn::error_pending();
  }

  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> ws2_ = std::vector<i64>(200, 0);
  Ws w{rez_.data()};
  Ws z{rova3_.data()};
  i64 fcc = 0, abc = 0;
  bool ok = false;

 private:
  bool read() {
    return vn_bench::load_system_text(vn::testing::kInterstitialTernary, "A B C VA", static_cast<i64>(rez_.size()), w,
                                      static_cast<i64>(rova3_.size()), z);
  }
};

void BM_qqcic3_ternary(benchmark::State& state) {
  static TernarySystem system;
  // One untimed solve comes first, so a system that fails is reported before the loop starts.
  if (!system.ok || !system.solve()) {
    state.SkipWithError("the ternary system could not be solved");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(system.solve());
  state.SetLabel("goal <= 20 ms per solve");
}
BENCHMARK(BM_qqcic3_ternary)->Unit(benchmark::kMillisecond);

}  // namespace
