// A whole Scheil run of Pb-Sn (pbsn.tdb) at X(SN) = 0.3 from 600 K, TSTEP 1,
// plain Scheil without the equilibrium curve, the result store written: the
// liquidus search, every step down to the eutectic with its bisections and
// the end stage. Beside it one STEP_WITH_OPTIONS NORMAL of the same alloy
// over the same range with increment 1. Counters: the steps (points) of
// each, and the time per step (point). A Scheil step costs several STEP
// points: it also sets the start values and statuses of every phase by
// command line and equilibrates each frozen solid alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_run.hpp"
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
constexpr i64 kFurtherWords = 400'000;

class PbSnAlloy {
 public:
  PbSnAlloy() {
    folder_ = std::filesystem::temp_directory_path() / ("vn_bench_scheil_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!vn_bench::read_public_system("pbsn.tdb", "PB SN", kRezWords, g_, kZuvoWords, w_)) return;
    further_[1] = kFurtherWords;
    send("SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3");
    send("COMPUTE_EQUILIBRIUM");
    t_ = vn_bench::set_condition("T", 600.0, w_, g_);
    std::string name;
    vn::gtliqn(name, liquid_, g_);
    ok_ = !vn::error_pending() && liquid_ > 0;
    saved_w_ = zuvo_;
    saved_g_ = rez_;
  }
  ~PbSnAlloy() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }

 protected:
  // One console line, as typed at the ROVA-3 prompt.
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    vn::qequic(line, pos, w_, Ws(further_.data()), g_, static_cast<i64>(line.size()));
  }
  void restore() {
    zuvo_ = saved_w_;
    rez_ = saved_g_;
    further_.assign(kFurtherWords, 0);
    further_[1] = kFurtherWords;
  }
  std::filesystem::path folder_;
  std::vector<i64> rez_ = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo_ = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> further_ = std::vector<i64>(kFurtherWords, 0);
  std::vector<i64> saved_w_, saved_g_;
  Ws g_{rez_.data()};
  Ws w_{zuvo_.data()};
  i64 t_ = 0;
  i64 liquid_ = 0;
  bool ok_ = false;
};

class ScheilRun : public PbSnAlloy {
 public:
  void prepare() {
    restore();
    vn::copy_to_width(vn::sstfil.current, (folder_ / "SCHEIL_STORE").string());
  }
  std::string run() {
    double rate = 1.0;
    double spacing = 1e-4;
    i64 primary = -1;
    i64 set = -1;
    bool above = false;
    const i64 fast[5] = {};
    const std::string workspace = (folder_ / "SCHEIL_WS").string();
    const std::string profile = (folder_ / "XF.TXT").string();
    vn::newsch(true, 1.0, 300.0, 0.01, liquid_, 0, 0, 0, fast, false, rate, spacing, primary, set,
               false, 10, above, false, workspace, false, 100, 0, profile, Ws(further_.data()),
               Ws(further_.data()), w_, g_, Ws(further_.data()));
    steps_ = vn::scheil_average_plot_data::get_number_of_scheil_data_points();
    return vn_bench::take_error();
  }
  i64 steps_ = 0;
};

class StepNormal : public PbSnAlloy {
 public:
  void prepare() {
    restore();
    vn::reset_axis_grid_value();
    vn_bench::set_axis(1, t_, 455.0, 455.0, 600.0, 1.0, w_);
    vn::storr(t_ + vn::cnw::kValue, w_, 455.0);
    vn::qbseql(2, 0, w_, g_);
    vn::qsinit(kFurtherWords, Ws(further_.data()));
    vn::istfil.in_use = 0;
  }
  std::string run() {
    vn::qstepp(Ws(further_.data()), w_, g_);
    return vn_bench::take_error();
  }
};

void BM_ScheilRunPbSn(benchmark::State& state) {
  ScheilRun system;
  vn_bench::time_runs(state, system);
  state.counters["steps"] = static_cast<double>(system.steps_);
  state.counters["s_per_step"] = benchmark::Counter(
      static_cast<double>(system.steps_),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheilRunPbSn)->Unit(benchmark::kMillisecond);

void BM_StepNormalPbSn(benchmark::State& state) {
  StepNormal system;
  vn_bench::time_runs(state, system);
  constexpr double kPoints = 146.0;
  state.counters["points"] = kPoints;
  state.counters["s_per_point"] = benchmark::Counter(
      kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepNormalPbSn)->Unit(benchmark::kMillisecond);

}  // namespace
