// A plot device for the plotting benchmarks whose driver only counts its
// calls: device 12 with fixed characteristics, no fill and no hardware
// text, so that what is timed is the library's own work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "plot/plot.hpp"

namespace vn_bench {

// Calls of the counting driver since the last reset.
inline vn::i64 driver_calls = 0;

inline void counting_driver(vn::i64 operation, double* a1, double* a2) {
  ++driver_calls;
  if (operation == 7) {
    const double characteristics[8] = {12.0, 21.0, 28.0, 50.0, 50.0, 7.0, 1.0, 1.0};
    std::memcpy(a1, characteristics, sizeof characteristics);
  }
  if (operation == 1) a2[0] = 0.0;
}

// Starts the plotting library and selects the counting device; false (the
// benchmark skipped) when it cannot be selected.
inline bool select_counting_device(benchmark::State& state) {
  vn::inicxy();
  vn::set_device_driver(12, counting_driver);
  vn::i64 status = 0;
  vn::devsel(12, -1, status);
  if (status != 0) state.SkipWithError("cannot select the counting device");
  return status == 0;
}

}  // namespace vn_bench
