// Re-binning of a class's size classes: which classes may merge, what a
// merge and a split keep, the density laws, the crushed-class test, and a
// split on a full workspace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the re-binning of one class over size-class lists built by hand and checks which records
// survive, in what order, and that the sums of N R^3 and of the element amounts hold. The tests go
// either through rebin(), which makes a whole pass, or straight to mergebin and splitbin for one
// step with a known result. Each test starts from the single record that allocate() leaves,
// because build() only adds records to it. Errors stay in the global error record until they are
// cleared, so they are reset after each test and between the steps of a test that provokes one.
class SizeClassRebinning : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override { reserr(); }
  // Takes the factors from the condition record at each call, so a test can change the densities
  // first. With those of allocate() the merge factor is 10^(1/200) = 1.0116 and the split factor
  // 10^(1/100) = 1.0233; the widths chosen in the tests lie on either side of these.
  void rebin() {
    double f1 = 0.0;
    double f2 = 0.0;
    double f3 = 0.0;
    getgeomf(root, f1, f2, f3, pw);
    rebin1(root, state, f1, f2, f3, kElements, pw);
  }
};

TEST_F(SizeClassRebinning, FactorsAreTenToTheInverseDensity) {
  double f1 = 0.0;
  double f2 = 0.0;
  double f3 = 0.0;
  // A re-bin density of 0.5 comes back unchanged as f1, while the other two densities still go
  // through the power of ten.
  cond()[pcond::kRebinDensity] = 0.5;
  getgeomf(root, f1, f2, f3, pw);
  EXPECT_EQ(f1, 0.5);
  EXPECT_DOUBLE_EQ(f2, std::pow(10.0, 1.0 / 200.0));
  EXPECT_DOUBLE_EQ(f3, std::pow(10.0, 1.0 / 100.0));
}

TEST_F(SizeClassRebinning, SixClassesNeverMergeAndOfSevenOnlyTheFourth) {
  // Neighbours a factor 1.001 apart: every middle would merge.
  build(6, 1e-9, 1.001);
  const std::vector<i64> six = list();
  rebin();
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(list(), six);

  // The list of six has to go first: build() assumes a list of one record and would otherwise add
  // its six new records to the old ones.
  allocate();
  build(7, 1e-9, 1.001);
  const std::vector<i64> seven = list();
  const double volume = moment();
  const double first = element_sum(1);
  const double second = element_sum(2);
  rebin();
  ASSERT_EQ(fel1.code, 0);
  std::vector<i64> expected = seven;
  // The middle class's own record leaves the list; its two neighbours keep their records and take
  // over its particles and amounts.
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 6);
  EXPECT_NEAR(moment(), volume, 1e-13 * volume);
  EXPECT_NEAR(element_sum(1), first, 1e-13 * first);
  EXPECT_NEAR(element_sum(2), second, 1e-13 * second);
  // The survivors touch at the geometric mean of the outer boundaries.
  const double g = std::sqrt(double(at(seven[2])[psize::kUpper]) * double(at(seven[4])[psize::kLower]));
  // With q = 1.001, U of class 3 is r0 q^5 and L of class 5 is r0 q^2, so the two meet at r0
  // q^3.5, inside the dropped class 4.
  EXPECT_DOUBLE_EQ(double(at(seven[2])[psize::kLower]), g);
  EXPECT_DOUBLE_EQ(double(at(seven[4])[psize::kUpper]), g);
  expect_touching();
}

TEST_F(SizeClassRebinning, MergeSharesParticlesByTheInterpolatedDensity) {
  // Hand computation of one merge of classes 3, 4, 5 of 7.
  build(7, 1e-9, 1.001, {1e20, 2e20, 3e20, 4e20, 5e20, 6e20, 7e20});
  const std::vector<i64> l = list();
  // p, m and x are the larger, middle and smaller class. They are views on the live words, so
  // everything expected must be worked out before mergebin overwrites p and x.
  const SizeClassView p = at(l[2]);
  const SizeClassView m = at(l[3]);
  const SizeClassView x = at(l[4]);
  const double g = std::sqrt(double(p[psize::kUpper]) * double(x[psize::kLower]));
  // A survivor's new radius is the arithmetic mean of its new boundaries, not the geometric mean
  // build() uses. In powers of q, rx is close to 2.75, between R_X at 2.5 and R_M at 3.5, and rp
  // is close to 4.25, between 3.5 and 4.5.
  const double rx = (double(x[psize::kLower]) + g) / 2.0;
  const double rp = (double(p[psize::kUpper]) + g) / 2.0;
  // Densities are particles per unit of radius. The widths of x and p are closed with the
  // boundaries of m, which is the same as using their own because neighbours touch.
  const double fx = double(x[psize::kParticles]) / (double(m[psize::kLower]) - double(x[psize::kLower]));
  const double fm = double(m[psize::kParticles]) / (double(m[psize::kUpper]) - double(m[psize::kLower]));
  const double fp = double(p[psize::kParticles]) / (double(p[psize::kUpper]) - double(m[psize::kUpper]));
  // rx lies between R_X and R_M, rp between R_M and R_P: power laws.
  const auto law = [](double x1, double x2, double y1, double y2, double at) {
    return y1 * std::pow(at / x1, std::log(y2 / y1) / std::log(x2 / x1));
  };
  // These guard the hand computation: if a radius left its bracket, the pair of points used below
  // would no longer be the right one.
  ASSERT_GT(rx, double(x[psize::kRadius]));
  ASSERT_LT(rx, double(m[psize::kRadius]));
  ASSERT_GT(rp, double(m[psize::kRadius]));
  ASSERT_LT(rp, double(p[psize::kRadius]));
  const double nx = law(x[psize::kRadius], m[psize::kRadius], fx, fm, rx) * (g - double(x[psize::kLower]));
  const double np = law(m[psize::kRadius], p[psize::kRadius], fm, fp, rp) * (double(p[psize::kUpper]) - g);
  const auto cube = [](double r) { return r * r * r; };
  // The interpolated numbers alone do not keep the volume. One common factor s restores the sum of
  // N R^3 and leaves the ratio nx : np as the density law gave it.
  const double s = (double(x[psize::kParticles]) * cube(x[psize::kRadius]) +
                    double(m[psize::kParticles]) * cube(m[psize::kRadius]) +
                    double(p[psize::kParticles]) * cube(p[psize::kRadius])) /
                   (cube(rx) * nx + cube(rp) * np);
  // Element 1 holds 3e-6, 4e-6 and 5e-6 in the three classes, so 12e-6 is shared between the two
  // survivors.
  const double amount = double(p[nth(psize::kElementMoles, 1)]) + double(m[nth(psize::kElementMoles, 1)]) +
                        double(x[nth(psize::kElementMoles, 1)]);
  // The classes are passed from the smallest to the largest, the reverse of their order in the
  // list.
  mergebin(root, state, l[4], l[3], l[2], kElements, pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_NEAR(double(x[psize::kParticles]), s * nx, 1e-12 * s * nx);
  EXPECT_NEAR(double(p[psize::kParticles]), s * np, 1e-12 * s * np);
  EXPECT_DOUBLE_EQ(double(x[psize::kRadius]), rx);
  EXPECT_DOUBLE_EQ(double(p[psize::kRadius]), rp);
  // Element amounts by the survivors' particle volumes.
  const double vp = cube(rp) * s * np;
  const double vx = cube(rx) * s * nx;
  EXPECT_NEAR(double(p[nth(psize::kElementMoles, 1)]), amount * vp / (vp + vx), 1e-13 * amount);
  EXPECT_NEAR(double(x[nth(psize::kElementMoles, 1)]), amount * vx / (vp + vx), 1e-13 * amount);
}

TEST_F(SizeClassRebinning, SplitKeepsVolumeAndAmountsAndRepeatsUntilNarrowEnough) {
  // Three classes, the middle one 1.05 wide: it ends as four of
  // 1.05^(1/4), split again at once and again when the walk reaches the
  // lower half.
  build(3, 1e-9, 1.01);
  const std::vector<i64> l = list();
  const SizeClassView c = at(l[1]);
  const double lower = c[psize::kLower];
  const double upper = lower * 1.05;
  // Widening the middle class moves its upper boundary, so the largest class is shifted up to
  // start there; otherwise the list would not touch even before the pass. The trace against the
  // split factor 1.0233 is 1.05, then 1.0247, still too wide, then 1.0123, which stays.
  c[psize::kUpper] = upper;
  c[psize::kRadius] = std::sqrt(lower * upper);
  at(l[0])[psize::kLower] = upper;
  at(l[0])[psize::kUpper] = upper * 1.01;
  at(l[0])[psize::kRadius] = upper * std::sqrt(1.01);
  // Set only here, so that finding 2.5 in all four parts shows that a split copies it into the new
  // record.
  c[psize::kAspectRatio] = 2.5;
  const double volume = moment();
  const double amount = element_sum(1);
  rebin();
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> after = list();
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 6);
  // The split class keeps its record as the topmost part, and the new records come between it and
  // the next smaller class.
  EXPECT_EQ(after[0], l[0]);
  EXPECT_EQ(after[1], l[1]);
  EXPECT_EQ(after[5], l[2]);
  for (std::size_t j = 1; j <= 4; ++j) {
    const SizeClassView y = at(after[j]);
    EXPECT_NEAR(double(y[psize::kUpper]) / double(y[psize::kLower]), std::pow(1.05, 0.25), 1e-12) << j;
    EXPECT_EQ(double(y[psize::kAspectRatio]), 2.5) << j;
  }
  EXPECT_NEAR(moment(), volume, 1e-13 * volume);
  EXPECT_NEAR(element_sum(1), amount, 1e-13 * amount);
  expect_touching();
}

TEST_F(SizeClassRebinning, SplitHalvesTouchAtTheGeometricMean) {
  build(3, 1e-9, 1.05);
  const std::vector<i64> l = list();
  const SizeClassView c = at(l[0]);
  const double lower = c[psize::kLower];
  const double upper = c[psize::kUpper];
  const double nr3 = double(c[psize::kParticles]) * std::pow(double(c[psize::kRadius]), 3);
  // The count is passed by reference and goes from 3 to 4. A spare of 0 means there is no record
  // to reuse, so the new one is taken from the workspace.
  i64 n = 3;
  i64 spare = 0;
  splitbin(1, n, root, state, l[0], spare, kElements, pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(n, 4);
  const i64 half = c[psize::kNext];
  ASSERT_NE(half, l[1]);
  const SizeClassView y = at(half);
  const double g = std::sqrt(lower * upper);
  EXPECT_DOUBLE_EQ(double(c[psize::kLower]), g);
  EXPECT_DOUBLE_EQ(double(y[psize::kUpper]), g);
  EXPECT_EQ(double(y[psize::kLower]), lower);
  // The radii move to the arithmetic means, here 1.0374 and 1.0123 times the old lower boundary,
  // so the particle numbers must change as well for N R^3 to hold.
  EXPECT_DOUBLE_EQ(double(c[psize::kRadius]), (upper + g) / 2.0);
  EXPECT_DOUBLE_EQ(double(y[psize::kRadius]), (lower + g) / 2.0);
  const double after = double(c[psize::kParticles]) * std::pow(double(c[psize::kRadius]), 3) +
                       double(y[psize::kParticles]) * std::pow(double(y[psize::kRadius]), 3);
  EXPECT_NEAR(after, nr3, 1e-13 * nr3);
  // The back link of the following class must move to the new half too; the forward walk of list()
  // would not show an old one.
  EXPECT_EQ(at(l[1])[psize::kPrevious], half);
}

TEST_F(SizeClassRebinning, SplitOnAFullWorkspaceLeavesTheClassAsItWas) {
  build(3, 1e-9, 1.05);
  const std::vector<i64> l = list();
  // Record addresses count from 1 and the vector from 0, hence the - 1. The copy covers the whole
  // record, so a single changed word would show.
  std::vector<i64> saved(words.begin() + l[0] - 1, words.begin() + l[0] - 1 + SizeClass::kWords);
  // Take every free area that can be taken.
  for (bool took = true; took;) {
    took = false;
    // pw[1] is the first free area, pw[f] the next one and pw[f + 1] its size. Taking an area
    // changes this chain, so the walk starts again after each take and ends when a full walk takes
    // nothing.
    for (i64 f = pw[1]; f > 0 && !took; f = pw[f]) {
      if (pw[f + 1] < 2) continue;
      i64 taken = 0;
      wtake(taken, pw[f + 1], pw);
      ASSERT_EQ(fel1.code, 0);
      took = true;
    }
  }
  i64 n = 3;
  i64 spare = 0;
  splitbin(1, n, root, state, l[0], spare, kElements, pw);
  EXPECT_EQ(fel1.code, 2011);
  // The error record holds the routine name cut to six characters, so SPLITBIN is compared as
  // SPLITB.
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), std::string("SPLITBIN").substr(0, 6));
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FAILURE IN TAKING WORKSPACE !");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(list(), l);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 3);
  EXPECT_EQ(std::vector<i64>(words.begin() + l[0] - 1, words.begin() + l[0] - 1 + SizeClass::kWords), saved);
  // The re-binning stops there with the error.
  reserr();
  at(l[2])[psize::kUpper] = double(at(l[2])[psize::kLower]) * 1.05;
  // All three classes are 1.05 wide, above the split factor 1.0233, so the pass must ask for a
  // split and meet the full workspace.
  rebin();
  EXPECT_EQ(fel1.code, 2011);
}

TEST_F(SizeClassRebinning, SplitUsesTheSpareRecordChainedAfterTheList) {
  build(4, 1e-9, 1.02);
  const std::vector<i64> l = list();
  // The fourth record is no longer counted: it is the spare. The first
  // class is wide enough for one split.
  lpl()[pstate::kSizeClassCount] = 3;
  // A width of 1.04 gives halves of 1.0198, below the split factor, so exactly one split follows.
  // Only U moves, as the largest class has no neighbour above it.
  const SizeClassView first = at(l[0]);
  first[psize::kUpper] = double(first[psize::kLower]) * 1.04;
  first[psize::kRadius] = double(first[psize::kLower]) * std::sqrt(1.04);
  rebin();
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 4);
  // The spare moves from the end of the chain to just behind the class that was split.
  EXPECT_EQ(list(), (std::vector<i64>{l[0], l[3], l[1], l[2]}));
  expect_touching();
}

TEST_F(SizeClassRebinning, MoreThanTwentyElementsAreRefused) {
  build(7, 1e-9, 1.001);
  const std::vector<i64> l = list();
  // 21 is the first element number above the limit; the refusal must come before the list or the
  // count changes.
  mergebin(root, state, l[4], l[3], l[2], 21, pw);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(list(), l);
  reserr();
  i64 n = 7;
  i64 spare = 0;
  splitbin(1, n, root, state, l[0], spare, 21, pw);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(list(), l);
}

TEST_F(SizeClassRebinning, FailedMergeLeavesTheClasses) {
  build(7, 1e-9, 1.001);
  const std::vector<i64> l = list();
  // The density law takes ratios and logarithms of radii, so a zero radius makes the merge
  // impossible. The larger neighbour, which a merge would rewrite, must then keep every word.
  at(l[4])[psize::kRadius] = 0.0;
  const std::vector<i64> before(words.begin() + l[2] - 1, words.begin() + l[2] - 1 + SizeClass::kWords);
  mergebin(root, state, l[4], l[3], l[2], kElements, pw);
  EXPECT_EQ(fel1.code, 2009);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), std::string("MERGEBIN").substr(0, 6));
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FAILURE IN MERGING SIZE CLASSES !");
  EXPECT_EQ(list(), l);
  EXPECT_EQ(std::vector<i64>(words.begin() + l[2] - 1, words.begin() + l[2] - 1 + SizeClass::kWords), before);
}

TEST(SizeClassDensities, PowerLawThroughTwoPointsAndTheChoiceOfPair) {
  reserr();
  // A zero density has no logarithm, so sampsd2 raises it to 1e-15 in the caller's variable. The
  // result at 1.5 is then about 1.34e-6, small but finite.
  double y1 = 0.0;
  double y2 = 4.0;
  const double v = sampsd2(1.0, 2.0, y1, y2, 1.5);
  EXPECT_EQ(y1, 1e-15);
  EXPECT_NEAR(v, 1e-15 * std::pow(1.5, std::log(4.0 / 1e-15) / std::log(2.0)), 1e-12 * v);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(fel1.code, 0);
  // At a node its own value; between nodes the law of the bracketing pair,
  // outside the law of the nearest pair.
  EXPECT_EQ(sampsd3(1.0, 2.0, 3.0, 5.0, 7.0, 11.0, 2.0), 7.0);
  EXPECT_EQ(sampsd3(1.0, 2.0, 3.0, 5.0, 7.0, 11.0, 3.0), 11.0);
  const auto law = [](double x1, double x2, double a, double b, double x) {
    return a * std::pow(x / x1, std::log(b / a) / std::log(x2 / x1));
  };
  struct Case {
    double x;
    double expected;
  };
  // The first and third case use the pair (1, 2), the others the pair (2, 3). At 0.5, half of x1,
  // the law gives 5 * 5/7 = 3.571.
  for (const Case& c : {Case{1.5, law(1.0, 2.0, 5.0, 7.0, 1.5)}, Case{2.5, law(2.0, 3.0, 7.0, 11.0, 2.5)},
                        Case{0.5, law(1.0, 2.0, 5.0, 7.0, 0.5)}, Case{4.0, law(2.0, 3.0, 7.0, 11.0, 4.0)}}) {
    EXPECT_NEAR(sampsd3(1.0, 2.0, 3.0, 5.0, 7.0, 11.0, c.x), c.expected, 1e-12 * c.expected) << c.x;
  }
  // The first call left 1e-15 in y1; with both densities positive again, the zero radius is the
  // only cause of the error.
  y1 = 1.0;
  y2 = 2.0;
  EXPECT_EQ(sampsd2(0.0, 2.0, y1, y2, 1.0), 0.0);
  EXPECT_EQ(fel1.code, 2008);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), std::string("SAMPSD2").substr(0, 6));
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "ZERO/NEGATIVE RADIUS !");
  reserr();
}

TEST_F(SizeClassRebinning, CrushedClassCases) {
  build(3, 1e-9, 1.05);
  const std::vector<i64> l = list();
  const SizeClassView y = at(l[1]);
  const SizeClassView x = at(l[2]);
  EXPECT_EQ(isbinsml(l[1], pw), kFalse);
  // 1: U hardly above R.
  const double r = y[psize::kRadius];
  y[psize::kUpper] = r * (1.0 + 5e-5);
  EXPECT_EQ(isbinsml(l[1], pw), kTrue);
  // Each case is undone before the next, so that only one condition at a time can make the class
  // count as crushed.
  y[psize::kUpper] = double(at(l[0])[psize::kLower]);
  // 2: R catches U within 1e-5 s.
  const double gap = double(y[psize::kUpper]) - r;
  // At this rate R covers the gap in 5e-6 s, inside the limit; the slower rate below needs 2e-5 s
  // and passes.
  y[psize::kRate] = 2e5 * gap;
  EXPECT_EQ(isbinsml(l[1], pw), kTrue);
  y[psize::kRate] = 0.5e5 * gap;
  EXPECT_EQ(isbinsml(l[1], pw), kFalse);
  y[psize::kRate] = 0.0;
  // 3: the smaller neighbour's U catches R.
  x[psize::kUpperRate] = 2e5 * (r - double(x[psize::kUpper]));
  EXPECT_EQ(isbinsml(l[1], pw), kTrue);
  // The smallest class has no neighbour for the third case.
  EXPECT_EQ(isbinsml(l[2], pw), kFalse);
}

TEST_F(SizeClassRebinning, RefinementWithAnUnfinishedListWarnsWithoutPausing) {
  build(3, 1e-9, 1.5);
  cond()[pcond::kAddedSizeClasses] = 10;
  klass()[pclass::kEquilibriumAmount] = 1.0;
  // Four radii for a list of three.
  const double radii[] = {1e-9, 2e-9, 4e-9, 8e-9};
  // The mismatch is expected to end in a posted message. allocate() emptied the message slots, so
  // a match found below comes from this call.
  split(state, radii, 4, kElements, 0, pw);
  bool warned = false;
  for (i64 i = 0; i < tksmes.count; ++i) {
    warned = warned || tksmes.slots[static_cast<std::size_t>(i)].rfind("SPLIT ERROR (IN SPLIT)", 0) == 0;
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace vn::testing
