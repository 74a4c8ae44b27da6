// The step length of a precipitation run: Simpson's rule over time, the
// time to the first particles, the per-class limits and their selection,
// the grain-growth and composition limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core/step_control_fixture.hpp"

namespace vn::testing {
namespace {

double cubic(double c, double x) { return c * x * x * x - 2.0 * x + 1.0; }
double exponential(double k, double x) { return std::exp(k * x); }

TEST(TimeStepQuadrature, SimpsonIsExactForCubicsAndConvergesForSmoothIntegrands) {
  // Exact for a cubic on any number of intervals: the closed form of
  // c x^4/4 - x^2 + x from 0.5 to 2.5.
  const auto antiderivative = [](double x) { return 3.0 * std::pow(x, 4) / 4.0 - x * x + x; };
  for (const i64 n : {1, 2, 7}) {
    EXPECT_NEAR(quadcs(cubic, 3.0, n, 0.5, 2.5), antiderivative(2.5) - antiderivative(0.5), 1e-12) << n;
  }
  // One pair of intervals on exp(x) over [0, 2]: h = 1, (1 + 4e + e^2)/3.
  EXPECT_NEAR(quadcs(exponential, 1.0, 1, 0.0, 2.0), (1.0 + 4.0 * std::exp(1.0) + std::exp(2.0)) / 3.0, 1e-13);
  // The error falls as h^4: halving h divides it by about 16.
  const double exact = std::exp(2.0) - 1.0;
  const double e4 = std::abs(quadcs(exponential, 1.0, 4, 0.0, 2.0) - exact);
  const double e8 = std::abs(quadcs(exponential, 1.0, 8, 0.0, 2.0) - exact);
  EXPECT_NEAR(e4 / e8, 16.0, 0.5);
  // Reversed limits change the sign; no intervals give 0.
  EXPECT_NEAR(quadcs(exponential, 1.0, 3, 2.0, 0.0), -quadcs(exponential, 1.0, 3, 0.0, 2.0), 1e-13);
  EXPECT_EQ(quadcs(exponential, 1.0, 0, 0.0, 2.0), 0.0);
}

TEST(TimeStepQuadrature, TransientFactor) {
  EXPECT_DOUBLE_EQ(jnonsta(2.0, 4.0), std::exp(-0.5));
  EXPECT_DOUBLE_EQ(jnonsta(0.0, 3.0), 1.0);
  // Before any nucleation time: the limit from above, never 0/0.
  EXPECT_EQ(jnonsta(2.0, 0.0), 0.0);
  EXPECT_EQ(jnonsta(0.0, 0.0), 1.0);
}

// The test's own fine quadrature of exp(-tau/s) from 1e-15 to t (Simpson
// on 20000 intervals).
double transient_integral(double tau, double t) {
  const int n = 20000;
  const double a = 1e-15;
  const double h = (t - a) / n;
  double sum = std::exp(-tau / a) + std::exp(-tau / t);
  for (int k = 1; k < n; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * std::exp(-tau / (a + k * h));
  return sum * h / 3.0;
}

TEST(FirstParticlesTime, ToleranceNewtonAndFallback) {
  // Too slow a nucleation proposes nothing.
  EXPECT_EQ(jqgdtn1(1e5, 1.0), 0.0);
  EXPECT_EQ(jqgdtn1(10.0, 1.0), 0.0);
  // The integral from 0 to tau of exp(-tau/s) is tau (1/e - E1(1)); with JS
  // chosen to make 1e5 particles at tau, tau itself is the answer.
  const double e1_of_1 = 0.21938393439552029;
  const double at_tau = std::exp(-1.0) - e1_of_1;
  EXPECT_EQ(jqgdtn1(1e5 / (2.0 * at_tau), 2.0), 2.0);
  // Newton's steps end where the particles made are 1e5 within the
  // tolerance of 1000 (plus what the coarse rule misses, well below 1 %).
  for (const auto& [js, tau] : std::vector<std::pair<double, double>>{{1e7, 1.0}, {1e6, 1.0}, {2e6, 10.0}}) {
    const double t = jqgdtn1(js, tau);
    EXPECT_NE(t, tau);
    EXPECT_NEAR(js * transient_integral(tau, t), 1e5, 2000.0) << js << " " << tau;
  }
  // Without incubation and with a rate so large that 1e5 particles come
  // within less than one rounding step of 1e-15 s, no Newton step meets
  // the tolerance: 1e-15.
  EXPECT_EQ(jqgdtn1(1e36, 0.0), 1e-15);
}

// Class 1 of the newest record set up so that every limit is known by
// hand (P10 0.01, P11 0.5, P12 0.001, P13 0.5, P14 0.1; D = 2 s):
//   nucleation rates J2 = 1000, J1 = 10, J0 = 100: Q = 2, limit 1 = D P13/Q = 0.5;
//   rn = 1e-9, f rn^3/Vm = 1e-22: limit 4 = min(1e-4/(10e-22), 1e-4/(100e-22)) = 1e16;
//   critical radii r1 = 1e-9, r2 = 2e-9: limit 5 = D P14/0.5 = 0.4;
//   S = 1e20 (16e-18 1e-10 + 4e-18 2e-10) = 2.4e-7, Aeq = 1e4:
//     limit 6 = P12 Aeq/(3 S/Vm) = 10/0.072;
//   limit 7 = min(0.01 4e-9/1e-10, 0.01 2e-9/2e-10) = 0.1;
//   limit 8: class A's radius meets the smaller class's boundary after
//     P11 (4e-9 - 3e-9)/(3e-10 - 1e-10) = 2.5 (its own boundary after 10);
//   limit 9 = 2 D = 4.
class StepControl : public ::testing::Test, public StepControlSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override {
    reserr();
    clmessc();
  }

  std::vector<SizeClassView> reference(i64 k) {
    lpl(k, 2)[pstate::kRatePerSite] = 1000.0;
    lpl(k, 2)[pstate::kCriticalRadius] = 2e-9;
    lpl(k, 1)[pstate::kRatePerSite] = 10.0;
    lpl(k, 1)[pstate::kCriticalRadius] = 1e-9;
    lpl(k, 1)[pstate::kMoles] = 1e-6;
    const StateView l = lpl(k);
    l[pstate::kRatePerSite] = 100.0;
    l[pstate::kNucleusRadius] = 0.5e-9;
    l[pstate::kCriticalRadius] = 1.5e-9;
    l[pstate::kMoles] = 2e-6;
    l[pstate::kStepRadius] = 1e-9;
    klass(k)[pclass::kEquilibriumAmount] = 1e4;
    std::vector<SizeClassView> y = size_classes(k, 2);
    set_size_class(y[0], 3e-9, 4e-9, 5e-9, 1e-10, 0.5e-10, 1e20);
    set_size_class(y[1], 1e-9, 2e-9, 3e-9, 2e-10, 3e-10, 1e20);
    return y;
  }
  static void set_size_class(const SizeClassView& y, double lower, double r, double upper, double vr, double vu,
                             double n) {
    y[psize::kLower] = lower;
    y[psize::kRadius] = r;
    y[psize::kUpper] = upper;
    y[psize::kRate] = vr;
    y[psize::kUpperRate] = vu;
    y[psize::kParticles] = n;
  }

 public:
  // A temperature table rising from 500 K to 800 K between its second
  // node (at `node` s) and its third (at 10 s).
  void heating(double node) {
    const i64 table = RootView(pw, root)[proot::kTemperatureTable];
    ASSERT_GT(table, 0);
    const RecordView<TemperatureTable> tab(pw, table);
    tab[ptemp::kCount] = 3;
    const double times[] = {0.0, node, 10.0};
    const double kelvin[] = {500.0, 500.0, 800.0};
    for (i64 i = 1; i <= 3; ++i) {
      tab[ptemp::time(i)] = times[i - 1];
      tab[ptemp::temperature(i)] = kelvin[i - 1];
    }
  }

 protected:
  struct Step {
    double dt = -1.0;
    i64 phase = -1;
    i64 set = -1;
    i64 limit = -1;
  };
  Step step() {
    Step s;
    jqgetdt(root, newest(), s.dt, s.phase, s.set, s.limit, 0.5, pw);
    return s;
  }
};

TEST_F(StepControl, PerClassLimitsTiesAndSkippedLimits) {
  using Vector = std::array<double, 9>;
  // Places 1 P13, 4 P12, 5 P14, 7 P10, 8 P11.
  const auto vector = [](double p13, double p14, double p10, double p11) {
    return Vector{p13, 0.0, 0.0, 0.001, p14, 0.0, p10, p11, 0.0};
  };
  struct Case {
    const char* what;
    Vector p;
    std::function<void(StepControl&)> tweak;
    double dt;
    i64 limit;
    double p10_after = 0.0;  // place 7 after the call, when it changes
  };
  const auto none = [](StepControl&) {};
  const std::vector<Case> cases = {
      {"every limit, the radius change smallest", vector(0.5, 0.1, 0.01, 0.5), none, 0.1, 7},
      // Limit 1 = 2 1/2 and limit 5 = 2 0.25/0.5 are both exactly 1.
      {"a tie keeps the lower limit number", vector(1.0, 0.25, 1.0, 0.5), none, 1.0, 1},
      // Without an equilibrium amount limit 6 is 0 and limit 5 is not set.
      {"a limit of 0 is ignored", vector(100.0, 0.1, 100.0, 100.0),
       [](StepControl& f) { f.klass(1)[pclass::kEquilibriumAmount] = 0.0; }, 4.0, 9},
      // An amount that did not grow and no equilibrium amount: P10 becomes
      // 0.1, limit 7 = 0.1 2e-9/2e-10.
      {"a shrinking class takes 0.1 for P10", vector(100.0, 0.1, 0.01, 100.0),
       [](StepControl& f) {
         f.klass(1)[pclass::kEquilibriumAmount] = 0.0;
         f.lpl(1, 1)[pstate::kMoles] = 2e-6;
       },
       1.0, 7, 0.1},
      // No predecessor: limits 1, 5 and 9 and the first term of limit 4
      // are not set; limit 6 is left.
      {"no previous record", vector(0.5, 0.1, 100.0, 100.0),
       [](StepControl& f) {
         f.lpl(1)[pstate::kOlderCopy] = 0;
         f.newest_time()[ptime::kPrevious] = 0;
       },
       10.0 / 0.072, 6},
      // A second predecessor without a critical radius: J2 = 1e-99 makes Q
      // 1e-99 (limit 1 = 1e99, no limit), and r2 = r1 makes limit 5
      // D P14/1e-99.
      {"no usable second predecessor", vector(0.5, 0.1, 100.0, 100.0),
       [](StepControl& f) { f.lpl(1, 2)[pstate::kCriticalRadius] = 0.0; }, 4.0, 9},
      // At t = 3 s, a node of a rising temperature table: limit 9 =
      // 2 min(1e-5, D).
      {"heating, at a node", vector(100.0, 0.1, 100.0, 100.0), [](StepControl& f) { f.heating(3.0); }, 2e-5, 9},
      // Heating between nodes: limit 9 = min(2 D, 1 s); with a critical
      // radius of 1e5 m two records back no nucleus can form and limit 5
      // is P14 itself.
      {"heating, no nucleus possible", vector(100.0, 0.1, 100.0, 100.0),
       [](StepControl& f) {
         f.heating(2.0);
         f.lpl(1, 2)[pstate::kCriticalRadius] = 1e5;
       },
       0.1, 5},
      {"heating, the heating step", vector(100.0, 0.1, 100.0, 100.0),
       [](StepControl& f) {
         f.heating(2.0);
         f.cond()[pcond::kHeatingStep] = 0.05;
       },
       0.05, 9},
  };
  for (const Case& c : cases) {
    allocate();
    reference(1);
    c.tweak(*this);
    Vector p = c.p;
    double dt = 0.0;
    i64 limit = -5;
    getdtp1(root, newest(), dt, limit, p.data(), pw);
    EXPECT_NEAR(dt, c.dt, 1e-12 * c.dt) << c.what;
    EXPECT_EQ(limit, c.limit) << c.what;
    EXPECT_EQ(p[6], c.p10_after > 0.0 ? c.p10_after : c.p[6]) << c.what;
  }
  // The placeholder of a class without particles sets nothing.
  allocate();
  Vector p = vector(0.5, 0.1, 0.01, 0.5);
  double dt = 0.0;
  i64 limit = -5;
  getdtp1(root, newest(), dt, limit, p.data(), pw);
  EXPECT_EQ(dt, 1e99);
  EXPECT_EQ(limit, -5);
}

TEST_F(StepControl, EarlierClassWinsTiesAndTheStrictlySmallerDecides) {
  reference(1);
  reference(2);
  Step s = step();
  EXPECT_NEAR(s.dt, 0.1, 1e-15);
  EXPECT_EQ(s.phase, 11);
  EXPECT_EQ(s.set, 1);
  EXPECT_EQ(s.limit, 7);
  // Class 2's smaller class grows twice as fast: 0.01 2e-9/4e-10.
  SizeClassView(pw, SizeClassView(pw, lpl(2)[pstate::kFirstSizeClass])[psize::kNext])[psize::kRate] = 4e-10;
  s = step();
  EXPECT_NEAR(s.dt, 0.05, 1e-15);
  EXPECT_EQ(s.phase, 12);
  EXPECT_EQ(s.set, 2);
  EXPECT_EQ(s.limit, 7);
}

TEST_F(StepControl, ShrinkingClassCarriesTheTenthToLaterClassesAndGrainGrowth) {
  // Limits 1 and 5 pushed away: P13 = 100, P14 = 10.
  cond()[pcond::kNucleationRateFactor] = 100.0;
  cond()[pcond::kCriticalRadiusFactor] = 10.0;
  // Class 1: amount not increasing, no equilibrium amount, one size class
  // that holds particles but sets no radius or crossing limit; its own
  // limit is 2 D = 4.
  lpl(1, 1)[pstate::kMoles] = 1e-6;
  lpl(1)[pstate::kMoles] = 1e-6;
  lpl(1)[pstate::kStepRadius] = 1e-6;
  set_size_class(size_classes(1, 1)[0], 1e-9, 2e-9, 3e-9, 0.0, 0.0, 1e20);
  // Class 2: the reference, whose radius limit becomes 0.1 2e-9/2e-10 = 1
  // instead of 0.1.
  reference(2);
  Step s = step();
  EXPECT_NEAR(s.dt, 1.0, 1e-12);
  EXPECT_EQ(s.phase, 12);
  EXPECT_EQ(s.limit, 7);
  // The grain-growth limit of one grain class, 0.1 R/vR = 0.1 1e-5/2e-6,
  // takes 0.1 too; the outputs stay the class's.
  cond()[pcond::kGrainGrowth] = 1;
  const TimeView t = newest_time();
  ASSERT_GT(t[ptime::kFirstGrain], 0);
  t[ptime::kGrainCount] = 1;
  const GrainView g(pw, t[ptime::kFirstGrain]);
  g[pgrain::kRadius] = 1e-5;
  g[pgrain::kLower] = 0.5e-5;
  g[pgrain::kUpper] = 1.5e-5;
  g[pgrain::kRate] = 2e-6;
  g[pgrain::kUpperRate] = 2e-6;
  g[pgrain::kGrains] = 1.0;
  s = step();
  EXPECT_NEAR(s.dt, 0.5, 1e-12);
  EXPECT_EQ(s.phase, 12);
  EXPECT_EQ(s.limit, 7);
}

TEST_F(StepControl, CompositionLimitFloorAndMatrixAmountZero) {
  reference(1);
  cond()[pcond::kSmallestStep] = 0.3;
  // No matrix amount: the composition limit and its floor are skipped.
  newest_time()[ptime::kMatrixMoles] = 0.0;
  EXPECT_NEAR(step().dt, 0.1, 1e-15);
  // With a matrix amount the step is at least the smallest step.
  newest_time()[ptime::kMatrixMoles] = 2.0;
  newest_time()[nth(ptime::kMatrixComposition, 1)] = 0.3;
  newest_time()[nth(ptime::kMatrixComposition, 2)] = 0.7;
  EXPECT_EQ(step().dt, 0.3);
  // Without classes nothing decides.
  newest_time()[ptime::kMatrixMoles] = 0.0;
  for (const i64 k : {1, 2}) PrecipitateView(pw, lpl(k)[pstate::kPrecipitate])[pprec::kClassCount] = 0;
  const Step s = step();
  EXPECT_EQ(s.dt, 1e99);
  EXPECT_EQ(s.phase, 0);
  EXPECT_EQ(s.set, 1);
  EXPECT_EQ(s.limit, 0);
}

// One size class of class 1, R = 2e-9, N = 1e20, vR = 2e-10, takes
// element 1 at 0.25 and element 2 at 0.75 (precipitate molar volume
// 2e-5): the volume rate is 3 1e20 4e-18 2e-10 = 2.4e-7 m3/s, so
// DN = (0.25, 0.75)/2e-5 2.4e-7 = (3e-3, 9e-3). Matrix: 2 mol, x = (0.3, 0.7).
class CompositionLimit : public StepControl {
 protected:
  void SetUp() override {
    StepControl::SetUp();
    grow(1, 2e-10, 0.25, 0.75);
    newest_time()[ptime::kMatrixMoles] = 2.0;
    newest_time()[nth(ptime::kMatrixComposition, 1)] = 0.3;
    newest_time()[nth(ptime::kMatrixComposition, 2)] = 0.7;
  }
  SizeClassView grow(i64 k, double vr, double x1, double x2) {
    const SizeClassView y(pw, lpl(k)[pstate::kFirstSizeClass]);
    set_size_class(y, 1e-9, 2e-9, 3e-9, vr, vr, 1e20);
    y[nth(psize::kInterfaceComposition, kElements + 1)] = x1;
    y[nth(psize::kInterfaceComposition, kElements + 2)] = x2;
    return y;
  }
};

TEST_F(CompositionLimit, FractionOfTheMatrixContentWithAndWithoutNucleation) {
  std::array<double, 2> dn{};
  getdnall(root, newest(), dn.data(), pw);
  EXPECT_NEAR(dn[0], 3e-3, 1e-15);
  EXPECT_NEAR(dn[1], 9e-3, 1e-15);
  // L1 = 2 0.3 F/3e-3 = 200 F; element 2 is the dependent one.
  struct Case {
    double x;
    i64 new_equilibrium;
    double dt;
  };
  for (const Case& c : {Case{0.001, 0, 0.2}, Case{-0.001, 0, 0.2}, Case{0.001, 1, 2.0}, Case{0.01, 0, 2.0},
                        Case{0.01, 1, 2.0}}) {
    cond()[pcond::kElementShare] = c.x;
    cond()[pcond::kNewEquilibrium] = c.new_equilibrium;
    double dt = 10.0;
    dt4compc(root, newest(), dt, pw);
    EXPECT_NEAR(dt, c.dt, 1e-12) << c.x << " " << c.new_equilibrium;
  }
  // A nucleating class makes nucleation active too.
  cond()[pcond::kElementShare] = 0.001;
  cond()[pcond::kNewEquilibrium] = 0;
  EXPECT_EQ(hasnucln(root, newest(), pw), kFalse);
  lpl(2)[pstate::kRatePerSite] = 1.0;
  EXPECT_EQ(hasnucln(root, newest(), pw), kTrue);
  double dt = 10.0;
  dt4compc(root, newest(), dt, pw);
  EXPECT_NEAR(dt, 2.0, 1e-12);
  // A step already below every limit stays, down to the smallest step.
  dt = 1e-20;
  dt4compc(root, newest(), dt, pw);
  EXPECT_EQ(dt, 1e-15);
}

TEST_F(CompositionLimit, DepletedElementIsClearedInTheClassesThatTakeIt) {
  newest_time()[nth(ptime::kMatrixComposition, 2)] = 1e-11;
  // Class 2 gives element 2 back (its particles dissolve): left as it is.
  lpl(2)[pstate::kMolarVolume] = 2e-5;
  const SizeClassView dissolving = grow(2, -1e-10, 0.5, 0.5);
  klass(1)[nth(pclass::kComposition, 2)] = 0.75;
  klass(2)[nth(pclass::kComposition, 2)] = 0.5;
  i64 count = 0;
  std::array<i64, 2> list{};
  chksoldp(root, newest_time().address(), count, list.data(), pw);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0], 2);
  std::array<double, 2> dn{};
  getdnall(root, newest(), dn.data(), pw);
  const SizeClassView growing(pw, lpl(1)[pstate::kFirstSizeClass]);
  EXPECT_EQ(double(growing[nth(psize::kInterfaceComposition, kElements + 2)]), 1e-8);
  EXPECT_EQ(double(klass(1)[nth(pclass::kComposition, 2)]), 1e-8);
  EXPECT_EQ(double(dissolving[nth(psize::kInterfaceComposition, kElements + 2)]), 0.5);
  EXPECT_EQ(double(klass(2)[nth(pclass::kComposition, 2)]), 0.5);
  // Summed afresh: 1e-8/2e-5 2.4e-7 + 0.5/2e-5 (-1.2e-7); element 1 unchanged.
  EXPECT_NEAR(dn[1], 1.2e-10 - 3e-3, 1e-15);
  EXPECT_NEAR(dn[0], 3e-3 - 3e-3, 1e-15);
}

TEST_F(CompositionLimit, NegativeCompositionRepairs) {
  // Mode 0 and safe steps: element 1 gives 0.85 2 0.3/3e-3 = 170 s, then
  // element 2 (the dependent one counts here) 0.85 2 0.7/9e-3, each with a
  // warning.
  double dt = 1000.0;
  i64 flag = 5;
  dt4negcp(root, newest(), dt, 0.0, flag, pw);
  EXPECT_NEAR(dt, 0.85 * 2.0 * 0.7 / 9e-3, 1e-9);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(tksmes.count, 2);
  EXPECT_EQ(tksmes.slots[0].substr(0, 40), "POSSIBLE NEGATIVE COMPOSITION, FIXING...");
  clmessc();
  // Mode 1: class 1 holds more of element 1 than the matrix in equilibrium
  // with it. First its nucleation is cleared, then its growth rates are
  // lowered by the largest of them (3e-10), after which it takes nothing.
  klass(1)[nth(pclass::kComposition, 1)] = 0.25;
  klass(1)[nth(pclass::kInterfaceMatrixComposition, 1)] = 0.01;
  lpl(1)[pstate::kRatePerSite] = 100.0;
  lpl(1)[pstate::kCriticalRadius] = 1e-9;
  const SizeClassView y(pw, lpl(1)[pstate::kFirstSizeClass]);
  y[psize::kUpperRate] = 3e-10;
  dt = 1000.0;
  UnitCapture out(output_unit());
  dt4negcp(root, newest(), dt, 1.0, flag, pw);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(dt, 1000.0);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(klass(1)[pclass::kNucleation], 0);
  EXPECT_EQ(double(lpl(1)[pstate::kRatePerSite]), 0.0);
  EXPECT_NEAR(double(y[psize::kRate]), 2e-10 - 3e-10, 1e-25);
  EXPECT_NEAR(double(y[psize::kUpperRate]), 0.0, 1e-25);
  EXPECT_EQ(out.text(), " CLEAR NUCLEATION RATE\n CLEAR GROWTH RATE\n");
  ASSERT_EQ(tksmes.count, 2);
  EXPECT_EQ(tksmes.slots[0].substr(0, 44), "NEGATIVE COMPOSITION FROM MASSLT2, FIXING...");
}

TEST_F(CompositionLimit, RepairThatFindsNoClassEndsWithAnError) {
  // No class holds more of element 1 than the matrix in equilibrium with
  // it, so a repair changes nothing: the passes are bounded.
  double dt = 1000.0;
  i64 flag = 0;
  UnitCapture out(output_unit());
  dt4negcp(root, newest(), dt, 1.0, flag, pw);
  EXPECT_EQ(fel1.code, 2012);
  EXPECT_EQ(dt, 1000.0);
  EXPECT_EQ(flag, -1);
}

TEST_F(CompositionLimit, ImminentNegativeCompositionTests) {
  i64 element = 0;
  // 0.9 AM 0.3/3e-3 = 90 AM s: below 1e-8 s for AM = 1e-11.
  EXPECT_EQ(isnegrow(root, newest(), element, pw), kFalse);
  newest_time()[ptime::kMatrixMoles] = 1e-11;
  EXPECT_EQ(isnegrow(root, newest(), element, pw), kTrue);
  EXPECT_EQ(element, 1);
  // Nothing nucleates.
  element = 0;
  EXPECT_EQ(isnegcnu(root, newest(), element, pw), kFalse);
  EXPECT_EQ(element, 0);
  newest_time()[ptime::kMatrixMoles] = 0.0;
  EXPECT_EQ(isnegrow(root, newest(), element, pw), kFalse);
}

TEST(StepControlElements, MoreThanTwentyElementsAreRefusedNotOverrun) {
  reserr();
  std::vector<i64> words(kPrecipitationWords, 0);
  const Ws w(words.data(), kPrecipitationWords);
  iniwst(w);
  i64 root = 0;
  const i64 one = 1;
  alldat2(root, 1, &one, &one, 21, w);
  ASSERT_EQ(fel1.code, 0);
  const i64 s = RootView(w, root)[proot::kFirstStartState];
  TimeView(w, StateView(w, s)[pstate::kTimeRecord])[ptime::kMatrixMoles] = 1.0;
  double dt = 5.0;
  dt4compc(root, s, dt, w);
  EXPECT_EQ(fel1.code, 2010);
  EXPECT_EQ(dt, 5.0);
  reserr();
}

TEST_F(StepControl, FirstStepFromNucleationAndGrainGrowth) {
  double dt = -1.0;
  i64 phase = -1;
  i64 set = -1;
  jqgdtn0(root, newest(), dt, phase, set, pw);
  EXPECT_EQ(dt, 0.0);
  // Class 1: JS = 1e7, tau = 1; class 2 at JS = 1e-5 does not count
  // however soon it would nucleate.
  lpl(1)[pstate::kRatePerSite] = 1e7;
  lpl(1)[pstate::kIncubationTime] = 1.0;
  lpl(2)[pstate::kRatePerSite] = 1e-5;
  lpl(2)[pstate::kIncubationTime] = 0.0;
  jqgdtn0(root, newest(), dt, phase, set, pw);
  EXPECT_NEAR(1e7 * transient_integral(1.0, dt), 1e5, 2000.0);
  EXPECT_EQ(phase, 11);
  EXPECT_EQ(set, 1);
  const double first = dt;
  // Class 2 sooner: JS = 1e8, tau = 0.5.
  lpl(2)[pstate::kRatePerSite] = 1e8;
  lpl(2)[pstate::kIncubationTime] = 0.5;
  jqgdtn0(root, newest(), dt, phase, set, pw);
  EXPECT_LT(dt, first);
  EXPECT_EQ(phase, 12);
  EXPECT_EQ(set, 2);
  // Grain growth alone: 0.01 R/vR = 0.01 1e-5/1e-6.
  lpl(1)[pstate::kRatePerSite] = 0.0;
  lpl(2)[pstate::kRatePerSite] = 0.0;
  cond()[pcond::kGrainGrowth] = 1;
  const TimeView t = newest_time();
  t[ptime::kGrainCount] = 1;
  const GrainView g(pw, t[ptime::kFirstGrain]);
  g[pgrain::kRadius] = 1e-5;
  g[pgrain::kLower] = 0.5e-5;
  g[pgrain::kUpper] = 1.5e-5;
  g[pgrain::kRate] = 1e-6;
  g[pgrain::kUpperRate] = 1e-6;
  g[pgrain::kGrains] = 1.0;
  jqgdtn0(root, newest(), dt, phase, set, pw);
  EXPECT_NEAR(dt, 0.1, 1e-15);
}

}  // namespace
}  // namespace vn::testing
