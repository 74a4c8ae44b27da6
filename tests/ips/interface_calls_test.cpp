// The programming interface's set-up calls, through its C bridge as an
// application program makes them, reach the scheme on the Cu-Ni system.
#include <gtest/gtest.h>

#include "api/vn_kz.h"
#include "ips/scheme_fixture.hpp"

namespace vn::testing {
namespace {

using InterfaceCalls = CuNiScheme;

// Follows one branch from set-up to removal. The bridge calls get the raw workspaces, and the
// results are read from the scheme's own records.
TEST_F(InterfaceCalls, SetUpCallsReachTheScheme) {
  std::int64_t status = 0;
  kz_ips_init_top(&status, rez_.data(), rova3_.data());
  ASSERT_EQ(status, 0) << fresh();
  const ips::IpsRoot& r = ips::ipsroot();
  EXPECT_EQ(r.nr_of_elements, 2);
  ASSERT_EQ(r.nr_of_phases, 2);
  EXPECT_EQ(r.phase_names, (std::vector<std::string>{"LIQUID#1", "FCC_A1#1"}));

  std::int64_t axes[2] = {kFalse, kTrue};
  std::int64_t statuses[2] = {1, 2};
  double amounts[2] = {1.0, 0.0};
  double x_min[2] = {0.0, 0.0};
  double x_max[2] = {1.0, 1.0};
  std::int64_t number = 0;
  std::int64_t err = 0;
  kz_ips_init_branch(kTrue, kTrue, kTrue, kTrue, axes, 1, 2, statuses, 1500.0, 0.0, 0.0, 1e5,
                     0.0, 0.0, 1e-9, amounts, x_min, x_max, &number, &err, rez_.data(),
                     rova3_.data());
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_EQ(number, 1);
  const ips::Branch& b = branch_record(1);
  // The resolution passed above is 2, but the record holds 100, which over the range 0 to 1 gives
  // the exponent -2. Only NI is an axis.
  EXPECT_EQ(b.resolution, 100);
  EXPECT_EQ(b.nr_of_axes, 1);
  EXPECT_EQ(b.exponents[0], -2.0);
  // Status 2 for the second phase reaches the engine as a suspend command.
  EXPECT_NE(std::find(qequic_lines().begin(), qequic_lines().end(),
                      "CHANGE_STATUS PHASE FCC_A1=SUSPEND,,,,;!"),
            qequic_lines().end());

  kz_ips_init_function2(kTrue, "MUR(*)", 1, &err, rez_.data(), rova3_.data());
  kz_ips_init_function(" X(LIQUID,NI)", 1, &err, rez_.data(), rova3_.data());
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_EQ(b.nr_of_functions, 2);
  // MUR(*) gives 2 values, and its derivatives add 2 quotients for each value on the one axis, 4
  // in all. X(LIQUID,NI) adds 1, so the total is 7.
  EXPECT_EQ(b.nr_of_values, 2 + 2 * 2 * 1 + 1);

  kz_ips_set_optimization(3, &err, rez_.data(), rova3_.data());
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. ARGUMENT LEVEL ILLEGAL.\n");

  double fill = -1;
  std::int64_t slots = -1, used = -1, lookups = -1, computations = -1;
  // `err` is still 1 from the refused level, so the 0 expected below shows that this call sets it
  // itself.
  kz_ips_get_memory_usage(0, &fill, &slots, &used, &lookups, &computations, &err, rez_.data(),
                          rova3_.data());
  EXPECT_EQ(err, 0);
  EXPECT_EQ(slots, 0);

  err = 0;
  // Clearing destroys the record that `b` refers to, so only `r` may be read afterwards.
  kzips_clear_branch(rez(), rova3(), 1, err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(r.branches.empty());
}

}  // namespace
}  // namespace vn::testing
