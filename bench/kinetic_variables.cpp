// Kinetic variables as the ROVA-3 value calculator asks for them: the
// chemical diffusivity DC of a five-component substitutional phase
// (A,B,C,D,E)(VA) with E dependent, once at a new state (the thermodynamic
// factors, the kinetic coefficients and the 4x4 diffusion matrix computed
// and stored) and once for a second element at the same state (read from
// the stored matrix). Goals (Release build): at most 200 us at a new
// state, at most 10 us from the stored matrix.

#include <benchmark/benchmark.h>

#include <string>

#include "diffusion/diffusion.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/data/kinetic_variable_values.hpp"
#include "five_element_mobility_system.hpp"
#include "support/engine_workspaces.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace {

using vn::i64;

struct System : vn::bench::FiveElementMobilitySystem {
  i64 first = 0;
  i64 second = 0;

  i64 code_of(const std::string& name) {
    i64 pos = 1;
    i64 code = 0;
    i64 indices[4] = {};
    vn::qexfnd(name, pos, code, indices, w, g);
    return code;
  }
  // y(A) of the five fractions moved by d, y(E) taking up the change.
  void constitution(double d) {
    const double y[6] = {0.3 + d, 0.25, 0.2, 0.15, 0.1 - d, 1.0};
    i64 set = 1;
    vn::gspyf(phase, set, y, g);
  }

  System() : FiveElementMobilitySystem("vn_bench_kinvar") {
    if (!ok) return;
    vn::winit(vn::dws::kWords, vn::dws::kHeaderWords, vn::vokpar());
    i64 main = 0;
    vn::dtake(main, vn::mainrec::kWords, vn::vokpar());
    vn::vokpar()[vn::dws::kMainRecord] = main;
    first = code_of("DC(FCC_A1,A,A,E) ");
    second = code_of("DC(FCC_A1,B,C,E) ");
    ok = !vn::error_pending();
  }
};

System& sys() {
  static System s;
  return s;
}

// Every call at another constitution: the stored matrix does not belong
// to it and is made again.
void BM_qexcal_dc_at_a_new_state(benchmark::State& state) {
  System& s = sys();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  double v = 0.0;
  i64 n = 0;
  for (auto _ : state) {
    s.constitution((++n % 2) * 1e-6);
    vn::qexcal(s.first, nullptr, v, s.w, s.g);
    benchmark::DoNotOptimize(v);
  }
  if (vn::error_pending() || !(v > 0.0)) state.SkipWithError("no diffusivity");
}
BENCHMARK(BM_qexcal_dc_at_a_new_state)->Unit(benchmark::kMicrosecond);

// After DC of A at a state, another element of the same matrix.
void BM_qexcal_dc_second_element_at_the_same_state(benchmark::State& state) {
  System& s = sys();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  double v = 0.0;
  s.constitution(0.0);
  vn::qexcal(s.first, nullptr, v, s.w, s.g);
  for (auto _ : state) {
    vn::qexcal(s.second, nullptr, v, s.w, s.g);
    benchmark::DoNotOptimize(v);
  }
  if (vn::error_pending() || v == 0.0) state.SkipWithError("no diffusivity");
}
BENCHMARK(BM_qexcal_dc_second_element_at_the_same_state)->Unit(benchmark::kMicrosecond);

}  // namespace
