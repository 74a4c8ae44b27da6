// Grids of phase constitutions of the Cr-Ti-V system read from
// crtiv_ghosh.tdb: the first build of every phase's grid, and the refresh
// of the energies alone after a change of temperature (the points, their
// mole fractions and marks are kept): a step of 100 K and one of 0.25 K, as
// between two computes at the prompt; the same refresh for Al-Fe of
// alfe.tdb, whose ordered phase has a disordered part. The refresh reports the memory that
// the grids keep for it besides their points.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crtiv_system.hpp"
#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/grid_energy_batch.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

struct System : vn_bench::PublicGridSystem {
  using PublicGridSystem::PublicGridSystem;
  i64 build() {
    vn::grid::getgrid(w[vn::r3h::kCurrent], w, g);
    return vn::grid::getnumberofcalculatedpoints();
  }
};

System& crtiv() {
  static System s("crtiv_ghosh.tdb", "CR TI V");
  return s;
}

System& alfe() {
  static System s("alfe.tdb", "AL FE");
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

// Bytes the grids keep for refreshing their energies in a batch.
double batch_bytes() {
  const vn::grid::systemgrid_t* sg = vn::grid::griddata();
  if (sg == nullptr) return 0.0;
  std::size_t bytes = 0;
  for (const auto& pg : sg->phases) {
    if (!pg || !pg->batch) continue;
    const vn::grid::GridEnergyBatch& b = *pg->batch;
    bytes += (b.numbers.capacity() + b.atoms.capacity() + b.fractions.capacity() +
              b.shape.values.capacity() +
              b.shape.products.capacity() + b.shape.powers.capacity()) *
                 sizeof(double) +
             b.shape.words.capacity() * sizeof(i64) +
             b.shape.terms.capacity() * sizeof(vn::SummationTerm);
  }
  return static_cast<double>(bytes);
}

// Energies only, after a change of temperature: 100 K (argument 0) or
// 0.25 K (argument 1) back and forth.
void refresh_after_temperature_change(benchmark::State& state, System& (*system)()) {
  System& s = system();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  // The grids are those of this system only.
  vn::grid::deallocateglobalgrid();
  s.set_t(1000.0);
  s.build();
  const double step = state.range(0) == 0 ? 100.0 : 0.25;
  double t = 1000.0;
  i64 points = 0;
  for (auto _ : state) {
    t = t == 1000.0 ? 1000.0 + step : 1000.0;
    s.set_t(t);
    points = s.build();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["batch_bytes"] = batch_bytes();
}

void BM_RefreshEnergiesAfterTemperatureChange(benchmark::State& state) {
  refresh_after_temperature_change(state, crtiv);
}
BENCHMARK(BM_RefreshEnergiesAfterTemperatureChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefreshEnergiesAfterTemperatureChangeAlFe(benchmark::State& state) {
  refresh_after_temperature_change(state, alfe);
}
BENCHMARK(BM_RefreshEnergiesAfterTemperatureChangeAlFe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
