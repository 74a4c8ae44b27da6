// Time lookup in a result file written by a run's saves: the records
// around a requested time with the two tolerances and past the end, the
// lists of stored times (capped at 10,000), the value test of a record and
// the linear interpolation and extrapolation between two records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {
namespace {

class TimeLookup : public TimeRecordRun {
 protected:
  // The file's lists 1 and 2 come first, as a run writes them.
  void begin_file() {
    tkaddw(3, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }
  // Two stored images: records 0, 10, 20, 26 and then 26, 40, 50.
  void store_two_images() {
    start_run(2);
    begin_file();
    cond()[pcond::kCompaction] = 0;
    for (const double t : {10.0, 20.0, 26.0}) add_record(t);
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    for (const double t : {40.0, 50.0}) add_record(t);
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    class_record = lpl()[pstate::kClass];
  }
  double time_at(i64 s) const { return TimeView(pw, StateView(pw, s)[pstate::kTimeRecord])[ptime::kTime]; }

  i64 class_record = 0;
};

TEST_F(TimeLookup, RecordsAroundATime) {
  store_two_images();
  if (HasFatalFailure()) return;
  struct Case {
    double t;
    i64 scheme;  // condition word 75: 1 the fine tolerance, 0 five seconds
    double a, b;
  };
  const Case cases[] = {
      {20.0, 1, 20.0, 20.0},  // a stored time
      {24.0, 1, 20.0, 26.0},  // between two records
      {24.0, 0, 20.0, 20.0},  // within 5 s of the previous, though 26 is nearer
      {38.0, 0, 40.0, 40.0},  // only the next within 5 s, across the images
      {45.0, 1, 40.0, 50.0},  // in the second image
  };
  for (const Case& c : cases) {
    cond()[pcond::kSizeClassMode] = c.scheme;
    cond()[pcond::kTolerance] = 1e-12;
    i64 a = -1, b = -1, flag = -1;
    findt(root, c.t, class_record, a, b, flag, pw);
    ASSERT_GT(a, 0) << c.t;
    ASSERT_GT(b, 0) << c.t;
    EXPECT_EQ(time_at(a), c.a) << c.t;
    EXPECT_EQ(time_at(b), c.b) << c.t;
    EXPECT_EQ(flag, 0) << c.t;
  }
}

TEST_F(TimeLookup, PastTheEndExtrapolatesFromTheLastRecord) {
  store_two_images();
  if (HasFatalFailure()) return;
  UnitCapture out(output_unit());
  i64 a = 0, b = 0, flag = 0;
  findt(root, 100.0, class_record, a, b, flag, pw);
  EXPECT_EQ(flag, 1);
  ASSERT_GT(a, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(time_at(a), 50.0);
  EXPECT_NE(out.text().find("T LARGER THAN LAST TIMESTEP STORED ON FILE, EXTRAPOL     ATING FROM"), std::string::npos)
      << out.text();
  // Nothing written to the file yet: nothing found, no line.
  tkwfil.written = 0;
  findt(root, 10.0, class_record, a, b, flag, pw);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(flag, 0);
}

// Each image's first record repeats the previous image's last (or is the
// start record) and is passed over.
TEST_F(TimeLookup, StoredTimesAndTheirNumbers) {
  store_two_images();
  if (HasFatalFailure()) return;
  std::vector<double> times(20, -1.0);
  i64 n = 0;
  rtime(root, n, times.data());
  times.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(times, (std::vector<double>{10, 20, 26, 40, 50}));
  i64 count = 0;
  nrtimes(root, count);
  EXPECT_EQ(count, 5);
  nrti_ba(root, count = 0);
  EXPECT_EQ(count, 5);

  tkwfil.written = 0;
  UnitCapture out(output_unit());
  n = -7;
  rtime(root, n, times.data());
  nrtimes(root, n);
  EXPECT_EQ(n, -7);
  EXPECT_NE(out.text().find("ERROR IN RTIME, WORKSPACE NOT STORED ON FILE"), std::string::npos);
  EXPECT_NE(out.text().find("ERROR IN NRTIMES, WORKSPACE NOT STORED ON FILE"), std::string::npos);
}

// One image of 10,005 time records (laid out 20 words apart; the walk
// reads only their links and times): the list keeps the oldest 10,000.
TEST_F(TimeLookup, TimeListStopsAtTenThousand) {
  start_run(1);
  begin_file();
  constexpr i64 kRecords = 10'005;
  // Taken from the workspace, so that the save stores them.
  i64 first_record = 0;
  i64 first_state = 0;
  wtake(first_record, 20 * kRecords + TimeRecord::kWords, pw);
  wtake(first_state, 10 * kRecords + ClassState::kWords, pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  for (i64 k = 0; k < kRecords; ++k) {
    const TimeView t(pw, first_record + 20 * k);
    t[ptime::kNext] = k + 1 < kRecords ? first_record + 20 * (k + 1) : 0;
    t[ptime::kTime] = double(k);
    const StateView s(pw, first_state + 10 * k);
    s[pstate::kNewerCopy] = k + 1 < kRecords ? first_state + 10 * (k + 1) : 0;
    s[pstate::kTimeRecord] = t.address();
  }
  RootView(pw, root)[proot::kStartTime] = first_record;
  klass()[pclass::kStartState] = first_state;
  tkaddw(2, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  std::vector<double> times(10'100, -1.0);
  i64 n = 0;
  rtime(root, n, times.data());
  ASSERT_EQ(n, 10'000);
  EXPECT_EQ(times[0], 1.0);
  EXPECT_EQ(times[9999], 10'000.0);
  EXPECT_EQ(times[10'000], -1.0);
  i64 count = 0;
  nrtimes(root, count);
  EXPECT_EQ(count, kRecords - 1);
}

TEST_F(TimeLookup, ValueTestAgainstTheSmallestRadius) {
  allocate();
  cond()[pcond::kSmallestClassRadius] = 5e-10;
  struct Case {
    i64 site;
    double area;
    double radius;
    bool valued;
  };
  const Case cases[] = {
      {0, 0.0, 5.1e-12, true},  {0, 0.0, 4.9e-12, false},
      {3, M_PI, 5.1e-12, true}, {3, 4.0 * M_PI, 3e-12, true},  // scaled by 2
      {2, 0.25 * M_PI, 9e-12, false},                          // scaled by 1/2
  };
  for (const Case& c : cases) {
    klass()[pclass::kSiteKind] = c.site;
    klass()[pclass::kAreaFactor] = c.area;
    lpl()[pstate::kMeanRadius] = c.radius;
    EXPECT_EQ(hasvalue(root, state, pw), c.valued) << c.site << " " << c.radius;
  }
}

// The size-class numbers of a record (and numbers over radii), zeros past
// its list; in mode 1 carried from the record before to the present time.
TEST_F(TimeLookup, SizeClassNumbersOfARecord) {
  start_run(2);
  const i64 older = newest;
  add_record(1.0);  // first size class: 2 particles
  const std::vector<i64> sizes = sizes_of(newest);
  ASSERT_EQ(sizes.size(), 2u);
  std::vector<double> numbers(3, -1.0);
  std::vector<double> values(3, -1.0);
  i64 l1 = newest;
  rlnolti(0, l1, 0, 0, 3, numbers.data(), values.data(), pw);
  EXPECT_EQ(numbers[0], 2.0);
  EXPECT_EQ(values[0], 2.0 / double(at(sizes[0])[psize::kRadius]));
  EXPECT_EQ(numbers[2], 0.0);
  EXPECT_EQ(values[2], 0.0);

  SizeClassView(pw, StateView(pw, older)[pstate::kFirstSizeClass])[psize::kParticles] = 1.0;
  StateView(pw, older)[pstate::kIncubationClock] = 1.0;
  StateView(pw, newest)[pstate::kIncubationClock] = 2.0;
  tkguipipe.time.store(4.0);
  l1 = 0;
  rlnolti(0, l1, newest, 1, 1, numbers.data(), values.data(), pw);
  EXPECT_EQ(l1, older);
  EXPECT_EQ(numbers[0], 2.0 + (2.0 - 1.0) * 2.0);
  tkguipipe.time.store(0.0);
}

TEST(TimeInterpolation, ExtrapolationAndInterpolation) {
  const double ya[] = {1.0, 10.0};
  const double yb[] = {3.0, 10.0};
  double y[] = {-1.0, -1.0};
  extrap(1.0, 2.0, 3.0, ya, yb, y, 2);
  EXPECT_EQ(y[0], 5.0);
  EXPECT_EQ(y[1], 10.0);
  extrap(1.0, 2.0, 2.0, ya, yb, y, 2);
  EXPECT_EQ(y[0], 3.0);
  // Two records of one time: the later values, no division by zero.
  extrap(2.0, 2.0, 4.0, ya, yb, y, 2);
  EXPECT_EQ(y[0], 3.0);
  {
    UnitCapture out(output_unit());
    y[0] = -1.0;
    extrap(1.0, 2.0, 1.5, ya, yb, y, 2);
    EXPECT_EQ(y[0], -1.0);
    EXPECT_NE(out.text().find("ERROR IN EXTRAP, T SMALLER THAN FIRST T"), std::string::npos);
  }
  const double x1[] = {1.0};
  const double x2[] = {3.0};
  double x[] = {0.0};
  interp(1.0, 2.0, 1.0, x1, x2, x, 1);
  EXPECT_EQ(x[0], 1.0);
  interp(1.0, 2.0, 1.25, x1, x2, x, 1);
  EXPECT_DOUBLE_EQ(x[0], 1.5);
  UnitCapture out(output_unit());
  interp(1.0, 2.0, 2.5, x1, x2, x, 1);
  EXPECT_DOUBLE_EQ(x[0], 1.5);
  EXPECT_NE(out.text().find("ERROR IN INTERP, T LARGER THAN UPPER TIME LIMIT"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
