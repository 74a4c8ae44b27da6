// The mass-balance correction of a converged step on a planar cell of two
// ALPHA regions (A,B): LOWER over 0-100 um (101 points, u(B) 0.1 / 0.2 /
// 0.3) and UPPER over 100-200 um (101 points, uniform u(B)). The new step
// is a copy whose interface has moved to 90 um, the points of both regions
// moved with it and the values kept at their points, so the cell lost or
// gained B; the correction puts the difference back into LOWER. A second
// cell, of two phases with a zero-volume interstitial, shows that such an
// element is given back as well.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "database/constitution_cache.hpp"
#include "diffusion/classic/mass_balance_correction.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kPoints = 101;
constexpr double kWidth = 100e-6;
constexpr double kMoved = 10e-6;

// Spreads a region's n points evenly over a new width.
void stretch(i64 d, double width) {
  const Ws w = host::diffusion();
  const i64 n = w[d + regrec::kPoints];
  for (i64 p = 1; p <= n; ++p) {
    storr(w[d + regrec::kGrid] + p, w,
          width * static_cast<double>(p - 1) / static_cast<double>(n - 1));
  }
}

// A copy of the two-region step lts as the new step: its interface at
// `interface`, its upper end at upper_end, both regions' points spread
// over their new widths with the values kept at their points, and the
// interface's velocity (the regions' lower and upper velocities) saying
// which way it moved.
// 0 when the copy failed.
i64 moved_copy(i64 lts, double interface, double upper_end) {
  const Ws w = host::diffusion();
  const double old_interface =
      loadr(w[w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink] + 1] + linkrec::kPosition, w);
  dtcopy(lts, w, host::rez());
  if (fel1.code != 0) return 0;
  const i64 tsn = w[lts + 1];
  if (tsn <= 0) return 0;
  const i64 cell = w[tsn + tsrec::kFirstCell];
  const i64 l0 = w[cell + cellrec::kFirstLink];
  const i64 l1 = w[l0 + 1];
  const i64 l2 = w[l1 + 1];
  storr(l1 + linkrec::kPosition, w, interface);
  storr(l2 + linkrec::kPosition, w, upper_end);
  stretch(w[l0 + linkrec::kRegion], interface);
  stretch(w[l1 + linkrec::kRegion], upper_end - interface);
  const double v = interface < old_interface ? -1e-9 : 1e-9;
  const RegionView lower(w, LinkView(w, l0)[linkrec::kRegion]);
  const RegionView upper(w, LinkView(w, l1)[linkrec::kRegion]);
  lower[regrec::kLowerVelocity] = 0.0;
  lower[regrec::kUpperVelocity] = v;
  upper[regrec::kLowerVelocity] = v;
  upper[regrec::kUpperVelocity] = 0.0;
  return tsn;
}

// The region definitions of a step, lower first.
std::vector<i64> regions(i64 lts) {
  std::vector<i64> out;
  const Ws w = host::diffusion();
  for (i64 l = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink]; l > 0; l = w[l + 1]) {
    if (w[l + linkrec::kRegion] > 0) out.push_back(w[l + linkrec::kRegion]);
  }
  return out;
}
// Site fraction f (from 1) of a region's matrix phase, point by point.
std::vector<double> fraction(i64 d, i64 f) {
  const Ws w = host::diffusion();
  const i64 n = w[d + regrec::kPoints];
  const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
  std::vector<double> y(static_cast<std::size_t>(n));
  for (i64 p = 1; p <= n; ++p)
    y[static_cast<std::size_t>(p - 1)] = loadr(a + 1 + (f - 1) * n + p, w);
  return y;
}
// u(B) = y(B), the second site fraction.
std::vector<double> ub(i64 d) { return fraction(d, 2); }
std::vector<double> offsets(i64 d) {
  const Ws w = host::diffusion();
  const i64 n = w[d + regrec::kPoints];
  std::vector<double> x(static_cast<std::size_t>(n));
  for (i64 p = 1; p <= n; ++p)
    x[static_cast<std::size_t>(p - 1)] = loadr(w[d + regrec::kGrid] + p, w);
  return x;
}
// Trapezoid integral of u over x.
double trapezoid(const std::vector<double>& x, const std::vector<double>& u) {
  double s = 0.0;
  for (std::size_t k = 1; k < x.size(); ++k) s += 0.5 * (u[k] + u[k - 1]) * (x[k] - x[k - 1]);
  return s;
}
// The amount of site fraction f in the cell of step lts.
double amount(i64 lts, i64 f = 2) {
  double s = 0.0;
  for (const i64 d : regions(lts)) s += trapezoid(offsets(d), fraction(d, f));
  return s;
}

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
  void move_interface(double upper_end = 2.0 * kWidth, double moved = kMoved) {
    tsn_ = moved_copy(lts_, kWidth - moved, upper_end);
    ASSERT_GT(tsn_, 0) << message();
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
  EXPECT_NEAR(amount(tsn_), before, 1e-9 * (before - uncorrected));
  EXPECT_EQ(ub(lower_upper[1]), upper0) << "the growing region is not corrected";
  // At the lower region's middle the bell has its peak, about
  // (before/V - uncorrected/V) V / (sqrt(s2 pi) L), L = 45 um, s2 = 1/8
  // (higher by the 6e-5 of the bell's tails beyond the region's ends, as
  // the bell gives back the whole loss over the region's points),
  const std::vector<double> lower1 = ub(lower_upper[0]);
  const double l = (kWidth - kMoved) / 2.0;
  const double peak = (before - uncorrected) / (std::sqrt(0.125 * std::numbers::pi) * l);
  EXPECT_NEAR(lower1[50] - lower0[50], peak, 1e-4 * peak);
  // and it falls off as exp(-(xi - 1)^2 / s2) towards the ends.
  const double xi = 0.0;
  EXPECT_NEAR((lower1[0] - lower0[0]) / (lower1[50] - lower0[50]),
              std::exp(-(xi - 1.0) * (xi - 1.0) / 0.125), 1e-9);
}

// In a cylindrical cell the amounts are integrals of u r dr; the bell
// gives back the whole loss there too.
TEST_F(MassCorrection, ACylindricalCellGetsBackWhatItLost) {
  set_real(mainrec::kFluxCorrection, 1.0);
  iw()[dws::kGeometry] = 1;
  move_interface();
  // The trapezoid rule in r^2, as the system's totals measure amounts:
  // (b^2 - a^2)(ua + ub)/4 on each interval [a, b].
  const auto amount_r = [](i64 lts) {
    const Ws w = host::diffusion();
    double s = 0.0;
    for (i64 l = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink]; l > 0; l = w[l + 1]) {
      const i64 d = w[l + linkrec::kRegion];
      if (d <= 0) continue;
      const double base = loadr(l + linkrec::kPosition, w);
      const std::vector<double> x = offsets(d);
      const std::vector<double> u = ub(d);
      for (std::size_t k = 1; k < x.size(); ++k) {
        const double a = base + x[k - 1], b = base + x[k];
        s += (b * b - a * a) * (u[k - 1] + u[k]) / 4.0;
      }
    }
    return s;
  };
  const double before = amount_r(lts_);
  const double lost = before - amount_r(tsn_);
  ASSERT_GT(lost, 0.0);
  correct();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(amount_r(tsn_), before, 1e-9 * lost);
}

TEST_F(MassCorrection, CorrectedFractionsStayWithinZeroAndOne) {
  // UPPER at u(B) = 0.5: the cell gains 3 um of B, more than LOWER's
  // 0.1 at its lower end can give back there.
  const Ws w = iw();
  const i64 lap = w[upper_ + regrec::kFirstPhase];
  const i64 a = w[lap + phrec::kSiteFractions];
  for (i64 p = 1; p <= kPoints; ++p) {
    storr(site_fraction_word(a, kPoints, 1, p), w, 0.5);
    storr(site_fraction_word(a, kPoints, 2, p), w, 0.5);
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

TEST_F(MassCorrection, ShrinkingUpperRegionIsCorrectedUpToItsOldLastPoint) {
  // The interface moves up by 10 um: the cell gains 1 um of u(B) (LOWER's
  // mean 0.2 over 10 um more, UPPER's 0.1 over 10 um less), taken back
  // from UPPER.
  set_real(mainrec::kFluxCorrection, 1.0);
  move_interface(2.0 * kWidth, -kMoved);
  const double before = amount(lts_);
  const double uncorrected = amount(tsn_);
  const std::vector<i64> lower_upper = regions(tsn_);
  const std::vector<double> lower0 = ub(lower_upper[0]);
  const std::vector<double> upper0 = ub(lower_upper[1]);
  correct();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_NEAR(uncorrected - before, 1e-6, 1e-9);
  EXPECT_NEAR(amount(tsn_), before, 1e-3 * (uncorrected - before));
  EXPECT_EQ(ub(lower_upper[0]), lower0) << "the growing region is not corrected";
  EXPECT_LT(ub(lower_upper[1])[50], upper0[50]);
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
      w[entry + glist::kNext] = w[dws::kGlobalList];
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

// A cell of two regions of different phases with an interstitial: ALPHA
// and BETA are (A,B)1(C,VA)1 and C is zero-volume. The ALPHA region (0-100
// um) holds y(B) 0.2 and y(C) 0.05, the BETA region (100-200 um) y(B) 0.1
// and y(C) 0.01; the interface moves down by 10 um, so the cell loses B
// and C. Both are given back, C though it takes up no volume.
constexpr const char* kInterstitialTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 2 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : C,VA : !\n"
    " PHASE BETA % 2 1 1 !\n"
    " CONSTITUENT BETA :A,B : C,VA : !\n"
    " PARAMETER G(ALPHA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(BETA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n";

// y(A), y(B), y(C), y(VA) in the constituent order.
constexpr i64 kFractionB = 2;
constexpr i64 kFractionC = 3;
constexpr i64 kInterstitialPoints = 21;

class InterstitialMassCorrection : public ClassicRunSession {
 protected:
  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc.tdb").string();
    std::ofstream(tdb) << kInterstitialTdb;
    read_system(tdb, "A B C VA");
    if (HasFatalFailure()) return;
    build();
  }

  // The time step at time 0 with one cell of the two regions and the
  // closing link, each region with its matrix phase record, then the
  // grids and compositions through the host's direct entries.
  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0);
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    temperature_function(1000.0);
    lts_ = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts_;
    word(mainrec::kCurrentTimeStep) = lts_;
    w[lts_ + tsrec::kCells] = 1;
    const i64 cell = take(cellrec::kWords);
    w[lts_ + tsrec::kFirstCell] = cell;
    w[cell + cellrec::kNumber] = 1;
    storr(cell + cellrec::kWeight, w, 1.0);
    i64 links[3] = {take(linkrec::kWords), take(linkrec::kWords), take(linkrec::kWords)};
    w[cell + cellrec::kFirstLink] = links[0];
    w[links[0] + 1] = links[1];
    w[links[1] + 1] = links[2];
    const char* names[2] = {"ALPHA", "BETA"};
    for (int k = 0; k < 2; ++k) {
      const i64 d = take(regrec::kWords);
      w[links[k] + linkrec::kRegion] = d;
      storc(24, w.at(d + regrec::kName), fixed_width(names[k], 24));
      const i64 lap = take(phrec::kWords);
      w[d + regrec::kFirstPhase] = lap;
      gspha(names[k], w[lap + phrec::kPhase], rez());
      w[lap + phrec::kSet] = 1;
      w[lap + phrec::kType] = phrec::kMatrix;
      ASSERT_EQ(fel1.code, 0) << message();
    }
    ASSERT_EQ(cfdege(0), 0) << message();
    const double yb[2] = {0.2, 0.1};
    const double yc[2] = {0.05, 0.01};
    for (int k = 0; k < 2; ++k) {
      std::vector<double> x, y;
      for (i64 p = 1; p <= kInterstitialPoints; ++p) {
        x.push_back(kWidth * static_cast<double>(p - 1) /
                    static_cast<double>(kInterstitialPoints - 1));
        for (const double v : {1.0 - yb[k], yb[k], yc[k], 1.0 - yc[k]}) y.push_back(v);
      }
      ASSERT_EQ(cfd_enter_grid(1, names[k], kInterstitialPoints, x.data()), 0) << message();
      ASSERT_EQ(
          cfd_enter_compositions(1, names[k], names[k], "A", 4, kInterstitialPoints, y.data()), 0)
          << message();
    }
    storr(links[1] + linkrec::kPosition, w, kWidth);
    storr(links[2] + linkrec::kPosition, w, 2.0 * kWidth);
    set_real(mainrec::kFluxCorrection, 1.0);
  }

  i64 lts_ = 0;
};

TEST_F(InterstitialMassCorrection, ZeroVolumeElementIsGivenBackLikeB) {
  const i64 tsn = moved_copy(lts_, kWidth - kMoved, 2.0 * kWidth);
  ASSERT_GT(tsn, 0) << message();
  const i64 alpha = regions(tsn)[0];
  i64 c = 0;
  gsela("C", c, rez());
  ASSERT_TRUE(dczvep(c, iw()[iw()[alpha + regrec::kFirstPhase] + phrec::kPhase], rez()));
  const double b_before = amount(lts_, kFractionB);
  const double c_before = amount(lts_, kFractionC);
  const double b_lost = b_before - amount(tsn, kFractionB);
  const double c_lost = c_before - amount(tsn, kFractionC);
  // 0.1 of B and 0.04 of C over the 10 um the BETA region took over.
  ASSERT_NEAR(b_lost, 1e-6, 1e-9);
  ASSERT_NEAR(c_lost, 0.4e-6, 1e-9);
  const std::vector<double> c0 = fraction(alpha, kFractionC);
  const std::vector<double> b0 = fraction(alpha, kFractionB);

  dcamcs(lts_, tsn, iw(), p3(), rez(), ws2());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(amount(tsn, kFractionB), b_before, 1e-9 * b_lost) << "B is given back";
  EXPECT_NEAR(amount(tsn, kFractionC), c_before, 1e-9 * c_lost) << "C is given back";
  EXPECT_GT(fraction(alpha, kFractionB)[10], b0[10]);
  EXPECT_GT(fraction(alpha, kFractionC)[10], c0[10]);
}

}  // namespace
}  // namespace vn::testing
