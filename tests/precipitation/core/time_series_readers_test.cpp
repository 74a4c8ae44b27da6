// The time-series readers on result files written by a run's saves: one
// value per stored record with each image's first record passed over, the
// present state alone when nothing is stored, the filter of records
// without a value, the scaling of radii on grain boundaries, and values
// checked against numbers worked out here: mean lengths, volume fractions,
// number densities, temperatures along a table and matrix compositions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {
namespace {

class SeriesReaders : public TimeRecordRun {
 protected:
  void begin_file() {
    tkaddw(3, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }
  void save() {
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }
  // A record at time t whose state carries the driving force t and the
  // mean radius r.
  void record(double t, double r) {
    add_record(t);
    StateView(pw, newest)[pstate::kDrivingForce] = t;
    StateView(pw, newest)[pstate::kMeanRadius] = r;
  }
  i64 precipitate() const { return RootView(pw, root)[proot::kFirstPrecipitate]; }
  static std::vector<double> first(const std::vector<double>& v, i64 n) {
    return std::vector<double>(v.begin(), v.begin() + n);
  }
};

// Images 0, 10, 20 and 20, 30, 40 after the file's lists 1 and 2.
TEST_F(SeriesReaders, TwoImagesOfThreeRecordsGiveFourValues) {
  start_run(2);
  begin_file();
  if (HasFatalFailure()) return;
  cond()[pcond::kCompaction] = 0;
  record(10.0, 1e-9);
  record(20.0, 0.0);
  save();
  record(30.0, 2e-9);
  record(40.0, 3e-9);
  save();
  if (HasFatalFailure()) return;
  std::vector<double> v(10, -1.0);
  i64 n = 0;
  rddrifce(precipitate(), 0, v.data(), n, pw);
  EXPECT_EQ(first(v, n), (std::vector<double>{10, 20, 30, 40}));
  // Radii only where the class has a value (not at 20 s).
  rdmeanr(precipitate(), 0, v.data(), n, pw);
  EXPECT_EQ(first(v, n), (std::vector<double>{1e-9, 2e-9, 3e-9}));
  // The workspace keeps the last image loaded.
  EXPECT_EQ(double(TimeView(pw, cond()[pcond::kNewestTime])[ptime::kTime]), 40.0);
  // A class number the precipitate does not have gives nothing.
  n = 5;
  rdmeanr(precipitate(), 4, v.data(), n, pw);
  EXPECT_EQ(n, 0);
}

// With no image stored the present state alone is read; radii of particles
// on grain edges are scaled by sqrt(area factor / pi).
TEST_F(SeriesReaders, PresentStateWhenNothingIsStored) {
  start_run(2);
  if (HasFatalFailure()) return;
  record(5.0, 1e-9);
  klass()[pclass::kSiteKind] = 3;
  std::vector<double> v(4, -1.0);
  i64 n = 0;
  rddrifce(precipitate(), 3, v.data(), n, pw);
  EXPECT_EQ(first(v, n), std::vector<double>{5.0});
  klass()[pclass::kAreaFactor] = M_PI;
  rdmeanr(precipitate(), 3, v.data(), n, pw);
  ASSERT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(v[0], 1e-9);
  klass()[pclass::kAreaFactor] = 4.0 * M_PI;
  rdmeanr(precipitate(), 3, v.data(), n, pw);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(v[0], 2e-9, 1e-22);
}

// An image whose class points outside the workspace, or whose time
// records loop, gives what its chains hold inside it and nothing more.
TEST_F(SeriesReaders, DamagedImagesEndTheirWalk) {
  start_run(2);
  begin_file();
  if (HasFatalFailure()) return;
  record(10.0, 1e-9);
  const i64 good = klass()[pclass::kStartState];
  klass()[pclass::kStartState] = kPrecipitationWords - 5;
  tkaddw(2, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  std::vector<double> v(10, -1.0);
  i64 n = -1;
  rddrifce(precipitate(), 0, v.data(), n, pw);
  EXPECT_EQ(n, 0);
  // A loop: the newest state's newer copy is the start state again.
  klass()[pclass::kStartState] = good;
  const i64 newest_time = StateView(pw, newest)[pstate::kTimeRecord];
  StateView(pw, newest)[pstate::kNewerCopy] = good;
  TimeView(pw, newest_time)[ptime::kNext] = StateView(pw, good)[pstate::kTimeRecord];
  tkaddw(2, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  std::vector<double> many(kPrecipitationWords + 10, -1.0);
  rdtempre(many.data(), n, pw);
  EXPECT_LE(n, kPrecipitationWords);
  rddrifce(precipitate(), 0, many.data(), n, pw);
  EXPECT_EQ(n, 10'000);
}

TEST_F(SeriesReaders, MeanLengthByShape) {
  allocate();
  build(1, 1e-8, 1.1);
  const SizeClassView z = at(list().front());
  z[psize::kParticles] = 2.0;
  z[psize::kRadius] = 1e-8;
  z[psize::kAspectRatio] = 8.0;
  struct Case {
    i64 shape;
    double length;
  };
  for (const Case c : {Case{1, 8e-8}, Case{2, 4e-8}, Case{0, 2e-8}, Case{3, 2e-8}}) {
    klass()[pclass::kShape] = c.shape;
    EXPECT_NEAR(calmleng(state, pw), c.length, 1e-22) << c.shape;
  }
  z[psize::kParticles] = 0.0;
  EXPECT_EQ(calmleng(state, pw), 0.0);
}

// Volume fraction V_p / V_sys and number density V_p / (r^3 f_v) / V_sys
// with V_sys = (N - n_p) V_m + V_p.
TEST_F(SeriesReaders, VolumeFractionAndNumberDensity) {
  start_run(2);
  if (HasFatalFailure()) return;
  record(5.0, 2e-9);
  cond()[pcond::kSystemSize] = 1.0;
  TimeView(pw, StateView(pw, newest)[pstate::kTimeRecord])[ptime::kMatrixVolume] = 1e-5;
  StateView(pw, newest)[pstate::kMoles] = 0.01;
  StateView(pw, newest)[pstate::kVolume] = 1e-7;
  klass()[pclass::kVolumeFactor] = 4.0 * M_PI / 3.0;
  const double vsys = 0.99 * 1e-5 + 1e-7;
  std::vector<double> v(4, -1.0);
  i64 n = 0;
  rdvolfra(root, precipitate(), 0, v.data(), n, pw);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(v[0], 1e-7 / vsys, 1e-15);
  rdnumden(root, precipitate(), 0, v.data(), n, pw);
  ASSERT_EQ(n, 1);
  const double expected = 1e-7 / (8e-27 * 4.0 * M_PI / 3.0) / vsys;
  EXPECT_NEAR(v[0], expected, 1e-12 * expected);
}

// Along a table from 1000 K at 0 s to 900 K at 100 s, with the matrix
// holding u-fractions 0.6 and 0.2 (x = 0.75 and 0.25), grain growth off
// and the mean grain size 1e-4 m.
TEST_F(SeriesReaders, MatrixAndGrainSeriesOfEveryRecord) {
  start_run(2);
  begin_file();
  if (HasFatalFailure()) return;
  const double temperatures[] = {1000.0, 900.0};
  const double times[] = {0.0, 100.0};
  sttab(root, temperatures, times, 2, pw);
  const TimeView t0 = start();
  t0[nth(ptime::kMatrixComposition, 1)] = 0.6;
  t0[nth(ptime::kMatrixComposition, 2)] = 0.2;
  t0[ptime::kMatrixMoles] = 0.9;
  t0[ptime::kMatrixVolume] = 1e-5;
  cond()[pcond::kSystemSize] = 1.0;
  cond()[pcond::kGrainSize] = 1e-4;
  cond()[pcond::kGrainGrowth] = 0;
  cond()[pcond::kRecrystallisation] = 0;
  for (const double t : {10.0, 50.0, 100.0}) record(t, 0.0);
  save();
  if (HasFatalFailure()) return;
  std::vector<double> v(8, -1.0);
  i64 n = 0;
  rdtempre(v.data(), n, pw);
  ASSERT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(v[0], 990.0);
  EXPECT_DOUBLE_EQ(v[1], 950.0);
  EXPECT_DOUBLE_EQ(v[2], 900.0);
  readcmf(2, v.data(), n, pw);
  ASSERT_EQ(n, 3);
  for (i64 i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(i)], 0.25);
  rdmgrain(v.data(), n, pw);
  EXPECT_EQ(first(v, n), (std::vector<double>{1e-4, 1e-4, 1e-4}));
  // No particles: V_sys = N V_m; grains of radius 1e-4 fill the matrix.
  rdgnumdn(root, v.data(), n, pw);
  ASSERT_EQ(n, 3);
  const double expected = 0.9 * 1e-5 / (4.1887902 * 1e-12) / 1e-5;
  for (i64 i = 0; i < n; ++i) EXPECT_NEAR(v[static_cast<std::size_t>(i)], expected, 1e-12 * expected);
  rdmgxgrn(v.data(), n, pw);
  EXPECT_EQ(first(v, n), (std::vector<double>{0, 0, 0}));
}

}  // namespace
}  // namespace vn::testing
