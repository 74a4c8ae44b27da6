// The coarsening run of an LSW distribution of particles around 2e-8 m in
// a matrix in equilibrium with particles of that radius, rbar^3 growing
// about fourfold, as the getters' and plots' tests read it back.
#pragma once

#include <cmath>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {

class LswRun : public BinaryRun {
 protected:
  static constexpr double kRbar0 = 2e-8;
  void run_lsw() {
    // BETA holds x_p = 1 of B.
    const double l = 2.0 * kSigma * kVm / (kR * kT);
    const double xm = xe() * std::exp(l / kRbar0);
    const double x0 = xm + 1e-3 * (1.0 - xm);
    const double k_lsw = 8.0 / 9.0 * kD * kSigma * kVm * xe() / ((1.0 - xe()) * kR * kT);
    set_up(x0, false, 3.0 * std::pow(kRbar0, 3) / k_lsw);
    if (HasFatalFailure()) return;
    std::vector<double> radii;
    std::vector<double> values;
    constexpr int n = 30;
    for (int i = 0; i <= n; ++i) radii.push_back(kRbar0 * (0.05 + 1.44 * i / n));
    for (int i = 0; i < n; ++i) values.push_back(glsw(0.5 * (radii[i] + radii[i + 1]) / kRbar0));
    initial_particles(radii, values, 1e-3);
    numerical_parameter(7, 40.0);
    numerical_parameter(8, 20.0);
    if (HasFatalFailure()) return;
    ASSERT_EQ(run(), 1) << module_message();
  }
  const std::string beta_ = "BETA";
  std::int64_t bulk_ = 0;
};

}  // namespace vn::testing
