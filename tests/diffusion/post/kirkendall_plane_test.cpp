// The Kirkendall plane of the one-region run: with equal mobilities the
// lattice does not move, so markers stay where they were put and the
// plane is the zero plane itself. The crossing rule against hand-made
// lines; the plane list kept in the post workspace.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <cmath>

#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/stored_records.hpp"
#include "support/workspace.hpp"

namespace vn::testing {
namespace {

constexpr double kZeroPlane = 50.5e-6;

TEST(MarkerCrossing, InsideTheIntervalOnlyAndNeverForParallelLines) {
  struct Case {
    double x1, y1, x2, y2, a, b;
    bool found;
    double position;
    i64 stability;
  };
  const Case cases[] = {
      // v falls from 1 to -1 over [0, 2], marker line y = 0: x = 1, stable.
      {0.0, 1.0, 2.0, -1.0, 0.0, 0.0, true, 1.0, 1},
      // v rises, marker line y = 0.5 x - 0.25: (x - 0.5)/2 = x - 1, x = 1.5.
      {0.0, -1.0, 2.0, 1.0, 0.5, -0.25, true, 1.5, -1},
      // The crossing at x = 3 lies beyond the interval.
      {0.0, 1.0, 2.0, 0.0, 0.0, -0.5, false, 0.0, 0},
      // The velocity line parallel to the marker line (a = k).
      {0.0, 0.0, 2.0, 1.0, 0.5, 0.0, false, 0.0, 0},
      {0.0, 0.0, 2.0, 1.0, 0.5, 1.0, false, 0.0, 0},
      // No interval.
      {1.0, 0.0, 1.0, 1.0, 0.5, 0.0, false, 0.0, 0},
  };
  for (const Case& c : cases) {
    const auto got = marker_crossing(c.x1, c.y1, c.x2, c.y2, c.a, c.b);
    ASSERT_EQ(got.has_value(), c.found) << c.x1 << " " << c.y1 << " " << c.a << " " << c.b;
    if (!got) continue;
    EXPECT_NEAR(got->position, c.position, 1e-15);
    EXPECT_EQ(got->stability, c.stability);
  }
}

class KirkendallPlane : public OneRegionPost {
 protected:
  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    RecordView<StoredTimeStep>(iw(), lts_)[sts::kTime] = kEndTime;
  }
  void command(const std::string& text) {
    std::string line = fixed_width(text, 256);
    i64 next = 0;
    std::vector<i64> scratch(1000, 0);
    cvokps(line, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws(), next);
  }
  i64 head() { return diri()[psth::kKirkendallList]; }
  std::vector<std::array<double, 2>> planes() {
    std::vector<std::array<double, 2>> out;
    for (i64 r = diri()[head() + kirkhead::kFirstPlane]; r > 0; r = diri()[r + kirkplane::kNext]) {
      const RecordView<KirkendallPlaneRecord> p(diri(), r);
      out.push_back({p[kirkplane::kTime], p[kirkplane::kPosition]});
    }
    return out;
  }
  void evaluate(double t, i64 lts1, i64 lts2) {
    double result = 7.0;
    dpkirk(0, result, t, lts1, lts2, iw(), rez(), diri(), p3());
  }
  // A second stored step over the same cells at time t.
  i64 second_step(double t) {
    const i64 at = take_record(iw(), tsrec::kWords);
    const RecordView<StoredTimeStep> step(iw(), at);
    step[sts::kFirstCell] = RecordView<StoredTimeStep>(iw(), lts_)[sts::kFirstCell];
    step[sts::kTime] = t;
    return at;
  }
  i64 used() {
    i64 words = 0;
    wrkchk(words, 0, diri());
    return words;
  }
};

TEST_F(KirkendallPlane, EqualMobilitiesLeaveThePlaneAtTheZeroPlaneOncePerTime) {
  const i64 before = used();
  command("DETERMINE_KIRK_PLANE 50.5E-6");
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_GT(head(), 0);
  evaluate(kEndTime, lts_, lts_);
  ASSERT_EQ(fel1.code, 0) << message();
  auto p = planes();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0][0], kEndTime);
  EXPECT_NEAR(p[0][1], kZeroPlane, 1e-9 * kZeroPlane);
  // The same time again appends nothing; a time outside the steps neither.
  evaluate(kEndTime, lts_, lts_);
  evaluate(2 * kEndTime, lts_, lts_);
  EXPECT_EQ(planes().size(), 1u);
  // A negative answer releases the list and its head.
  command("DETERMINE_KIRK_PLANE -1");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(head(), 0);
  EXPECT_EQ(used(), before);
  // Tracking off: nothing changes, the result is untouched.
  double result = 7.0;
  dpkirk(0, result, kEndTime, lts_, lts_, iw(), rez(), diri(), p3());
  dpkirk(1, result, kEndTime, lts_, 0, iw(), rez(), diri(), p3());
  EXPECT_EQ(result, 7.0);
  EXPECT_EQ(head(), 0);
}

TEST_F(KirkendallPlane, StepsBetweenAreInterpolatedAndAStepAtTimeZeroHasNoPlane) {
  dpinkp(kZeroPlane, diri());
  // Both steps hold the plane at x0: any time between them gets it.
  const i64 later = second_step(2 * kEndTime);
  evaluate(1.5 * kEndTime, lts_, later);
  ASSERT_EQ(planes().size(), 1u);
  EXPECT_NEAR(planes()[0][1], kZeroPlane, 1e-9 * kZeroPlane);
  // Markers at time 0 have not moved: that step has no plane, so nothing
  // is appended and no position is infinite or NaN.
  const i64 start = second_step(0.0);
  evaluate(0.5 * kEndTime, start, lts_);
  EXPECT_EQ(planes().size(), 1u);
  double result = 7.0;
  dpkirk(1, result, 0.0, start, 0, iw(), rez(), diri(), p3());
  EXPECT_EQ(result, kMissingReal);
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(KirkendallPlane, TheAxisVariableStartsTrackingAndGivesTheStepsFirstPlane) {
  Descriptor desc{};
  i64 code = 0;
  pstprs("KP(50.5E-6)", code, desc.data(), diri(), rez(), p3());
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_GT(head(), 0);
  double v = 0.0;
  rtvaxv(1, 1, lts_, links_[0], 1, kEndTime, code, desc.data(), v, iw(), rez(), diri(), p3());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(v, kZeroPlane, 1e-9 * kZeroPlane);
  EXPECT_TRUE(planes().empty());
}

}  // namespace
}  // namespace vn::testing
