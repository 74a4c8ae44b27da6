// Grids of phase constitutions of the Cr-Ti-V system read from
// crtiv_ghosh.tdb: the first build of every phase's grid, and the refresh
// of the energies alone after a change of temperature (the points, their
// mole fractions and marks are kept).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr i64 kRezWords = 3'000'000;
constexpr i64 kZuvoWords = 200'000;

struct System {
  std::vector<i64> rez = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> spare = std::vector<i64>(100, 0);
  vn::Ws g{rez.data()};
  vn::Ws w{zuvo.data()};
  bool ok = false;

  System() {
    vn::reserr();
    vn::sgteio[2] = 0;
    vn::sgteio[3] = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vn_bench_grid_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vn_initd.tdb") << "TINY tiny.tdb Tiny database !\n";
    std::ofstream(folder / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    vn::set_database_directory(folder.string());
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(kRezWords, g);
    vn::tdbmon_memory().autapp = vn::fixed_width("NONE", 8);
    std::string text = vn::fixed_width(
        std::string("USER ") + VN_SHARED_TDB_DIR + "/crtiv_ghosh.tdb", 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, vn::Ws(), mode, false);
    std::string line = vn::fixed_width("DEFINE_ELEMENTS CR TI V; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    pos = 0;
    vn::tdbcma(line, pos, name, g, vn::Ws(spare.data()), vn::Ws(spare.data()),
               vn::Ws(spare.data()));
    vn::qinit(kZuvoWords, w);
    vn::qcinit(w, g);
    vn::qneweq(2, 1, w, g);
    vn::qspini(w, g);
    set_t(1000.0);
    ok = vn::fel1.code == 0;
    std::filesystem::remove_all(folder);
  }

  void set_t(double t) {
    const double tp[2] = {t, 1.0e5};
    vn::puttp(tp, g);
  }
  i64 build() {
    vn::grid::getgrid(w[vn::r3h::kCurrent], w, g);
    return vn::grid::getnumberofcalculatedpoints();
  }
};

System& crtiv() {
  static System s;
  return s;
}

// Every phase's grid made anew.
void BM_BuildAllGrids(benchmark::State& state) {
  System& s = crtiv();
  if (!s.ok) {
    state.SkipWithError("Cr-Ti-V system not read");
    return;
  }
  i64 points = 0;
  for (auto _ : state) {
    vn::grid::deallocateglobalgrid();
    points = s.build();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildAllGrids)->Unit(benchmark::kMillisecond);

// Energies only, after a change of temperature.
void BM_RefreshEnergiesAfterTemperatureChange(benchmark::State& state) {
  System& s = crtiv();
  if (!s.ok) {
    state.SkipWithError("Cr-Ti-V system not read");
    return;
  }
  s.build();
  double t = 1000.0;
  i64 points = 0;
  for (auto _ : state) {
    t = t == 1000.0 ? 1100.0 : 1000.0;
    s.set_t(t);
    points = s.build();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RefreshEnergiesAfterTemperatureChange)->Unit(benchmark::kMillisecond);

}  // namespace
