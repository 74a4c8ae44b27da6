// The probe of the mapping tests: this program's line tracers, its qthiss
// and its qsseql stand in front of the library's (its functions are
// interposable).
// While the probe is on, each tracer call is recorded and answered from a
// script; qsseql fails on list 3 while asked to and qbseql records the
// codes of initial equilibria. Off, every call goes on
// to the library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vn::testing {

struct TracerProbe {
  struct Call {
    std::string tracer;  // "tie-line", "isopleth" or "classic"
    std::int64_t code = 0;
    bool classic_bit = false;
  };
  bool on = false;
  std::vector<Call> calls;
  // Codes the classic tracer returns, one per call (0 when used up).
  std::vector<std::int64_t> classic_codes;
  bool fail_start_point_store = false;
  int failed_stores = 0;
  // Answers of the global test with 30 (a result test), one per call while
  // any are left: 0 passes, any other code fails with that code.
  std::vector<std::int64_t> global_answers;
  int global_tests = 0;
  // Called after each scripted answer.
  std::function<void()> after_global_test;
  // Direction codes of the initial equilibria added (list 2) while on.
  std::vector<std::int64_t> initial_codes;
  // While set, called after every iteration (qthiss) that succeeded, with
  // the phase records it proposes to add and to remove; it may change them.
  std::function<void(std::int64_t& add, std::int64_t& remove)> after_iteration;
};

TracerProbe& tracer_probe();

}  // namespace vn::testing
