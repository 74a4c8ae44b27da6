// Site fractions from u-fractions: the ROVA-3 command lines sent for the
// first point, the kept answer for a repeated point, the lowest condition
// value, the default equilibrium selected or its creation sent, and the
// checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "diffusion/diffusion.hpp"
#include "get_data_fixture.hpp"
#include "zuvo/zuvo.hpp"

namespace vn::testing {
namespace {

class UFractions : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    du2ycp_reset();
    qequic_lines().clear();
    const std::string path = file("fcc.tdb",
                                  " TYPE_DEFINITION % SEQ * !\n"
                                  " ELEMENT VA VACUUM 0 0 0 !\n"
                                  " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
                                  " ELEMENT FE BCC_A2 55.847 4489 27.28 !\n"
                                  " ELEMENT NI FCC_A1 58.69 4787 29.79 !\n"
                                  " PHASE FCC_A1 % 2 1 1 !\n"
                                  " CONSTITUENT FCC_A1 :FE,NI : C,VA : !\n"
                                  " ENDOFFILE !\n");
    retrieve(path, "FE NI C VA");
    ASSERT_EQ(code(), 0) << message();
    fcc_ = phase_index("FCC_A1");
    // A ROVA-3 workspace holding the system, as after a database read.
    qinit(kRova3Words, Ws(rv_.data()));
    qcinit(Ws(rv_.data()), w);
    ASSERT_EQ(code(), 0) << message();
    dw_.assign(200, 0);
    dw_[13] = 20;        // word 14: the main record at 20
    dw_[20] = 50;        // its word 1: the phase-in-region record at 50
    dw_[51] = fcc_;      // whose word 2 is the phase
  }
  // u-fractions of points 1 and 2 (leading dimension 2), components in the
  // order of the independent list.
  void call(i64 f) {
    du2ycp(fcc_, u_.data(), 2, f, y_.data(), amounts_.data(), Ws(dw_.data()), w,
           Ws(rv_.data()));
  }
  static i64 lines_with(const std::string& part) {
    const auto& lines = qequic_lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  static constexpr i64 kRova3Words = 200'000;
  i64 fcc_ = 0;
  std::vector<i64> dw_;
  std::vector<i64> rv_ = std::vector<i64>(kRova3Words, 0);
  std::vector<double> u_ = {0.3, 0.3, -0.2, -0.2, 0.0, 0.0};
  std::vector<double> y_ = std::vector<double>(80, -1.0);
  std::vector<double> amounts_ = std::vector<double>(6, -1.0);
};

TEST_F(UFractions, FirstPointAndRepeatedPointInTheDefaultEquilibrium) {
  qneweq(1, 10301, Ws(rv_.data()), w);
  qneweq(1, 1, Ws(rv_.data()), w);
  ASSERT_EQ(code(), 0) << message();
  call(1);
  ASSERT_EQ(code(), 0) << message();
  // Equilibrium 10301 exists: it is selected, not created.
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL"), 0);
  const Ws rova3(rv_.data());
  EXPECT_EQ(rova3[rova3[r3h::kCurrent] + eqw::kNumber], 10301);
  EXPECT_EQ(lines_with("SET-COND *=NONE;!"), 1);
  EXPECT_EQ(lines_with("CHANGE-STATUS PHASES FCC_A1=ENT 1;!"), 1);
  EXPECT_EQ(lines_with("SET-CONDITION N(FE)+N(NI)=1;!"), 1);
  EXPECT_EQ(lines_with("COMP-EQ;!"), 1);
  // The independent components FE and C; C's negative u-fraction is set
  // as 1E-10.
  EXPECT_EQ(lines_with("SET-CONDITION N(FE)=0.3000"), 1);
  EXPECT_EQ(lines_with("SET-CONDITION N(C)=0.10000000E-09;!"), 1) << qequic_lines().back();
  // The site fractions of the phase were returned.
  EXPECT_NE(y_[0], -1.0);
  EXPECT_EQ(amounts_[0], 0.0);
  // The same u-fractions at the next point: no command at all.
  const std::size_t sent = qequic_lines().size();
  y_.assign(80, -1.0);
  call(2);
  EXPECT_EQ(qequic_lines().size(), sent);
  EXPECT_NE(y_[0], -1.0);
}

TEST_F(UFractions, WithoutTheDefaultEquilibriumItsCreationIsSent) {
  // Another equilibrium is current: the lines sent are only recorded here,
  // so the one they create does not exist while the call counts the
  // degrees of freedom.
  qneweq(1, 1, Ws(rv_.data()), w);
  ASSERT_EQ(code(), 0) << message();
  call(1);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL 10301 1;!"), 1);
  EXPECT_EQ(qequic_lines().front(), "CREATE_NEW_EQUIL 10301 1;!");
}

TEST_F(UFractions, ChecksOfTheDiffusionRecordsSetTheErrorState) {
  dw_[51] = fcc_ + 1;
  call(1);
  EXPECT_EQ(message(), "DU2YCP: NO SUCH PHASE");
  reserr();
  dw_[20] = 0;
  call(1);
  EXPECT_EQ(message(), "DU2YCP: LAP=0");
  reserr();
  dw_[13] = 0;
  call(1);
  EXPECT_EQ(message(), "DU2YCP: LIC=0");
  EXPECT_TRUE(qequic_lines().empty());
}

}  // namespace
}  // namespace vn::testing
