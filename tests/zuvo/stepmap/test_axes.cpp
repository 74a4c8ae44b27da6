// The step and map axes and the field offsets that the diagram export
// reads by name.
#include <gtest/gtest.h>

#include "post/post.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

using Axes = StepMapTest;

// Slot 2 holds an axis without condition or direction and is passed over, so slot 3 becomes axis
// 2: the collected axes are numbered without gaps, not by slot.
TEST_F(Axes, SetSlotsAreCollectedInSlotOrder) {
  const i64 t = set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  set_axis(2, 0, 0, 1, 1, 0, 0);
  const i64 p = set_axis(3, condition_record(2), 1e4, 1e6, 1e3, 101325, -1);
  qaxnum(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(qispax.count, 2);
  EXPECT_EQ(qispax.record(1), t);
  EXPECT_EQ(qispax.record(2), p);
  EXPECT_EQ(qispax.condition(1), z[condition_record(1) + cnw::kCode]);
  EXPECT_EQ(qispax.condition(2), z[condition_record(2) + cnw::kCode]);
  EXPECT_EQ(qaspax.maximum(1), 2000.0);
  EXPECT_EQ(qaspax.minimum(1), 1000.0);
  EXPECT_EQ(qaspax.increment(1), 10.0);
  EXPECT_EQ(qaspax.maximum(2), 1e6);
}

TEST_F(Axes, NoCurrentEquilibriumGivesNoAxes) {
  // A stale count is planted so that the zero below has to come from qaxnum itself.
  qispax.count = 3;
  z[r3h::kCurrent] = 0;
  qaxnum(z, w);
  EXPECT_EQ(qispax.count, 0);
  EXPECT_NE(code(), 0);
}

TEST_F(Axes, LinearStepsLandOnTheGridAndStopAtTheLimit) {
  const i64 la = set_axis(1, condition_record(1), 300, 400, 10, 305, 1);
  qaxnum(z, w);
  // Mode -1 asks for the first, tiny step: 1e-4 of the increment 10 is 0.001, which moves 305 to
  // 305.001. Mode 1 then asks for a full step and comes back as 1 once the axis has ended.
  i64 mode = -1;
  double step = 0.0;
  qaxstp(mode, step, z, w);
  EXPECT_EQ(mode, 0);
  EXPECT_DOUBLE_EQ(step, 1e-3);
  EXPECT_DOUBLE_EQ(loadr(la + axw::kValue, z), 305.001);
  std::vector<double> values;
  for (int k = 0; k < 20; ++k) {
    mode = 1;
    qaxstp(mode, step, z, w);
    if (mode == 1) break;
    values.push_back(loadr(la + axw::kValue, z));
  }
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(step, 0.0);
  ASSERT_EQ(values.size(), 10u);
  // The grid counts from the start value 305, not from 305.001: nine values 315 to 395, then a
  // tenth held 1e-11 inside the maximum.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(values[static_cast<std::size_t>(k)], 315.0 + 10.0 * k, 1e-9);
  EXPECT_NEAR(values.back(), 400.0 - 1e-11, 1e-12);
}

TEST_F(Axes, LimitDependsOnTheDirection) {
  const double h = 10.0;
  // This is 399.9995, only 0.0005 below the maximum and so less than the first step of 0.001:
  // upwards the axis has ended, downwards there is room.
  const double x = 400.0 - 0.5e-4 * h;
  for (const i64 d : {1, -1}) {
    // Each pass puts a new record into slot 1, so the axes have to be collected again before
    // stepping.
    const i64 la = set_axis(1, condition_record(1), 300, 400, h, x, d);
    qaxnum(z, w);
    i64 mode = -1;
    double step = 1.0;
    qaxstp(mode, step, z, w);
    if (d == 1) {
      EXPECT_EQ(mode, 1);
      EXPECT_EQ(step, 0.0);
      EXPECT_EQ(loadr(la + axw::kValue, z), x);
    } else {
      EXPECT_EQ(mode, 0);
      EXPECT_DOUBLE_EQ(step, -1e-3);
    }
  }
}

TEST_F(Axes, LogarithmicSteps) {
  const i64 la = set_axis(1, condition_record(2), 1e3, 1e6, 10.0, 1e4, 1, axw::kLogarithmic);
  qaxnum(z, w);
  i64 mode = -1;
  double step = 0.0;
  qaxstp(mode, step, z, w);
  // On a logarithmic axis the increment is a factor: the first step multiplies by 10 to the power
  // 1e-4, and the next grid value is 1e4 times 10.
  EXPECT_NEAR(step, std::exp(1e-4 * std::log(10.0)), 1e-15);
  EXPECT_NEAR(axis_next_grid_value(), 1e5, 1e-6);
  mode = 1;
  qaxstp(mode, step, z, w);
  EXPECT_NEAR(loadr(la + axw::kValue, z), 1e5, 1e-6);
  storr(la + axw::kValue, z, 1e6);
  z[la + axw::kDirection] = -1;
  mode = 1;
  qaxstp(mode, step, z, w);
  EXPECT_EQ(mode, 1);
}

TEST_F(Axes, ValuesReachConditionsAndOnlyPositiveTemperatures) {
  const i64 lc = condition_record(1);
  const i64 la = set_axis(1, lc, 300, 2000, 10, 1234, 1);
  qaxnum(z, w);
  qaxval(z, w);
  ASSERT_EQ(code(), 0) << message();
  i64 tp = 0;
  qpfind(tp, 1, 0, z);
  // The value arrives in both the condition and the temperature potential, and status -1 marks
  // both as fixed.
  EXPECT_EQ(loadr(z[lc + cnw::kValueWord], z), 1234.0);
  EXPECT_EQ(z[lc + cnw::kStatus], -1);
  EXPECT_EQ(z[tp + ptw::kStatus], -1);
  EXPECT_EQ(loadr(tp + ptw::kValue, z), 1234.0);

  // With direction 0 both statuses drop to 0, and the potential keeps 1234 instead of taking the
  // -5.
  storr(la + axw::kValue, z, -5.0);
  z[la + axw::kDirection] = 0;
  qaxval(z, w);
  EXPECT_EQ(z[lc + cnw::kStatus], 0);
  EXPECT_EQ(z[tp + ptw::kStatus], 0);
  EXPECT_EQ(loadr(tp + ptw::kValue, z), 1234.0);
}

// The grid value outlives the qaxstp call, which is why SetUp clears it before each test.
TEST_F(Axes, GridValueCarriesOverUntilReset) {
  set_axis(1, condition_record(1), 300, 400, 10, 305, 1);
  qaxnum(z, w);
  i64 mode = -1;
  double step = 0.0;
  qaxstp(mode, step, z, w);
  EXPECT_DOUBLE_EQ(axis_next_grid_value(), 315.0);
  reset_axis_grid_value();
  EXPECT_EQ(axis_next_grid_value(), 0.0);
}

TEST(FieldOffsets, AgreeWithTheRecordLayouts) {
  struct Case {
    const char* name;
    i64 offset;
  };
  const Case cases[] = {
      {"MWAPL1", 3},  {"MWBPL1", 1},  {"MWBPLL", 2},  {"MWBVAR", 5},  {"MWBFLG", 6},
      {"MWBNES", 7},  {"MWBCNT", 8},  {"MBAXRT", 9},  {"MBXPL1", 1},  {"MAXCON", 0},
      {"MBFART", 16}, {"MBPORT", 18}, {"MBEQRT", 20}, {"MCFANO", 2},  {"MCIFNO", 3},
      {"MCFAKD", 4},  {"MCNYF", 6},   {"MCAN", 14},   {"MCDG", 16},   {"MCQF", 17},
      {"MCSITE", 20}, {"MJEQST", 2},  {"MJEQKD", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(inp3gp(c.name), c.offset) << c.name;
  // The store's own layouts agree: word k is offset k - 1.
  EXPECT_EQ(inp3gp("MWBCNT"), region::kContinuation - 1);
  EXPECT_EQ(inp3gp("MWBPL1"), region::kFirstPoint - 1);
  // Lower case and trailing blanks are accepted and characters after the sixth ignored, but a
  // shortened name such as MCQ does not match MCQF. Offset 0 is valid for MAXCON, so an unknown
  // name needs its own value.
  EXPECT_EQ(inp3gp("mcqf  "), 17);
  EXPECT_EQ(inp3gp("MWBCNTXX"), 8);
  EXPECT_EQ(inp3gp("MCQ"), kMissingInt);
  EXPECT_EQ(inp3gp("   "), kMissingInt);
}

}  // namespace
}  // namespace vn::testing
