// The older global minimiser's grid of the Cr-Ti-V system read from
// crtiv_ghosh.tdb at 1000 K: the build of every phase's points (MNRGPT
// 2000, STIC 0), the lowest-hyperplane search over them at an equimolar
// composition, and the regeneration of the constitution of a phase's last
// point, which replays that phase's whole generation.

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
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

struct System : vn_bench::CrTiVSystem {
  // Mode 1 of the older grid at the grid settings MNRGPT 2000, STIC 0.
  i64 build() {
    i64 eq = vn::iqpreq(w);
    const double tp[2] = {1000.0, 1.0e5};
    ng = vn::kOlderGridPoints;
    i64 stic = 0;
    vn::qmjbsv2(1, eq, tp, ng, ne, gval.data(), xmf.data(), ident.data(), nullptr, 2000, stic,
                w, g);
    return vn::fel1.code == 0 ? ng : 0;
  }

  std::vector<double> gval = std::vector<double>(vn::kOlderGridPoints, 0.0);
  std::vector<float> xmf = std::vector<float>(3 * vn::kOlderGridPoints, 0.0f);
  std::vector<i64> ident = std::vector<i64>(2 * vn::kOlderGridPoints, 0);
  i64 ng = 0;
  i64 ne = 0;
};

System& crtiv() {
  static System s;
  return s;
}

void BM_OlderGridBuild(benchmark::State& state) {
  System& s = crtiv();
  if (!s.ok) {
    state.SkipWithError("Cr-Ti-V system not read");
    return;
  }
  i64 points = 0;
  for (auto _ : state) points = s.build();
  state.counters["points"] = static_cast<double>(points);
  state.counters["points_per_s"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OlderGridBuild)->Unit(benchmark::kMillisecond);

void BM_OlderLowestHyperplane(benchmark::State& state) {
  System& s = crtiv();
  if (!s.ok || s.build() == 0) {
    state.SkipWithError("Cr-Ti-V grid not built");
    return;
  }
  // Equal parts of the elements that some point consists of mostly, and a
  // trace of the others (the electron of the file is in no point): a part
  // of exactly 0 fails the solver's backward-error bound.
  const auto n = static_cast<std::size_t>(s.ne);
  std::vector<double> xstart(n, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    for (i64 p = 0; p < s.ng && xstart[k] == 0.0; ++p) {
      if (s.xmf[static_cast<std::size_t>(p) * n + k] > 0.5f) xstart[k] = 1.0;
    }
  }
  for (double& v : xstart) v = v > 0.0 ? v : 1e-6;
  double parts = 0.0;
  for (const double v : xstart) parts += v;
  for (double& v : xstart) v /= parts;
  std::vector<i64> piarr(n, 0);
  std::vector<double> xs(n, 0.0);
  std::vector<double> chpot(n, 0.0);
  for (auto _ : state) {
    vn::roptim(1, s.ng, s.ne, s.gval.data(), s.xmf.data(), xstart.data(), s.ident.data(),
               piarr.data(), xs.data(), 2000, 0, chpot.data(), s.w, s.g);
    vn::reserr();
  }
  state.counters["points"] = static_cast<double>(s.ng);
  state.counters["elements"] = static_cast<double>(s.ne);
}
BENCHMARK(BM_OlderLowestHyperplane)->Unit(benchmark::kMillisecond);

void BM_OlderGridRegenerateLastPoint(benchmark::State& state) {
  System& s = crtiv();
  if (!s.ok || s.build() == 0) {
    state.SkipWithError("Cr-Ti-V grid not built");
    return;
  }
  // The last point of the phase with the most points.
  i64 last = 0;
  i64 most = 0;
  i64 run = 0;
  for (i64 p = 1; p <= s.ng; ++p) {
    const bool same = p > 1 && s.ident[2 * (p - 1)] == s.ident[2 * (p - 2)];
    run = same ? run + 1 : 1;
    if (run > most) {
      most = run;
      last = p;
    }
  }
  std::vector<double> y(vn::kOlderGridConstituents, 0.0);
  for (auto _ : state) {
    i64 point = last;
    i64 count = 0;
    i64 eq = 0;
    i64 stic = 0;
    vn::qmjbsv2(2, eq, nullptr, point, count, s.gval.data(), s.xmf.data(), s.ident.data(),
                y.data(), 2000, stic, s.w, s.g);
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["serial"] = static_cast<double>(s.ident[2 * (last - 1) + 1]);
}
BENCHMARK(BM_OlderGridRegenerateLastPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
