// Initial particle size distributions: the particle numbers that give
// every class its volume fraction, the size classes written from a
// histogram, the composition of the initial particles, the geometric grid
// and the analytic distributions on it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn {
namespace testing {
// When set, stands in for the matrix molar volume of the thermodynamic
// data: called with the class-state record whose time record gets it.
std::function<void(i64, Ws)>& matrix_volume_double() {
  static std::function<void(i64, Ws)> volume;
  return volume;
}
// When set, stands in for the preparation of the start state.
std::function<void()>& start_state_double() {
  static std::function<void()> prepare;
  return prepare;
}
}  // namespace testing

// The library's reinissd, unless a test sets the double.
void reinissd(i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (testing::start_state_double()) {
    testing::start_state_double()();
    return;
  }
  using Entry = void (*)(i64, Ws, Ws, Ws, Ws);
  static const Entry library = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "_ZN2vn8reinissdElNS_2WsES0_S0_S0_"));
  library(first_state, rova3, scratch, rez, w);
}

// The library's calmatvol, unless a test sets the double.
void calmatvol(i64 state, const double* x, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (testing::matrix_volume_double()) {
    testing::matrix_volume_double()(state, w);
    return;
  }
  using Entry = void (*)(i64, const double*, Ws, Ws, Ws, Ws);
  static const Entry library = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "_ZN2vn9calmatvolElPKdNS_2WsES2_S2_S2_"));
  library(state, x, rova3, scratch, rez, w);
}
}  // namespace vn

namespace vn::testing {
namespace {

constexpr double kSphere = 4.0 / 3.0 * std::numbers::pi;

// A set-up whose classes get histograms of their own.
class InitialDistribution : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void TearDown() override { reserr(); }

  std::vector<i64> classes() const {
    std::vector<i64> out;
    for (const i64 k : chain<ClassRecord>(pw, RootView(pw, root)[proot::kFirstClass])) out.push_back(k);
    return out;
  }
  StateView state_of(i64 klass) const { return StateView(pw, ClassView(pw, klass)[pclass::kStartState]); }
  // Radii r[0..n] and values v[0..n-1] as the host stores them, with the
  // volume fraction e, the particles' molar volume vp and f = 4 pi / 3.
  void histogram(i64 klass, const std::vector<double>& r, const std::vector<double>& v, double e, double vp) {
    const ClassView k(pw, klass);
    k[pclass::kInitialDistribution] = 4;
    k[pclass::kInitialIntervals] = static_cast<i64>(v.size());
    for (std::size_t j = 0; j < r.size(); ++j) k[nth(pclass::kInitialRadii, static_cast<i64>(j) + 1)] = r[j];
    for (std::size_t j = 0; j < v.size(); ++j) k[nth(pclass::kInitialValues, static_cast<i64>(j) + 1)] = v[j];
    k[pclass::kInitialFraction] = e;
    k[pclass::kVolumeFactor] = kSphere;
    state_of(klass)[pstate::kMolarVolume] = vp;
  }
  double value(i64 klass, i64 j) const { return ClassView(pw, klass)[nth(pclass::kInitialValues, j)]; }
  double radius(i64 klass, i64 j) const { return ClassView(pw, klass)[nth(pclass::kInitialRadii, j)]; }
  // The volume of the particles that the scaled histogram describes.
  double particle_volume(i64 klass) const {
    const ClassView k(pw, klass);
    double v = 0.0;
    for (i64 j = 1; j <= k[pclass::kInitialIntervals]; ++j) {
      const double r = (radius(klass, j) + radius(klass, j + 1)) / 2.0;
      v += kSphere * value(klass, j) * r * r * r;
    }
    return v;
  }
};

TEST_F(InitialDistribution, OneClassGetsTheClosedFormNumberOfParticles) {
  allocate();
  const i64 k = classes()[0];
  const double vp = 1.2e-5;
  const double vm = 7e-6;
  const double e = 0.02;
  const double n0 = 2.0;
  cond()[pcond::kSystemSize] = n0;
  start()[ptime::kMatrixVolume] = vm;
  const std::vector<double> r = {1e-9, 2e-9, 3e-9, 4e-9};
  histogram(k, r, {1.0, 2.0, 1.0}, e, vp);
  calnpart(root, pw);
  ASSERT_EQ(fel1.code, 0);

  // A from the normalised histogram, then x = N0 Vm e / (A (E Vp + Vm e)).
  const double normalised[3] = {0.25, 0.5, 0.25};
  double a = 0.0;
  for (int j = 0; j < 3; ++j) a += kSphere * normalised[j] * std::pow((r[j] + r[j + 1]) / 2.0, 3) / vp;
  const double x = n0 * vm * e / (a * ((1.0 - e) * vp + vm * e));
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(value(k, j + 1), normalised[j] * x, 1e-12 * x) << j;
  EXPECT_NEAR(double(ClassView(pw, k)[pclass::kInitialAmount]), x * a, 1e-12 * x * a);
  // The particles fill e of the system: matrix moles at Vm, particles at Vp.
  const double particles = particle_volume(k);
  const double moles = particles / vp;
  EXPECT_NEAR(particles / ((n0 - moles) * vm + particles), e, 1e-12);
}

// Both classes draw on one matrix: each fills its own share of the whole
// volume, whatever the other's molar volume and histogram.
TEST_F(InitialDistribution, TwoClassesMeetTheirFractionsTogether) {
  allocate(2);
  const std::vector<i64> k = classes();
  ASSERT_EQ(k.size(), 2u);
  const double vm = 7e-6;
  const double n0 = 1.0;
  cond()[pcond::kSystemSize] = n0;
  start()[ptime::kMatrixVolume] = vm;
  histogram(k[0], {1e-9, 2e-9, 4e-9}, {3.0, 1.0}, 0.03, 1.1e-5);
  histogram(k[1], {5e-9, 6e-9, 8e-9, 9e-9}, {1.0, 1.0, 5.0}, 0.01, 6e-6);
  calnpart(root, pw);
  ASSERT_EQ(fel1.code, 0);
  const double v1 = particle_volume(k[0]);
  const double v2 = particle_volume(k[1]);
  const double particle_moles = v1 / 1.1e-5 + v2 / 6e-6;
  const double system = (n0 - particle_moles) * vm + v1 + v2;
  EXPECT_NEAR(v1 / system, 0.03, 1e-12);
  EXPECT_NEAR(v2 / system, 0.01, 1e-12);
  EXPECT_NEAR(double(ClassView(pw, k[0])[pclass::kInitialAmount]), v1 / 1.1e-5, 1e-12 * v1 / 1.1e-5);
}

// A histogram without particles cannot be normalised, and particles
// without volume leave no system to solve: both are errors that leave
// the histogram as it was.
TEST_F(InitialDistribution, EmptyHistogramAndSingularSystemAreErrors) {
  struct Case {
    std::vector<double> values;
    double volume_factor;
    i64 code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{0.0, 0.0}, kSphere, 2115, "INITIAL SIZE DISTRIBUTION WITHOUT PARTICLES"},
      {{1.0, 3.0}, 0.0, 2113, "SINGULAR SYSTEM FOR THE NUMBERS OF PARTICLES"},
  };
  for (const Case& c : cases) {
    allocate();
    const i64 k = classes()[0];
    cond()[pcond::kSystemSize] = 1.0;
    start()[ptime::kMatrixVolume] = 7e-6;
    histogram(k, {1e-9, 2e-9, 3e-9}, c.values, 0.01, 1e-5);
    ClassView(pw, k)[pclass::kVolumeFactor] = c.volume_factor;
    calnpart(root, pw);
    EXPECT_EQ(fel1.code, c.code);
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), c.message);
    EXPECT_TRUE(std::isfinite(value(k, 2)));
    EXPECT_EQ(double(ClassView(pw, k)[pclass::kInitialAmount]), 0.0);
    reserr();
  }
}

// The matrix molar volume and the particle numbers are repeated until the
// volume settles, at most 100 times; a volume the host gave is kept.
TEST_F(InitialDistribution, MatrixVolumeIterationSettlesOrGivesUpAfterAHundredPasses) {
  struct Case {
    const char* name;
    std::function<double(i64)> volume;  // of pass 1, 2, ...
    i64 user_volume;
    i64 passes;
    i64 code;
  };
  // Settling: pass p changes the volume by 1e-6 / 2^p, first below 1e-4 of
  // about 7e-6 at p = 11.
  const std::vector<Case> cases = {
      {"settling", [](i64 p) { return 7e-6 + 1e-6 * std::pow(0.5, double(p)); }, 0, 11, 0},
      {"alternating", [](i64 p) { return p % 2 == 0 ? 7e-6 : 8e-6; }, 0, 100, 2112},
      {"given by the host", [](i64) { return 9e-6; }, 1, 0, 0},
  };
  for (const Case& c : cases) {
    allocate();
    const i64 k = classes()[0];
    cond()[pcond::kSystemSize] = 1.0;
    start()[ptime::kMatrixVolume] = 7e-6;
    start()[ptime::kUserVolume] = c.user_volume;
    histogram(k, {1e-9, 2e-9, 3e-9}, {1.0, 1.0}, 0.02, 1e-5);
    i64 passes = 0;
    matrix_volume_double() = [&](i64 state, Ws w) {
      TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kMatrixVolume] = c.volume(++passes);
    };
    calnpart(root, pw);
    const Ws none;
    matvolit(root, none, none, pw, none);
    matrix_volume_double() = nullptr;
    EXPECT_EQ(passes, c.passes) << c.name;
    EXPECT_EQ(fel1.code, c.code) << c.name;
    if (c.code != 0) {
      EXPECT_EQ(std::string(trim_blanks(fel2.message)), "MATRIX MOLAR VOLUME DOES NOT SETTLE");
      reserr();
      continue;
    }
    // The particles fill their share at the volume the iteration ended on.
    const double vm = start()[ptime::kMatrixVolume];
    const double particles = particle_volume(k);
    EXPECT_NEAR(particles / ((1.0 - particles / 1e-5) * vm + particles), 0.02, 1e-12) << c.name;
  }
}

// The set-up before the first step scales the histograms of all flagged
// classes and writes size classes for those with a positive flag; an error
// of the start state stops it before anything is scaled.
TEST_F(InitialDistribution, SetUpWritesSizeClassesOfPositivelyFlaggedClasses) {
  for (const bool start_fails : {false, true}) {
    allocate(2);
    const std::vector<i64> k = classes();
    cond()[pcond::kSystemSize] = 1.0;
    start()[ptime::kMatrixVolume] = 7e-6;
    histogram(k[0], {1e-9, 2e-9, 3e-9}, {1.0, 3.0}, 0.02, 1e-5);
    histogram(k[1], {1e-9, 2e-9, 3e-9}, {1.0, 1.0}, 0.01, 1e-5);
    ClassView(pw, k[1])[pclass::kInitialDistribution] = -1;
    start_state_double() = [&] {
      if (start_fails) st2err(9000, "PREQCALC", "NO MATRIX PHASE !");
    };
    matrix_volume_double() = [](i64, Ws) {};
    const Ws none;
    setidis2(root, none, none, pw, none);
    start_state_double() = nullptr;
    matrix_volume_double() = nullptr;
    EXPECT_EQ(fel1.code, start_fails ? 9000 : 0);
    reserr();
    if (start_fails) {
      EXPECT_EQ(value(k[0], 2), 3.0);
      EXPECT_EQ(state_of(k[0])[pstate::kSizeClassCount], 1);
      continue;
    }
    // Both histograms hold particle numbers; only the first class has size
    // classes made from them.
    EXPECT_GT(value(k[0], 2), 1e15);
    EXPECT_GT(value(k[1], 2), 1e15);
    EXPECT_EQ(state_of(k[0])[pstate::kSizeClassCount], 2);
    EXPECT_EQ(double(SizeClassView(pw, state_of(k[0])[pstate::kFirstSizeClass])[psize::kParticles]), value(k[0], 2));
    EXPECT_EQ(double(SizeClassView(pw, state_of(k[1])[pstate::kFirstSizeClass])[psize::kParticles]), 0.0);
  }
}

TEST_F(InitialDistribution, SizeClassesLeaveOutEmptyTopsAndKeepEmptyMiddles) {
  allocate();
  const i64 k = classes()[0];
  const double vp = 1e-5;
  const std::vector<double> r = {1e-9, 2e-9, 3e-9, 4e-9, 5e-9, 6e-9};
  histogram(k, r, {4.0, 0.0, 2.0, 0.0, -1.0}, 0.01, vp);
  ClassView(pw, k)[nth(pclass::kComposition, 1)] = 0.25;
  ClassView(pw, k)[nth(pclass::kComposition, 2)] = 0.75;
  const i64 first = ClassView(pw, k)[pclass::kFirstSizeClass];
  setuipsd(root, k, pw);
  ASSERT_EQ(fel1.code, 0);

  const std::vector<i64> l = list();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], first);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 3);
  expect_touching();
  const double numbers[3] = {2.0, 0.0, 4.0};
  double amount = 0.0;
  double volume = 0.0;
  for (int i = 0; i < 3; ++i) {
    const SizeClassView y = at(l[static_cast<std::size_t>(i)]);
    EXPECT_EQ(double(y[psize::kUpper]), r[static_cast<std::size_t>(3 - i)]) << i;
    EXPECT_EQ(double(y[psize::kLower]), r[static_cast<std::size_t>(2 - i)]) << i;
    EXPECT_EQ(double(y[psize::kParticles]), numbers[i]) << i;
    const double v = kSphere * numbers[i] * std::pow(double(y[psize::kRadius]), 3);
    EXPECT_NEAR(double(y[nth(psize::kElementMoles, 1)]), 0.25 * v / vp, 1e-30) << i;
    EXPECT_NEAR(double(y[nth(psize::kElementMoles, 2)]), 0.75 * v / vp, 1e-30) << i;
    amount += v / vp;
    volume += v;
  }
  EXPECT_NEAR(double(lpl()[pstate::kMoles]), amount, 1e-12 * amount);
  EXPECT_NEAR(double(lpl()[pstate::kVolume]), volume, 1e-12 * volume);
  EXPECT_NEAR(double(ClassView(pw, k)[pclass::kInitialAmount]), amount, 1e-12 * amount);
}

TEST_F(InitialDistribution, BlockInversesOfBothLeadingDimensions) {
  for (const i64 lead : {kParticleSystemLead, kCompositionSystemLead}) {
    for (i64 m = 1; m <= 6; ++m) {
      std::vector<double> b(static_cast<std::size_t>(lead * lead), 0.0);
      for (i64 i = 0; i < m; ++i) {
        for (i64 j = 0; j < m; ++j) b[i + lead * j] = (i == j ? 4.0 + double(i) : 1.0 / double(1 + i + 2 * j));
      }
      std::vector<double> inverse(b.size(), 0.0);
      (lead == kParticleSystemLead ? inverseb : invertbp)(m, b.data(), inverse.data());
      for (i64 i = 0; i < m; ++i) {
        for (i64 j = 0; j < m; ++j) {
          double s = 0.0;
          for (i64 q = 0; q < m; ++q) s += b[i + lead * q] * inverse[q + lead * j];
          EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13) << lead << " " << m << " " << i << " " << j;
        }
      }
    }
  }
}

TEST(GeometricGrid, SpansTheWindowWithinItsLimits) {
  std::vector<double> r(kMaxGridRadii);
  i64 n = 0;
  reserr();
  // mu + 10 sigma beyond 1.5 mu: the grid reaches it; below, the density's
  // 1e-28 point caps it at 1.5 mu.
  for (const double sigma : {1e-9, 2e-10, 1e-11}) {
    const double mu = 1e-8;
    const double q = 1.02;
    allocategrid(5e-10, mu, sigma, 10.0, q, r.data(), n);
    ASSERT_EQ(fel1.code, 0);
    ASSERT_GE(n, 2);
    EXPECT_EQ(r[0], std::max(5e-10, mu - 10.0 * sigma));
    for (i64 i = 1; i < n; ++i) EXPECT_NEAR(r[i] / r[i - 1], q, 1e-14);
    const double top = r[n - 1];
    EXPECT_GE(top, mu + 10.0 * sigma) << sigma;
    EXPECT_LT(r[n - 2], std::max(mu + 10.0 * sigma, 1.5 * mu)) << sigma;
  }
  // A top not above the bottom: one radius, no interval.
  allocategrid(2e-8, 1e-8, 1e-10, 3.0, 1.02, r.data(), n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(r[0], 2e-8);
  EXPECT_EQ(fel1.code, 0);
  // A grid too fine for 2000 radii keeps its first 2000.
  allocategrid(1e-10, 1e-8, 1e-9, 10.0, 1.0005, r.data(), n);
  EXPECT_EQ(n, 2000);
  EXPECT_EQ(fel1.code, 2121);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "TOO MANY GRIDS !");
  EXPECT_NEAR(r[1999], 1e-10 * std::pow(1.0005, 1999.0), 1e-22);
  reserr();
}

TEST(GridDistributions, NormalAndLogNormalValuesPerInterval) {
  const double mu = 1e-8;
  const double sigma = 2e-9;
  const std::vector<double> r = {4e-9, 6e-9, 8e-9, 1e-8, 1.3e-8, 1.6e-8};
  const i64 n = static_cast<i64>(r.size());
  const double total = 1e20;
  const auto phi = [&](double x) { return 0.5 * (1.0 + std::erf((x - mu) / (sigma * std::sqrt(2.0)))); };
  std::vector<double> v(r.size() - 1);
  qdgauss(mu, sigma, r.data(), n, total, v.data());
  for (std::size_t k = 0; k + 1 < r.size(); ++k) {
    EXPECT_NEAR(v[k], total * (phi(r[k + 1]) - phi(r[k])), 1e-4 * total * (phi(r[k + 1]) - phi(r[k]))) << k;
  }
  const double pair[2] = {mu, sigma};
  gaussian(mu, sigma, r.data(), n, total, v.data());
  EXPECT_DOUBLE_EQ(v[1], total * 2e-9 * (gauss(pair, 8e-9) + gauss(pair, 6e-9)) / 2.0);
  EXPECT_DOUBLE_EQ(gauss(pair, mu + sigma), std::exp(-0.5) / (std::sqrt(2.0 * std::numbers::pi) * sigma));

  // The log-normal variants: densities at the midpoints, lognorm2 weighed
  // by the widths, each scaled to the total.
  const double mean = 1e-8;
  const double sd = 3e-9;
  const double sl = std::sqrt(std::log(1.0 + sd * sd / (mean * mean)));
  struct Variant {
    void (*routine)(double, double, const double*, i64, double, double*);
    double second;
    double log_mean;
    bool weighed;
  };
  const Variant variants[] = {
      {lognormal, sd, std::log(mean) - sl * sl / 2.0, false},
      {lognorm3, sl, std::log(mean) - sl * sl / 2.0, false},
      {lognorm2, sl, std::log(mean) - 1.5 * sl * sl, true},
  };
  for (const Variant& variant : variants) {
    variant.routine(mean, variant.second, r.data(), n, total, v.data());
    std::vector<double> expected(r.size() - 1);
    double sum = 0.0;
    for (std::size_t k = 0; k + 1 < r.size(); ++k) {
      const double m = (r[k] + r[k + 1]) / 2.0;
      const double z = (std::log(m) - variant.log_mean) / sl;
      expected[k] = std::exp(-z * z / 2.0) / m * (variant.weighed ? r[k + 1] - r[k] : 1.0);
      sum += expected[k];
    }
    for (std::size_t k = 0; k + 1 < r.size(); ++k) EXPECT_NEAR(v[k], total * expected[k] / sum, 1e-12 * total) << k;
  }
}

TEST_F(InitialDistribution, AnalyticDistributionsOfOneClass) {
  allocate();
  const i64 k = classes()[0];
  ClassView(pw, k)[pclass::kVolumeFactor] = kSphere;
  lpl()[pstate::kMolarVolume] = 1e-5;
  // Normal: the size classes span mu +- 10 sigma, cut at rmin, and hold
  // all the particles.
  const double mu = 5e-9;
  const double sigma = 1e-9;
  const double total = 1e21;
  inipsd1(root, k, 1, 0, 5e-10, mu, sigma, 1.01, total, pw);
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> l = list();
  ASSERT_GT(l.size(), 100u);
  expect_touching();
  EXPECT_EQ(double(at(l.back())[psize::kLower]), 5e-10);
  EXPECT_GE(double(at(l.front())[psize::kUpper]), mu + 10.0 * sigma);
  double n = 0.0;
  for (const i64 y : l) n += at(y)[psize::kParticles];
  const double below = 0.5 * (1.0 + std::erf((5e-10 - mu) / (sigma * std::sqrt(2.0))));
  EXPECT_NEAR(n, total * (1.0 - below), 1e-6 * total);

  for (const i64 kind : {0, 3}) {
    const i64 count = lpl()[pstate::kSizeClassCount];
    inipsd1(root, k, kind, 0, 5e-10, mu, sigma, 1.01, total, pw);
    EXPECT_EQ(fel1.code, kind == 0 ? 0 : 2111);
    if (kind == 3) {
      EXPECT_EQ(std::string(trim_blanks(fel2.message)), "TYPE OF DISTRIBUTION UNKNOWN !");
    }
    EXPECT_EQ(lpl()[pstate::kSizeClassCount], count);
    reserr();
  }
}

// The composition of the initial particles from the host's mole or mass
// fractions, on elements of atomic masses 10, 20 and 40.
class InitialComposition : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("abc.tdb",
                                          " ELEMENT VA VACUUM 0 0 0 !\n"
                                          " ELEMENT A FCC_A1 10 0 0 !\n"
                                          " ELEMENT B FCC_A1 20 0 0 !\n"
                                          " ELEMENT C FCC_A1 40 0 0 !\n"
                                          " PHASE FCC_A1 % 1 1 !\n"
                                          " CONSTITUENT FCC_A1 :A,B,C : !\n"
                                          " ENDOFFILE !\n"),
                                     "A B C");
    ASSERT_EQ(fel1.code, 0) << out;
    iniwst(pw);
    const i64 one = 1;
    alldat2(root, 1, &one, &one, 3, pw);
    ASSERT_EQ(fel1.code, 0);
    const char* names[] = {"A", "B", "C"};
    i64 i = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
      i64 index = 0;
      gsela(names[i++], index, w);
      PrecipitationElementView(pw, e)[pelem::kElement] = index;
    }
    klass = RootView(pw, root)[proot::kFirstClass];
  }
  void given(i64 unit, i64 dependent, const std::vector<double>& values) {
    const ClassView k(pw, klass);
    k[pclass::kInitialSource] = unit;
    k[pclass::kInitialDependent] = dependent;
    for (std::size_t i = 0; i < values.size(); ++i) k[nth(pclass::kComposition, static_cast<i64>(i) + 1)] = values[i];
  }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
  i64 klass = 0;
};

TEST_F(InitialComposition, MassFractionsSolveForTheGivenElements) {
  const double m[3] = {10.0, 20.0, 40.0};
  struct Case {
    std::vector<double> given;  // mass fractions; <= 0 not given
    std::vector<double> x;      // mole fractions on entry
  };
  // Only C, the dependent element, open; then B not given, keeping its
  // mole fraction.
  const std::vector<Case> cases = {{{0.3, 0.2, 0.0}, {0.2, 0.2, 0.6}}, {{0.3, 0.0, 0.0}, {0.5, 0.1, 0.4}}};
  for (const Case& c : cases) {
    given(2, 3, c.given);
    std::vector<double> x = c.x;
    getmolef(root, klass, x.data(), w, pw);
    ASSERT_EQ(fel1.code, 0);
    EXPECT_NEAR(x[0] + x[1] + x[2], 1.0, 1e-14);
    const double mass = x[0] * m[0] + x[1] * m[1] + x[2] * m[2];
    EXPECT_NEAR(x[0] * m[0] / mass, 0.3, 1e-13);
    if (c.given[1] > 0.0) {
      EXPECT_NEAR(x[1] * m[1] / mass, 0.2, 1e-13);
    } else {
      EXPECT_DOUBLE_EQ(x[1], c.x[1]);
    }
    // Mole fractions to u-fractions leave them alone without interstitials.
    getmfmfe(root, klass, x.data(), w, pw);  // not mole fractions: nothing
    EXPECT_NEAR(x[0] * m[0] / mass, 0.3, 1e-13);
  }
}

TEST_F(InitialComposition, MoleFractionsWithTheRestToTheDependentElement) {
  i64 i = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
    PrecipitationElementView(pw, e)[pelem::kZeroVolume] = (++i == 2) ? 1 : 0;
  }
  given(1, 1, {0.0, 0.2, 1.5});
  std::vector<double> x = {0.1, 0.1, 0.4};
  getmfmfe(root, klass, x.data(), w, pw);
  // C's 1.5 is no mole fraction and stays 0.4; A takes the rest; B is
  // interstitial, so u = x / (1 - x_B).
  EXPECT_NEAR(x[0], 0.4 / 0.8, 1e-15);
  EXPECT_NEAR(x[1], 0.2 / 0.8, 1e-15);
  EXPECT_NEAR(x[2], 0.4 / 0.8, 1e-15);
  std::vector<double> untouched = x;
  getmolef(root, klass, x.data(), w, pw);
  EXPECT_EQ(x, untouched);
}

}  // namespace
}  // namespace vn::testing
