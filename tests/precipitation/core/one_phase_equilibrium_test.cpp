// The one-phase equilibrium of a phase at a fixed composition against the
// ideal solution's closed form, and its retries after too many iterations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;

class OnePhase : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    // The console's first line starts the ROVA-3 data on this system, as
    // the console has done in a run by the time these routines are called.
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    clmessc();
  }
  // Every line handed to the console fails with the code.
  void fail_lines_with(i64 error) {
    qequic_runs_lines() = false;
    qequic_reaction() = [error](const std::string&) { st2err(error, "QEQUIL", "FAILED"); };
  }
  void run(std::array<double, 6>& out) {
    ce1p(phase_index("FCC_A1"), 1, 2, el("A"), cond_.data(), x_.data(), out.data(), p3(), ws2(),
         w);
  }
  std::string message_slot(i64 k) const {
    // A slot ends at a NUL character when its text is shorter.
    const std::string& slot = tksmes.slots[static_cast<std::size_t>(k)];
    return slot.substr(0, slot.find('\0'));
  }
  const std::array<double, 2> cond_ = {kT, 101325.0};
  const std::array<double, 2> x_ = {0.8, 0.2};
};

TEST_F(OnePhase, GibbsEnergyAndVolumePerMoleOfAtoms) {
  std::array<double, 6> out = {-1, -1, -1, -1, -1, -1};
  run(out);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double rt = 8.31451 * kT;
  EXPECT_NEAR(out[0], rt * (0.8 * std::log(0.8) + 0.2 * std::log(0.2)), 1e-6);
  // The database carries no volume parameters: the molar volume is 0.
  EXPECT_EQ(out[4], 0.0);
  EXPECT_EQ(out[5], 0.0);
  EXPECT_EQ(out[1], -1.0);
  EXPECT_EQ(out[3], -1.0);
  // No condition is left behind: a calculation now has nothing to go on.
  i64 result = 0;
  qequil(0, result, p3(), w);
  EXPECT_NE(code(), 0);
  reserr();
}

TEST_F(OnePhase, TooManyIterationsIsRetriedFourTimes) {
  fail_lines_with(1611);
  std::array<double, 6> out = {-1, -1, -1, -1, -1, -1};
  qequic_lines().clear();
  fresh();
  run(out);
  EXPECT_EQ(code(), 1611);
  EXPECT_EQ(qequic_lines().size(), 5u);
  ASSERT_EQ(tksmes.count, 8);
  for (i64 k = 0; k < 8; k += 2) {
    EXPECT_EQ(message_slot(k), "TOO MANY ITERATIONS IN CE1P");
    EXPECT_EQ(message_slot(k + 1), "TRY AGAIN...");
  }
  EXPECT_TRUE(has(fresh(), "CALCULATION FAILED IN CE1P !"));
  EXPECT_EQ(out[0], -1.0);
  reserr();
}

TEST_F(OnePhase, AnotherErrorFailsAtOnce) {
  fail_lines_with(1612);
  std::array<double, 6> out = {-1, -1, -1, -1, -1, -1};
  qequic_lines().clear();
  fresh();
  run(out);
  EXPECT_EQ(code(), 1612);
  EXPECT_EQ(qequic_lines().size(), 1u);
  EXPECT_EQ(tksmes.count, 0);
  EXPECT_TRUE(has(fresh(), "CALCULATION FAILED IN CE1P !"));
  EXPECT_EQ(out[4], -1.0);
  reserr();
}

TEST_F(OnePhase, FromSiteFractionsReadsThemBack) {
  std::array<double, 80> y{};
  y[0] = 0.5;
  y[1] = 0.5;
  std::array<double, 6> out = {-1, -1, -1, -1, -1, -1};
  ce1p2(phase_index("FCC_A1"), 1, y.data(), 2, el("A"), cond_.data(), x_.data(), out.data(),
        p3(), ws2(), w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double rt = 8.31451 * kT;
  EXPECT_NEAR(out[0], rt * (0.8 * std::log(0.8) + 0.2 * std::log(0.2)), 1e-6);
  EXPECT_EQ(out[5], 0.0);
  EXPECT_EQ(out[2], -1.0);
  // One sublattice (A, B): the fractions of the computed state.
  EXPECT_NEAR(y[0], 0.8, 1e-10);
  EXPECT_NEAR(y[1], 0.2, 1e-10);
}

TEST_F(OnePhase, FromSiteFractionsWarnsWithTheErrorOnFailure) {
  // BETA holds B alone: no fall-back gives it x(B) = 0.2.
  std::array<double, 80> y{};
  y[0] = 1.0;
  std::array<double, 6> out = {-1, -1, -1, -1, -1, -1};
  ce1p2(phase_index("BETA"), 1, y.data(), 2, el("A"), cond_.data(), x_.data(), out.data(), p3(),
        ws2(), w);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(out[0], -1.0);
  ASSERT_GE(tksmes.count, 2);
  EXPECT_EQ(message_slot(tksmes.count - 2), "CALCULATION FAILED IN CE1P2 !");
  EXPECT_EQ(message_slot(tksmes.count - 1), std::string(trim_blanks(message())).substr(0, 60));
  reserr();
}

}  // namespace
}  // namespace vn::testing
