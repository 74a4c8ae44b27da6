// Properties read for every stored record, across the images of a result
// file, in the readers' own workspaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/stored_results_fixture.hpp"

namespace vn::testing {
namespace {

using RecordProperties = StoredResults;

const std::vector<double> kStoredTimes = {10, 20, 26, 40, 50};

std::vector<double> scaled(double factor) {
  std::vector<double> out;
  for (const double t : kStoredTimes) out.push_back(t * factor);
  return out;
}

TEST_F(RecordProperties, EveryReaderSeesTheSameRecordsAcrossTheImages) {
  store_two_images();
  if (HasFatalFailure()) return;
  std::vector<i64> live(words.begin(), words.end());
  i64 n = 0;
  std::vector<double> mean(8, -1.0), critical(8, -1.0);
  rmpr(class_record, n, mean.data(), critical.data());
  ASSERT_EQ(n, 5);
  critical.resize(5);
  EXPECT_EQ(critical, scaled(1e-10));
  EXPECT_EQ(mean[4], kMeanRadius);
  std::vector<double> v(8, -1.0);
  rcrr(0, class_record, 0, v.data());
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), scaled(1e-10));
  EXPECT_EQ(v[5], -1.0);
  rmpr2(0, class_record, 0, v.data());
  EXPECT_EQ(v[0], kMeanRadius);
  rvfp(root, class_record, 0, v.data());
  EXPECT_NEAR(v[3], kParticleVolume / system_volume(), 1e-15);
  // The matrix content of the second element, and the growth rate of the
  // first size class followed through its copies.
  const i64 second = PrecipitationElementView(pw, RootView(pw, root)[proot::kFirstElement])[pelem::kNext];
  rmfmat(root, second, n = 0, v.data());
  ASSERT_EQ(n, 5);
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), scaled(1e-4));
  rmfvel(root, n = 0, v.data());
  ASSERT_EQ(n, 5);
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), scaled(1e-12));
  // The precipitation workspace is left as it was.
  EXPECT_EQ(live, std::vector<i64>(words.begin(), words.end()));
}

TEST_F(RecordProperties, FiveNeighboursARowWithZerosPastTheList) {
  store_two_images();
  if (HasFatalFailure()) return;
  i64 n = 0;
  std::vector<double> radii(40, -1.0), numbers(40, -1.0), rates(40, -1.0);
  rlptprop(class_record, n, radii.data(), numbers.data(), rates.data());
  ASSERT_EQ(n, 5);
  // Row 2 is the record at 20 s: three size classes, two empty columns.
  for (i64 j = 1; j <= 3; ++j) {
    EXPECT_DOUBLE_EQ(radii[static_cast<std::size_t>(4 + j)], radius(j)) << j;
    EXPECT_EQ(numbers[static_cast<std::size_t>(4 + j)], particles(j, 20.0)) << j;
  }
  EXPECT_EQ(rates[5], 20e-12);
  for (std::size_t c : {8u, 9u}) {
    EXPECT_EQ(radii[c], 0.0);
    EXPECT_EQ(numbers[c], 0.0);
    EXPECT_EQ(rates[c], 0.0);
  }
  EXPECT_EQ(radii[25], -1.0);
}

TEST_F(RecordProperties, NothingWrittenToTheFile) {
  store_two_images();
  if (HasFatalFailure()) return;
  tkwfil.written = 0;
  UnitCapture out(output_unit());
  i64 n = -3;
  std::vector<double> a(4, -1.0), b(4, -1.0);
  rmpr(class_record, n, a.data(), b.data());
  rmfvel(root, n, a.data());
  rvfp(root, class_record, 0, a.data());
  EXPECT_EQ(n, -3);
  EXPECT_EQ(a, std::vector<double>(4, -1.0));
  EXPECT_EQ(out.text(),
            " ERROR IN RMPR, NO WORKSPACE STORED ON FILE\n ERROR IN RMFVEL, NO WORKSPACE STORED ON FILE\n"
            " ERROR IN RVFP, NO WORKSPACE STORED ON FILE\n");
}

// A record at time 0 counts with 1e-10 s in the transient rate.
TEST_F(RecordProperties, ClassPropertiesWithTheTransientRate) {
  start_run(kSizeClasses);
  tkaddw(3, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  cond()[pcond::kCompaction] = 0;
  cond()[pcond::kSystemSize] = 1.0;
  start()[ptime::kMatrixVolume] = kMatrixVolume;
  start()[ptime::sites(0)] = 1e25;
  lpl()[pstate::kVolume] = kParticleVolume;
  lpl()[pstate::kMoles] = 1e-4;
  lpl()[pstate::kMeanRadius] = kMeanRadius;
  lpl()[pstate::kRatePerSite] = 2.0;
  const i64 klass_record = lpl()[pstate::kClass];
  add_record(0.0);
  StateView(pw, newest)[pstate::kIncubationTime] = 1e-10;
  add_record(0.0);
  StateView(pw, newest)[pstate::kIncubationTime] = 0.0;
  add_record(4e-10);
  StateView(pw, newest)[pstate::kIncubationTime] = -4e-10;
  tksave(1, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  const double v = (1.0 - 1e-4) * kMatrixVolume + kParticleVolume;
  const double steady = 2.0 * 1e25 / v;
  i64 n = 0;
  std::vector<double> amounts(5), fractions(5), densities(5), rates(5), transient(5);
  rsvpj(root, klass_record, n, amounts.data(), fractions.data(), densities.data(), rates.data(), transient.data());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(amounts[0], 1e-4);
  EXPECT_NEAR(fractions[0], kParticleVolume / v, 1e-15);
  const double density = kParticleVolume / (std::pow(kMeanRadius, 3) * 4.0 * M_PI / 3.0) / v;
  EXPECT_NEAR(densities[1], density, 1e-12 * density);
  EXPECT_NEAR(rates[0], steady, 1e-12 * steady);
  EXPECT_NEAR(transient[0], steady * std::exp(-1.0), 1e-12 * steady);
  EXPECT_NEAR(transient[1], steady, 1e-12 * steady);
  // The incubation time counts by its size.
  EXPECT_NEAR(transient[2], steady * std::exp(-1.0), 1e-12 * steady);
}

TEST_F(RecordProperties, RadiiOfOneRecord) {
  store_two_images();
  if (HasFatalFailure()) return;
  // Size classes with their own radii: the whole list, whatever n says.
  cond()[pcond::kSizeClassMode] = 0;
  std::vector<double> r(6, -1.0);
  rpsv(root, newest, 1, r.data(), pw);
  for (i64 j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(r[static_cast<std::size_t>(j - 1)], radius(j));
  EXPECT_EQ(r[3], -1.0);
  // On the precipitate's grid: the midpoints, n of them, when n is the
  // number of size classes.
  cond()[pcond::kSizeClassMode] = 1;
  const i64 grid = PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kFirstCompanion];
  ASSERT_GT(grid, 0);
  CompanionView(pw, grid)[pgrid::kLowerRadius] = 1e-9;
  CompanionView(pw, grid)[pgrid::kUpperRadius] = 3e-9;
  UnitCapture out(output_unit());
  rpsv(root, newest, 2, r.data(), pw);
  EXPECT_EQ(out.text(), " ERROR IN RPSV, WRONG NUMBER OF SIZE CLASSES\n");
  rpsv(root, newest, 3, r.data(), pw);
  EXPECT_DOUBLE_EQ(r[0], 2e-9);
}

// The radii of the stored record at or before t.
TEST_F(RecordProperties, RadiiAtATime) {
  store_two_images(0);
  if (HasFatalFailure()) return;
  i64 n = 0;
  std::vector<double> r(6, -1.0);
  rri(root, class_record, 20.0, n, r.data(), pw);
  EXPECT_EQ(n, 3);
  for (i64 j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(r[static_cast<std::size_t>(j - 1)], radius(j));
  EXPECT_EQ(r[3], -1.0);
  tkwfil.written = 0;
  n = -4;
  rri(root, class_record, 20.0, n, r.data(), pw);
  EXPECT_EQ(n, -4);
}

}  // namespace
}  // namespace vn::testing
