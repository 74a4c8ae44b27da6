// The mass-balance correction of a converged step on a planar cell of two
// ALPHA regions (A,B): LOWER over 0-100 um (101 points, u(B) 0.1 / 0.2 /
// 0.3) and UPPER over 100-200 um (101 points, uniform u(B)). The new step
// is a copy whose interface has moved to 90 um, the points of both regions
// moved with it and the values kept at their points, so the cell lost or
// gained B; the correction puts the difference back into LOWER.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "diffusion/mass_balance_correction.hpp"
#include "diffusion/timestep_copy.hpp"
#include "diffusion_classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kPoints = 101;
constexpr double kWidth = 100e-6;
constexpr double kMoved = 10e-6;

class MassCorrection : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    add_upper(0.1);
  }

  // UPPER with uniform u(B) at the old closing link, a new closing link at
  // 200 um.
  void add_upper(double ub) {
    const Ws w = iw();
    upper_ = take(regrec::kWords);
    w[links_[1] + linkrec::kRegion] = upper_;
    storc(24, w.at(upper_ + regrec::kName), fixed_width("UPPER", 24));
    const i64 lap = take(phrec::kWords);
    w[upper_ + regrec::kFirstPhase] = lap;
    gspha("ALPHA", w[lap + phrec::kPhase], rez());
    w[lap + phrec::kSet] = 1;
    w[lap + phrec::kType] = phrec::kMatrix;
    closing_ = take(linkrec::kWords);
    w[links_[1] + 1] = closing_;
    storr(closing_ + linkrec::kPosition, w, 2.0 * kWidth);
    std::vector<double> x, y;
    for (i64 p = 1; p <= kPoints; ++p) {
      x.push_back(kWidth * static_cast<double>(p - 1) / static_cast<double>(kPoints - 1));
      y.push_back(1.0 - ub);
      y.push_back(ub);
    }
    ASSERT_EQ(cfd_enter_grid(1, "UPPER", kPoints, x.data()), 0) << message();
    ASSERT_EQ(cfd_enter_compositions(1, "UPPER", "ALPHA", "A", 2, kPoints, y.data()), 0)
        << message();
    storr(links_[1] + linkrec::kPosition, w, kWidth);
    storr(closing_ + linkrec::kPosition, w, 2.0 * kWidth);
  }

  // The new step: the interface at 100 um - kMoved, LOWER's points spread
  // over its new width and UPPER's over its own (ending at upper_end);
  // the interface moving down.
  void move_interface(double upper_end = 2.0 * kWidth) {
    const Ws w = iw();
    dtcopy(lts_, w, rez());
    ASSERT_EQ(fel1.code, 0) << message();
    tsn_ = w[lts_ + 1];
    ASSERT_GT(tsn_, 0);
    const i64 cell = w[tsn_ + tsrec::kFirstCell];
    const i64 l0 = w[cell + cellrec::kFirstLink];
    const i64 l1 = w[l0 + 1];
    const i64 l2 = w[l1 + 1];
    const double interface = kWidth - kMoved;
    storr(l1 + linkrec::kPosition, w, interface);
    storr(l2 + linkrec::kPosition, w, upper_end);
    stretch(w[l0 + linkrec::kRegion], interface);
    stretch(w[l1 + linkrec::kRegion], upper_end - interface);
    storr(w[l0 + linkrec::kRegion] + 8, w, 0.0);
    storr(w[l0 + linkrec::kRegion] + 9, w, -1e-9);
    storr(w[l1 + linkrec::kRegion] + 8, w, -1e-9);
    storr(w[l1 + linkrec::kRegion] + 9, w, 0.0);
  }
  static void stretch(i64 d, double width) {
    const Ws w = iw();
    const i64 n = w[d + regrec::kPoints];
    for (i64 p = 1; p <= n; ++p) {
      storr(w[d + regrec::kGrid] + p, w, width * static_cast<double>(p - 1) / static_cast<double>(n - 1));
    }
  }

  // The region definitions of a step, lower first.
  static std::vector<i64> regions(i64 lts) {
    std::vector<i64> out;
    const Ws w = iw();
    for (i64 l = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink]; l > 0; l = w[l + 1]) {
      if (w[l + linkrec::kRegion] > 0) out.push_back(w[l + linkrec::kRegion]);
    }
    return out;
  }
  static std::vector<double> ub(i64 d) {
    const Ws w = iw();
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    std::vector<double> u(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) u[static_cast<std::size_t>(p - 1)] = loadr(a + 1 + n + p, w);
    return u;
  }
  static std::vector<double> offsets(i64 d) {
    const Ws w = iw();
    const i64 n = w[d + regrec::kPoints];
    std::vector<double> x(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) x[static_cast<std::size_t>(p - 1)] = loadr(w[d + regrec::kGrid] + p, w);
    return x;
  }
  // The amount of B in the cell of step lts, trapezoid rule.
  static double amount(i64 lts) {
    double s = 0.0;
    for (const i64 d : regions(lts)) s += integral(offsets(d), ub(d));
    return s;
  }

  void correct() { dcamcs(lts_, tsn_, iw(), p3(), rez(), ws2()); }

  i64 upper_ = 0, closing_ = 0, tsn_ = 0;
};

TEST_F(MassCorrection, ShrinkingLowerRegionGetsBackWhatTheCellLost) {
  set_real(mainrec::kFluxCorrection, 1.0);
  move_interface();
  const double before = amount(lts_);
  const double uncorrected = amount(tsn_);
  const std::vector<i64> lower_upper = regions(tsn_);
  const std::vector<double> lower0 = ub(lower_upper[0]);
  const std::vector<double> upper0 = ub(lower_upper[1]);
  correct();
  ASSERT_EQ(fel1.code, 0) << message();
  // The cell lost 1 um of u(B) (the upper region's 0.1 over 10 um more,
  // the lower's mean 0.2 over 10 um less); the bell gives it back.
  ASSERT_NEAR(before - uncorrected, 1e-6, 1e-9);
  EXPECT_NEAR(amount(tsn_), before, 1e-3 * (before - uncorrected));
  EXPECT_EQ(ub(lower_upper[1]), upper0) << "the growing region is not corrected";
  // At the lower region's middle the bell has its peak:
  // (before/V - uncorrected/V) V / (sqrt(s2 pi) L), L = 45 um, s2 = 1/8.
  const std::vector<double> lower1 = ub(lower_upper[0]);
  const double l = (kWidth - kMoved) / 2.0;
  const double peak = (before - uncorrected) / (std::sqrt(0.125 * std::numbers::pi) * l);
  EXPECT_NEAR(lower1[50] - lower0[50], peak, 1e-6 * peak);
  // and it falls off as exp(-(xi - 1)^2 / s2) towards the ends.
  const double xi = 0.0;
  EXPECT_NEAR(lower1[0] - lower0[0], peak * std::exp(-(xi - 1.0) * (xi - 1.0) / 0.125),
              1e-6 * peak);
}

TEST_F(MassCorrection, CorrectedFractionsStayWithinZeroAndOne) {
  // UPPER at u(B) = 0.5: the cell gains 3 um of B, more than LOWER's
  // 0.1 at its lower end can give back there.
  const Ws w = iw();
  const i64 lap = w[upper_ + regrec::kFirstPhase];
  const i64 a = w[lap + phrec::kSiteFractions];
  for (i64 p = 1; p <= kPoints; ++p) {
    storr(a + 1 + p, w, 0.5);
    storr(a + 1 + kPoints + p, w, 0.5);
  }
  set_real(mainrec::kFluxCorrection, 1.0);
  move_interface();
  const i64 lower = regions(tsn_)[0];
  correct();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> u = ub(lower);
  EXPECT_EQ(*std::min_element(u.begin(), u.end()), 0.0);
  EXPECT_EQ(u[50 - 1], 0.0) << "the bell's peak is clamped";
  EXPECT_GT(u[0], 0.0) << "the ends keep part of their B";
}

// Set-ups in which nothing may change.
enum class Guard { kTwoCells, kSideRecord, kPearlite, kNoFluxCorrection, kStretchVolumes };

class MassCorrectionGuard : public MassCorrection, public ::testing::WithParamInterface<Guard> {};

TEST_P(MassCorrectionGuard, StoredProfilesAreUnchanged) {
  const Ws w = iw();
  set_real(mainrec::kFluxCorrection, 1.0);
  move_interface(GetParam() == Guard::kStretchVolumes ? 2.0 * kWidth + 0.05e-6 : 2.0 * kWidth);
  switch (GetParam()) {
    case Guard::kTwoCells:
      w[w[lts_ + tsrec::kFirstCell] + 1] = take(cellrec::kWords);
      break;
    case Guard::kSideRecord: {
      const i64 entry = take(glist::kWords);
      const i64 lb = take(glist::kBoundaryWords);
      w[entry + glist::kBoundaries] = lb;
      w[lb + glist::kUpper] = take(condrec::kWords);
      w[entry + 1] = w[dws::kGlobalList];
      w[dws::kGlobalList] = entry;
      break;
    }
    case Guard::kPearlite:
      w[regions(lts_)[1] + regrec::kPearlite] = take(4);
      break;
    case Guard::kNoFluxCorrection:
      set_real(mainrec::kFluxCorrection, 0.0);
      break;
    case Guard::kStretchVolumes:
      break;
  }
  const i64 lower = regions(tsn_)[0];
  const std::vector<double> before = ub(lower);
  correct();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(ub(lower), before);
}

INSTANTIATE_TEST_SUITE_P(, MassCorrectionGuard,
                         ::testing::Values(Guard::kTwoCells, Guard::kSideRecord, Guard::kPearlite,
                                           Guard::kNoFluxCorrection, Guard::kStretchVolumes));

}  // namespace
}  // namespace vn::testing
