// Size distributions at a requested time from the stored records around
// it: the record's own points at a stored time, the nearer record between
// two, straight lines in time on the fixed grids, and the kernels' values
// worked out by hand from the size classes; grain distributions and the
// LSW reference curve.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/size_distribution_kernels.hpp"
#include "precipitation/core/stored_results_fixture.hpp"

namespace vn::testing {
namespace {

struct Points {
  i64 n = 10;
  std::vector<double> sizes = std::vector<double>(20, -1.0);
  std::vector<double> lower = std::vector<double>(20, -1.0);
  std::vector<double> values = std::vector<double>(20, -1.0);
  std::vector<double> values2 = std::vector<double>(20, -1.0);
};

class SizeDistributions : public StoredResults {
 protected:
  Points at(i64 kind, double t, i64 option = 1, i64 bins = 10) {
    Points p;
    p.n = bins;
    rlndsd2(kind, root, class_record, t, option, p.n, p.sizes.data(), p.lower.data(), p.values.data(),
            p.values2.data(), pw);
    return p;
  }
  // The number per unit size of size class j at time t (class bounds).
  static double per_size(i64 j, double t) { return particles(j, t) / (upper(j) - lower(j)) / system_volume(); }
};

TEST_F(SizeDistributions, StoredTimeGivesThatRecordsPoints) {
  store_two_images();
  if (HasFatalFailure()) return;
  const Points p = at(2, 20.0);
  ASSERT_EQ(p.n, kSizeClasses);
  for (i64 j = 1; j <= kSizeClasses; ++j) {
    const std::size_t k = static_cast<std::size_t>(j - 1);
    EXPECT_NEAR(p.values[k], per_size(j, 20.0), 1e-12 * per_size(j, 20.0)) << j;
    EXPECT_EQ(p.values2[k], p.values[k]);
    EXPECT_DOUBLE_EQ(p.sizes[k], radius(j));
    EXPECT_EQ(p.lower[k], 0.0);
  }
  EXPECT_EQ(p.values[3], -1.0);
}

// Between two records the points are those of the nearer one (the earlier
// on a tie), for every kind that does not interpolate; past the last
// stored time those of the last record.
TEST_F(SizeDistributions, NearerRecordBetweenTwo) {
  store_two_images();
  if (HasFatalFailure()) return;
  struct Case {
    double t;
    double record;
  };
  const Case cases[] = {{22.0, 20.0}, {23.0, 20.0}, {24.0, 26.0}, {45.0, 40.0}, {100.0, 50.0}};
  for (const i64 kind : {1, 2, 5, 6}) {
    for (const Case& c : cases) {
      const Points between = at(kind, c.t);
      const Points stored = at(kind, c.record);
      ASSERT_EQ(between.n, kSizeClasses) << kind << " " << c.t;
      EXPECT_EQ(between.values, stored.values) << kind << " " << c.t;
      EXPECT_EQ(between.sizes, stored.sizes) << kind << " " << c.t;
    }
  }
  // The records differ in their first size class.
  EXPECT_NE(at(2, 20.0).values[0], at(2, 26.0).values[0]);
}

TEST_F(SizeDistributions, FixedGridsLieOnTheLineInTime) {
  store_two_images();
  if (HasFatalFailure()) return;
  for (const i64 kind : {3, 4}) {
    const Points a = at(kind, 20.0, 1, 4);
    const Points b = at(kind, 26.0, 1, 4);
    const Points p = at(kind, 23.5, 1, 4);
    ASSERT_EQ(p.n, 4) << kind;
    for (std::size_t k = 0; k < 4; ++k) {
      const double line = b.values[k] - (b.values[k] - a.values[k]) * (26.0 - 23.5) / 6.0;
      EXPECT_NEAR(p.values[k], line, 1e-12 * std::abs(line)) << kind << " " << k;
      EXPECT_EQ(p.sizes[k], a.sizes[k]);
      EXPECT_EQ(p.lower[k], a.lower[k]);
    }
  }
  // One bin from the largest to the smallest radius holds every particle.
  const Points one = at(3, 20.0, 1, 1);
  double all = 0.0;
  for (i64 j = 1; j <= kSizeClasses; ++j) all += particles(j, 20.0);
  const double width = radius(1) - radius(kSizeClasses);
  EXPECT_NEAR(one.values[0], all / width / system_volume(), 1e-12 * one.values[0]);
  EXPECT_DOUBLE_EQ(one.sizes[0], radius(1));
  EXPECT_DOUBLE_EQ(one.lower[0], radius(1) - width);
}

TEST_F(SizeDistributions, NothingStoredAndTheTraceLines) {
  store_two_images();
  if (HasFatalFailure()) return;
  UnitCapture out(output_unit());
  const Points p = at(2, 20.0);
  EXPECT_NE(out.text().find(" IN RLNDSD2, NUMSCL = 10\n"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find(" END OF RLNDSD2, NUMSCL = 3\n"), std::string::npos) << out.text();
  tkwfil.written = 0;
  const Points none = at(2, 20.0);
  EXPECT_EQ(none.n, -1);
  EXPECT_EQ(none.values, std::vector<double>(20, -1.0));
  i64 n = 5;
  std::vector<double> sizes(4, -1.0), values(4, -1.0);
  rdlnasp(root, class_record, 1, 20.0, n, sizes.data(), values.data(), pw);
  EXPECT_EQ(n, -1);
  readgsp(root, 1, 20.0, n = 5, sizes.data(), values.data(), pw);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(sizes, std::vector<double>(4, -1.0));
}

// The kernels on the live record, against values worked out by hand.
class DistributionKernels : public StoredResults {
 protected:
  void SetUp() override {
    StoredResults::SetUp();
    allocate();
    build(kSizeClasses, kR0, kQ, {1.0, 2.0, 3.0});
    cond()[pcond::kSystemSize] = 1.0;
    start()[ptime::kMatrixVolume] = kMatrixVolume;
    lpl()[pstate::kVolume] = kParticleVolume;
    lpl()[pstate::kMeanRadius] = kMeanRadius;
    lpl()[pstate::kParticles] = 6.0;
    klass()[pclass::kVolumeFactor] = 4.0 * M_PI / 3.0;
  }
  DistributionPoints p{};
};

TEST_F(DistributionKernels, DensitiesAddUpToTheParticleDensityAndToOne) {
  i64 n = 0;
  rgsizejl(root, state, 1, n, p, pw);
  ASSERT_EQ(n, 3);
  const double density = kParticleVolume / (std::pow(kMeanRadius, 3) * 4.0 * M_PI / 3.0) / system_volume();
  EXPECT_NEAR(p[0].value + p[1].value + p[2].value, density, 1e-12 * density);
  // In proportion to the number per unit width.
  const double r01 = (1.0 / (upper(1) - lower(1))) / (2.0 / (upper(2) - lower(2)));
  EXPECT_NEAR(p[0].value / p[1].value, r01, 1e-12 * r01);
  EXPECT_EQ(p[0].first, radius(1));
  DistributionPoints q{};
  rgsizeln(root, state, 1, n, q, pw);
  EXPECT_NEAR(q[0].value + q[1].value + q[2].value, 1.0, 1e-14);
  EXPECT_NEAR(q[2].first, radius(3) / kMeanRadius, 1e-15);
  EXPECT_NEAR(q[0].value / q[1].value, r01, 1e-12 * r01);
}

TEST_F(DistributionKernels, OneSizeClassGivesZeroForTheRescaledKinds) {
  allocate();
  build(1, kR0, kQ, {5.0});
  cond()[pcond::kSystemSize] = 1.0;
  start()[ptime::kMatrixVolume] = kMatrixVolume;
  lpl()[pstate::kVolume] = kParticleVolume;
  lpl()[pstate::kMeanRadius] = kMeanRadius;
  klass()[pclass::kVolumeFactor] = 4.0 * M_PI / 3.0;
  i64 n = 0;
  rgsizejl(root, state, 1, n, p, pw);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(p[0].value, 0.0);
  rgsizeln(root, state, 1, n, p, pw);
  EXPECT_EQ(p[0].value, 0.0);
}

TEST_F(DistributionKernels, NeighbourBoundsAndReducedRadii) {
  i64 n = 0;
  rgsize(root, state, 1, n, p, pw);
  ASSERT_EQ(n, 3);
  const double h1 = (radius(1) - radius(2)) / 2.0;
  const double h2 = (radius(2) - radius(3)) / 2.0;
  const double h3 = radius(3) / 2.0;
  EXPECT_DOUBLE_EQ(p[0].first, radius(1) + h1);
  EXPECT_DOUBLE_EQ(p[0].second, radius(1) - h1);
  EXPECT_DOUBLE_EQ(p[1].first, radius(2) + h1);
  EXPECT_DOUBLE_EQ(p[2].second, radius(3) - h3);
  EXPECT_NEAR(p[1].value, 2.0 / system_volume() / (h1 + h2), 1e-12 * p[1].value);
  rgsizeg(root, state, n, p, pw);
  EXPECT_NEAR(p[2].value, 3.0 / (h2 + h3) * kMeanRadius / 6.0, 1e-12 * p[2].value);
  EXPECT_NEAR(p[2].first, (radius(3) + h2) / kMeanRadius, 1e-15);
  // The reduced grid: fractions of all particles per unit reduced radius.
  rgsizem(root, state, radius(3), radius(1), 1, p, pw);
  EXPECT_NEAR(p[0].value, 6.0 / (radius(1) - radius(3)) / 6.0 * kMeanRadius, 1e-12);
  UnitCapture out(output_unit());
  DistributionPoints q{};
  rgsizea(root, state, radius(1), radius(3), 2, q, pw);
  EXPECT_EQ(out.text(), " ERROR IN RGSIZEA: MIN. SIZE > MAX. SIZE\n");
  EXPECT_EQ(q[0].value, 0.0);
}

// Diameters of needles and plates take a factor of the aspect ratio;
// particles on grain faces take sqrt(a / pi) where the kernel scales.
TEST_F(DistributionKernels, ReportedSizes) {
  for (const i64 k : list()) at(k)[psize::kAspectRatio] = 8.0;
  struct Case {
    i64 shape;
    i64 option;
    double factor;
  };
  const Case cases[] = {{0, 1, 1.0}, {0, 2, 2.0}, {1, 2, 2.0 * 4.0}, {2, 2, 2.0 * 2.0}, {1, 1, 1.0}};
  for (const Case& c : cases) {
    klass()[pclass::kShape] = c.shape;
    i64 n = 0;
    rgsizejq(root, state, c.option, n, p, pw);
    EXPECT_NEAR(p[1].first, c.factor * radius(2), 1e-12 * radius(2)) << c.shape << " " << c.option;
    rdaspdis(root, state, c.option, n, p, pw);
    EXPECT_NEAR(p[1].first, c.factor * radius(2), 1e-12 * radius(2)) << c.shape << " " << c.option;
    EXPECT_EQ(p[1].value, 8.0);
  }
  klass()[pclass::kShape] = 0;
  klass()[pclass::kSiteKind] = 2;
  klass()[pclass::kAreaFactor] = 4.0 * M_PI;
  i64 n = 0;
  rgsizejq(root, state, 1, n, p, pw);
  EXPECT_NEAR(p[1].first, 2.0 * radius(2), 1e-12 * radius(2));
  EXPECT_NEAR(p[1].value, 2.0 / (2.0 * (upper(2) - lower(2))) / system_volume(), 1e-12 * p[1].value);
  rgsize(root, state, 1, n, p, pw);
  EXPECT_NEAR(p[1].first, radius(2) + (radius(1) - radius(2)) / 2.0, 1e-20);
}

TEST_F(DistributionKernels, GrainDistributionsEndWithTheOrigin) {
  // Grain classes of radii 1.5, 3, 6 (bounds 1-2, 2-4, 4-8) um.
  build_grains(3, 1e-6, 2.0, {2.0, 4.0, 8.0});
  const i64 tr = start().address();
  start()[ptime::kMeanGrainRadius] = 2e-6;
  const std::vector<i64> g = grains();
  for (std::size_t k = 0; k < g.size(); ++k) {
    const GrainView v = grain(g[k]);
    v[pgrain::kLower] = 1e-6 * std::pow(2.0, double(2 - k));
    v[pgrain::kUpper] = 2e-6 * std::pow(2.0, double(2 - k));
    v[pgrain::kRadius] = 1.5e-6 * std::pow(2.0, double(2 - k));
  }
  i64 n = 0;
  rdgspdis(root, tr, 2, n, p, pw);
  ASSERT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(p[0].first, 12e-6);
  EXPECT_DOUBLE_EQ(p[0].value, 2.0 / 4e-6);
  // The width of a uniform interval: (6 - 1) um over three grains.
  const double delta = 5e-6 / 3.0;
  rdgspdid(root, tr, 1, n, p, pw);
  ASSERT_EQ(n, 4);
  EXPECT_DOUBLE_EQ(p[2].value, 8.0 / 1e-6 * delta);
  EXPECT_DOUBLE_EQ(p[2].first, 1.5e-6);
  EXPECT_EQ(p[3].first, 0.0);
  EXPECT_EQ(p[3].value, 0.0);
  rdgspdi2(root, tr, 1, n, p, pw);
  ASSERT_EQ(n, 4);
  EXPECT_NEAR(p[0].value + p[1].value + p[2].value, 1.0, 1e-14);
  EXPECT_DOUBLE_EQ(p[0].first, 3.0);
  EXPECT_EQ(p[3].first, 0.0);
  EXPECT_EQ(p[3].value, 0.0);
}

TEST(LswDistribution, ClosedFormAndItsSupport) {
  EXPECT_EQ(glsw(0.0), 0.0);
  EXPECT_EQ(glsw(1.5), 0.0);
  EXPECT_EQ(glsw(2.0), 0.0);
  const double g1 = 4.0 / 9.0 * std::pow(0.75, 7.0 / 3.0) * std::pow(3.0, 11.0 / 3.0) * std::exp(-2.0);
  EXPECT_NEAR(glsw(1.0), g1, 1e-14 * g1);
  // A probability density of peak about 2.2 near u = 1.13.
  double sum = 0.0;
  double peak = 0.0;
  for (int k = 0; k < 15000; ++k) {
    const double u = (k + 0.5) * 1e-4;
    sum += glsw(u) * 1e-4;
    peak = std::max(peak, glsw(u));
  }
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(peak, 2.2, 0.05);
}

}  // namespace
}  // namespace vn::testing
