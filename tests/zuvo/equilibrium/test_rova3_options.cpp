// The option bits of the ROVA-3 workspace and the test of whether global
// minimisation may be used.
#include <gtest/gtest.h>

#include <vector>

#include "support/support.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {
namespace {

TEST(Rova3Options, GlobalMinimisationNeedsTheModeAndNoOffBit) {
  const i64 saved = roptim2.mode;
  std::vector<i64> w(40, 0);
  Ws rova3(w.data(), 40);
  struct Case {
    i64 mode;
    bool off;
    bool allowed;
  };
  // The workspace is reused, so each case writes the bit both ways: the fourth clears what the
  // third set, and mode -1 must then refuse by itself.
  for (const Case& c : {Case{0, false, true}, Case{3, false, true}, Case{0, true, false},
                        Case{-1, false, false}, Case{-2, true, false}}) {
    roptim2.mode = c.mode;
    set_rova3_option(rova3, rova3_option::kGlobalOff, c.off);
    EXPECT_EQ(global_minimisation_allowed(rova3), c.allowed) << c.mode << " " << c.off;
  }
  // The mode is global to the process; the expectations above do not return early, so this restore
  // is reached even after a mismatch.
  roptim2.mode = saved;
}

TEST(Rova3Options, BitsAreNumberedFromTheTopOfHeaderWord7) {
  std::vector<i64> w(40, 0);
  Ws rova3(w.data(), 40);
  set_rova3_option(rova3, rova3_option::kGlobalOff, true);
  // Ws counts words from 1 and the vector from 0, so word 7 is w[6]; bit 6 from the top is
  // 2^(64-6).
  EXPECT_EQ(static_cast<std::uint64_t>(w[6]), std::uint64_t{1} << 58);  // bit 6
  set_rova3_option(rova3, rova3_option::kGlobalTestOnly, true);
  EXPECT_TRUE(rova3_option_set(rova3, rova3_option::kGlobalTestOnly));
  EXPECT_TRUE(testb(8, &w[6]));
  // Clearing one option must leave its neighbour in the same word set.
  set_rova3_option(rova3, rova3_option::kGlobalOff, false);
  EXPECT_FALSE(rova3_option_set(rova3, rova3_option::kGlobalOff));
  EXPECT_TRUE(rova3_option_set(rova3, rova3_option::kGlobalTestOnly));
}

}  // namespace
}  // namespace vn
