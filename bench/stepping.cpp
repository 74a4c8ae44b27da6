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
    const i64 eq = w_[vn::r3h::kCurrent];
    for (i64 c = w_[eq + vn::eqw::kComponents]; c > 0; c = w_[c]) {
      if (w_[c + vn::cmw::kElement] < 0) w_[c + vn::cmw::kStatus] = 0;
    }
    for (i64 p = w_[eq + vn::eqw::kPotentials]; p > 0; p = w_[p]) {
      if (w_[p + vn::ptw::kKind] == 7 && w_[p + vn::ptw::kComponent] < 0) w_[p + vn::ptw::kStatus] = -1;
    }
    condition("T", 1000.0);
    condition("P", 101325.0);
    condition("N", 1.0);
    condition("X(NI)", 0.5);
    std::vector<i64> newphl(2 * vn::kGlobalMaxElements + 2, 0);
    vn::qmjbsv1(0, 0, newphl.data(), w_, g_);
    t_axis();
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
    vn::fsinit(vn::istfil[2], store_file_, vn::istfil[3]);
    vn::istfil[1] = 1;
  }
  // The error of a failed STEP, empty when it succeeded.
  std::string step() {
    vn::qstepp(Ws(store_.data()), w_, g_);
    std::string error;
    if (vn::error_pending()) {
      error = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
    }
    vn::reserr();
    return error;
  }

 private:
  void condition(const std::string& variable, double value) {
    i64 pos = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    vn::qvfind(variable + " ", pos, code, no_index, indices, w_, g_);
    const double factor = 1.0;
    vn::qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, w_, g_);
  }
  // A T axis over 1000..1800 with increment 1 at the current equilibrium.
  void t_axis() {
    const i64 eq = w_[vn::r3h::kCurrent];
    i64 lc = 0;
    for (i64 c = w_[eq + vn::eqw::kConditions]; c > 0; c = w_[c]) {
      if (std::llabs(w_[c + vn::cnw::kCode]) == 1) lc = c;
    }
    i64 list = 0;
    vn::wtake(list, 3, w_);
    i64 table = 0;
    vn::wtake(table, 6, w_);
    w_[list + vn::axl::kTable] = table;
    w_[list + vn::axl::kSlots] = vn::axl::kMaxAxes;
    w_[eq + vn::eqw::kAxes] = list;
    i64 la = 0;
    vn::wtake(la, vn::axw::kSize, w_);
    w_[table + 1] = la;
    w_[la + vn::axw::kCondition] = lc;
    w_[la + vn::axw::kCode] = w_[lc + vn::cnw::kCode];
    w_[la + vn::axw::kDirection] = 1;
    vn::storr(la + vn::axw::kMinimum, w_, 1000.0);
    vn::storr(la + vn::axw::kMaximum, w_, 1800.0);
    vn::storr(la + vn::axw::kIncrement, w_, 1.0);
    vn::storr(la + vn::axw::kValue, w_, 1000.0);
  }

  std::filesystem::path folder_;
  std::string store_file_;
  std::vector<i64> rez_ = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo_ = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> store_ = std::vector<i64>(kStoreWords, 0);
  std::vector<i64> spare_ = std::vector<i64>(100, 0);
  std::vector<i64> saved_w_, saved_g_;
  Ws g_{rez_.data()};
  Ws w_{zuvo_.data()};
  bool ok_ = false;
};

void BM_StepCuNi(benchmark::State& state) {
  CuNiStep system;
  if (!system.ok()) {
    state.SkipWithError("Cu-Ni could not be set up");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    system.prepare();
    state.ResumeTiming();
    const std::string error = system.step();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_StepCuNi)->Unit(benchmark::kMillisecond);

}  // namespace
