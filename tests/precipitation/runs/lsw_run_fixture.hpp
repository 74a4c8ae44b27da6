// The coarsening run of an LSW distribution of particles around 2e-8 m in
// a matrix in equilibrium with particles of that radius, rbar^3 growing
// about fourfold, as the getters' and plots' tests read it back.
#pragma once

#include <cmath>
#include <string>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {

class LswRun : public BinaryRun {
 protected:
  void run_lsw() {
    lsw_set_up(3.0 * std::pow(kLswRbar0, 3) / lsw_rate());
    if (HasFatalFailure()) return;
    ASSERT_EQ(run(), 1) << module_message();
  }
  const std::string beta_ = "BETA";
  std::int64_t bulk_ = 0;
};

}  // namespace vn::testing
