// The timestep trial's accuracy estimate, the stability bound of the grids,
// the boundary velocities read from the unknowns, and the layout of the
// unknowns of a one-region cell.
#include <cmath>

#include "diffusion/classic/timestep_trial.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

TEST(TrialStepRatio, OrderAndConstantFollowTheImplicitness) {
  // One entry differing by 1e-3: ratio = (C (y1 + y2)/|y1 - y2|)^(1/q),
  // with q and C worked out by hand for each scheme.
  const double tol_r = 0.05;
  struct Case {
    double theta, q, c;
  };
  const Case cases[] = {
      {0.5, 2.0, 0.375 * tol_r},
      {0.0, 1.0, 0.25 * tol_r},
      {1.0, 1.0, 0.25 * tol_r},
      {0.25, 1.5, 0.5 * tol_r * (1.0 - 1.0 / std::pow(2.0, 1.5))},
  };
  const double full[] = {1.0, 0.5};
  const double halves[] = {1.001, 0.5 + 1e-6};
  for (const Case& k : cases) {
    i64 count = -1;
    const double ratio = trial_step_ratio(k.theta, tol_r, 1e-5, full, halves, 2, count);
    EXPECT_EQ(count, 1) << k.theta;
    const double expected = std::pow(k.c * 2.001 / 1e-3, 1.0 / k.q);
    EXPECT_NEAR(ratio, expected, 1e-9 * expected) << k.theta;
  }
}

TEST(TrialStepRatio, SmallestRatioWinsAndCloseEntriesDoNotCount) {
  const double full[] = {0.2, 0.2, 0.4};
  const double halves[] = {0.2 + 1e-6, 0.21, 0.401};
  i64 count = 0;
  const double ratio = trial_step_ratio(0.5, 0.05, 1e-5, full, halves, 3, count);
  EXPECT_EQ(count, 2);
  // The second entry differs most relative to its size.
  EXPECT_NEAR(ratio, std::sqrt(0.375 * 0.05 * 0.41 / 0.01), 1e-9);
  EXPECT_EQ(trial_step_ratio(0.5, 0.05, 1e-5, full, full, 3, count), 1e14);
  EXPECT_EQ(count, 0);
}

using TrialRun = OneRegionRun;

TEST_F(TrialRun, StabilityBoundIsHalfTheNarrowestIntervalSquaredOverD) {
  // 1 um intervals and D0 = 1e-14 m2/s: 0.5 (1e-6)^2 / 1e-14 = 50 s, within
  // the largest step and not below the smallest.
  struct Case {
    double largest, smallest, expected;
  };
  const Case cases[] = {{1000.0, 1e-7, 50.0}, {10.0, 1e-7, 10.0}, {1000.0, 100.0, 100.0}};
  std::vector<double> work(kRegionPoints);
  for (const Case& k : cases) {
    set_real(mainrec::kMaxTimestep, k.largest);
    set_real(mainrec::kSmallestTimestep, k.smallest);
    double dt = 0.0;
    dgdtmn(lts_, dt, iw(), p3(), rez(), work.data());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(dt, k.expected, 1e-9 * k.expected) << k.largest << " " << k.smallest;
  }
}

TEST_F(TrialRun, StabilityBoundOfARegionWithoutIntervalIsTheSmallestStep) {
  set_real(mainrec::kMaxTimestep, 1000.0);
  set_real(mainrec::kSmallestTimestep, 1e-7);
  iw()[region_ + regrec::kPoints] = 1;
  std::vector<double> work(kRegionPoints);
  double dt = 0.0;
  dgdtmn(lts_, dt, iw(), p3(), rez(), work.data());
  iw()[region_ + regrec::kPoints] = kRegionPoints;
  EXPECT_EQ(dt, 1e-7);
  EXPECT_EQ(fel1.code, 0) << "the failure is reported, not left pending";
}

TEST_F(TrialRun, BoundaryVelocitiesComeFromTheVelocityUnknowns) {
  // Cell 1 with links of ordinals 1, 2, 3; velocity unknowns at the
  // boundaries of links 2 (x index 1, scale 2) and 3 (x index 2, scale 5).
  const Ws w = iw();
  const i64 third = take(linkrec::kWords);
  w[links_[1] + 1] = third;
  w[links_[0] + linkrec::kBoundary] = 1;
  w[links_[1] + linkrec::kBoundary] = 2;
  w[third + linkrec::kBoundary] = 3;
  auto velocity = [&](i64 right, i64 index, double scale) {
    const i64 r = take(unkrec::kWords);
    w[r + unkrec::kKind] = unkrec::kVelocity;
    w[r + unkrec::kVelocityIndex] = index;
    storr(r + unkrec::kScale, w, scale);
    w[r + unkrec::kRightRegion] = right;
    w[r + unkrec::kVelocityRecord] = r;
    w[r + unkrec::kCell] = 1;
    return r;
  };
  const i64 first = velocity(links_[1], 1, 2.0);
  w[first + unkrec::kNext] = velocity(third, 2, 5.0);
  word(mainrec::kInterfaces) = first;
  const double x[] = {3.0, -0.5};
  struct Case {
    i64 cell, ord;
    double v1, v2;
  };
  const Case cases[] = {{1, 1, 0.0, 6.0}, {1, 2, 6.0, -2.5}, {1, 3, -2.5, 0.0}, {2, 2, 0.0, 0.0}};
  for (const Case& k : cases) {
    double v1 = 99.0, v2 = 99.0;
    dgtvel(v1, v2, x, k.cell, k.ord, w, rez());
    EXPECT_EQ(v1, k.v1) << k.cell << " " << k.ord;
    EXPECT_EQ(v2, k.v2) << k.cell << " " << k.ord;
  }
}

TEST_F(TrialRun, OneRegionCellHasNoUnknownsAndLeavesNoChain) {
  const i64 stale = take(unkrec::kWords);
  word(mainrec::kInterfaces) = stale;
  word(mainrec::kInnerPotentials) = stale;
  word(mainrec::kTemperatureUnknown) = stale;
  i64 neq = -1, nmb = -1, ncb = -1, nact = -1;
  nmklur(lts_, neq, nmb, ncb, nact, iw(), p3(), ws2(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(neq, 0);
  EXPECT_EQ(nmb, 0);
  EXPECT_EQ(ncb, 0);
  EXPECT_EQ(nact, 0);
  for (i64 k = mainrec::kInterfaces; k <= mainrec::kTemperatureUnknown; ++k) EXPECT_EQ(word(k), 0);
  // The stale record went back to the workspace: the next take gets it.
  EXPECT_EQ(take(unkrec::kWords), stale);
}

TEST_F(TrialRun, MoreThan500UnknownsAreRefusedBeforeTheLayout) {
  // An iterative-activity condition of 502 entries at the lower end gives
  // 501 boundary-activity equations.
  const i64 lb = idgalb(1, iw());
  const i64 r = take(condrec::kWords);
  iw()[lb + glist::kLower] = r;
  iw()[r + condrec::kType] = kIterativeActivityCondition;
  iw()[r + condrec::kCount] = 502;
  const i64 stale = take(unkrec::kWords);
  word(mainrec::kInterfaces) = stale;
  i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
  nmklur(lts_, neq, nmb, ncb, nact, iw(), p3(), ws2(), rez());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(routine(), "NMKLUR");
  EXPECT_EQ(nact, 501);
  EXPECT_EQ(neq, 501);
  EXPECT_EQ(word(mainrec::kInterfaces), stale) << "nothing laid out or released";
  reserr();
}

}  // namespace
}  // namespace vn::testing
