// The flux-limited advection scheme: its limiters, the limited slope of a
// cell, and one implicit step against the first-order upwind recurrence
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

TEST(AdvectionLimiters, MinmodAndMaxmod) {
  struct Case {
    double a, b, minmod, maxmod;
  };
  for (const Case& c : {Case{1, -2, 0, 0}, Case{-1, -3, -1, -3}, Case{2, 3, 2, 3}, Case{2, -3, 0, 0},
                        Case{0, 5, 0, 0}, Case{4, 4, 4, 4}}) {
    EXPECT_EQ(cminmod(c.a, c.b), c.minmod) << c.a << " " << c.b;
    EXPECT_EQ(cmaxmod(c.a, c.b), c.maxmod) << c.a << " " << c.b;
  }
  UnitCapture out(output_unit());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(cminmod(nan, 1.0), 0.0);
  EXPECT_EQ(cmaxmod(1.0, nan), 0.0);
  // NaN * 1 is not <= 0: the magnitudes are compared and cannot be.
  EXPECT_NE(out.text().find("ERROR IN CMINMOD"), std::string::npos);
  EXPECT_NE(out.text().find("ERROR IN CMAXMOD"), std::string::npos);
}

class Advection : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    iniwst(w);
    const i64 classes = 1, sizes = 1;
    alldat2(root, 1, &classes, &sizes, 1, w);
    ASSERT_EQ(fel1.code, 0);
    state = RootView(w, root)[proot::kFirstStartState];
  }
  // n size classes on cells of width `width`, with the given numbers and
  // velocities.
  void cells(const std::vector<double>& numbers, const std::vector<double>& velocities, double width) {
    i64 k = StateView(w, state)[pstate::kFirstSizeClass];
    i64 previous_cell = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) addlpt(root, state, k, w);
      ASSERT_EQ(fel1.code, 0);
      i64 cell = 0;
      wtake(cell, 3, w);
      const RecordView<CompanionRecord> c(w, cell);
      c[pgrid::kLowerRadius] = width * static_cast<double>(i);
      c[pgrid::kUpperRadius] = width * static_cast<double>(i + 1);
      if (previous_cell > 0) RecordView<CompanionRecord>(w, previous_cell)[pgrid::kNext] = cell;
      previous_cell = cell;
      const SizeClassView s(w, k);
      s[psize::kCell] = cell;
      s[psize::kParticles] = numbers[i];
      s[psize::kRate] = velocities[i];
      list.push_back(k);
    }
  }
  std::vector<double> numbers() const {
    std::vector<double> out;
    for (const i64 k : list) out.push_back(SizeClassView(w, k)[psize::kParticles]);
    return out;
  }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws w{words_.data(), kPrecipitationWords};
  i64 root = 0;
  i64 state = 0;
  std::vector<i64> list;
};

TEST_F(Advection, SlopeByMethod) {
  struct Case {
    i64 method;
    double slope;
  };
  // Upwind and downwind differences 1 and 3 on unit cells.
  for (const Case& c : {Case{1, 0.0}, Case{2, 1.0}, Case{4, 2.0}, Case{3, -7.0}, Case{9, -7.0}}) {
    smetp(root, c.method, w);
    EXPECT_EQ(gmetp(root, w), c.method);
    double slope = -7.0;
    UnitCapture out(output_unit());
    callim(root, 0, slope, 0.0, 1.0, 4.0, 1.0, 1.0, 1.0, w);
    EXPECT_DOUBLE_EQ(slope, c.slope) << c.method;
    EXPECT_EQ(out.text().find("ERROR IN CALLIM, METHOD NOT IMPLEMENTED") != std::string::npos,
              c.method == 3);
  }
}

TEST_F(Advection, StepLengthCrossesTheNarrowestCellAtTheFastestVelocity) {
  cells({1, 2, 3}, {1e-9, -4e-9, 2e-9}, 1e-9);
  double dt = 0.0;
  UnitCapture out(output_unit());
  dtsel(0, state, dt, 0, w);
  EXPECT_DOUBLE_EQ(dt, 0.25);
  EXPECT_DOUBLE_EQ(StateView(w, state)[pstate::kAdvectionStep], 0.25);
  EXPECT_NE(out.text().find("DT,V="), std::string::npos);
}

TEST_F(Advection, UpwindStepMatchesTheHandRecurrence) {
  // Equal velocities: c w = 1 on every cell. Rows 2 .. n-1 are
  // -x(i-1)/2 + 3 x(i)/2 = N(i) + (N(i-1) - N(i))/2; the ends keep theirs.
  const std::vector<double> n0 = {4.0, 10.0, 6.0, 1.0, 3.0};
  cells(n0, std::vector<double>(5, 2e-9), 1e-9);
  ASSERT_EQ(gmetp(root, w), 1);
  UnitCapture out(output_unit());
  caldis(root, state, 5, 0, 0, w);
  std::vector<double> x(5);
  x[0] = n0[0];
  for (std::size_t i = 1; i < 4; ++i) x[i] = (n0[i] + 0.5 * (n0[i - 1] - n0[i]) + 0.5 * x[i - 1]) / 1.5;
  x[4] = n0[4];
  const std::vector<double> got = numbers();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(got[i], x[i], 1e-12) << i;
}

}  // namespace
}  // namespace vn::testing
