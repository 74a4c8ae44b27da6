// Size classes for nucleated particles: the classes laid out over the
// nucleus window, the particles nucleated in a step and their spread over
// the size classes, the switch-off of classes that stopped nucleating and
// the smallest radius kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// One class nucleating in the bulk with the nucleus radii r1 = 1 nm and
// r2 = 3 nm, the window's defaults (centre 0.5, width 1/6): mu = 2 nm,
// sigma = 1/3 nm. JS = rate per site x bulk sites.
class NucleatedClasses : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    cond()[pcond::kNucleusCentre] = 0.5;
    cond()[pcond::kNucleusWidth] = 1.0 / 6.0;
    lpl()[pstate::kCriticalRadius] = 1e-9;
    lpl()[pstate::kNucleusRadius] = 3e-9;
    lpl()[pstate::kMolarVolume] = 1e-5;
    klass()[pclass::kVolumeFactor] = 4.0 / 3.0 * M_PI;
    klass()[pclass::kNucleation] = 1;
    klass()[pclass::kCutOffRadius] = 1e-10;
    start()[ptime::sites(0)] = 1e23;
    nucleating(1.0);
  }
  void TearDown() override { reserr(); }
  // JS = rate x 1e23.
  void nucleating(double js) { lpl()[pstate::kRatePerSite] = js / 1e23; }
  void grid() {
    const Ws none;
    nucgrid(root, state, none, none, pw, none);
  }
  static double phi(double x) {
    return 0.5 * (1.0 + std::erf((x - 2e-9) / (1.0 / 3.0 * 1e-9 * std::sqrt(2.0))));
  }
};

// Below JS = 1e-5 nothing is laid out; an isothermal run without initial
// particles switches the class off for good, one with them does not.
TEST_F(NucleatedClasses, QuietClassGetsNoClassesAndIsSwitchedOffWithoutInitialParticles) {
  for (const i64 initial : {0, 4}) {
    klass()[pclass::kInitialDistribution] = initial;
    klass()[pclass::kNucleation] = 1;
    nucleating(1e-6);
    const std::vector<i64> before = list();
    grid();
    EXPECT_EQ(list(), before);
    EXPECT_EQ(lpl()[pstate::kSizeClassCount], 1);
    EXPECT_EQ(klass()[pclass::kNucleation], initial == 0 ? 0 : 1) << initial;
    EXPECT_EQ(double(lpl()[pstate::kRatePerSite]), initial == 0 ? 0.0 : 1e-6 / 1e23) << initial;
    EXPECT_EQ(is_true(needshun(root, 0.0, pw)), initial == 0);
  }
}

// The first nucleation fills the empty placeholder with the largest grid
// interval; a grid density of D radii per decade gives the spacing factor
// 10^(1/D).
TEST_F(NucleatedClasses, FirstNucleationFillsThePlaceholderOnTheWindowGrid) {
  struct Case {
    double density;
    double q;
  };
  for (const Case c : {Case{150.0, std::pow(10.0, 1.0 / 150.0)}, Case{20.0, std::pow(10.0, 1.0 / 20.0)}}) {
    SetUp();
    cond()[pcond::kRebinDensity] = c.density;
    const i64 placeholder = lpl()[pstate::kFirstSizeClass];
    grid();
    ASSERT_EQ(fel1.code, 0);
    const std::vector<i64> l = list();
    ASSERT_GT(l.size(), 2u);
    EXPECT_EQ(l[0], placeholder);
    EXPECT_EQ(lpl()[pstate::kSizeClassCount], static_cast<i64>(l.size()));
    expect_touching();
    for (const i64 y : l) {
      EXPECT_NEAR(double(at(y)[psize::kUpper]) / double(at(y)[psize::kLower]), c.q, 1e-13);
      EXPECT_EQ(double(at(y)[psize::kParticles]), 0.0);
    }
    // mu - 3 sigma = 1 nm at the bottom; the top reaches mu + 3 sigma.
    EXPECT_NEAR(double(at(l.back())[psize::kLower]), 1e-9, 1e-24);
    EXPECT_GE(double(at(l.front())[psize::kUpper]), 3e-9);
    EXPECT_LT(double(at(l.front())[psize::kLower]), 3e-9);
    // The smallest radius kept stays below the critical radius.
    EXPECT_EQ(double(cond()[pcond::kSmallestClassRadius]), 5e-10);
  }
  // A window above the class's smallest kept radius gives a single radius
  // and no size class.
  SetUp();
  klass()[pclass::kCutOffRadius] = 1e-8;
  grid();
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 0);
}

// A window inside the distribution adds nothing, and the nucleated
// particles go to the classes by the normal density over each; classes
// that held particles and have a copy take the new particles' matter.
TEST_F(NucleatedClasses, WindowInsideTheDistributionSpreadsTheNewParticles) {
  build(60, 2e-10, 1.05, std::vector<double>(60, 1e10));
  const std::vector<i64> l = list();
  const i64 n = static_cast<i64>(l.size());
  grid();
  EXPECT_EQ(list(), l);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], n);

  // Class 10 grows: it takes the precipitate side of its interface
  // compositions; the others shrink and keep their own proportions; class
  // 12 has no copy and takes no matter.
  for (const i64 y : l) {
    at(y)[psize::kSource] = y;
    at(y)[psize::kRate] = -1e-10;
  }
  const SizeClassView grows = at(l[9]);
  at(l[11])[psize::kSource] = 0;
  grows[psize::kRate] = 1e-10;
  grows[nth(psize::kInterfaceComposition, 3)] = 0.3;
  grows[nth(psize::kInterfaceComposition, 4)] = 0.7;
  struct Before {
    double n, a, b;
  };
  std::vector<Before> before;
  for (const i64 y : l) {
    before.push_back({at(y)[psize::kParticles], at(y)[nth(psize::kElementMoles, 1)],
                      at(y)[nth(psize::kElementMoles, 2)]});
  }
  const double dn = 1e18;
  updatpn(root, state, dn, pw);
  const double f = 4.0 / 3.0 * M_PI;
  for (std::size_t j = 0; j < l.size(); ++j) {
    const SizeClassView y = at(l[j]);
    const double share = phi(y[psize::kUpper]) - phi(y[psize::kLower]);
    const double added = double(y[psize::kParticles]) - before[j].n;
    EXPECT_NEAR(added, dn * share, 1e-4 * dn * share + 1e-3) << j;
    const double moles = f * added * std::pow(double(y[psize::kRadius]), 3) / 1e-5;
    double a = before[j].a;
    double b = before[j].b;
    if (j == 9) {
      a += 0.3 * moles;
      b += 0.7 * moles;
    } else if (j != 11) {
      a += moles * before[j].a / (before[j].a + before[j].b);
      b += moles * before[j].b / (before[j].a + before[j].b);
    }
    EXPECT_NEAR(double(y[nth(psize::kElementMoles, 1)]), a, 1e-12 * a) << j;
    EXPECT_NEAR(double(y[nth(psize::kElementMoles, 2)]), b, 1e-12 * b) << j;
  }
  // The window holds the particles: the shares sum to nearly 1.
  double total = 0.0;
  for (std::size_t j = 0; j < l.size(); ++j) total += double(at(l[j])[psize::kParticles]) - before[j].n;
  EXPECT_NEAR(total, dn, 1e-6 * dn);
}

// A window reaching below and above the distribution: classes appended
// below, the top one joined with the next when narrower than 0.99 of a
// step, and classes added above at the head.
TEST_F(NucleatedClasses, ClassesAddedBelowAndAboveTheDistribution) {
  const double q = std::pow(10.0, 1.0 / 150.0);
  // The distribution's lower end lies a tenth of a step, or most of a
  // step, above a grid radius 1 nm q^k.
  for (const double offset : {0.1, 0.8}) {
    SetUp();
    const double lowest = 1e-9 * std::pow(q, 20.0 + offset);
    build(3, lowest, 1.1, {1e15, 1e15, 1e15});
    const std::vector<i64> old = list();
    const double top = at(old.front())[psize::kUpper];
    grid();
    ASSERT_EQ(fel1.code, 0);
    const std::vector<i64> l = list();
    EXPECT_EQ(lpl()[pstate::kSizeClassCount], static_cast<i64>(l.size()));
    expect_touching();
    // The old classes stay in place and in order.
    std::size_t first_old = 0;
    while (first_old < l.size() && l[first_old] != old[0]) ++first_old;
    ASSERT_LT(first_old + 3, l.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(l[first_old + i], old[i]);
    // Below: the top new class ends at the distribution; it spans more
    // than 0.99 of a step (two steps less the offset when joined).
    const SizeClassView below = at(l[first_old + 3]);
    EXPECT_EQ(double(below[psize::kUpper]), lowest);
    const double width = std::log(lowest / double(below[psize::kLower])) / std::log(q);
    EXPECT_NEAR(width, offset < 0.5 ? 1.0 + offset : offset, 1e-9) << offset;
    EXPECT_NEAR(double(at(l.back())[psize::kLower]), 1e-9, 1e-22);
    // Above: the first new class starts at the distribution's top, spans at
    // least one step, and the head reaches mu + 3 sigma.
    const SizeClassView above = at(l[first_old - 1]);
    EXPECT_EQ(double(above[psize::kLower]), top);
    EXPECT_GE(double(above[psize::kUpper]), q * top * (1.0 - 1e-14));
    EXPECT_GE(double(at(l.front())[psize::kUpper]), 3e-9);
    for (const i64 y : l) {
      if (y != old[0] && y != old[1] && y != old[2]) {
        EXPECT_EQ(double(at(y)[psize::kParticles]), 0.0);
      }
    }
  }
}

TEST_F(NucleatedClasses, ParticlesOfAStepFollowTheTransientRate) {
  const double js = 3e10;
  const double tau = 2.0;
  nucleating(js);
  lpl()[pstate::kIncubationTime] = tau;
  lpl()[pstate::kIncubationClock] = 5.0;
  double dn = 0.0;
  kzgetdjt(root, state, 3.0, dn, pw);
  // The test's own integral of exp(-tau/s) from 5 to 8: the midpoint rule
  // on 200000 intervals.
  double integral = 0.0;
  const i64 m = 200000;
  for (i64 i = 0; i < m; ++i) integral += std::exp(-tau / (5.0 + 3.0 * (double(i) + 0.5) / double(m)));
  integral *= 3.0 / double(m);
  EXPECT_NEAR(dn, js * integral, 1e-6 * js * integral);
  EXPECT_EQ(double(lpl()[pstate::kIncubationClock]), 8.0);

  // A class that stops nucleating restarts its clock and gets nothing.
  nucleating(1e-6);
  kzgetdjt(root, state, 3.0, dn, pw);
  EXPECT_EQ(dn, 0.0);
  EXPECT_EQ(double(lpl()[pstate::kIncubationClock]), 0.0);
}

TEST_F(NucleatedClasses, SmallestRadiusKeptFollowsTheCriticalRadius) {
  struct Case {
    double js;
    double critical;
    double kept;
  };
  // From twice the kept radius of 1 nm: down to a smaller critical radius,
  // up to 2 nm at most, and untouched for a quiet class.
  for (const Case c : {Case{1.0, 0.5e-9, 0.5e-9}, Case{1.0, 5e-9, 2e-9}, Case{1e-6, 0.5e-9, 1e-9}}) {
    klass()[pclass::kCutOffRadius] = 1e-9;
    nucleating(c.js);
    lpl()[pstate::kCriticalRadius] = c.critical;
    const Ws none;
    setrmin(root, state, none, none, pw, none);
    EXPECT_EQ(double(klass()[pclass::kCutOffRadius]), c.kept);
  }
}

// A growth rate that cannot be obtained sets the flag and clears the error.
TEST_F(NucleatedClasses, FailedGrowthRateIsFlaggedAndCleared) {
  klass()[pclass::kGrowthModel] = 3;
  i64 failed = 0;
  const Ws none;
  nucbgrow(root, state, failed, none, none, pw, none);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(fel1.code, 0);
}

}  // namespace
}  // namespace vn::testing
