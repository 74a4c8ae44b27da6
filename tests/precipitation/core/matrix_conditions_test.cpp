// The ROVA-3 command lines of the conditions on the matrix and the phase
// and component statuses, and the defaults that end in the component
// statuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "precipitation/core/system_fixture.hpp"

namespace vn::testing {
namespace {

// Commands sent to the equilibrium engine are collected as text, and the tests compare that text
// with the exact lines expected from the condition and status routines. The fixture allocates two
// precipitates with one class each, so the phase statuses run over a chain of two records, BCC_A2
// and then GRAPH. Tests that look at a second batch of lines clear qequic_lines() first, because
// the list keeps growing. The later tests build their own records and check setdef and inidat on
// the stored values, with the command lines showing how far setdef got.
class MatrixConditions : public PrecipitationSystem {
 protected:
  void SetUp() override {
    PrecipitationSystem::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // allocate would run on a half-built system.
    if (HasFatalFailure()) return;
    allocate({1, 1});
  }
};

TEST_F(MatrixConditions, TemperaturePressureAndSize) {
  // Zero is treated differently by the three routines: T falls back to 1000 and N to 1, while P is
  // sent as 0. Values that are set go out as they stand, without a leading zero, so 0.98 becomes
  // ".98".
  cond()[pcond::kTemperature] = 0.0;
  cond()[pcond::kPressure] = 0.0;
  cond()[pcond::kSystemSize] = 0.0;
  sct(root, p3(), w, pw, ws2());
  scp(root, p3(), w, pw, ws2());
  scn(root, p3(), w, pw, ws2());
  cond()[pcond::kTemperature] = 950.5;
  cond()[pcond::kSystemSize] = 0.98;
  sct(root, p3(), w, pw, ws2());
  scn(root, p3(), w, pw, ws2());
  EXPECT_EQ(lines(), (std::vector<std::string>{"SET_CONDITION T=1000", "SET_CONDITION P=0",
                                               "SET_CONDITION N=1", "SET_CONDITION T=950.5",
                                               "SET_CONDITION N=.98"}));
}

TEST_F(MatrixConditions, ElementConditions) {
  scx(root, element(2), 0.25, p3(), w, pw, ws2());
  dcx(root, element(2), p3(), w, pw, ws2());
  scw(root, element(1), 0.5, p3(), w, pw, ws2());
  dcw(root, element(1), p3(), w, pw, ws2());
  scchem(root, element(3), -1500.0, p3(), w, pw, ws2());
  dcchem(root, element(3), p3(), w, pw, ws2());
  // Fatal on purpose: the indexing below would run past the end of a shorter list.
  ASSERT_EQ(lines().size(), 6u);
  EXPECT_EQ(lines()[0], "SET_CONDITION X(B)=.25");
  EXPECT_EQ(lines()[1], "SET_CONDITION X(B)=NONE");
  EXPECT_EQ(lines()[2], "SET_CONDITION W(A)=.5");
  EXPECT_EQ(lines()[3], "SET_CONDITION W(A)=NONE");
  EXPECT_EQ(lines()[4], "SET_CONDITION MUR(C)=-1500");
  EXPECT_EQ(lines()[5], "SET_CONDITION MUR(C)=NONE");
  // A u-fraction over its divisor, to 8 significant digits.
  qequic_lines().clear();
  scu(root, element(2), 0.02, 1.02, p3(), w, pw, ws2());
  ASSERT_EQ(lines().size(), 1u);
  const std::string head = "SET_CONDITION X(B)=";
  ASSERT_EQ(lines()[0].substr(0, head.size()), head);
  const double sent = std::strtod(lines()[0].c_str() + head.size(), nullptr);
  // 0.02 / 1.02 is 0.0196078431..., and with 8 significant digits the last one counts 1e-9, so
  // rounding may move the value by at most 5e-10.
  EXPECT_NEAR(sent, 0.02 / 1.02, 5e-10);
  EXPECT_NE(sent, 0.02);
}

TEST_F(MatrixConditions, PhaseStatuses) {
  entpre(root, 0.0, p3(), w, pw, ws2());
  suspre(root, p3(), w, pw, ws2());
  susmat(root, p3(), w, pw, ws2());
  entmat(root, 1.0, p3(), w, pw, ws2());
  const i64 first = RootView(pw, root)[proot::kFirstPrecipitate];
  // The single-record routines take the record's address, not its position. The second record is
  // entered first, so GRAPH comes before BCC_A2 in the last two expected lines.
  entpr1(root, PrecipitateView(pw, first)[pprec::kNext], 0.5, p3(), w, pw, ws2());
  suspr1(root, first, p3(), w, pw, ws2());
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "CHANGE_STATUS PH BCC_A2=ENTERED 0", "CHANGE_STATUS PH GRAPH=ENTERED 0",
                         "CHANGE_STATUS PH BCC_A2=SUSPENDED", "CHANGE_STATUS PH GRAPH=SUSPENDED",
                         "CHANGE_STATUS PH FCC_A1=SUSPENDED", "CHANGE_STATUS PH FCC_A1=ENTERED 1",
                         "CHANGE_STATUS PH GRAPH=ENTERED .5", "CHANGE_STATUS PH BCC_A2=SUSPENDED"}));
  // More precipitates counted than the chain holds: each record once, then
  // the message.
  qequic_lines().clear();
  // The count now says 3 while the chain still ends after 2 records, so the walk has to stop at
  // the zero link and not follow it.
  cond()[pcond::kPrecipitates] = 3;
  fresh();
  suspre(root, p3(), w, pw, ws2());
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_EQ(count_of(fresh(), " ERROR IN SUSPRE"), 1u);
}

TEST_F(MatrixConditions, ComponentStatuses) {
  EXPECT_EQ(hasspecl(root, pw), kTrue);
  EXPECT_EQ(PrecipitationElementView(pw, element(3))[pelem::kZeroVolume], 1);
  EXPECT_EQ(PrecipitationElementView(pw, element(1))[pelem::kZeroVolume], 0);
  // The two routines differ only in C, the element with the zero-volume flag: inisim makes it
  // SPECIAL, vinisim enters it like A and B.
  inisim(root, p3(), w, pw, ws2());
  vinisim(root, p3(), w, pw, ws2());
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "CHANGE_STATUS COMPONENT A =ENTER", "CHANGE_STATUS COMPONENT B =ENTER",
                         "CHANGE_STATUS COMPONENT C =SPECIAL", "CHANGE_STATUS COMPONENT A =ENTER",
                         "CHANGE_STATUS COMPONENT B =ENTER", "CHANGE_STATUS COMPONENT C =ENTER"}));
}

TEST_F(MatrixConditions, NameThatWouldChainCommandsIsRefused) {
  // A phase a host named with ";" (entered directly into the data model).
  const double sites = 1.0;
  gsphnw(fixed_width("EVIL;SAVE", 24), "  ", 1, &sites, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 evil = phase_index("EVIL;SAVE");
  ASSERT_GT(evil, 0);
  const i64 first = RootView(pw, root)[proot::kFirstPrecipitate];
  // Only the second precipitate gets the bad name. entpre therefore still sends the line for
  // BCC_A2 before it fails, and that line is not taken back.
  PrecipitateView(pw, PrecipitateView(pw, first)[pprec::kNext])[pprec::kPhase] = evil;
  entpre(root, 1.0, p3(), w, pw, ws2());
  EXPECT_EQ(code(), 1235);
  EXPECT_TRUE(has(message(), "ILLEGAL CHARACTER IN NAME: EVIL;SAVE")) << message();
  EXPECT_EQ(lines(), (std::vector<std::string>{"CHANGE_STATUS PH BCC_A2=ENTERED 1"}));
  // The pending error is cleared so that the 1235 below can only come from suspr1, which must
  // refuse the name before it sends a line.
  reserr();
  qequic_lines().clear();
  suspr1(root, PrecipitateView(pw, first)[pprec::kNext], p3(), w, pw, ws2());
  EXPECT_EQ(code(), 1235);
  EXPECT_TRUE(lines().empty());
}

class SimulationDefaults : public PrecipitationSystem {};

TEST_F(SimulationDefaults, DefaultsThenComponentStatusesThenMatrixVolume) {
  allocate({2});
  const i64 p = RootView(pw, root)[proot::kFirstPrecipitate];
  const i64 k1 = PrecipitateView(pw, p)[pprec::kFirstClass];
  const i64 k2 = ClassView(pw, k1)[pclass::kNext];
  // Values other than the defaults in the second class show that the reset goes down the class
  // chain and does not end at the first class.
  ClassView(pw, k2)[pclass::kSmallestKept] = 3e-9;
  ClassView(pw, k2)[pclass::kInitialDistribution] = 4;
  const TimeView start(pw, RootView(pw, root)[proot::kStartTime]);
  // The lock and the step limit of 5 are set beforehand so that setdef has something to undo:
  // afterwards the lock is free and the limit is 0.
  aqlock();
  dtcontrol.largest_step = 5.0;
  // The component statuses write another matrix volume on their way.
  qequic_reaction() = [&](const std::string&) { start[ptime::kMatrixVolume] = 1.0; };
  // The hook sets the matrix volume to 1 whenever a command line is sent. The 7e-6 found
  // afterwards can only survive if setdef writes the volume after the last status line.
  setdef(root, p3(), ws2(), w, pw);
  // The hook refers to the local variable start, so it must be gone before this test returns.
  qequic_reaction() = nullptr;
  EXPECT_EQ(code(), 0) << message();
  const PrecipitationConditionView c = cond();
  EXPECT_EQ(double(c[pcond::kEndTime]), 100.0);
  EXPECT_EQ(double(c[pcond::kPressure]), 101325.0);
  EXPECT_EQ(double(c[pcond::kSmallestStep]), 1e-15);
  EXPECT_EQ(c[pcond::kAccuracy], 5);
  EXPECT_EQ(c[pcond::kNewestState], RootView(pw, root)[proot::kFirstStartState]);
  EXPECT_EQ(double(c[nth(pcond::kFirstNumerical, 15)]), 0.1);
  EXPECT_EQ(double(c[pcond::kSmallestClassRadius]), 5e-10);
  EXPECT_EQ(double(c[pcond::kLastSavedTime]), 1e99);
  EXPECT_EQ(dtcontrol.largest_step, 0.0);
  EXPECT_EQ(dtcontrol.smallest_step, 1e-15);
  EXPECT_EQ(islocked(), kFalse);
  EXPECT_EQ(double(start[ptime::kMatrixVolume]), 7e-6);
  EXPECT_EQ(double(start[ptime::kStep]), 0.00111);
  for (const i64 k : {k1, k2}) {
    EXPECT_EQ(double(ClassView(pw, k)[pclass::kInterfaceMobility]), 10.0);
    EXPECT_EQ(double(ClassView(pw, k)[pclass::kSmallestKept]), 0.0);
    EXPECT_EQ(ClassView(pw, k)[pclass::kInitialDistribution], 0);
    EXPECT_EQ(double(ClassView(pw, k)[pclass::kSphericalVolumeLimit]), 1e-99);
  }
  EXPECT_EQ(double(PrecipitateView(pw, p)[pprec::kDelta]), 1e-9);
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_EQ(lines()[2], "CHANGE_STATUS COMPONENT C =SPECIAL");
}

TEST_F(SimulationDefaults, ShortClassStateChainStopsBeforeThePrecipitates) {
  allocate({1});
  // Two precipitates are counted but only one was allocated, so the chain of class states ends
  // early. setdef then prints its message and returns without an error code, leaving the
  // precipitate values, the component statuses and the matrix volume untouched.
  cond()[pcond::kPrecipitates] = 2;
  const i64 p = RootView(pw, root)[proot::kFirstPrecipitate];
  fresh();
  setdef(root, p3(), ws2(), w, pw);
  EXPECT_TRUE(has(fresh(), " ERROR IN SETDEF, LPLPOI EQUAL TO ZERO"));
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(double(PrecipitateView(pw, p)[pprec::kInterfaceMobility]), 0.0);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(double(TimeView(pw, RootView(pw, root)[proot::kStartTime])[ptime::kMatrixVolume]), 0.0);
  // The condition record got its defaults all the same.
  EXPECT_EQ(double(cond()[pcond::kEndTime]), 100.0);
}

TEST_F(SimulationDefaults, InidatResetsTheRunCounters) {
  allocate({1, 1});
  cond()[pcond::kAcceptedSteps] = 7;
  cond()[pcond::kParticleMoles] = 2.0;
  const i64 k = RootView(pw, root)[proot::kFirstClass];
  ClassView(pw, k)[pclass::kDrivingForce] = -300.0;
  // Counters in the condition record and results in the class records are both reset, so one value
  // of each sort is made nonzero above.
  inidat(pw);
  EXPECT_EQ(cond()[pcond::kAcceptedSteps], 0);
  EXPECT_EQ(double(cond()[pcond::kParticleMoles]), 0.0);
  EXPECT_EQ(double(ClassView(pw, k)[pclass::kDrivingForce]), 0.0);
}

}  // namespace
}  // namespace vn::testing
