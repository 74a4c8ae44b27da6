// The interfacial energy of a class by its option, on a set-up of the A-B
// system: FCC_A1 matrix at x(B) = 0.2, BETA precipitate, 773 K.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"

namespace vn::testing {
namespace {

// The temperature enters both the closed form and the user function, so the expected values below
// hold at 773 K only.
constexpr double kT = 773.0;
constexpr double kVolume = 7e-6;

// Two workspaces take part: w holds the A-B system that the base class sets up, pw holds the
// precipitation records built here. Each test picks an option in the class record, calls run() and
// then reads the records, the pending error code and the message slots in tksmes.
class ClassEnergy : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    tkrerr();
    iniwst(pw);
    const i64 classes = 1;
    const i64 sizes = 1;
    alldat2(root, 1, &classes, &sizes, 2, pw);
    ASSERT_EQ(code(), 0) << message();
    i64 k = 0;
    // The chain was allocated with two elements, which matches the two letters of "AB"; the walk
    // gives A to the first record and B to the second.
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
      PrecipitationElementView(pw, e)[pelem::kElement] = el(std::string(1, "AB"[k++]));
    }
    cond()[pcond::kTemperature] = kT;
    cond()[pcond::kPressure] = 101325.0;
    cond()[pcond::kDependent] = el("A");
    const TimeView tr = time();
    tr[ptime::kMatrixPhase] = phase_index("FCC_A1");
    tr[ptime::kMatrixSet] = 1;
    tr[ptime::kMatrixVolume] = kVolume;
    tr[ptime::kMatrixComposition] = 0.8;
    // Composition words are consecutive and follow the element chain, so B lies one word after A.
    // The two fractions must add up to 1.
    tr[RealWord<TimeRecord>{ptime::kMatrixComposition + 1}] = 0.2;
    prec()[pprec::kPhase] = phase_index("BETA");
    prec()[pprec::kSet] = 1;
    state()[pstate::kMolarVolume] = kVolume;
    // A recognisable marker: no option computes 0.123, so finding it in the state shows that the
    // value was taken from this word.
    cls()[pclass::kUsedEnergy] = 0.123;
    clmessc();
  }
  void TearDown() override {
    // The message buffer is shared with later tests, so a lock still held at the end of a test is
    // released before the buffer is cleared.
    if (islocked() == kTrue) rellock();
    clmessc();
    tkrerr();
    AbSystem::TearDown();
  }
  PrecipitationConditionView cond() const { return condition_of(root, pw); }
  TimeView time() const { return TimeView(pw, RootView(pw, root)[proot::kStartTime]); }
  StateView state() const { return StateView(pw, RootView(pw, root)[proot::kFirstStartState]); }
  PrecipitateView prec() const { return PrecipitateView(pw, state()[pstate::kPrecipitate]); }
  ClassView cls() const { return ClassView(pw, state()[pstate::kClass]); }
  // Nothing is returned: the outcome lies in the state, precipitate and class records, in code()
  // and in tksmes.
  void run() {
    geteffse(root, time().address(), state().address(), nullptr, p3(), w, ws2(), pw);
  }
  // The estimate's closed form (see the estimate's own tests).
  double closed_form(double volume = kVolume) const {
    // With the default volume this is 4583.94 / 30901.7 = 0.1483 J/m2. The temperature factor
    // differs from 1 by only 1.3e-5, yet that exceeds the relative tolerance of 1e-6 used below.
    return -g_beta() * (1.0 - 0.01 / kT) * 0.2292 /
           (std::pow(volume, 2.0 / 3.0) * 84446888.41739084);
  }
  // Counts from 1, so slot(1) reads slots[0] and slot(tksmes.count) the last line written.
  static std::string slot(i64 k) {
    return std::string(trim_controls(tksmes.slots[static_cast<std::size_t>(k - 1)]));
  }

  // Must be declared before pw, which takes its data pointer during construction, and must never
  // be resized afterwards.
  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

// Options 0 and 3 both run the estimate. A factor of 0 means unscaled, while 2.5 turns 0.1483 into
// 0.3708 J/m2.
TEST_F(ClassEnergy, EstimateScaledAndStoredEverywhere) {
  for (const auto& [option, factor, scale] :
       std::vector<std::tuple<i64, double, double>>{{3, 0.0, 1.0}, {0, 0.0, 1.0}, {3, 2.5, 2.5}}) {
    cls()[pclass::kEnergyOption] = option;
    cls()[pclass::kEnergyFactor] = factor;
    clmessc();
    run();
    ASSERT_EQ(code(), 0) << message() << fresh();
    const double expected = scale * closed_form();
    EXPECT_NEAR(double(state()[pstate::kInterfacialEnergy]) / expected, 1.0, 1e-6) << option;
    EXPECT_EQ(double(prec()[pprec::kInterfacialEnergy]), double(state()[pstate::kInterfacialEnergy]));
    EXPECT_EQ(double(prec()[pprec::kInterfacialEnergy2]), double(state()[pstate::kInterfacialEnergy]));
    EXPECT_EQ(double(cls()[pclass::kGivenEnergy]), double(state()[pstate::kInterfacialEnergy]));
    EXPECT_EQ(double(cls()[pclass::kUsedEnergy]), double(state()[pstate::kInterfacialEnergy]));
    // A successful estimate leaves the option alone, so the next call estimates again; compare the
    // failure during a run, which changes it.
    EXPECT_EQ(cls()[pclass::kEnergyOption], option);
    EXPECT_EQ(tksmes.count, 1);
    EXPECT_EQ(slot(1), "SIGMA ( FCC_A1 / BETA ) = " + fmt_e(expected, 11, 4, 1) + " J/m^2");
  }
}

TEST_F(ClassEnergy, GivenValueAndUserFunction) {
  cls()[pclass::kEnergyOption] = 2;
  cls()[pclass::kGivenEnergy] = 0.25;
  run();
  EXPECT_EQ(double(state()[pstate::kInterfacialEnergy]), 0.25);
  // A given value reaches the state only; the precipitate's word keeps its initial zero, unlike
  // under options 0, 3 and 4.
  EXPECT_EQ(double(prec()[pprec::kInterfacialEnergy]), 0.0);

  std::string text = "1000000000*R+T/1000;";
  i64 pos = 0;
  i64 function = 0;
  // The parsed function is stored in pw, and the class record refers to it by the value returned
  // in function.
  tkesef(function, text, pos, pw, static_cast<i64>(text.size()));
  ASSERT_EQ(code(), 0) << message();
  cls()[pclass::kEnergyOption] = 4;
  cls()[pclass::kEnergyFunction] = function;
  // The radius is bounded below by 3e-10 m.
  for (const auto& [radius, used] :
       std::vector<std::pair<double, double>>{{0.0, 3e-10}, {1e-9, 1e-9}}) {
    state()[pstate::kCriticalRadius] = radius;
    run();
    // Radius 0 is raised to 3e-10 m and gives 0.3 + 0.773 = 1.073 J/m2; 1e-9 m is used as it is
    // and gives 1.773 J/m2.
    const double expected = 1e9 * used + kT / 1000.0;
    EXPECT_NEAR(double(state()[pstate::kInterfacialEnergy]), expected, 1e-12);
    EXPECT_NEAR(double(prec()[pprec::kInterfacialEnergy]), expected, 1e-12);
    EXPECT_NEAR(double(prec()[pprec::kInterfacialEnergy2]), expected, 1e-12);
    EXPECT_NEAR(double(cls()[pclass::kGivenEnergy]), expected, 1e-12);
    EXPECT_NEAR(double(cls()[pclass::kUsedEnergy]), expected, 1e-12);
  }
}

TEST_F(ClassEnergy, OtherOptionsOnlyWarn) {
  for (const i64 option : {1, 5}) {
    cls()[pclass::kEnergyOption] = option;
    // A copy of the entire precipitation workspace, taken after the option is set, so that a
    // change to even one word by run() is noticed.
    const std::vector<i64> before = words_;
    clmessc();
    run();
    EXPECT_EQ(code(), 0);
    EXPECT_TRUE(words_ == before) << option;
    EXPECT_EQ(tksmes.count, 1);
    EXPECT_EQ(slot(1), "ERROR: Interfacial Energy Option       Not Available");
  }
}

TEST_F(ClassEnergy, FailedEstimateDuringARunKeepsTheLastValue) {
  // A tiny matrix volume puts the estimate far above 10 J/m2.
  time()[ptime::kMatrixVolume] = 1e-12;
  state()[pstate::kMolarVolume] = 1e-12;
  cls()[pclass::kEnergyOption] = 3;
  // A time past zero means that an earlier step has left a value to fall back on. The start-of-run
  // test leaves this word as allocated and gets the error instead.
  time()[ptime::kTime] = 5.0;
  run();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(double(state()[pstate::kInterfacialEnergy]), 0.123);
  // The switch to option 2 is lasting: later calls read the given value and do not try the
  // estimate again.
  EXPECT_EQ(cls()[pclass::kEnergyOption], 2);
  EXPECT_EQ(tksmes.count, 2);
  EXPECT_EQ(slot(1), "ERROR IN CALCULATING SIGMA ( FCC_A1 / BETA ) : 305");
  EXPECT_EQ(slot(2), "USING VALUE FROM LAST TIME STEP.");
  // From now on the class takes the value of class word 6.
  cls()[pclass::kGivenEnergy] = 0.4;
  run();
  EXPECT_EQ(double(state()[pstate::kInterfacialEnergy]), 0.4);
}

TEST_F(ClassEnergy, FailedEstimateAtTheStartLeavesTheError) {
  time()[ptime::kMatrixVolume] = 1e-12;
  state()[pstate::kMolarVolume] = 1e-12;
  cls()[pclass::kEnergyOption] = 3;
  // A marker that shows the failed call wrote nothing to the state.
  state()[pstate::kInterfacialEnergy] = -1.0;
  run();
  EXPECT_EQ(code(), 305);
  EXPECT_EQ(message(), "PIE CALCULATION FAILED");
  EXPECT_EQ(double(state()[pstate::kInterfacialEnergy]), -1.0);
  EXPECT_EQ(cls()[pclass::kEnergyOption], 3);
  EXPECT_EQ(tksmes.count, 2);
  EXPECT_EQ(slot(2), "PLEASE TRY USER-DEFINED VALUE.");
  // Clears the first 305, so that the one expected below can only come from the second run.
  reserr();
  // A busy message buffer drops the lines, but the failure stays visible.
  aqlock();
  clmessc();
  run();
  EXPECT_EQ(code(), 305);
  EXPECT_EQ(tksmes.count, 0);
  rellock();
  reserr();
}

TEST_F(ClassEnergy, CompositionSetsInTheMessages) {
  prsigma(0.23456, phase_index("FCC_A1"), 2, phase_index("BETA"), 1, p3(), w, pw);
  EXPECT_EQ(slot(1), "SIGMA ( FCC_A1#2 / BETA ) =  2.3456E-01 J/m^2");
  ersigma(1611, phase_index("FCC_A1"), 1, phase_index("BCC_A2"), 3, p3(), w, pw);
  // The new line stands in slot 1 although nothing was cleared in between, so ersigma starts the
  // buffer afresh. Set 1 is left out of the name; higher sets appear as #2 or #3.
  EXPECT_EQ(slot(1), "ERROR IN CALCULATING SIGMA ( FCC_A1 / BCC_A2#3 ) : 1611");
  // The 1611 is only printed; ersigma does not make it the pending error.
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
