// Fixed iteration and repetition counts of the benchmarks, and the smoke
// run that CTest makes of every benchmark program in the test build.
//
// The test build starts each program once with VN_BENCH_SMOKE set, so that
// a benchmark that no longer sets up, reports an error or trips a sanitizer
// fails the tests. A smoke run times nothing: a benchmark that fixes how
// often it runs (a whole couple or session per iteration) then runs once.
#pragma once

#include <cstdlib>

namespace vn_bench {

// n, or 1 in a smoke run.
inline int fixed_count(int n) {
  static const bool smoke = std::getenv("VN_BENCH_SMOKE") != nullptr;
  return smoke ? 1 : n;
}

}  // namespace vn_bench
