// A recorder in front of the interpolation scheme's set-up entries: while
// it is on, init_top, init_branch and init_function are recorded and do
// nothing else (each branch gets the next number from 1); while it is off,
// every call goes to the library.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct BranchCall {
  i64 t_constant = 0;
  double t_value = 0.0, t_min = 0.0, t_max = 0.0;
  std::vector<i64> phase_status;
  std::vector<double> phase_amount;
};

struct SchemeRecorder {
  bool on = false;
  std::vector<i64> top_phases;  // phase count of each init_top
  std::vector<BranchCall> branches;
  std::vector<std::string> functions;
  void clear() { *this = SchemeRecorder{}; }
};

SchemeRecorder& scheme_recorder();

}  // namespace vn::testing
