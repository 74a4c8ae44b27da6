// One STEP as STEP_WITH_OPTIONS NORMAL runs it (qstepp): Cu-Ni of
// cuni_nims.tdb at X(NI) = 0.5, P = 101325, N = 1, the initial equilibrium
// at 1000 K, a T axis from 1000 to 1800 with increment 1, the store file
// on (every buffer and the last one written). Each iteration restores the
// workspaces as they were before the STEP and adds the initial equilibrium
// again. Goal: at most 0.1 s per STEP.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "public_system.hpp"
#include "stepmap_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kRezWords = 3'000'000;
constexpr i64 kZuvoWords = 400'000;
constexpr i64 kStoreWords = 200'000;

class CuNiStep {
 public:
  CuNiStep() {
    folder_ = std::filesystem::temp_directory_path() / ("vn_bench_step_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!vn_bench::read_public_system("cuni_nims.tdb", "CU NI", kRezWords, g_, kZuvoWords, w_)) return;
    vn_bench::suspend_electron(w_);
    const i64 t = vn_bench::set_condition("T", 1000.0, w_, g_);
    vn_bench::set_condition("P", 101325.0, w_, g_);
    vn_bench::set_condition("N", 1.0, w_, g_);
    vn_bench::set_condition("X(NI)", 0.5, w_, g_);
    vn::NewPhaseList newphl;
    vn::qmjbsv1(0, 0, newphl.words(), w_, g_);
    // A T axis over 1000..1800 with increment 1.
    vn_bench::set_axis(1, t, 1000.0, 1000.0, 1800.0, 1.0, w_);
    store_file_ = (folder_ / "step.ROVA3").string();
    vn::copy_to_width(vn::sstfil.current, store_file_);
    ok_ = !vn::error_pending();
    saved_w_ = zuvo_;
    saved_g_ = rez_;
  }
  ~CuNiStep() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }

  // Puts the workspaces back, adds the initial equilibrium and starts a
  // fresh store file.
  void prepare() {
    zuvo_ = saved_w_;
    rez_ = saved_g_;
    vn::reset_axis_grid_value();
    vn::qbseql(2, 0, w_, g_);
    vn::qsinit(kStoreWords, Ws(store_.data()));
    vn::fsinit(vn::istfil.unit, store_file_, vn::istfil.file_type);
    vn::istfil.in_use = 1;
  }
  // The error of a failed STEP, empty when it succeeded.
  std::string run() {
    vn::qstepp(Ws(store_.data()), w_, g_);
    return vn_bench::take_error();
  }

 private:
  std::filesystem::path folder_;
  std::string store_file_;
  std::vector<i64> rez_ = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo_ = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> store_ = std::vector<i64>(kStoreWords, 0);
  std::vector<i64> saved_w_, saved_g_;
  Ws g_{rez_.data()};
  Ws w_{zuvo_.data()};
  bool ok_ = false;
};

void BM_StepCuNi(benchmark::State& state) {
  CuNiStep system;
  vn_bench::time_runs(state, system);
}
BENCHMARK(BM_StepCuNi)->Unit(benchmark::kMillisecond);

}  // namespace
