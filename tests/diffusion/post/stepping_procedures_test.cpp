// The stepping procedures over the stored steps of the one-region run
// (ALPHA (A,B)1, D = D0, the step profile 0.1 | 0.3 around 50 um): profiles
// at a time against the error function and against the two stored steps
// around the time, histories at a distance and at a region end against
// the stored profiles, unit conversions, a full curve array and the
// refused conditions.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <cmath>

#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/stepping_procedures.hpp"

namespace vn::testing {
namespace {

class Stepping : public OneRegionPost {
 protected:
  static constexpr i64 kProfile = 1, kGlobal = 2, kAtEnd = 4, kTieLine = 6;

  void condition(i64 kind, const std::vector<double>& values, i64 independent,
                 const std::string& region = "") {
    const i64 c = diri()[psth::kCurveLabels];
    diri()[c + pcond::kKind] = kind;
    diri()[c + pcond::kCount] = static_cast<i64>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      storr(c + pcond::kFirstValue + static_cast<i64>(k), diri(), values[k]);
    storc(pcond::kRegionFieldChars, diri().at(c + pcond::kRegion), region);
    diri()[c + pcond::kIndependent] = independent;
  }
  void end_of_region(i64 value) { diri()[diri()[psth::kCurveLabels] + pcond::kFirstValue] = value; }

  // The curve of the variable text for condition value `index`.
  std::vector<double> curve(const std::string& text, i64 index = 0, i64 unit = 0,
                            i64 room = 1000) {
    reserr();
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
    if (unit != 0) desc[stvdesc::kUnit] = unit;
    std::vector<double> values(static_cast<std::size_t>(room), 99.0);
    status_ = 0;
    progress_[0] = progress_[1] = 0;
    i64 counter = 1;
    pstbrc(status_, 2, progress_, code, desc.data(), counter, values.data(), index, room, iw(),
           diri(), rez(), p3());
    values.resize(static_cast<std::size_t>(std::max<i64>(counter, 0)));
    return values;
  }
  void run(double end, double step) {
    ASSERT_EQ(cfdsst(end, 0, step, 1e-6, 1.0), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
  }

  i64 status_ = 0;
  i64 progress_[2] = {0, 0};
};

TEST_F(Stepping, ProfileAtTheEndFollowsTheErrorFunction) {
  run(kEndTime, kEndTime / 20.0);
  condition(kProfile, {kEndTime}, kGlobal);
  const std::vector<double> x = curve("GD");
  const std::vector<double> u = curve("X(ALPHA,B)");
  ASSERT_EQ(u.size(), static_cast<std::size_t>(kRegionPoints)) << message();
  ASSERT_EQ(x.size(), u.size());
  const double spread = 2.0 * std::sqrt(kD0 * kEndTime);
  for (std::size_t k = 0; k < u.size(); ++k) {
    EXPECT_NEAR(x[k], position(static_cast<i64>(k) + 1), 1e-15);
    EXPECT_NEAR(u[k], 0.2 + 0.1 * std::erf((x[k] - 50e-6) / spread), 0.01 * 0.2) << x[k];
  }
  // After the last step: nothing stored, the verdict -2.
  condition(kProfile, {2 * kEndTime}, kGlobal);
  EXPECT_TRUE(curve("X(ALPHA,B)").empty());
  EXPECT_EQ(progress_[0], -2);
}

TEST_F(Stepping, ProfilesBetweenStepsWeightTheTwoStepsByTime) {
  run(2.0, 0.25);
  const std::vector<i64> steps = time_steps();
  // The run keeps its last two steps.
  ASSERT_EQ(steps.size(), 2u);
  const i64 a = steps[0], b = steps[1];
  const double ta = time_of(a), tb = time_of(b);
  const double t = ta + 0.3 * (tb - ta);
  const double w = (tb - t) / (tb - ta);
  const std::vector<double> ua = profile(a), ub = profile(b);
  condition(kProfile, {t, tb}, kGlobal);
  const std::vector<double> u = curve("X(ALPHA,B)");
  ASSERT_EQ(u.size(), ua.size()) << message();
  for (std::size_t k = 0; k < u.size(); ++k) EXPECT_NEAR(u[k], w * ua[k] + (1 - w) * ub[k], 1e-12);
  // The second condition value is a second curve: the later step itself;
  // W in percent is multiplied by 100 once.
  const std::vector<double> second = curve("X(ALPHA,B)", 1);
  ASSERT_EQ(second.size(), ub.size());
  for (std::size_t k = 0; k < ub.size(); ++k) EXPECT_NEAR(second[k], ub[k], 1e-12);
  const std::vector<double> percent = curve("W(ALPHA,B)", 1, 8);
  const double wb = 20.0 * ub[0] / (20.0 * ub[0] + 10.0 * (1 - ub[0]));
  EXPECT_NEAR(percent[0], 100.0 * wb, 1e-9);
  // A curve array with room for 10 points: 10 stored and the status -1.
  EXPECT_EQ(curve("X(ALPHA,B)", 0, 0, 10).size(), 10u);
  EXPECT_EQ(status_, -1);
}

TEST_F(Stepping, HistoriesAtADistanceAndAtTheRegionEnds) {
  run(2.0, 1.0);
  const std::vector<i64> steps = time_steps();
  condition(2, {50e-6}, 1);
  const std::vector<double> t = curve("TIME");
  const std::vector<double> middle = curve("X(ALPHA,B)");
  ASSERT_EQ(t.size(), steps.size()) << message();
  ASSERT_EQ(middle.size(), steps.size());
  EXPECT_EQ(progress_[0], -1);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(t[k], time_of(steps[k]));
    EXPECT_NEAR(middle[k], 0.2, 1e-3);
  }
  // The ends of the first and last region: their first and last points.
  condition(kAtEnd, {0.0}, 1, "FIRST");
  end_of_region(-1);
  const std::vector<double> lower = curve("X(ALPHA,B)");
  condition(kAtEnd, {0.0}, 1, "ALPHA");
  end_of_region(1);
  const std::vector<double> upper = curve("X(ALPHA,B)", 0, 0);
  ASSERT_EQ(lower.size(), steps.size()) << message();
  ASSERT_EQ(upper.size(), steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_NEAR(lower[k], profile(steps[k]).front(), 1e-12);
    EXPECT_NEAR(upper[k], profile(steps[k]).back(), 1e-12);
  }
  // A single step (-L) gives one point; the temperature in Celsius.
  condition(2, {50e-6}, -steps[1]);
  const std::vector<double> celsius = curve("T", 0, 5);
  ASSERT_EQ(celsius.size(), 1u) << message();
  EXPECT_NEAR(celsius[0], kTemperature - 273.15, 1e-9);
}

// Two stored steps of two regions, ALPHA then BETA, whose interface moves
// from q0 at time t0 to q1 at t1; every region has its two end points.
class Crossing : public Stepping {
 protected:
  void SetUp() override {
    Stepping::SetUp();
    if (HasFatalFailure()) return;
    add_region_name("BETA", 1);
    const i64 h0 = step(10.0, 40e-6);
    const i64 h1 = step(20.0, 60e-6);
    iw()[dws::kFirstTimeStep] = h0;
    iw()[h0 + tsrec::kNext] = h1;
  }
  i64 step(double t, double q) {
    const i64 h = take_record(iw(), tsrec::kWords);
    storr(h + tsrec::kTime, iw(), t);
    const i64 cell = add_cell(iw(), h, 1);
    const double ends[] = {0.0, q, kRegionWidth};
    const char* names[] = {"ALPHA", "BETA"};
    for (int k = 0; k < 2; ++k) {
      const i64 link = add_link(iw(), cell, ends[k]);
      const i64 def = add_region(iw(), link, names[k]);
      const i64 grid = take_record(iw(), 3);
      storr(grid + 2, iw(), ends[k + 1] - ends[k]);
      RegionView region(iw(), def);
      region[regrec::kGrid] = grid;
      region[regrec::kPoints] = 2;
      add_matrix_phase(iw(), def, alpha_);
    }
    add_link(iw(), cell, kRegionWidth);
    return h;
  }
};

// The interface passes 50 um halfway: at t = 15 two points, the old
// region's (BETA, whose lower end is the interface) then ALPHA's, both at
// the interface, which is at 50 um then.
TEST_F(Crossing, AGlobalDistanceHistoryGetsTheCrossingPair) {
  condition(kGlobal, {50e-6}, 1);
  const std::vector<double> t = curve("TIME");
  ASSERT_EQ(t.size(), 4u) << message();
  EXPECT_EQ(t[0], 10.0);
  EXPECT_NEAR(t[1], 15.0, 1e-12);
  EXPECT_NEAR(t[2], 15.0, 1e-12);
  EXPECT_EQ(t[3], 20.0);
  const std::vector<double> x = curve("GD");
  ASSERT_EQ(x.size(), 4u) << message();
  EXPECT_NEAR(x[0], 50e-6, 1e-18);
  EXPECT_NEAR(x[1], 50e-6, 1e-18);
  EXPECT_NEAR(x[2], 50e-6, 1e-18);
  EXPECT_NEAR(x[3], 50e-6, 1e-18);
  // The regions' own distances tell the sides: BETA's first point (0 in
  // BETA) comes before ALPHA's last (the interface, 50 um in ALPHA).
  const std::vector<double> local = curve("LD");
  ASSERT_EQ(local.size(), 4u) << message();
  EXPECT_NEAR(local[1], 0.0, 1e-18);
  EXPECT_NEAR(local[2], 50e-6, 1e-18);
}

TEST_F(Stepping, RefusedConditionsAndVariables) {
  condition(0, {}, 1);
  curve("TIME");
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "PLOT CONDITION NOT SET");
  condition(2, {50e-6}, 0);
  curve("TIME");
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(message(), "FATAL ERROR IN STEPPING PROCEDURE");
  condition(kTieLine, {1.0}, 1, "ALPHA");
  curve("GM");
  EXPECT_EQ(fel1.code, 1002);
  EXPECT_EQ(message(), "ILLEGAL AXIS VARIABLE FOR TIE-LINE PLOT");
  // No region to the right of ALPHA: no tie-line.
  EXPECT_TRUE(curve("X(B)").empty());
  EXPECT_EQ(fel1.code, 0) << message();
  reserr();
}

}  // namespace
}  // namespace vn::testing
