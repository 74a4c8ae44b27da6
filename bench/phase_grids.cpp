// Grids of phase constitutions of the Cr-Ti-V system read from
// crtiv_ghosh.tdb: the first build of every phase's grid, and the refresh
// of the energies alone after a change of temperature (the points, their
// mole fractions and marks are kept).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crtiv_system.hpp"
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

struct System : vn_bench::CrTiVSystem {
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
