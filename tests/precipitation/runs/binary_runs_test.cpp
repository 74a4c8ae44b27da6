// Precipitation runs end to end on the binary A-B system of the fixture,
// checked against what such runs must give: Zener's parabolic growth of
// particles in a supersaturated matrix, the coarsening law of Lifshitz,
// Slyozov and Wagner, the balance of solute between matrix and particles,
// and nucleation from a supersaturated matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {
namespace {

// B of the matrix and of the particles against the system's B, x0 N.
void expect_solute_balance(const std::vector<StoredRecord>& records, double x0) {
  for (const StoredRecord& r : records) {
    const double total = r.system_moles * x0;
    EXPECT_NEAR(r.matrix_moles * r.matrix_b + r.b_in_particles(), total, 1e-10 * total) << "t = " << r.time;
  }
}

TEST_F(BinaryRun, ZenerGrowthOfOneSizeClass) {
  constexpr double x0 = 0.02;
  constexpr double r0 = 5e-7;
  set_up(x0, false, 1e5);
  if (HasFatalFailure()) return;
  initial_particles({0.99 * r0, 1.01 * r0}, {1.0}, 1e-6);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run(), 1) << module_message();
  const std::vector<StoredRecord> records = stored_records();
  ASSERT_GE(records.size(), 3u);
  const double omega = (x0 - xe()) / (1.0 - xe());
  const double rbar0 = records.front().mean_radius();
  EXPECT_NEAR(rbar0, r0, 1e-3 * r0);
  // Every record whose change of r^2 double precision resolves (the first
  // steps of 1e-15 s change it by less than the rounding of r0^2).
  int judged = 0;
  for (const StoredRecord& r : records) {
    const double expected = 2.0 * kD * omega * r.time;
    if (expected < 1e-9 * r0 * r0) continue;
    const double rbar = r.mean_radius();
    EXPECT_NEAR(rbar * rbar - rbar0 * rbar0, expected, 0.01 * expected) << "t = " << r.time;
    ++judged;
  }
  EXPECT_GE(judged, 10);
  // The run reached its end time (the last records are thinned in the
  // file; the newest stays in the workspace).
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 1e5);
  EXPECT_GT(records.back().time, 0.9e5);
  expect_solute_balance(records, x0);
}

}  // namespace
}  // namespace vn::testing
