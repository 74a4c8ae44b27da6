// The TTT and CCT result tables on a hand-built set-up: the settings and
// what a new target does to the recorded points, the target test by volume
// fraction and by percent of the equilibrium amount, one point per class
// and temperature, the finished list, the CCT end time and the reordering
// of a table by its keys.
#include <gtest/gtest.h>

#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

class TttTables : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override { reserr(); }
  i64 klass_record() const { return lpl()[pstate::kClass]; }
};

TEST_F(TttTables, SettingsOrderTheRangeAndMendStepAndTarget) {
  double t1 = 900.0;
  double t2 = 700.0;
  double step = -5.0;
  double target = 0.0;
  settttgu(root, t1, t2, step, target, 2, pw);
  EXPECT_EQ(t1, 700.0);
  EXPECT_EQ(t2, 900.0);
  EXPECT_EQ(step, 10.0);
  EXPECT_EQ(target, 0.1);
  const PrecipitationConditionView c = cond();
  EXPECT_EQ(double(c[pcond::kTttLowerTemperature]), 700.0);
  EXPECT_EQ(double(c[pcond::kTttUpperTemperature]), 900.0);
  EXPECT_EQ(double(c[pcond::kTttStep]), 10.0);
  EXPECT_EQ(double(c[pcond::kTttTarget]), 0.1);
  EXPECT_EQ(c[pcond::kTargetKind], 2);
  EXPECT_EQ(c[pcond::kSimulationType], 2);
}

// A higher target clears the times of every class and the finished list
// but keeps both counts; a lower one keeps everything.
TEST_F(TttTables, RaisingTheTargetClearsPointsLoweringKeepsThem) {
  double t1 = 700.0, t2 = 900.0, step = 10.0, target = 0.2;
  settttgu(root, t1, t2, step, target, 1, pw);
  savetttda(root, state, 800.0, 12.0, pw);
  savettmp(root, 800.0, pw);
  const ClassView k = klass();
  const PrecipitationConditionView c = cond();

  target = 0.1;
  settttgu(root, t1, t2, step, target, 1, pw);
  EXPECT_EQ(double(k[nth(pclass::kTargetTimes, 1)]), 12.0);
  EXPECT_EQ(double(c[nth(pcond::kFirstFinished, 1)]), 800.0);

  target = 0.5;
  settttgu(root, t1, t2, step, target, 1, pw);
  EXPECT_EQ(double(k[nth(pclass::kTargetTimes, 1)]), 0.0);
  EXPECT_EQ(double(c[nth(pcond::kFirstFinished, 1)]), 0.0);
  EXPECT_EQ(k[pclass::kTargetPoints], 1);
  EXPECT_EQ(c[pcond::kFinishedCount], 1);
  EXPECT_EQ(double(k[nth(pclass::kTargetTemperatures, 1)]), 800.0);
}

// The volume fraction V_p / ((N - n_p) V_m + V_p), computed here.
TEST_F(TttTables, VolumeFractionTargetAgainstAHandValue) {
  const PrecipitationConditionView c = cond();
  c[pcond::kSystemSize] = 1.0;
  start()[ptime::kMatrixVolume] = 1e-5;
  lpl()[pstate::kMoles] = 0.01;
  lpl()[pstate::kVolume] = 1e-7;
  const double fraction = 1e-7 / ((1.0 - 0.01) * 1e-5 + 1e-7);
  c[pcond::kTargetKind] = 1;
  c[pcond::kTttTarget] = fraction * (1.0 - 1e-9);
  EXPECT_TRUE(needstop(root, state, pw));
  c[pcond::kTttTarget] = fraction * (1.0 + 1e-9);
  EXPECT_FALSE(needstop(root, state, pw));
  // A system without volume gives no number, which never reaches it.
  lpl()[pstate::kVolume] = 0.0;
  lpl()[pstate::kMoles] = 1.0;
  EXPECT_FALSE(needstop(root, state, pw));
}

// Under kind 2 the amount counts the interstitial element's share: with
// element 2 zero-volume and x2 = 0.25 in the particles, 1.25 n_p.
TEST_F(TttTables, PercentTargetCountsInterstitials) {
  const PrecipitationConditionView c = cond();
  c[pcond::kTargetKind] = 2;
  const i64 second = PrecipitationElementView(pw, RootView(pw, root)[proot::kFirstElement])[pelem::kNext];
  PrecipitationElementView(pw, second)[pelem::kZeroVolume] = 1;
  klass()[nth(pclass::kComposition, 2)] = 0.25;
  lpl()[pstate::kMoles] = 0.02;
  double amount = 0.0;
  calpreamt(root, state, amount, pw);
  EXPECT_DOUBLE_EQ(amount, 0.025);
  klass()[pclass::kEquilibriumAmount] = 0.05;
  c[pcond::kTttTarget] = 49.0;
  EXPECT_TRUE(needstop(root, state, pw));
  c[pcond::kTttTarget] = 51.0;
  EXPECT_FALSE(needstop(root, state, pw));
}

TEST_F(TttTables, NoEquilibriumAmountIsDoneAtOnceWithoutAPoint) {
  cond()[pcond::kTargetKind] = 2;
  klass()[pclass::kEquilibriumAmount] = 0.0;
  EXPECT_TRUE(needstop(root, state, pw));
  savetttda(root, state, 773.0, 5.0, pw);
  EXPECT_EQ(klass()[pclass::kTargetReached], 1);
  EXPECT_EQ(klass()[pclass::kTargetPoints], 0);
  EXPECT_TRUE(alldone(root, pw));
  EXPECT_FALSE(notsave(root, pw));
}

TEST_F(TttTables, OnePointPerClassAndTemperature) {
  initttda(root, pw);
  EXPECT_TRUE(notsave(root, pw));
  savetttda(root, state, 800.0, 10.0, pw);
  savetttda(root, state, 800.0, 20.0, pw);
  EXPECT_EQ(klass()[pclass::kTargetPoints], 1);
  EXPECT_TRUE(needstop(root, state, pw));
  reinittt(root, pw);
  EXPECT_FALSE(alldone(root, pw));
  savetttda(root, state, 700.0, 100.0, pw);
  EXPECT_EQ(klass()[pclass::kTargetPoints], 2);
  EXPECT_EQ(double(klass()[nth(pclass::kTargetTimes, 2)]), 100.0);
  EXPECT_EQ(double(klass()[nth(pclass::kTargetTemperatures, 2)]), 700.0);
  initttda(root, pw);
  EXPECT_EQ(klass()[pclass::kTargetPoints], 0);
  EXPECT_EQ(klass()[pclass::kTargetReached], 0);
}

TEST_F(TttTables, FinishedListWithinOneHundredThousandth) {
  savettmp(root, 773.0, pw);
  EXPECT_TRUE(tttdone(root, 773.000001, pw));
  EXPECT_FALSE(tttdone(root, 773.0001, pw));
  savettmp(root, 773.000001, pw);
  EXPECT_EQ(cond()[pcond::kFinishedCount], 1);
  savecttd(root, 2.5, pw);
  EXPECT_TRUE(cctdone(root, 2.5, pw));
  EXPECT_EQ(cond()[pcond::kFinishedCount], 2);
  // A full list keeps its 50 values.
  for (int i = 0; i < 60; ++i) savettmp(root, 100.0 + i, pw);
  EXPECT_EQ(cond()[pcond::kFinishedCount], pcond::kMaxFinished);
}

TEST_F(TttTables, CctEndTimeIsTheRangeOverTheSlowestRate) {
  const PrecipitationConditionView c = cond();
  c[pcond::kTttLowerTemperature] = 300.0;
  c[pcond::kTttUpperTemperature] = 1200.0;
  const double rates[] = {10.0, 1.0, 0.1};
  c[pcond::kCoolingRateCount] = 3;
  for (i64 i = 1; i <= 3; ++i) c[nth(pcond::kFirstCoolingRate, i)] = rates[i - 1];
  EXPECT_DOUBLE_EQ(caltfinl(root, pw), 9000.0);
  c[pcond::kCoolingRateCount] = 0;
  EXPECT_DOUBLE_EQ(caltfinl(root, pw), 900.0 / 1e10);
}

TEST(TttTableOrder, ColumnsFollowTheSortedKeys) {
  // Two rows of three columns, 60 rows a column.
  double keys[] = {800.0, 700.0, 750.0};
  std::vector<double> table(3 * 60, 0.0);
  const double row1[] = {10.0, 100.0, 30.0};
  for (int j = 0; j < 3; ++j) {
    table[static_cast<std::size_t>(j * 60)] = row1[j];
    table[static_cast<std::size_t>(j * 60 + 1)] = -row1[j];
  }
  shfl2arr(keys, table.data(), 2, 3);
  EXPECT_EQ((std::vector<double>{keys[0], keys[1], keys[2]}), (std::vector<double>{700.0, 750.0, 800.0}));
  EXPECT_EQ((std::vector<double>{table[0], table[60], table[120]}), (std::vector<double>{100.0, 30.0, 10.0}));
  EXPECT_EQ((std::vector<double>{table[1], table[61], table[121]}), (std::vector<double>{-100.0, -30.0, -10.0}));
}

}  // namespace
}  // namespace vn::testing
