// Population quantities of a class against sums worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Builds a class whose size classes have chosen particle numbers and radius intervals, then
// compares the population sums with values worked out by hand. The intervals helper gives each
// size class a companion record of its own and links it through kCell; the expected radii are the
// midpoints of those intervals. Tests then alter the stored count or the element records to reach
// the edge cases.
class PopulationQuantities : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override { reserr(); }

  // n size classes with particles numbers[j] and radius intervals
  // [a_j, b_j] in records of their own.
  void intervals(const std::vector<double>& numbers, const std::vector<double>& a, const std::vector<double>& b) {
    build(static_cast<i64>(numbers.size()), 1e-9, 2.0, numbers);
    // Read only after build, which makes the list; entry j belongs to numbers[j], a[j] and b[j].
    const std::vector<i64> l = list();
    for (std::size_t j = 0; j < l.size(); ++j) {
      i64 cell = 0;
      wtake(cell, CompanionRecord::kWords, pw);
      ASSERT_EQ(fel1.code, 0);
      CompanionView(pw, cell)[pgrid::kLowerRadius] = a[j];
      CompanionView(pw, cell)[pgrid::kUpperRadius] = b[j];
      at(l[j])[psize::kCell] = cell;
    }
  }
};

TEST_F(PopulationQuantities, SumsOverTheSizeClasses) {
  intervals({2.0, 3.0, 5.0}, {3e-9, 2e-9, 1e-9}, {4e-9, 3e-9, 2e-9});
  double v = 0.0;
  numden2(0, state, v, pw);
  EXPECT_EQ(v, 10.0);
  const double r[3] = {1.0, 2.0, 4.0};
  numden(0, state, v, r, pw);
  // The trapezoidal integral of r over the midpoints 3.5, 2.5 and 1.5 nm: steps of 1 nm times the
  // means 1.5 and 3. The particle numbers play no part.
  EXPECT_NEAR(v, 1e-9 * 1.5 + 1e-9 * 3.0, 1e-24);
  meanrad(0, state, v, pw);
  const double mean = (2.0 * 3.5e-9 + 3.0 * 2.5e-9 + 5.0 * 1.5e-9) / 10.0;
  EXPECT_NEAR(v, mean, 1e-24);
  meanrad2(0, state, pw);
  EXPECT_NEAR(double(lpl()[pstate::kMeanRadius]), mean, 1e-24);
  vfracp(0, state, v, pw);
  // This is 4/3 times 3.14159. The full pi would differ by nearly 1e-6 relative, far beyond the
  // tolerance below.
  const double f = 4.188786666666666;
  const double volume = f * (2.0 * std::pow(3.5e-9, 3) + 3.0 * std::pow(2.5e-9, 3) + 5.0 * std::pow(1.5e-9, 3));
  EXPECT_NEAR(v, volume, 1e-12 * volume);
  cond()[pcond::kPrecipitates] = 1;
  i64 s = state;
  vfracptot(root, s, v, pw);
  EXPECT_NEAR(v, volume, 1e-12 * volume);
}

TEST_F(PopulationQuantities, EmptyAndSingleClasses) {
  intervals({4.0}, {1e-9}, {2e-9});
  const double r[1] = {3.0};
  double v = -1.0;
  numden(0, state, v, r, pw);
  // One size class leaves no step to integrate over, so the result is 0, and the -1 is
  // overwritten.
  EXPECT_EQ(v, 0.0);
  lpl()[pstate::kSizeClassCount] = 0;
  numden2(0, state, v, pw);
  EXPECT_EQ(v, 0.0);
  vfracp(0, state, v, pw);
  EXPECT_EQ(v, 0.0);
}

TEST_F(PopulationQuantities, ListShorterThanItsCount) {
  intervals({2.0, 3.0}, {2e-9, 1e-9}, {3e-9, 2e-9});
  lpl()[pstate::kSizeClassCount] = 3;
  UnitCapture out(output_unit());
  double v = 0.0;
  vfracp(0, state, v, pw);
  EXPECT_EQ(out.text(), " ERROR IN VFRACP, LPT POINTER ZERO\n");
  // The missing third entry is reported, yet the sum over the two that exist is still returned.
  EXPECT_NEAR(v, 4.188786666666666 * (2.0 * std::pow(2.5e-9, 3) + 3.0 * std::pow(1.5e-9, 3)), 1e-40);
}

TEST_F(PopulationQuantities, MeanCompositions) {
  build(3, 5e-9, 2.0);  // amounts j e-6 and 2j e-6
  double x[2] = {0.0, 0.0};
  double u[2] = {0.0, 0.0};
  calpcomp(root, state, x, pw);
  calpcomu(root, state, u, pw);
  // The amounts stand 1 to 2 in each size class, so the fractions are 1/3 and 2/3 however the
  // classes are weighted.
  EXPECT_NEAR(x[0], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(x[1], 2.0 / 3.0, 1e-15);
  EXPECT_EQ(u[0], x[0]);
  EXPECT_EQ(u[1], x[1]);
  // With the second element interstitial the u-fractions are over A alone.
  const i64 first = RootView(pw, root)[proot::kFirstElement];
  const i64 second = PrecipitationElementView(pw, first)[pelem::kNext];
  PrecipitationElementView(pw, first)[pelem::kElement] = 1;
  PrecipitationElementView(pw, second)[pelem::kElement] = 2;
  PrecipitationElementView(pw, second)[pelem::kZeroVolume] = 1;
  EXPECT_EQ(isintstil(root, 2, pw), kTrue);
  EXPECT_EQ(isintstil(root, 1, pw), kFalse);
  calpcomu(root, state, u, pw);
  // The totals 1 to 2 are both divided by the first element's amount, so a u-fraction can exceed
  // 1.
  EXPECT_NEAR(u[0], 1.0, 1e-15);
  EXPECT_NEAR(u[1], 2.0, 1e-15);
}

}  // namespace
}  // namespace vn::testing
