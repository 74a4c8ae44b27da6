// The averaging of a Scheil run's properties (the step states restored
// one by one, every solid evaluated again at every later point, the series
// derived and stored): 100 states captured from equilibria of Pb-Sn,
// X(SN) = 0.15, at 1 K steps from 570 K through the LIQUID + FCC_A1 field,
// plus 50 freeze-in points. The work grows with the square of the number
// of points. Counters: time per call and per data point.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "modules/scheil/scheil.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr int kStates = 100;
constexpr i64 kFreezeIn = 50;

class PbSnRun {
 public:
  PbSnRun() {
    vn::reserr();
    vn::set_output_unit(0);
    vn::set_error_unit(0);
    char pattern[] = "/tmp/vn_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::ofstream(folder_ + "/vn_initd.tdb") << "NONE none.tdb None !\n";
    vn::set_database_directory(folder_);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(rez_.size()), w_);
    std::string text =
        vn::fixed_width(std::string("USER ") + VN_SHARED_TDB_DIR + "/pbsn.tdb", 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, Ws(), mode, false);
    std::string line = vn::fixed_width("DEFINE_ELEMENTS PB SN; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    pos = 0;
    vn::tdbcma(line, pos, name, w_, Ws(small_.data()), Ws(small2_.data()), Ws(small3_.data()));
    vn::qinit(static_cast<i64>(rova3_.size()), z_);
    vn::qcinit(z_, w_);
    vn::qneweq(2, 1, z_, w_);
    vn::qspini(z_, w_);
    const i64 eq = z_[vn::r3h::kCurrent];
    for (i64 c = z_[eq + vn::eqw::kComponents]; c > 0; c = z_[c]) {
      if (z_[c + vn::cmw::kElement] < 0) z_[c + vn::cmw::kStatus] = 0;
    }
    for (i64 p = z_[eq + vn::eqw::kPotentials]; p > 0; p = z_[p]) {
      if (z_[p + vn::ptw::kKind] == 7 && z_[p + vn::ptw::kComponent] < 0) {
        z_[p + vn::ptw::kStatus] = -1;
      }
    }
    condition("P", 1e5);
    condition("N", 1.0);
    condition("X(SN)", 0.15);
    liquid_ = phase_index("LIQUID");
    fcc_ = phase_index("FCC_A1");
    vn::qphsts(liquid_, 1, 1, 0.5, z_, w_);
    vn::qphsts(fcc_, 1, 1, 0.5, z_, w_);
    vn::t_scheil_state_list* tail = &root_;
    for (int k = 0; k < kStates && !vn::error_pending(); ++k) {
      condition("T", 570.0 - k);
      i64 result = 0;
      vn::qequil(0, result, z_, w_);
      if (vn::error_pending()) break;
      tail->next = std::make_unique<vn::t_scheil_state_list>();
      tail = tail->next.get();
      vn::scheil_get_rova3_state(tail->state, z_, w_);
      tail->state->region = 1;
    }
    ok_ = !vn::error_pending();
    if (!ok_) error_ = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
    vn::reserr();
  }
  ~PbSnRun() {
    vn::scheil_state_t::deallocate_scheil_state_list(root_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  bool average() {
    namespace avg = vn::scheil_average_plot_data;
    avg::set_number_of_scheil_data_points(kStates + kFreezeIn);
    avg::set_number_of_scheil_avg_variables(2, 2);
    avg::calculate_avg_phase_composition_variables(root_, liquid_, false, kStates,
                                                   {liquid_, fcc_}, {1, 1}, {"PB", "SN"}, z_,
                                                   w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }

 private:
  void condition(const std::string& variable, double value) {
    i64 pos = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    vn::qvfind(variable + " ", pos, code, no_index, indices, z_, w_);
    const double factor = 1.0;
    vn::qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, z_, w_);
  }
  i64 phase_index(const std::string& name) {
    i64 index = 0;
    vn::gzpha(name, index, w_);
    return index;
  }

  std::string folder_;
  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> small_ = std::vector<i64>(100, 0);
  std::vector<i64> small2_ = std::vector<i64>(100, 0);
  std::vector<i64> small3_ = std::vector<i64>(100, 0);
  Ws w_{rez_.data()};
  Ws z_{rova3_.data()};
  vn::t_scheil_state_list root_;
  i64 liquid_ = 0;
  i64 fcc_ = 0;
  bool ok_ = false;
  std::string error_;
};

void averaging(benchmark::State& state) {
  PbSnRun run;
  if (!run.ok()) {
    state.SkipWithError(("set-up failed: " + run.error()).c_str());
    return;
  }
  vn::scheil_freeze_in::set_freeze_in_calculation_status(true);
  vn::scheil_freeze_in::set_number_of_freeze_in_steps(kFreezeIn);
  vn::scheil_freeze_in::set_freeze_in_end_temperature(420.0);
  i64 failures = 0;
  for (auto _ : state) {
    if (!run.average()) ++failures;
  }
  vn::scheil_freeze_in::set_freeze_in_calculation_status(false);
  state.counters["failures"] = static_cast<double>(failures);
  state.counters["per_point"] = benchmark::Counter(
      static_cast<double>(kStates + kFreezeIn),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(averaging)->Unit(benchmark::kMillisecond);

}  // namespace
