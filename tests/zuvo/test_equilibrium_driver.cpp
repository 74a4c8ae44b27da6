// The driver's handling of a failing iteration pass: the error reaches the
// caller with its message cut to 72 characters. The pass is replaced here
// through symbol interposition (the library's entries stay interposable);
// unless a test arms the failure it runs the engine's own pass.
#include <gtest/gtest.h>

#include <string>

#include "equilibrium_fixture.hpp"

namespace vn {

namespace {
bool fail_next_pass = false;
const std::string kLongMessage =
    "A MESSAGE OF THE ITERATION THAT IS MUCH LONGER THAN THE SEVENTY-TWO CHARACTERS KEPT BY THE DRIVER";
}  // namespace

void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  if (fail_next_pass) {
    fail_next_pass = false;
    st2err(1699, "QTHISS", kLongMessage);
    return;
  }
  native_qthiss(interval, counter, flag, add, remove, zw, w);
}

namespace testing {
namespace {

TEST_F(EquilibriumTest, AnErrorOfThePassReachesTheCallerCutTo72Characters) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("SOLID", 1, 1.0, {0.6, 0.4});
  fail_next_pass = true;
  EXPECT_EQ(compute(), 1699);
  EXPECT_EQ(routine(), "QTHISS");
  EXPECT_EQ(message(), kLongMessage.substr(0, 72));
  reserr();
  // The pass itself runs when nothing is armed.
  EXPECT_EQ(compute(), 0) << message();
}

}  // namespace
}  // namespace testing
}  // namespace vn
