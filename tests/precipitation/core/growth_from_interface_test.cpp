// The retry ladders of growth models 3 and 4, with the interface solver
// answered from a script: the order of the methods and of the console
// lines, what a failing first size class leaves, the radius sweep and its
// two endings, the classes ignored as not stable, and the extrapolation of
// later classes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/core/interface_solver_doubles.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kRstar = 1e-9;

ScriptedSolve fail(i64 left = 0) { return {false, 0.0, left, {}, {}}; }
ScriptedSolve succeed(double v) { return {true, v, 0, {}, {}}; }

class Ladder : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    set_up(2);
  }
  void TearDown() override {
    interface_solver_double() = InterfaceSolverDouble{};
    cct.negative = 0;
    reserr();
  }
  void set_up(i64 elements) {
    const PrecipitationConditionView c = cond();
    c[pcond::kTemperature] = 1000.0;
    c[pcond::kDependent] = 1;
    c[pcond::kSizeClassMode] = 0;
    klass()[pclass::kGrowthModel] = 4;
    klass()[pclass::kGivenEnergy] = 0.2;
    klass()[pclass::kUsedEnergy] = 0.2;
    klass()[pclass::kCutOffRadius] = 0.0;
    // A driving force that keeps particles of every radius here stable.
    klass()[pclass::kNucleusEnergyDifference] = -1e6;
    lpl()[pstate::kMolarVolume] = 1e-5;
    lpl()[pstate::kCriticalRadius] = kRstar;
    rova3()[21] = elements;  // ROVA-3's number of components
    InterfaceSolverDouble& d = interface_solver_double();
    d.armed = true;
    d.xim.assign(static_cast<std::size_t>(elements), 0.0);
    d.xip.assign(static_cast<std::size_t>(elements), 0.0);
    d.xim[0] = 0.9;
    d.xim[1] = 0.1;
    d.xip[0] = 0.5;
    d.xip[1] = 0.5;
    d.values = {-1.0, -2.0, -3.0};
  }
  std::string run() {
    UnitCapture out(output_unit());
    status_ = -5.0;
    const i64 nel = rova3()[21];
    calinpn(root, state, nel, 0, 0.0, nullptr, nullptr, 0.0, status_, rova3(), Ws{}, Ws{}, pw);
    return out.text();
  }
  std::vector<i64> methods() const {
    std::vector<i64> m;
    for (const SolveCall& c : interface_solver_double().calls) m.push_back(c.method);
    return m;
  }
  // The lines in the order given, each after the one before.
  static void expect_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& l : lines) {
      const std::size_t found = text.find(l, at);
      ASSERT_NE(found, std::string::npos) << l << "\n" << text;
      at = found + l.size();
    }
  }

  Ws rova3() { return Ws(rova3_words_.data(), 40); }
  std::array<i64, 40> rova3_words_{};
  double status_ = 0.0;
};

TEST_F(Ladder, FirstClassTriesTheMethodsThenRestartsBackwards) {
  build(3, 5e-9, 2.0);
  cond()[pcond::kSizeClassMode] = 1;
  PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kSavedFirstRate] = 1e-9;
  interface_solver_double().script = {fail(11), fail(1), fail(3), fail(11), fail(1), fail(3)};
  const std::string text = run();
  EXPECT_EQ(methods(), (std::vector<i64>{11, 1, 3, 11, 1, 3}));
  expect_in_order(text, {"*** (Try Mode 1) ***", "*** (Try Mode 3) ***", "*** (Try Mode 1) ***",
                         "*** (Try Mode 3) ***"});
  // Forward the largest class's edge first; backward the smallest class's
  // radius first.
  const std::vector<SolveCall>& calls = interface_solver_double().calls;
  EXPECT_EQ(calls[0].r, double(at(list()[0])[psize::kUpper]));
  EXPECT_EQ(calls[3].r, double(at(list()[2])[psize::kRadius]));
  EXPECT_EQ(status_, 0.8);
  EXPECT_EQ(fel1.code, 606);
  for (const i64 k : list()) EXPECT_EQ(double(at(k)[psize::kRate]), 0.0);

  // Size-class mode 0: the same failure clears the error.
  reserr();
  cond()[pcond::kSizeClassMode] = 0;
  interface_solver_double().calls.clear();
  interface_solver_double().next = 0;
  run();
  EXPECT_EQ(status_, 0.8);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, AtLowTemperatureAFailedFirstClassIsStored) {
  build(1, 5e-9, 2.0);
  cct.negative = 1;
  at(list()[0])[psize::kRate] = 5e-10;
  interface_solver_double().script = {fail(1), fail(3)};
  run();
  EXPECT_EQ(methods(), (std::vector<i64>{1, 3}));
  // Stored with what the solver left: the rate it was handed and the last
  // compositions.
  EXPECT_EQ(status_, 0.0);
  EXPECT_EQ(double(PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kSavedFirstRate]), 5e-10);
  EXPECT_EQ(double(at(list()[0])[psize::kRate]), 5e-10);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, AfterModeTwoTheHybridMethodAndTheSavedValues) {
  build(1, 5e-9, 2.0);
  const PrecipitateView p(pw, lpl()[pstate::kPrecipitate]);
  for (i64 i = 1; i <= 20; ++i) p[nth(pprec::kSavedFirstValues, i)] = 10.0 * double(i);
  interface_solver_double().script = {fail(2), fail(4), succeed(3e-9)};
  const std::string text = run();
  EXPECT_TRUE(has(text, "SHOULD NOT REACH HERE (AFTER Mode 2), IN CALINPN")) << text;
  EXPECT_EQ(methods(), (std::vector<i64>{1, 4, 12}));
  // Method 12 started from the saved values (PARM 12 is the second).
  EXPECT_EQ(interface_solver_double().calls[2].start_last, 20.0);
  EXPECT_EQ(double(at(list()[0])[psize::kRate]), 3e-9);
  EXPECT_EQ(double(p[pprec::kSavedFirstRate]), 3e-9);
  EXPECT_EQ(double(p[nth(pprec::kSavedFirstValues, 2)]), -2.0);
  EXPECT_EQ(double(at(list()[0])[nth(psize::kInterfaceComposition, 4)]), 0.5);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, SweepOfRadiiAndItsTwoEndings) {
  build(1, 5e-9, 2.0);
  klass()[pclass::kCutOffRadius] = 3e-9;
  klass()[pclass::kNucleusFactor] = 2.0;
  // a = 2 r* = 2e-9, b = rc = 3e-9: from 3e-9 down in steps of 5e-11.
  interface_solver_double().script = {fail(1), fail(3), fail(3), succeed(1e-9)};
  run();
  ASSERT_EQ(interface_solver_double().calls.size(), 4u);
  EXPECT_EQ(interface_solver_double().calls[2].r, 3e-9);
  EXPECT_NEAR(interface_solver_double().calls[3].r, 2.95e-9, 1e-20);
  EXPECT_EQ(methods()[3], 3);
  EXPECT_NEAR(double(at(list()[0])[psize::kRadius]), 2.95e-9, 1e-20);
  EXPECT_NEAR(double(klass()[pclass::kCutOffRadius]), 2.95e-9, 1e-20);
  EXPECT_EQ(double(at(list()[0])[psize::kRate]), 1e-9);

  struct Case {
    double stored_rate;
    std::string line;
    i64 code;
  };
  for (const Case& c : {Case{0.0, "*** CAN NOT CALCULATE AT THE VERY BEGINNING ***", 4200},
                        Case{-1e-9, "**** METASTABLE AND SMALL AMOUNT, IGNORE", 0}}) {
    reserr();
    klass()[pclass::kCutOffRadius] = 3e-9;
    at(list()[0])[psize::kRadius] = 7e-9;
    at(list()[0])[psize::kRate] = c.stored_rate;
    interface_solver_double().script.clear();
    interface_solver_double().calls.clear();
    interface_solver_double().next = 0;
    const std::string text = run();
    EXPECT_TRUE(has(text, c.line)) << text;
    // Two sweeps of 21 radii after the three ladder calls (from the values
    // the success before saved).
    EXPECT_EQ(interface_solver_double().calls.size(), 45u);
    EXPECT_EQ(methods()[0], 11);
    EXPECT_EQ(fel1.code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(std::string(trim_blanks(fel2.name)), "CALINP");
      EXPECT_EQ(std::string(trim_blanks(fel2.message)),
                "CAN NOT CALCULATE" + std::string(14, ' ') + "AT THE VERY BEGINNING !");
    } else {
      EXPECT_EQ(double(at(list()[0])[psize::kRadius]), -1.0);
    }
  }
}

TEST_F(Ladder, LaterClassLadderSkipsAttemptFiveThenPerturbs) {
  build(3, 5e-9, 2.0);
  interface_solver_double().script = {succeed(2e-9)};
  const std::string text = run();
  // First class; then 4, 2, 11 (saved), 1, 3; then four perturbed calls.
  EXPECT_EQ(methods(), (std::vector<i64>{1, 4, 2, 11, 1, 3, 11, 11, 11, 11}));
  expect_in_order(text, {"*** Mode 2 ***", "*** LOAD SAVED VALUES --PLT / Mode 11 ***", "*** Mode 1 ***",
                         "*** Mode 3 ***", "*** EXTRAPOLATE VELOCITY AND INTERFACIAL COMPOSITIONS",
                         "*** EXTRAPOLATE VELOCITY AND INTERFACIAL COMPOSITIONS"});
  // The last solver value of the first class's solution, doubled, halved,
  // quadrupled and quartered.
  std::vector<double> starts;
  for (std::size_t i = 6; i < 10; ++i) starts.push_back(interface_solver_double().calls[i].start_last);
  EXPECT_EQ(starts, (std::vector<double>{-4.0, -1.0, -8.0, -0.5}));
  EXPECT_EQ(status_, 0.0);
  // One solved radius: the extrapolation keeps its rate.
  for (const i64 k : list()) EXPECT_EQ(double(at(k)[psize::kRate]), 2e-9);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, UnstableParticlesAreIgnored) {
  build(3, 5e-9, 2.0);
  klass()[pclass::kNucleusEnergyDifference] = 0.0;
  interface_solver_double().script = {succeed(2e-9)};
  const std::string text = run();
  EXPECT_TRUE(has(text, "*** PARTICLES WITH THIS RD NOT STABLE, IGNORED")) << text;
  const std::vector<i64> l = list();
  EXPECT_GT(double(at(l[0])[psize::kRadius]), 0.0);
  EXPECT_EQ(double(at(l[1])[psize::kRadius]), -1.0);
  EXPECT_EQ(double(at(l[2])[psize::kRadius]), -1.0);
  EXPECT_EQ(fel1.code, 0);
}

// Three elements, C (3) zero-volume.
class TernaryLadder : public Ladder {
 protected:
  void SetUp() override {
    reserr();
    tkrerr();
    clmessc();
    iniwst(pw);
    const i64 one = 1;
    alldat2(root, 1, &one, &one, 3, pw);
    ASSERT_EQ(fel1.code, 0);
    state = RootView(pw, root)[proot::kFirstStartState];
    i64 k = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
      PrecipitationElementView(pw, e)[pelem::kElement] = ++k;
      PrecipitationElementView(pw, e)[pelem::kZeroVolume] = k == 3 ? 1 : 0;
    }
    set_up(3);
  }
};

TEST_F(TernaryLadder, ClassBelowTheCriticalRadiusIsExtrapolatedInUFractions) {
  build(3, 5e-10, 2.0);
  const std::vector<i64> l = list();
  const double r1 = at(l[0])[psize::kRadius];
  const double r2 = at(l[1])[psize::kRadius];
  const double r3 = at(l[2])[psize::kRadius];
  lpl()[pstate::kCriticalRadius] = 0.5 * (r2 + r3);
  // The far field in u-fractions goes to the solver as it is.
  const TimeView t(pw, lpl()[pstate::kTimeRecord]);
  const std::array<double, 3> u = {0.9, 0.1, 0.0101};
  for (i64 j = 1; j <= 3; ++j) t[nth(ptime::kMatrixComposition, j)] = u[static_cast<std::size_t>(j - 1)];
  ScriptedSolve first = succeed(4e-9);
  first.xim = {0.80, 0.20, 0.05};
  first.xip = {0.50, 0.50, 0.30};
  ScriptedSolve second = succeed(3e-9);
  second.xim = {0.82, 0.18, 0.04};
  second.xip = {0.52, 0.48, 0.32};
  interface_solver_double().script = {first, second, fail()};
  const std::string text = run();
  EXPECT_EQ(methods(), (std::vector<i64>{1, 4, 4}));
  const std::vector<double>& xxm = interface_solver_double().calls[0].xxm;
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(xxm[j], u[j]) << j;
  EXPECT_TRUE(has(text, "*** EXTRAPOLATE VELOCITY AND INTERFACIAL COMPOSITIONS"));
  EXPECT_EQ(status_, 0.0);
  const auto x = [&](i64 k, i64 j) { return double(at(l[static_cast<std::size_t>(k)])[nth(psize::kInterfaceComposition, j)]); };
  EXPECT_EQ(x(0, 3), 0.05);
  EXPECT_EQ(x(1, 5), 0.48);
  const double d = r3 - r2;
  const double slope = (3e-9 - 4e-9) / (r2 - r1);
  EXPECT_NEAR(double(at(l[2])[psize::kRate]), 3e-9 + slope * d, 1e-21);
  const auto line = [&](double a, double b) { return b + (b - a) / (r2 - r1) * d; };
  const double xb = line(0.20, 0.18);
  const double xc = line(0.05, 0.04);
  EXPECT_NEAR(x(2, 2), xb, 1e-12);
  EXPECT_NEAR(x(2, 3), xc, 1e-12);
  // The dependent fraction leaves the interstitial out: u-fractions.
  EXPECT_NEAR(x(2, 1), 1.0 - xb, 1e-12);
  EXPECT_NEAR(x(2, 4), 1.0 - line(0.50, 0.48), 1e-12);
  EXPECT_EQ(fel1.code, 0);
}

}  // namespace
}  // namespace vn::testing
