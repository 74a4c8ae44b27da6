// Progress output: when a record is reported, the per-class progress
// lines, the run header's answer and the no-driving-force notice, as the
// host receives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "precipitation/core/host_event_recorder.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

class ProgressOutput : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    host_events().clear();
    rellock();
  }
  void TearDown() override {
    rellock();
    reserr();
  }
  void set_up(i64 classes) {
    allocate(classes);
    cond()[pcond::kEndTime] = 1000.0;
    cond()[pcond::kTemperature] = 800.0;
    cond()[pcond::kSystemVolume] = 1e-5;
    start()[ptime::kMatrixVolume] = 1e-5;
  }
  i64 time_record() const { return lpl()[pstate::kTimeRecord]; }
  bool report_at(double t) {
    start()[ptime::kTime] = t;
    return is_true(needprnt(root, time_record(), pw, 1));
  }
};

TEST_F(ProgressOutput, ReportTimes) {
  set_up(1);
  needprnt(root, time_record(), pw, 0);
  struct Case {
    double t;
    bool reported;
  };
  for (const Case c : {Case{0.005, true}, Case{0.01, true}, Case{99.5, true}, Case{100.0, false},
                       Case{101.1, true}, Case{101.5, false}}) {
    EXPECT_EQ(report_at(c.t), c.reported) << c.t;
  }
  EXPECT_EQ(needprnt(root, time_record(), pw, 0), kFalse);
  EXPECT_TRUE(report_at(500.0));
}

TEST_F(ProgressOutput, ProgressLinesOfTenClasses) {
  set_up(10);
  needprnt(root, time_record(), pw, 0);
  start()[ptime::kTime] = 2.0;
  lpl()[pstate::kMeanRadius] = 1.5e-9;
  lpl()[pstate::kRatePerSite] = 0.0;
  lpl()[pstate::kSizeClassCount] = 12;
  prtscrn(1, root, state, Ws{}, Ws{}, pw);
  ASSERT_EQ(host_events().size(), 11u);
  const std::string& first = host_events()[0].text;
  EXPECT_EQ(first.substr(0, 38), " Time =  2.0000E+00 Temp =  8.0000E+02");
  EXPECT_NE(first.find(" P[1]  <r> =  1.5000E-09"), std::string::npos) << first;
  // A rate per volume of at most 1 shows as none, transient rate too.
  EXPECT_NE(first.find("  Js =  0.0000E+00"), std::string::npos) << first;
  EXPECT_NE(first.find("  Jt =  0.0000E+00  bin# =   12"), std::string::npos) << first;
  EXPECT_NE(host_events()[9].text.find(" P[*]  <r> ="), std::string::npos) << host_events()[9].text;
  EXPECT_EQ(host_events()[10].text, " TIME STEP TOO SMALL! SIMULATION ABORTED!");
  EXPECT_EQ(islocked(), kFalse);
  // A busy buffer suppresses the report.
  host_events().clear();
  aqlock();
  prtscrn(0, root, state, Ws{}, Ws{}, pw);
  EXPECT_TRUE(host_events().empty());
}

TEST_F(ProgressOutput, HeaderAnswerDoesNotDependOnTheBuffer) {
  set_up(1);
  // A class that nucleates: rate per site times sites above 1e-5.
  lpl()[pstate::kRatePerSite] = 1.0;
  TimeView(pw, time_record())[ptime::sites(0)] = 1e10;
  EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 0);
  EXPECT_FALSE(host_events().empty());
  host_events().clear();
  aqlock();
  EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 0);
  EXPECT_TRUE(host_events().empty());
  rellock();
  // No class nucleates.
  lpl()[pstate::kRatePerSite] = 0.0;
  EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 1);
  // Missing volume data: the notice and 1.
  host_events().clear();
  st2err(1114, "NUCL", "NO VOLUME DATA");
  EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 1);
  EXPECT_EQ(fel1.code, 0);
  ASSERT_EQ(host_events().size(), 1u);
  EXPECT_NE(host_events()[0].text.find("Temp =  8.0000E+02       NO VOLUME DATA IS PROVIDED!"), std::string::npos)
      << host_events()[0].text;
}

TEST_F(ProgressOutput, NoDrivingForceNotice) {
  set_up(1);
  klass()[pclass::kDrivingForce] = -3.0;
  prnodrf(root, state, Ws{}, Ws{}, pw);
  ASSERT_EQ(host_events().size(), 3u);
  EXPECT_EQ(host_events()[1].text, " P[1]   dG = -3.0000E+00");
  EXPECT_EQ(host_events()[2].code, 1001);
  EXPECT_EQ(host_events()[2].text, "       NO DRIVING FORCE FOR PRECIPITATION!");
}

// The header and the notices are sent and the run goes on: nine of them
// cost their calculation, not a wait for a display (wall time within a
// second of CPU time).
TEST_F(ProgressOutput, NoticesDoNotWait) {
  set_up(1);
  lpl()[pstate::kRatePerSite] = 1.0;
  TimeView(pw, time_record())[ptime::sites(0)] = 1e10;
  const auto wall0 = std::chrono::steady_clock::now();
  const std::clock_t cpu0 = std::clock();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 0);
    st2err(1114, "NUCL", "NO VOLUME DATA");
    EXPECT_EQ(iprscr0(root, state, Ws{}, Ws{}, pw), 1);
    prnodrf(root, state, Ws{}, Ws{}, pw);
  }
  const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  EXPECT_LT(wall - cpu, 1.0) << "wall " << wall << " s, cpu " << cpu << " s";
}

}  // namespace
}  // namespace vn::testing
