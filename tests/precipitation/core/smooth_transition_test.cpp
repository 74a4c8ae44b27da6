// The smooth ortho/paraequilibrium transition without equilibria: the
// candidate paths, the pick of the fastest-growing candidate, the logistic
// weight, the tie-line test and the partition-coefficient formulas, each
// against values worked out here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/precipitation.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;

using Table = std::vector<double>;
// The fill of -7 lies outside the compositions used here, so an entry that a path routine leaves
// unwritten shows up instead of passing as a zero.
Table table() { return Table(kCandidateTableReals, -7.0); }
// Rows and elements count from 1, as in candidate_entry, while the composition arrays count from
// 0; hence the e - 1 in the comparisons.
double at(const Table& t, i64 row, i64 e) { return candidate_entry(t.data(), row, e); }

// Four elements: 1 and 3 substitutional, 2 the interstitial, 4 dependent.
constexpr std::array<double, 20> kX0{0.2, 0.01, 0.1, 0.69};
constexpr std::array<double, 20> kOe{0.5, 0.2, 0.05, 0.25};
constexpr std::array<double, 20> kPe{0.2, 0.3, 0.1, 0.4};

TEST(CandidatePath, StepsByHundredthsFromOrthoToParaequilibrium) {
  Table t = table();
  crtcarr2(4, 2, 4, kX0.data(), kOe.data(), kPe.data(), t.data());
  for (i64 e = 1; e <= 20; ++e) {
    // The end rows must be exact copies of the given compositions. Element 4 shows the difference:
    // it is 0.25 here, while the balance used for the inner rows would give 1 - 0.5 - 0.05 = 0.45.
    EXPECT_EQ(at(t, 1, e), kOe[static_cast<std::size_t>(e - 1)]) << e;
    EXPECT_EQ(at(t, 100, e), kPe[static_cast<std::size_t>(e - 1)]) << e;
  }
  for (const i64 row : {2, 50, 99}) {
    const double i1 = 0.2 + (0.3 - 0.2) * double(row - 1) / 100.0;
    EXPECT_NEAR(at(t, row, 2), i1, 1e-15) << row;
    // Each substitutional element on the line through the matrix.
    const double e1 = (0.5 - 0.2) / (0.5 - 0.2) * (i1 - 0.2) + 0.5;
    // Both ratios come to 1 with this data, so elements 1 and 3 rise as much as the interstitial:
    // row 50 has 0.249 for element 2, 0.549 for element 1 and 0.099 for element 3.
    const double e3 = (0.05 - 0.1) / (0.05 - 0.1) * (i1 - 0.2) + 0.05;
    EXPECT_NEAR(at(t, row, 1), e1, 1e-15) << row;
    EXPECT_NEAR(at(t, row, 3), e3, 1e-15) << row;
    // The dependent element closes the sum without the interstitial, so row 50 gives 1 - 0.549 -
    // 0.099 = 0.352.
    EXPECT_NEAR(at(t, row, 4), 1.0 - e1 - e3, 1e-15) << row;
  }
  // Row 99 is 98/100 of the way; the end itself is row 100.
  EXPECT_NEAR(at(t, 99, 2), 0.2 + 0.098, 1e-15);
  // Entries past the four elements are written as zero, not left at the table's fill.
  EXPECT_EQ(at(t, 5, 7), 0.0);
}

// With no interstitial difference between the two ends, a slope per unit of interstitial would
// divide by zero. The substitutional elements then run straight from end to end by row: row 37 is
// at f = 0.36, with 0.392 for element 1 and 0.068 for element 3.
TEST(CandidatePath, EqualInterstitialContentStaysInEveryRow) {
  std::array<double, 20> pe = kPe;
  pe[1] = kOe[1];
  Table t = table();
  crtcarr2(4, 2, 4, kX0.data(), kOe.data(), pe.data(), t.data());
  for (i64 row = 1; row <= 100; ++row) EXPECT_EQ(at(t, row, 2), 0.2) << row;
  for (const i64 row : {2, 37, 99}) {
    const double f = double(row - 1) / 100.0;
    EXPECT_NEAR(at(t, row, 1), 0.5 + (0.2 - 0.5) * f, 1e-15) << row;
    EXPECT_NEAR(at(t, row, 3), 0.05 + (0.1 - 0.05) * f, 1e-15) << row;
  }
}

TEST(CandidatePath, ThreeElementsFollowTheMatrixLine) {
  // 1 dependent, 2 interstitial, 3 the third element.
  const std::array<double, 20> x0{0.9, 0.02, 0.1};
  const std::array<double, 20> oe{0.6, 0.1, 0.4};
  const std::array<double, 20> pe{0.88, 0.2, 0.12};
  Table t = table();
  // After the element count come the interstitial and the dependent element, here 2 and 1; the
  // four-element calls pass 2 and 4.
  crtcarr2(3, 2, 1, x0.data(), oe.data(), pe.data(), t.data());
  for (const i64 row : {2, 30, 99}) {
    const double i1 = 0.1 + double(row - 1) * (0.2 - 0.1) / 100.0;
    // The slope is 0.3 / -0.1 = -3, its numerator taken against the matrix content 0.1 and not the
    // paraequilibrium 0.12. Row 30 has 0.129 for element 2, so 0.4 - 0.087 = 0.313 for element 3.
    const double l3 = (i1 - 0.1) * (0.4 - 0.1) / (0.1 - 0.2) + 0.4;
    EXPECT_NEAR(at(t, row, 2), i1, 1e-15) << row;
    EXPECT_NEAR(at(t, row, 3), l3, 1e-15) << row;
    EXPECT_NEAR(at(t, row, 1), 1.0 - l3, 1e-15) << row;
  }
  // The last row keeps the given 0.12; the line carried to its end would reach 0.1.
  EXPECT_EQ(at(t, 100, 3), 0.12);
}

TEST(CandidatePick, FastestGrowingCandidateAboveTheOrthoequilibriumRadius) {
  std::array<double, 100> rc{};
  std::array<double, 100> k{};
  Table t = table();
  for (i64 i = 1; i <= 100; ++i) {
    // Critical radii form a valley with its floor of 1 nm at row 37, rising to 1.36 nm at row 1.
    // With equal kinetic factors the critical radius alone decides the pick.
    rc[static_cast<std::size_t>(i - 1)] = 1e-9 * (1.0 + 0.01 * std::abs(double(i - 37)));
    k[static_cast<std::size_t>(i - 1)] = 2.0;
    // Each entry encodes its own row and element, so 37.001 can only be row 37, element 1, and
    // 37.02 shows that the copy reaches element 20.
    for (i64 e = 1; e <= 20; ++e) candidate_entry(t.data(), i, e) = double(i) + 0.001 * double(e);
  }
  double r_c = 0.0;
  double kin = 0.0;
  std::array<double, 20> x{};
  // r = 2 nm: the smallest critical radius (row 37) grows fastest.
  calrcksm(2e-9, rc.data(), k.data(), t.data(), r_c, kin, x.data());
  EXPECT_EQ(r_c, 1e-9);
  EXPECT_EQ(kin, 2.0);
  EXPECT_EQ(x[0], 37.001);
  EXPECT_EQ(x[19], 37.02);
  // At or below RCVALUE(1) the orthoequilibrium row, whatever grows.
  for (const double r : {rc[0], 1e-9}) {
    // At r = 1.36 nm row 37 would still grow, its critical radius being 1 nm, yet row 1 must be
    // returned.
    calrcksm(r, rc.data(), k.data(), t.data(), r_c, kin, x.data());
    EXPECT_EQ(r_c, rc[0]) << r;
    EXPECT_EQ(x[0], 1.001) << r;
  }
}

TEST(SmoothWeight, ParaequilibriumForceOfZeroCountsAsAThousandth) {
  double gp = 0.0;
  const double w0 = smooth_weight(0.3, -2.0, gp);
  EXPECT_EQ(gp, 0.001);
  // The exponent is about -5995, so the weight is 1 to double precision; the replaced force itself
  // is pinned by the check on gp.
  EXPECT_NEAR(w0, 1.0 / (1.0 + std::exp(-10.0 * (0.3 * 2000.0 - 0.5))), 1e-15);
  double gp2 = -50.0;
  const double w1 = smooth_weight(0.3, -2.0, gp2);
  EXPECT_EQ(gp2, 0.001);
  EXPECT_EQ(w1, w0);
  double gp3 = 400.0;
  // A positive force is used and left as it is: 0.5 * 200 / 400 = 0.25, which gives a weight of
  // about 0.076.
  EXPECT_NEAR(smooth_weight(0.5, -200.0, gp3), 1.0 / (1.0 + std::exp(-10.0 * (0.25 - 0.5))), 1e-15);
  EXPECT_EQ(gp3, 400.0);
}

TEST(TieLine, ConsistentWithinAThousandth) {
  const std::array<double, 20> x0{0.7, 0.1, 0.2};
  const std::array<double, 20> xm{0.8, 0.05, 0.15};
  // On the line through xm and x0: element 3 moves by (0.2-0.15)/(0.1-0.05)
  // per unit of element 2.
  std::array<double, 20> xp{0.0, 0.3, 0.4};
  double predicted = 0.0;
  EXPECT_EQ(masscons(x0.data(), xm.data(), xp.data(), 2, 3, predicted), kTrue);
  EXPECT_NEAR(predicted, 0.4, 1e-15);
  xp[2] = 0.4 + 0.0011;
  EXPECT_EQ(masscons(x0.data(), xm.data(), xp.data(), 2, 3, predicted), kFalse);
  xp[2] = 0.4 - 0.0009;
  EXPECT_EQ(masscons(x0.data(), xm.data(), xp.data(), 2, 3, predicted), kTrue);
}

TEST(PairedPath, ThreeElementPrecipitatePointsLieOnTheirTieLines) {
  const std::array<double, 20> x0{0.9, 0.02, 0.1};
  const std::array<double, 20> xm_oe{0.92, 0.01, 0.08};
  const std::array<double, 20> xp_oe{0.6, 0.1, 0.4};
  const std::array<double, 20> xm_pe{0.9, 0.015, 0.1};
  const std::array<double, 20> xp_pe{0.88, 0.2, 0.12};
  Table m = table();
  Table p = table();
  crtcarry(3, 2, 1, x0.data(), xm_oe.data(), xp_oe.data(), xm_pe.data(), xp_pe.data(), m.data(),
           p.data());
  // The tie-line loop below skips the end rows because the given pairs need not fit: from the
  // first matrix point through x0, element 3 would be 0.26 at an interstitial content of 0.1,
  // against the given 0.4.
  EXPECT_EQ(at(m, 1, 3), 0.08);
  EXPECT_EQ(at(p, 100, 3), 0.12);
  for (i64 row = 2; row <= 99; ++row) {
    std::array<double, 20> rm{};
    std::array<double, 20> rp{};
    for (i64 e = 1; e <= 20; ++e) {
      rm[static_cast<std::size_t>(e - 1)] = at(m, row, e);
      rp[static_cast<std::size_t>(e - 1)] = at(p, row, e);
    }
    EXPECT_NEAR(rm[1], 0.01 + 0.005 * double(row - 1) / 100.0, 1e-15) << row;
    EXPECT_NEAR(rm[0], 1.0 - rm[2], 1e-15) << row;
    EXPECT_NEAR(rp[0], 1.0 - rp[2], 1e-15) << row;
    double predicted = 0.0;
    EXPECT_EQ(masscons(x0.data(), rm.data(), rp.data(), 2, 3, predicted), kTrue) << row;
    // And on the line through the orthoequilibrium precipitate.
    EXPECT_NEAR(rp[2], 0.4 + (0.4 - 0.1) * (rp[1] - 0.1), 1e-12) << row;
  }
}

// Partition coefficients: element 1 substitutional against interstitial 2.
struct PartitionCase {
  const char* name;
  double kappa_oe;  // x_oe(1) / x0(1)
  double go;
  double gp;
  double expected;
};

// A zero go makes the spread vanish and leaves 1.2. The orthoequilibrium ratio caps this only from
// 1 upwards: 1.1 gives 1.1, but 0.5 gives 1.2.
TEST(PartitionCoefficients, SecondFormulaWithoutSpreadStaysAtOnePointTwo) {
  const PartitionCase cases[] = {
      {"above 1.2", 1.5, 0.0, -3.0, 1.2},
      {"between 1 and 1.2", 1.1, 0.0, -3.0, 1.1},
      {"exactly 1", 1.0, 0.0, -3.0, 1.0},
      {"below 1", 0.5, 0.0, -3.0, 1.2},
  };
  const std::array<double, 20> x0{0.2, 0.01};
  const std::array<double, 20> dd{1e-15, 1e-11};
  const std::array<double, 20> pe{0.2, 0.05};
  for (const PartitionCase& c : cases) {
    const std::array<double, 20> oe{0.2 * c.kappa_oe, 0.3};
    // The routine writes the clipped force back through its argument, so it needs a local that can
    // change.
    double gp = c.gp;
    EXPECT_NEAR(calkpar2(1, x0.data(), dd.data(), c.go, gp, oe.data(), pe.data(), 2), c.expected,
                1e-14)
        << c.name;
  }
  // With a spread: s = D1 go / D2 / gp (x_pe(2) / x0(2) - 1), gp clipped to -0.01.
  const std::array<double, 20> oe{0.4, 0.3};
  double gp = 5.0;
  // The spread is 1e-4 * 2e5 * 4 = 80, so the cap 0.4 / 0.2 = 2 decides the result.
  const double s = 1e-15 * -2000.0 / 1e-11 / -0.01 * (0.05 / 0.01 - 1.0);
  EXPECT_NEAR(calkpar2(1, x0.data(), dd.data(), -2000.0, gp, oe.data(), pe.data(), 2),
              std::min(1.2 * (1.0 + s), 2.0), 1e-12);
  EXPECT_EQ(gp, -0.01);
}

TEST(PartitionCoefficients, OtherFormulasAgainstTheirClosedForms) {
  const std::array<double, 20> x0{0.2, 0.01};
  const std::array<double, 20> dd{2e-13, 1e-11};
  const std::array<double, 20> oe{0.05, 0.3};  // kappa_oe 0.25
  const std::array<double, 20> pe{0.2, 0.05};
  const double go = -3000.0;

  double gp = 0.0;
  const double ratio = (2e-13 * 0.2) / (0.01 * 1e-11);
  // The ratio is 0.4 and the clipped force 0.001, so the weight saturates at 1 and the result is
  // 0.05 / 0.2 = 0.25.
  const double w = 1.0 / (1.0 + std::exp(-5.0 * (ratio * 3000.0 / 0.001 - 0.5)));
  EXPECT_NEAR(calkpart(1, x0.data(), dd.data(), go, gp, oe.data(), pe.data(), 2),
              ((1.0 - w) * 0.2 + w * 0.05) / 0.2, 1e-14);
  EXPECT_EQ(gp, -0.001);

  // Set again before each formula, since the call above left its clipped value here.
  gp = -1500.0;
  // This is 0.02 * exp(2), about 0.148, so the result of about 0.852 stays clear of the floor
  // 0.25.
  const double s3 = 2e-13 / 1e-11 * std::exp(go / -1500.0);
  EXPECT_NEAR(calkpar3(1, x0.data(), dd.data(), go, gp, oe.data(), pe.data(), 2),
              std::max(1.0 - s3, 0.25), 1e-14);

  gp = -1500.0;
  const double t = 900.0;
  const double g4 = std::sinh(-0.5 * go / (kR * t)) / std::sinh(-0.5 * -1500.0 / (kR * t));
  // The ratio of the sinh terms is about 2.01, so the result is near 1.26; this formula starts
  // from 1.3 and can exceed 1.
  const double s4 = 2e-13 / 1e-11 * g4;
  EXPECT_NEAR(calkpar4(1, x0.data(), dd.data(), go, gp, oe.data(), pe.data(), 2, t),
              std::max(1.3 - s4, 0.25), 1e-14);
}

class SizeDependentPartition : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({1}, 2);
  }
  i64 first_size_class() const { return StateView(w, state(1))[pstate::kFirstSizeClass]; }
};

TEST_F(SizeDependentPartition, NoGrowthOrNoMeanRadiusMeansNoPartitioning) {
  const std::array<double, 20> x0{0.2, 0.01};
  std::array<double, 20> dd{1e-15, 1e-11};
  const std::array<double, 20> pe{0.2, 0.05};
  for (const double kappa : {0.25, 3.0}) {
    const std::array<double, 20> oe{0.2 * kappa, 0.3};
    for (const double b : {0.0, -1e-9}) {
      SizeClassView(w, first_size_class())[psize::kRate] = b;
      double gp = -100.0;
      // A rate of zero or below must give exactly 1 whether the orthoequilibrium ratio lies below
      // or above 1. The paraequilibrium composition is passed as null, so this formula must not
      // read it.
      EXPECT_EQ(calkpar6(state(1), 1, x0.data(), dd.data(), -300.0, gp, oe.data(), nullptr, 0, 0.0, w),
                1.0)
          << kappa << " " << b;
    }
    StateView(w, state(1))[pstate::kMeanRadius] = 0.0;
    double gp = -100.0;
    EXPECT_NEAR(calkpar5(state(1), 1, x0.data(), dd.data(), -300.0, gp, oe.data(), pe.data(), 2,
                         800.0, w),
                1.0, 1e-15)
        << kappa;
  }
  // A growing first size class: s = D1 max(gp - go, 1e-5) / 1e-9 / b.
  SizeClassView(w, first_size_class())[psize::kRate] = 1e-8;
  const std::array<double, 20> oe{0.05, 0.3};
  double gp = -100.0;
  // The force difference is -100 + 300 = 200, far above the 1e-5 minimum. The term comes to 2e4,
  // so the floor 0.05 / 0.2 = 0.25 decides.
  const double s = 1e-15 * 200.0 / 1e-9 / 1e-8;
  EXPECT_NEAR(calkpar6(state(1), 1, x0.data(), dd.data(), -300.0, gp, oe.data(), nullptr, 0, 0.0, w),
              std::max(1.0 - s, 0.25), 1e-14);
}

}  // namespace
}  // namespace vn::testing
