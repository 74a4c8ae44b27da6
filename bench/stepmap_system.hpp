// Set-up and timing shared by the STEP and MAP benchmarks: conditions and
// axes of the current equilibrium set directly, the electron of the public
// files suspended, and a loop that restores the workspaces untimed before
// each timed run.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn_bench {

// The public files define the electron as an element; no species of the
// benchmark systems carries a charge, so its component is suspended and
// its potential fixed.
inline void suspend_electron(vn::Ws w) {
  const vn::i64 eq = w[vn::r3h::kCurrent];
  for (vn::i64 c = w[eq + vn::eqw::kComponents]; c > 0; c = w[c]) {
    if (w[c + vn::cmw::kElement] < 0) w[c + vn::cmw::kStatus] = 0;
  }
  for (vn::i64 p = w[eq + vn::eqw::kPotentials]; p > 0; p = w[p]) {
    if (w[p + vn::ptw::kKind] == 7 && w[p + vn::ptw::kComponent] < 0) w[p + vn::ptw::kStatus] = -1;
  }
}

// Sets "variable" = value as an active condition; its condition record.
inline vn::i64 set_condition(const std::string& variable, double value, vn::Ws w, vn::Ws g) {
  vn::i64 pos = 1;
  vn::i64 code = 0;
  vn::i64 no_index = 0;
  vn::i64 indices[4] = {};
  vn::qvfind(variable + " ", pos, code, no_index, indices, w, g);
  const double factor = 1.0;
  vn::qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, w, g);
  return vn::iqfcon(1, code, indices, &factor, w, g);
}

// Axis `slot` of the current equilibrium on the condition record lc, with
// its range, step and present value, stepping upwards.
inline void set_axis(vn::i64 slot, vn::i64 lc, double value, double lo, double hi, double step,
                     vn::Ws w) {
  const vn::i64 eq = w[vn::r3h::kCurrent];
  vn::ensure_axis_list(eq, w);
  const vn::i64 la = vn::axis_record(eq, slot, w);
  if (la <= 0 || lc <= 0) return;
  w[la + vn::axw::kCondition] = lc;
  w[la + vn::axw::kCode] = w[lc + vn::cnw::kCode];
  w[la + vn::axw::kDirection] = 1;
  vn::storr(la + vn::axw::kMinimum, w, lo);
  vn::storr(la + vn::axw::kMaximum, w, hi);
  vn::storr(la + vn::axw::kIncrement, w, step);
  vn::storr(la + vn::axw::kValue, w, value);
}

// The pending error as "code message", cleared; empty when none.
inline std::string take_error() {
  std::string error;
  if (vn::error_pending()) {
    error = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
  }
  vn::reserr();
  return error;
}

// Times system.run() once an iteration, system.prepare() untimed before
// each; a failed set-up or run skips the benchmark with its error.
template <class System>
void time_runs(benchmark::State& state, System& system) {
  if (!system.ok()) {
    state.SkipWithError("the system could not be set up");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    system.prepare();
    state.ResumeTiming();
    const std::string error = system.run();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}

}  // namespace vn_bench
