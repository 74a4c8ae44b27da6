// The getters of series with one value per stored record hand back at
// most 10,000 values, however many records the result file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/vn_ft.h"
#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {
namespace {

class ResultGetterLimits : public TimeRecordRun {
 protected:
  void TearDown() override {
    tkapid.workspace_initiated() = 0;
    tkapid.structures_initiated() = 0;
    tkapid.workspace()[kRootWord] = 0;
    tkrerr();
    TimeRecordRun::TearDown();
  }
};

// One image of 10,005 time records (laid out 20 words apart; the readers
// read only their links and times) of a run at 700 K, taken over as the
// module's workspace.
TEST_F(ResultGetterLimits, SeriesWithoutACapOfTheirOwnStopAtTenThousand) {
  start_run(1);
  tkaddw(3, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  constexpr i64 kRecords = 10'005;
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
  cond()[pcond::kTemperature] = 700.0;
  cond()[pcond::kAcceptedSteps] = kRecords;
  cond()[pcond::kGrainSize] = 5e-5;
  tkaddw(2, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  std::copy(words.begin(), words.end(), tkapid.words);
  tkapid.workspace_initiated() = 1;
  tkapid.structures_initiated() = 1;

  std::vector<double> v(10'100, -1.0);
  std::int64_t n = 0;
  ASSERT_EQ(::ftrtmp(v.data(), &n), 0);
  EXPECT_EQ(n, 10'000);
  EXPECT_EQ(v[9'999], 700.0);
  EXPECT_EQ(v[10'000], -1.0);
  for (std::int64_t (*getter)(double*) : {::ftrgmr, ::ftrgcr, ::ftrgmx, ::ftrxcr}) {
    std::fill(v.begin(), v.end(), -1.0);
    ASSERT_EQ(getter(v.data()), 0);
    EXPECT_NE(v[9'999], -1.0);
    EXPECT_EQ(v[10'000], -1.0);
  }
  EXPECT_EQ(v[0], 0.0);
}

}  // namespace
}  // namespace vn::testing
