// One MAP as the MAP command runs it (qormap) with the tie-line tracer:
// Cu-Ni of cuni_nims.tdb at T = 1500, P = 101325, N = 1, X(NI) = 0.3 as
// conditions, no initial equilibrium (the start points come from the mesh
// of initial equilibria), axes X(NI) 0..1 step 0.01 and T 500..2000 step
// 10, the store file on. The ROVA-3 and REZ workspaces have the sizes the
// console declares, so that the MAP's work on them (the reload of the
// ROVA-3 workspace at its end) is what a user meets. Each iteration
// restores the workspaces as they were before the MAP. Goal: at most 0.2 s
// per MAP.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "public_system.hpp"
#include "stepmap_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kRezWords = vn::kRezWords;
constexpr i64 kZuvoWords = vn::kRova3Words;
constexpr i64 kStoreWords = vn::kSecondRecordWords;

class CuNiMap {
 public:
  CuNiMap() {
    folder_ = std::filesystem::temp_directory_path() / ("vn_bench_map_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!vn_bench::read_public_system("cuni_nims.tdb", "CU NI", kRezWords, g_, kZuvoWords, w_)) return;
    vn_bench::suspend_electron(w_);
    vn_bench::set_axis(1, vn_bench::set_condition("X(NI)", 0.3, w_, g_), 0.3, 0.0, 1.0, 0.01, w_);
    vn_bench::set_axis(2, vn_bench::set_condition("T", 1500.0, w_, g_), 1500.0, 500.0, 2000.0, 10.0, w_);
    vn_bench::set_condition("P", 101325.0, w_, g_);
    vn_bench::set_condition("N", 1.0, w_, g_);
    store_file_ = (folder_ / "map.ROVA3").string();
    vn::copy_to_width(vn::sstfil.current, store_file_);
    ok_ = !vn::error_pending();
    saved_w_ = zuvo_;
    saved_g_ = rez_;
  }
  ~CuNiMap() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }

  void prepare() {
    zuvo_ = saved_w_;
    rez_ = saved_g_;
    mapkod_ = {};
    vn::qsinit(kStoreWords, Ws(store_.data()));
    vn::istfil.in_use = 1;
  }
  // The error of a failed MAP, empty when it succeeded.
  std::string run() {
    vn::qormap(Ws(mapkod_.data()), Ws(store_.data()), w_, g_);
    return vn_bench::take_error();
  }

 private:
  std::filesystem::path folder_;
  std::string store_file_;
  std::vector<i64> rez_ = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo_ = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> store_ = std::vector<i64>(kStoreWords, 0);
  std::vector<i64> saved_w_, saved_g_;
  std::array<i64, vn::kMapkodWords> mapkod_{};
  Ws g_{rez_.data()};
  Ws w_{zuvo_.data()};
  bool ok_ = false;
};

void BM_MapCuNi(benchmark::State& state) {
  CuNiMap system;
  vn_bench::time_runs(state, system);
}
BENCHMARK(BM_MapCuNi)->Unit(benchmark::kMillisecond);

}  // namespace
