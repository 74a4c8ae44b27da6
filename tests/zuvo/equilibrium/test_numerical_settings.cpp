// Settings kept as keyed records of the ROVA-3 workspace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Round trips five groups of global settings through keyed records in the workspace z, then checks
// that deleting them spares records with other keys. SetUp copies the globals once the base
// fixture is up and TearDown puts them back before the base goes down, so values assigned in one
// test do not reach the next. keys() follows the kSettings chain and gives the keys in chain
// order.
class NumericalSettings : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    saved_grid_ = roptim1.grid_points;
    saved_interval_ = iedens.interval;
    saved_qbpp_ = qbpp;
    saved_break_ = qbreak;
    saved_start_ = intsti.start_values;
  }
  void TearDown() override {
    roptim1.grid_points = saved_grid_;
    iedens.interval = saved_interval_;
    qbpp = saved_qbpp_;
    qbreak = saved_break_;
    intsti.start_values = saved_start_;
    ZuvoTest::TearDown();
  }
  std::vector<i64> keys() {
    std::vector<i64> out;
    for (const i64 r : records(r3h::kSettings)) out.push_back(z[r + 1]);
    return out;
  }

 private:
  i64 saved_grid_ = 0;
  i64 saved_interval_ = 0;
  QbppBlock saved_qbpp_;
  QbreakBlock saved_break_;
  i64 saved_start_ = 0;
};

TEST_F(NumericalSettings, PushedSettingsComeBack) {
  i64 loc = -1;
  EXPECT_FALSE(finddata(loc, 1, z));
  // On a miss loc still gets a value: the word a new record is to be linked from, here 5.
  EXPECT_EQ(loc, 5);

  // Nothing to read yet: every block stays.
  roptim1.grid_points = 777;
  qbreak.text2 = "T<300               ";
  getsettings(z);
  EXPECT_EQ(roptim1.grid_points, 777);
  EXPECT_EQ(qbreak.text2, "T<300               ");

  roptim1.grid_points = 1234;
  iedens.interval = 7;
  qbpp.present_phase = 11;
  qbpp.present_set = -12;
  qbreak.text1 = "NP(LIQUID)<1E-4     ";
  qbreak.text2 = "ABCDEFGHIJKLMNOPQRST";
  qbreak.text3 = "X(C)>0.5  ";
  intsti.start_values = 9;
  pushsettings(z);
  // The second push must reuse the records of the first, or the keys below would appear twice.
  pushsettings(z);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(keys(), (std::vector<i64>{1, 2, 3, 4, 5}));

  roptim1.grid_points = 0;
  iedens.interval = 0;
  qbpp.present_phase = qbpp.present_set = 0;
  qbreak.text1 = qbreak.text2 = qbreak.text3 = "";
  intsti.start_values = 0;
  getsettings(z);
  EXPECT_EQ(roptim1.grid_points, 1234);
  EXPECT_EQ(iedens.interval, 7);
  EXPECT_EQ(qbpp.present_phase, 11);
  EXPECT_EQ(qbpp.present_set, -12);
  EXPECT_EQ(qbreak.text1, "NP(LIQUID)<1E-4     ");
  EXPECT_EQ(qbreak.text2, "ABCDEFGHIJKLMNOPQRST");
  // Pushed with 10 characters, read back filled with blanks to 20.
  EXPECT_EQ(qbreak.text3, "X(C)>0.5            ");
  EXPECT_EQ(intsti.start_values, 9);

  // A record of a key with another length is never read or written.
  ASSERT_TRUE(finddata(loc, 2, z));
  // Word 2 holds the length and the data start at word 3. With the length altered, the push leaves
  // the stored 7 and the get leaves the 4.
  z[loc + 2] = 3;
  iedens.interval = 4;
  pushiesize(z);
  EXPECT_EQ(z[loc + 3], 7);
  getiesize(z);
  EXPECT_EQ(iedens.interval, 4);
}

TEST_F(NumericalSettings, DeletingLeavesOtherModulesRecords) {
  pushsettings(z);
  // Records of another module, with their own keys.
  for (const i64 key : {6, 7, 8}) {
    i64 last = 0;
    ASSERT_FALSE(finddata(last, key, z));
    i64 rec = 0;
    wtake(rec, 4, z);
    // The miss left last at the end of the chain, so 6, 7 and 8 are appended in that order.
    z[last] = rec;
    z[rec] = 0;
    z[rec + 1] = key;
    z[rec + 2] = 1;
  }
  i64 loc = 0;
  EXPECT_FALSE(finddata(loc, 9, z));
  EXPECT_EQ(z[loc + 1], 8);
  delsettings(z);
  ASSERT_EQ(code(), 0) << message();
  for (const i64 key : {1, 2, 3, 4, 5}) EXPECT_FALSE(finddata(loc, key, z)) << key;
  for (const i64 key : {6, 7, 8}) EXPECT_TRUE(finddata(loc, key, z)) << key;
  EXPECT_EQ(keys(), (std::vector<i64>{6, 7, 8}));
}

}  // namespace
}  // namespace vn::testing
