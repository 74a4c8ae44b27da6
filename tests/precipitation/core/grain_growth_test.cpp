// Grain classes of the matrix: the initial list from the host's
// distribution, the volume they fill, the growth models with Zener
// pinning, the update over a step, the step limit, and the copies of the
// grain lists into new time records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Grain classes are kept as a linked list, largest first, that hangs on a time record inside one
// word array. The tests build such a list through the shared set-up, call the routines on it and
// compare the records with values worked out again in the test. A condition running through them
// is that the spheres of the list fill the matrix volume after a build or an update, the numbers
// being scaled to fit. Growth has to be switched on by grow_on before the growth routines act.
// Errors are left in process-wide blocks, which TearDown resets.
constexpr double kGas = 8.31451;

// Moves d towards zero by z and stops at zero, so the sign cannot turn: with z = 2, 5 gives 3, -5
// gives -3 and 1 gives 0.
double dead_zone(double d, double z) {
  if (d > 0.0) return std::max(d - z, 0.0);
  if (d < 0.0) return std::min(d + z, 0.0);
  return 0.0;
}

// The set-up is a protected base, so the test bodies, which are derived classes, can use start(),
// grains() and the rest by their plain names.
class GrainGrowth : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    start()[ptime::kMatrixVolume] = 7e-6;
    start()[ptime::kMatrixMoles] = 0.99;
    cond()[pcond::kSystemSize] = 0.99;
  }
  void TearDown() override { reserr(); }
  void grow_on() { cond()[pcond::kGrainGrowth] = 1; }
  // The host's distribution in the first time record.
  void distribution(const std::vector<double>& x, const std::vector<double>& n) {
    // x holds the interval bounds and needs one entry more than n; the interval count is taken
    // from n. The record's arrays are counted from 1, hence the + 1.
    const TimeView t = start();
    t[ptime::kGrainIntervals] = static_cast<i64>(n.size());
    for (std::size_t i = 0; i < x.size(); ++i) t[nth(ptime::kGrainSizes, static_cast<i64>(i) + 1)] = x[i];
    for (std::size_t i = 0; i < n.size(); ++i) t[nth(ptime::kGrainValues, static_cast<i64>(i) + 1)] = n[i];
  }
  // 6.93e-6, the volume that the grains' spheres have to add up to.
  double filled() const { return 7e-6 * 0.99; }
};

TEST_F(GrainGrowth, WithoutGrainGrowthNothingChanges) {
  build_grains(5, 1e-6, 1.5);
  // Rates other than zero, so that an update carried out by mistake would show in the words.
  for (const i64 g : grains()) grain(g)[pgrain::kRate] = 1e-9;
  distribution({1e-6, 2e-6}, {1.0});
  // The whole workspace is compared, so a write to any record fails the test and not just one to
  // the grains.
  const std::vector<i64> before = words;
  updgrain(root, state, 1.0, pw);
  calgbgrw(root, start().address(), state, pw);
  setuigsd(root, nullptr, nullptr, pw, nullptr);
  EXPECT_EQ(words, before);
  double step = 0.0;
  i64 limit = -1;
  const double p[9] = {};
  getdtgrn(root, state, step, limit, p, pw);
  // 1e99 stands for no limit, and the number of the limiting rule is left as it came in.
  EXPECT_EQ(step, 1e99);
  EXPECT_EQ(limit, -1);
}

TEST_F(GrainGrowth, InitialListDropsEmptyTopClassesAndFillsTheMatrix) {
  const std::vector<double> x{1e-6, 2e-6, 3e-6, 4e-6, 5e-6, 6e-6};
  struct Case {
    std::vector<double> numbers;
    i64 classes;
  };
  // The first case ends in two empty classes, which go; the second has an empty class in the
  // middle, which must stay.
  for (const Case& c : {Case{{1.0, 2.0, 3.0, 0.0, 0.0}, 3}, Case{{1.0, 0.0, 3.0, 4.0, 5.0}, 5}}) {
    // Gives each case a newly allocated set-up; for the first it repeats what the framework has
    // just done.
    SetUp();
    makeigsd(root, 5, x.data(), c.numbers.data(), pw);
    ASSERT_EQ(fel1.code, 0);
    const std::vector<i64> g = grains();
    ASSERT_EQ(static_cast<i64>(g.size()), c.classes);
    EXPECT_EQ(start()[ptime::kGrainCount], c.classes);
    // Largest first: class i of the distribution is list position
    // classes - i + 1.
    for (i64 i = 1; i <= c.classes; ++i) {
      // With 3 classes, i = 1 is g[2], the last and smallest.
      const GrainView v = grain(g[static_cast<std::size_t>(c.classes - i)]);
      EXPECT_EQ(double(v[pgrain::kLower]), x[static_cast<std::size_t>(i - 1)]);
      EXPECT_EQ(double(v[pgrain::kUpper]), x[static_cast<std::size_t>(i)]);
      EXPECT_EQ(double(v[pgrain::kRadius]), (x[static_cast<std::size_t>(i - 1)] + x[static_cast<std::size_t>(i)]) / 2.0);
      // The other numbers are scaled to fill the volume and cannot be compared directly, but an
      // empty class stays at exactly zero.
      if (c.numbers[static_cast<std::size_t>(i - 1)] == 0.0) {
        EXPECT_EQ(double(v[pgrain::kGrains]), 0.0);
      }
    }
    EXPECT_NEAR(sphere_volume(g), filled(), 1e-12 * filled());
    // The fit changes the numbers of grains, not the moles of matrix.
    EXPECT_EQ(double(start()[ptime::kMatrixMoles]), 0.99);
  }
}

TEST_F(GrainGrowth, SetUpStoresTheMeanGrainSizeFromTheBuiltList) {
  grow_on();
  start()[ptime::kUserVolume] = 1;
  // Unequal widths make the two means differ. For these classes, in micrometres, the radii are
  // 1.5, 3 and 6: weighted by number the mean is cbrt(283.5 / 7) = 3.43, by number times width
  // cbrt(985.5 / 12) = 4.35.
  distribution({1e-6, 2e-6, 4e-6, 8e-6}, {4.0, 2.0, 1.0});
  setuigsd(root, nullptr, nullptr, pw, nullptr);
  ASSERT_EQ(fel1.code, 0);
  double n = 0.0, nr3 = 0.0, nd = 0.0, ndr3 = 0.0;
  for (const i64 g : grains()) {
    const GrainView v = grain(g);
    const double r = v[pgrain::kRadius];
    const double d = double(v[pgrain::kUpper]) - double(v[pgrain::kLower]);
    n += v[pgrain::kGrains];
    nr3 += double(v[pgrain::kGrains]) * r * r * r;
    nd += double(v[pgrain::kGrains]) * d;
    ndr3 += double(v[pgrain::kGrains]) * d * r * r * r;
  }
  // A common factor on the numbers cancels in both quotients, so the scaling to the matrix volume
  // does not disturb them.
  const double m1 = std::cbrt(nr3 / n);
  const double m2 = std::cbrt(ndr3 / nd);
  // The condition holds a diameter, twice the width-weighted mean; the time record holds the
  // difference of the two radii.
  EXPECT_NEAR(double(cond()[pcond::kGrainSize]), 2.0 * m2, 1e-12 * m2);
  EXPECT_NEAR(double(start()[ptime::kGrainRadiusOffset]), m2 - m1, 1e-12 * m2);
  EXPECT_EQ(double(cond()[pcond::kGrainAspectRatio]), 1.0);
  EXPECT_NEAR(sphere_volume(grains()), filled(), 1e-12 * filled());
}

TEST_F(GrainGrowth, VolumeIsFilledByGrainsAndRecrystallisedGrainsWhenSwitchedOn) {
  grow_on();
  build_grains(5, 1e-6, 1.5);
  const GrainView x(pw, start()[ptime::kFirstRecrystallised]);
  x[pgrain::kGrains] = 5.0;
  x[pgrain::kLower] = 1e-6;
  x[pgrain::kUpper] = 3e-6;
  x[pgrain::kRadius] = 2e-6;
  // With recrystallisation off, the recrystallised record is neither counted nor scaled, and its 5
  // grains stay.
  volmresv(root, start().address(), pw);
  EXPECT_NEAR(sphere_volume(grains()), filled(), 1e-12 * filled());
  EXPECT_EQ(double(x[pgrain::kGrains]), 5.0);
  cond()[pcond::kRecrystallisation] = 1;
  volmresv(root, start().address(), pw);
  // Now both lists share the same volume, so the recrystallised number is scaled as well.
  const double both = sphere_volume(grains()) + sphere_volume({x.address()});
  EXPECT_NEAR(both, filled(), 1e-12 * filled());
  EXPECT_NE(double(x[pgrain::kGrains]), 5.0);
}

TEST_F(GrainGrowth, HillertRatesWithPinningAndRayleighWithout) {
  grow_on();
  build_grains(5, 1e-6, 1.5, {1.0, 3.0, 5.0, 3.0, 1.0});
  const TimeView t = start();
  t[ptime::kGrainBoundaryEnergy] = 0.5;
  t[ptime::kZenerPinning] = 1;
  const PrecipitationConditionView c = cond();
  c[pcond::kBoundaryPrefactor] = 1e-4;
  c[pcond::kBoundaryActivation] = 1e5;
  c[pcond::kTemperature] = 1000.0;
  // One bulk class of volume fraction 1e-3 and mean radius 1e-8.
  c[pcond::kSystemVolume] = 1e-6;
  lpl()[pstate::kVolume] = 1e-9;
  lpl()[pstate::kMeanRadius] = 1e-8;
  const double f = 1e-3;
  // erf blends a dilute and a dense law around f = 0.1. At f = 1e-3 its argument is -99 and erf is
  // -1, which leaves k = 1 and m = 0.93.
  const double k = (1.0 + 10.0 / 81.0 + (10.0 / 81.0 - 1.0) * std::erf((f - 0.1) / 0.001)) / 2.0;
  const double m = (0.93 + 1.0 / 3.0 + (1.0 / 3.0 - 0.93) * std::erf((f - 0.1) / 0.001)) / 2.0;
  // The inverse of the Zener radius, about 1.2e5 per metre (a radius of 8.2e-6 m). It is compared
  // with a difference of inverse radii below, hence the inverse.
  const double z = 1.0 / ((4.0 / 3.0) / (k * std::pow(f, m) / 1e-8));
  // Arrhenius law: the exponent is about -12.03, which gives about 6.0e-10.
  const double mobility = 1e-4 * std::exp(-1e5 / (kGas * 1000.0));
  double top = 0.0, bottom = 0.0, top3 = 0.0;
  for (const i64 g : grains()) {
    const GrainView v = grain(g);
    const double r = v[pgrain::kRadius];
    const double d = double(v[pgrain::kUpper]) - double(v[pgrain::kLower]);
    // Each class counts with its width as well as its number; the critical radius is the sum of r
    // squared over the sum of r.
    top += double(v[pgrain::kGrains]) * r * r * d;
    bottom += double(v[pgrain::kGrains]) * r * d;
    top3 += double(v[pgrain::kGrains]) * r * r * r * d;
  }
  const double hillert = top / bottom;
  calgbgrw(root, t.address(), state, pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_NEAR(double(t[ptime::kBoundaryMobility]), mobility, 1e-14 * mobility);
  EXPECT_NEAR(double(t[ptime::kCriticalGrainRadius]), hillert, 1e-14 * hillert);
  int pinned = 0;
  int moving = 0;
  for (const i64 g : grains()) {
    const GrainView v = grain(g);
    // The class radius and the upper bound each have a rate from the same law, since the update
    // moves them separately.
    for (const auto& [x, rate] : {std::pair{double(v[pgrain::kRadius]), double(v[pgrain::kRate])},
                                  std::pair{double(v[pgrain::kUpper]), double(v[pgrain::kUpperRate])}}) {
      // Positive above the critical radius, where grains grow, and negative below it, where they
      // shrink.
      const double d = 1.0 / hillert - 1.0 / x;
      const double expected = 2.0 * 0.5 * mobility * dead_zone(d, z);
      // The tolerance is scaled by the rate without pinning. Scaled by the expected rate it would
      // shrink to nothing where d and z almost cancel.
      EXPECT_NEAR(rate, expected, 1e-12 * std::abs(2.0 * 0.5 * mobility * d));
      (std::abs(d) <= z ? pinned : moving) += 1;
      if (std::abs(d) <= z) {
        EXPECT_EQ(rate, 0.0);
      }
    }
  }
  // Both branches must have been reached, or the loop would have shown nothing about one of them.
  EXPECT_GT(pinned, 0);
  EXPECT_GT(moving, 0);

  t[ptime::kGrainModel] = 1;
  // In this model the squared critical radius is the sum of r cubed over the sum of r, with the
  // same weights.
  const double rayleigh = std::sqrt(top3 / bottom);
  calgbgrw(root, t.address(), state, pw);
  // Kept for an exact comparison: switching pinning off must not alter a single rate, because this
  // model leaves it out.
  std::vector<double> with_pinning;
  for (const i64 g : grains()) with_pinning.push_back(grain(g)[pgrain::kRate]);
  t[ptime::kZenerPinning] = 0;
  calgbgrw(root, t.address(), state, pw);
  std::size_t j = 0;
  for (const i64 g : grains()) {
    const double x = grain(g)[pgrain::kRadius];
    // The 0.5 is the boundary energy set above. The rate is zero at the critical radius and,
    // unlike the other model's, has no factor 2.
    const double expected = 0.5 * mobility * ((x / rayleigh) * (x / rayleigh) - 1.0) / x;
    EXPECT_NEAR(double(grain(g)[pgrain::kRate]), expected, 1e-12 * std::abs(expected));
    EXPECT_EQ(double(grain(g)[pgrain::kRate]), with_pinning[j++]);
  }
}

TEST_F(GrainGrowth, UpdateMovesTheClassesAndFillsTheMatrixAgain) {
  grow_on();
  // Keeps the update from splitting classes, so r and u can be compared by position; the size is
  // asserted below.
  cond()[pcond::kSplitDensity] = 2.0;
  build_grains(5, 1e-6, 1.5, {1.0, 3.0, 5.0, 3.0, 1.0});
  volmresv(root, start().address(), pw);
  std::vector<double> r, u;
  for (const i64 g : grains()) {
    const GrainView v = grain(g);
    // Rates in proportion to size: over 10 s every bound grows by 1 %, so the order is kept and no
    // class collapses.
    v[pgrain::kRate] = 1e-9 * double(v[pgrain::kRadius]) / 1e-6;
    v[pgrain::kUpperRate] = 1e-9 * double(v[pgrain::kUpper]) / 1e-6;
    r.push_back(double(v[pgrain::kRadius]) + double(v[pgrain::kRate]) * 10.0);
    u.push_back(double(v[pgrain::kUpper]) + double(v[pgrain::kUpperRate]) * 10.0);
  }
  updgrain(root, state, 10.0, pw);
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> g = grains();
  ASSERT_EQ(g.size(), 5u);
  double n = 0.0, nr3 = 0.0;
  for (std::size_t j = 0; j < g.size(); ++j) {
    const GrainView v = grain(g[j]);
    EXPECT_DOUBLE_EQ(double(v[pgrain::kRadius]), r[j]);
    EXPECT_DOUBLE_EQ(double(v[pgrain::kUpper]), u[j]);
    if (j > 0) {
      // The list runs from large to small, so the lower bound of a class must meet the upper bound
      // of the next one, without a gap.
      EXPECT_EQ(double(grain(g[j - 1])[pgrain::kLower]), u[j]);
    }
    n += v[pgrain::kGrains];
    nr3 += double(v[pgrain::kGrains]) * std::pow(double(v[pgrain::kRadius]), 3);
  }
  // Growth by 1 % would raise the volume by about 3 %; the update has to lower the numbers to make
  // up for it.
  EXPECT_NEAR(sphere_volume(g), filled(), 1e-12 * filled());
  // The mean stored by the update is weighted by number alone, not by class width.
  EXPECT_NEAR(double(start()[ptime::kMeanGrainRadius]), std::cbrt(nr3 / n), 1e-12 * std::cbrt(nr3 / n));
}

TEST_F(GrainGrowth, CrashStillLeavesAReBinnedFilledListAndTheError) {
  grow_on();
  build_grains(5, 1e-6, 1.05);
  const std::vector<i64> before = grains();
  // The third class's R overtakes its U.
  grain(before[2])[pgrain::kRate] = 1e-6;
  updgrain(root, state, 1.0, pw);
  // The error is recorded without ending the routine early: the re-binning and the fit to the
  // volume are still done.
  EXPECT_EQ(fel1.code, 1690);
  // The routine name is held in six characters; the message slot checked below has it in full.
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "UPDGRA");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FOUND CRASHED BIN !");
  EXPECT_EQ(fel3.written, 0);
  // 1.05 is wider than one split factor: the list was re-binned.
  EXPECT_GT(grains().size(), before.size());
  EXPECT_NEAR(sphere_volume(grains()), filled(), 1e-12 * filled());
  ASSERT_GE(tksmes.count, 1);
  // rfind from position 0 can match just at the start, so this tests the prefix and allows further
  // text.
  EXPECT_EQ(tksmes.slots[0].rfind("UPDGRAIN: FOUND CRASHED BIN !", 0), 0u);
}

TEST_F(GrainGrowth, StepLimitFromTheCriticalRadiusAndTheClasses) {
  grow_on();
  build_grains(5, 1e-6, 1.5, {1.0, 3.0, 5.0, 3.0, 1.0});
  const TimeView t = start();
  t[ptime::kCriticalGrainRadius] = 2e-6;
  t[ptime::kSmallestGrainRadius] = 1e-9;
  const std::vector<i64> g = grains();
  // Pairs of radius rate and upper bound rate, largest class first. The radius closes in on its
  // upper bound in the first, third and fifth classes (2 > 1, -1 > -2, -2 > -4), and these set
  // limit 8.
  const double rates[5][2] = {{2e-9, 1e-9}, {1e-9, 1.5e-9}, {-1e-9, -2e-9}, {-3e-9, -1e-9}, {-2e-9, -4e-9}};
  for (std::size_t j = 0; j < g.size(); ++j) {
    grain(g[j])[pgrain::kRate] = rates[j][0];
    grain(g[j])[pgrain::kUpperRate] = rates[j][1];
  }
  double p[9] = {};
  // p(5), p(7) and p(8) are the fractions used by the limits of the same number.
  p[4] = 0.1;  // p(5)
  p[6] = 0.2;  // p(7)
  p[7] = 0.3;  // p(8)
  // By hand: limit 7 over the classes above max(0.25 R_cr, r_min), limit 8
  // from the gaps that close, limit 9 from the first shrinking class once
  // 0.999 of the volume is summed.
  const double r_lim = 0.5e-6;
  double l7 = 1e99, l8 = 1e99, l9 = 1e99;
  double total = sphere_volume(g);
  double running = 0.0;
  bool found = false;
  for (std::size_t j = 0; j < g.size(); ++j) {
    const double r = grain(g[j])[pgrain::kRadius];
    const double u = grain(g[j])[pgrain::kUpper];
    const double vr = rates[j][0];
    const double vu = rates[j][1];
    // Time in which the radius changes by a fifth of itself.
    if (r > r_lim) l7 = std::min(l7, 0.2 * r / std::abs(vr));
    // Time in which 0.3 of the gap is used up; a gap that widens sets no limit.
    if (u > r && vr > vu) l8 = std::min(l8, 0.3 * (u - r) / (vr - vu));
    if (j + 1 < g.size()) {
      const double un = grain(g[j + 1])[pgrain::kUpper];
      const double vun = rates[j + 1][1];
      if (r > un && vun > vr) l8 = std::min(l8, 0.3 * (r - un) / (vun - vr));
    }
    running += sphere_volume({g[j]});
    // The sum starts at the largest class, so the limit comes from the small end of the list: the
    // time until that class has shrunk to the smallest radius.
    if (!found && running >= 0.999 * total && vr < 0.0) {
      found = true;
      l9 = (r - 1e-9) / std::abs(vr);
    }
  }
  const double expected = std::min({l7, l8, l9});
  const i64 expected_limit = expected == l7 ? 7 : expected == l8 ? 8 : 9;
  double step = 0.0;
  i64 limit = 0;
  // A single time record: limit 5 is 0 and does not count.
  getdtgrn(root, state, step, limit, p, pw);
  EXPECT_DOUBLE_EQ(step, expected);
  EXPECT_EQ(limit, expected_limit);

  // Three time records chained by hand: P at 1 s with R_cr 2.1e-6, Q
  // before it with 2e-6.
  i64 p_record = 0;
  i64 current = 0;
  wtake(p_record, TimeRecord::kWords, pw);
  wtake(current, TimeRecord::kWords, pw);
  ASSERT_EQ(fel1.code, 0);
  const TimeView pv(pw, p_record);
  const TimeView cv(pw, current);
  t[ptime::kNext] = p_record;
  pv[ptime::kPrevious] = t.address();
  pv[ptime::kNext] = current;
  cv[ptime::kPrevious] = p_record;
  pv[ptime::kTime] = 1.0;
  pv[ptime::kCriticalGrainRadius] = 2.1e-6;
  cv[ptime::kCriticalGrainRadius] = 2e-6;
  cv[ptime::kSmallestGrainRadius] = 1e-9;
  // The current record shares the first record's grains and has the same critical and smallest
  // radii, so limits 7 to 9 come out as before.
  cv[ptime::kFirstGrain] = t[ptime::kFirstGrain];
  cv[ptime::kGrainCount] = t[ptime::kGrainCount];
  // Makes the newest record the one that the class state refers to.
  lpl()[pstate::kTimeRecord] = current;
  // The critical radius changed by 5 % over 1 s and 10 % is allowed, so the limit is 2 s.
  const double l5 = 1.0 * 0.1 / (std::abs(2.1e-6 - 2e-6) / 2e-6);
  getdtgrn(root, state, step, limit, p, pw);
  EXPECT_DOUBLE_EQ(step, std::min(l5, expected));
  EXPECT_EQ(limit, l5 < expected ? 5 : expected_limit);
  // Makes sure that limit 5 really is the smallest here; otherwise the two checks above could pass
  // without it.
  ASSERT_LT(l5, expected);
}

TEST_F(GrainGrowth, CopiesIntoANewTimeRecordAndTheTopTheyReport) {
  build_grains(5, 1e-6, 1.5, {1.0, 2.0, 3.0, 4.0, 5.0});
  i64 fresh = 0;
  wtake(fresh, TimeRecord::kWords, pw);
  ASSERT_EQ(fel1.code, 0);
  const TimeView nt(pw, fresh);
  nt[ptime::kGrainCount] = start()[ptime::kGrainCount];
  nt[ptime::kRecrystallisedCount] = start()[ptime::kRecrystallisedCount];
  tmkelgt(fresh, start().address(), pw);
  i64 top = 0;
  tmkelgx(fresh, start().address(), top, pw);
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> old_list = grains();
  const std::vector<i64> copies = grains(fresh);
  ASSERT_EQ(copies.size(), old_list.size());
  for (std::size_t j = 0; j < copies.size(); ++j) {
    EXPECT_EQ(double(grain(copies[j])[pgrain::kGrains]), double(grain(old_list[j])[pgrain::kGrains]));
    // The links go both ways: the copy names its source, and the source names its newer copy.
    EXPECT_EQ(grain(copies[j])[pgrain::kSource], old_list[j]);
    EXPECT_EQ(grain(old_list[j])[pgrain::kNewerCopy], copies[j]);
    EXPECT_EQ(grain(copies[j])[pgrain::kTimeRecord], fresh);
  }
  EXPECT_EQ(grain(copies.back())[pgrain::kNext], 0);
  const i64 x = nt[ptime::kFirstRecrystallised];
  ASSERT_GT(x, 0);
  EXPECT_EQ(grain(x)[pgrain::kSource], start()[ptime::kFirstRecrystallised]);
  // The reported top is the last word of the recrystallised record, not the first free one after
  // it.
  EXPECT_EQ(top, x + GrainList::kWords - 1);

  // A record unlinked from neighbours it does not have is refused.
  dellgt(start().address(), old_list[0], old_list[1], old_list[3], pw);
  EXPECT_EQ(fel1.code, 1116);
  EXPECT_EQ(fel3.written, 0);
  EXPECT_EQ(grains(), old_list);
}

TEST_F(GrainGrowth, ListsAreRebuiltFromASavedRecordAndMovedTogether) {
  build_grains(5, 1e-6, 1.5, {1.0, 2.0, 3.0, 4.0, 5.0});
  for (const i64 g : grains()) grain(g)[pgrain::kRate] = 1e-9;
  i64 current = 0;
  wtake(current, TimeRecord::kWords, pw);
  ASSERT_EQ(fel1.code, 0);
  // The record starts with a list of two, so five classes afterwards show that the length comes
  // from the saved record.
  allolgt(current, 2, pw);
  recovlgt(start().address(), current, pw);
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> saved = grains();
  const std::vector<i64> rebuilt = grains(current);
  ASSERT_EQ(rebuilt.size(), saved.size());
  for (std::size_t j = 0; j < saved.size(); ++j) {
    for (const RealWord<GrainList> word : {pgrain::kGrains, pgrain::kRadius, pgrain::kLower, pgrain::kUpper}) {
      EXPECT_EQ(double(grain(rebuilt[j])[word]), double(grain(saved[j])[word]));
    }
    // Rates are not carried over.
    EXPECT_EQ(double(grain(rebuilt[j])[pgrain::kRate]), 0.0);
    EXPECT_EQ(grain(rebuilt[j])[pgrain::kSource], saved[j]);
    EXPECT_EQ(grain(saved[j])[pgrain::kNewerCopy], rebuilt[j]);
  }
  // Moved into consecutive records: links cleared, chained by address.
  i64 area = 0;
  wtake(area, 5 * GrainList::kWords, pw);
  i64 next_free = 0;
  // The same record is source and target: its list is moved into the area and hung on it again.
  tkmvlgt(current, current, area, next_free, pw);
  // Here the value handed back is the first word after the five records.
  EXPECT_EQ(next_free, area + 5 * GrainList::kWords);
  const std::vector<i64> moved = grains(current);
  ASSERT_EQ(moved.size(), 5u);
  for (std::size_t j = 0; j < moved.size(); ++j) {
    EXPECT_EQ(moved[j], area + static_cast<i64>(j) * GrainList::kWords);
    EXPECT_EQ(grain(moved[j])[pgrain::kSource], 0);
    EXPECT_EQ(double(grain(moved[j])[pgrain::kRadius]), double(grain(saved[j])[pgrain::kRadius]));
  }
}

TEST_F(GrainGrowth, ZenerRadiiOfTheTwoGroups) {
  // Replaces the set-up made by SetUp with one of three classes.
  allocate(3);
  std::vector<i64> states;
  for (const i64 s : chain<ClassState>(pw, state)) states.push_back(s);
  ASSERT_EQ(states.size(), 3u);
  // Kind 0 is counted with the bulk, 1 is the dislocation class and 2 belongs to the boundary
  // group.
  const i64 sites[] = {0, 1, 2};
  for (std::size_t j = 0; j < 3; ++j) {
    const StateView s(pw, states[j]);
    ClassView(pw, s[pstate::kClass])[pclass::kSiteKind] = sites[j];
    s[pstate::kVolume] = 1e-9 * double(j + 1);
    s[pstate::kMeanRadius] = 1e-8 * double(j + 1);
  }
  // The last argument is the volume fraction. At 0.1 the erf is 0, so the result is halfway
  // between the two laws, about 0.56 here.
  EXPECT_DOUBLE_EQ(calfunf(1.0, 10.0 / 81.0, 0.001, 0.1), (1.0 + 10.0 / 81.0) / 2.0);
  EXPECT_DOUBLE_EQ(calfunf(0.93, 1.0 / 3.0, 0.001, 0.1), (0.93 + 1.0 / 3.0) / 2.0);
  // No system volume: no fractions, no pinning.
  EXPECT_EQ(calzerbk(root, state, pw), 0.0);
  EXPECT_EQ(calzergb(root, state, pw), 0.0);
  cond()[pcond::kSystemVolume] = 1e-6;
  // Zener radius of a group with one class. The two groups differ in the width of the blend and
  // the dilute exponent: about 8.2e-6 m for the bulk class and 4e-8 / sqrt(3e-3) = 7.3e-7 m for
  // the boundary class.
  const auto single = [](double f, double r, double width, double low) {
    const double k = (1.0 + 10.0 / 81.0 + (10.0 / 81.0 - 1.0) * std::erf((f - 0.1) / width)) / 2.0;
    const double m = (low + 1.0 / 3.0 + (1.0 / 3.0 - low) * std::erf((f - 0.1) / width)) / 2.0;
    return 4.0 / 3.0 / (k * std::pow(f, m) / r);
  };
  const double bulk = calzerbk(root, state, pw);
  const double boundary = calzergb(root, state, pw);
  EXPECT_NEAR(bulk, single(1e-3, 1e-8, 0.001, 0.93), 1e-12 * bulk);
  EXPECT_NEAR(boundary, single(3e-3, 3e-8, 0.01, 0.5), 1e-12 * boundary);
  // The dislocation class joins neither group.
  StateView(pw, states[1])[pstate::kVolume] = 5e-8;
  EXPECT_EQ(calzerbk(root, state, pw), bulk);
  EXPECT_EQ(calzergb(root, state, pw), boundary);
  // Without a bulk class only the boundary group pins.
  ClassView(pw, StateView(pw, states[0])[pstate::kClass])[pclass::kSiteKind] = 3;
  EXPECT_EQ(calzerbk(root, state, pw), 0.0);
  EXPECT_GT(calzergb(root, state, pw), 0.0);
}

}  // namespace
}  // namespace vn::testing
