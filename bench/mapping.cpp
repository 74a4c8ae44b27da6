// One MAP as the MAP command runs it (qormap) with the tie-line tracer:
// Cu-Ni of cuni_nims.tdb at T = 1500, P = 101325, N = 1, X(NI) = 0.3 as
// conditions, no initial equilibrium (the start points come from the mesh
// of initial equilibria), axes X(NI) 0..1 step 0.01 and T 500..2000 step
// 10, the store file on. Each iteration restores the workspaces as they
// were before the MAP. Goal: at most 0.2 s per MAP.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "public_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kRezWords = 3'000'000;
constexpr i64 kZuvoWords = 400'000;
constexpr i64 kStoreWords = 200'000;

class CuNiMap {
 public:
  CuNiMap() {
    folder_ = std::filesystem::temp_directory_path() / ("vn_bench_map_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!vn_bench::read_public_system("cuni_nims.tdb", "CU NI", kRezWords, g_, kZuvoWords, w_)) return;
    const i64 eq = w_[vn::r3h::kCurrent];
    for (i64 c = w_[eq + vn::eqw::kComponents]; c > 0; c = w_[c]) {
      if (w_[c + vn::cmw::kElement] < 0) w_[c + vn::cmw::kStatus] = 0;
    }
    for (i64 p = w_[eq + vn::eqw::kPotentials]; p > 0; p = w_[p]) {
      if (w_[p + vn::ptw::kKind] == 7 && w_[p + vn::ptw::kComponent] < 0) w_[p + vn::ptw::kStatus] = -1;
    }
    axis(1, condition("X(NI)", 0.3), 0.3, 0.0, 1.0, 0.01);
    axis(2, condition("T", 1500.0), 1500.0, 500.0, 2000.0, 10.0);
    condition("P", 101325.0);
    condition("N", 1.0);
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
    vn::istfil[1] = 1;
  }
  // The error of a failed MAP, empty when it succeeded.
  std::string map() {
    vn::qormap(Ws(mapkod_.data()), Ws(store_.data()), w_, g_);
    std::string error;
    if (vn::error_pending()) {
      error = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
    }
    vn::reserr();
    return error;
  }

 private:
  i64 condition(const std::string& variable, double value) {
    i64 pos = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    vn::qvfind(variable + " ", pos, code, no_index, indices, w_, g_);
    const double factor = 1.0;
    vn::qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, w_, g_);
    return vn::iqfcon(1, code, indices, &factor, w_, g_);
  }
  void axis(i64 slot, i64 lc, double value, double lo, double hi, double step) {
    const i64 eq = w_[vn::r3h::kCurrent];
    vn::ensure_axis_list(eq, w_);
    const i64 la = vn::axis_record(eq, slot, w_);
    if (la <= 0) return;
    w_[la + vn::axw::kCondition] = lc;
    w_[la + vn::axw::kCode] = w_[lc + vn::cnw::kCode];
    w_[la + vn::axw::kDirection] = 1;
    vn::storr(la + vn::axw::kMinimum, w_, lo);
    vn::storr(la + vn::axw::kMaximum, w_, hi);
    vn::storr(la + vn::axw::kIncrement, w_, step);
    vn::storr(la + vn::axw::kValue, w_, value);
  }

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
  if (!system.ok()) {
    state.SkipWithError("Cu-Ni could not be set up");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    system.prepare();
    state.ResumeTiming();
    const std::string error = system.map();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_MapCuNi)->Unit(benchmark::kMillisecond);

}  // namespace
