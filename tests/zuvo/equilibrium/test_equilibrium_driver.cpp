// The driver's handling of a failing iteration pass (the error reaches the
// caller with its message cut to 72 characters) and the pass's handling of
// conditions found unfulfilled after convergence. The pass and the
// condition test are replaced here through symbol interposition (the
// library's entries stay interposable); unless a test arms them they run
// the engine's own routines.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn {

namespace {
bool fail_next_pass = false;
bool conditions_never_fulfilled = false;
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

void qconok(i64& count, Ws w, Ws g) {
  if (conditions_never_fulfilled) {
    count = 1;
    return;
  }
  // The library's own test, found behind this definition.
  using Routine = void (*)(i64&, Ws, Ws);
  static const auto library =
      reinterpret_cast<Routine>(dlsym(RTLD_NEXT, "_ZN2vn6qconokERlNS_2WsES1_"));
  if (library == nullptr) {
    ADD_FAILURE() << "the library's qconok was not found";
    count = 0;
    return;
  }
  library(count, w, g);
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

TEST_F(EquilibriumTest, UnfulfilledConditionsAfterConvergence) {
  load(lens_tdb(), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("SOLID", 1, 1.0, {0.6, 0.4});
  const i64 eq = z[r3h::kCurrent];
  conditions_never_fulfilled = true;
  // No phase of a vanishing amount: three more rounds, then 1614.
  qphsts(phase_index("LIQUID"), 1, kStatusDormant, 0.0, z, w);
  EXPECT_EQ(compute(), 1614);
  EXPECT_EQ(message(), "CONDITIONS CAN NOT BE FULLFILLED");
  EXPECT_EQ(routine(), "QTHISS");
  const i64 without = z[eq + eqw::kIterations];
  EXPECT_EQ(loadr(r3h::kSmallestFraction, z), 1.0e-12);
  reserr();
  fresh();
  // Allowed to lower the smallest site fraction: tenfold steps, each with
  // three more rounds, until it is no longer above 1E-30.
  setb(16, z.at(r3h::kOptions));
  EXPECT_EQ(compute(), 1614);
  conditions_never_fulfilled = false;
  const double lowest = loadr(r3h::kSmallestFraction, z);
  EXPECT_LE(lowest, 1.0e-30);
  EXPECT_GT(lowest, 1.0e-31);
  EXPECT_GT(z[eq + eqw::kIterations], without + 18 * 3);
  EXPECT_NE(fresh().find(" QTHISS: smallest site fraction set to: "), std::string::npos);
}

}  // namespace
}  // namespace testing
}  // namespace vn
