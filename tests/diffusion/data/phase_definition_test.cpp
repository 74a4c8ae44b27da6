// The diffusion matrix of the phase at a grid point: against the product
// of the kinetic coefficients and the thermodynamic factor worked out by
// hand (regular solution: d(muA - muB)/dxA = RT/(xA·xB) - 2L; ideal
// interstitial: RT·(1/yC + 1/yVA)), by the direct and the general path; the
// region redirection, the interpolation scheme (a stand-in for its
// look-up), the stores kept between calls and the refusals.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "ips/ips.hpp"

namespace vn {

namespace testing {
namespace {

// While set, stands in for the interpolation scheme's look-up.
using LookUp = std::function<void(i64 branch, const double* point, double* values, i64& err)>;
LookUp& look_up() {
  static LookUp f;
  return f;
}

}  // namespace
}  // namespace testing

using GetValueEntry = void (*)(Ws, Ws, i64, i64, const double*, double*, i64&, i64&);

void get_value(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, const double* point, double* values,
               i64& err, i64& hint) {
  if (testing::look_up()) {
    testing::look_up()(branch, point, values, err);
    return;
  }
  static const GetValueEntry library = [] {
    void (*self)(Ws, Ws, i64, i64, const double*, double*, i64&, i64&) = &get_value;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(self), &info);
    void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
    if (next == nullptr) {
      std::fputs("phase_definition_test: the library's get_value was not found\n", stderr);
      std::abort();
    }
    return reinterpret_cast<GetValueEntry>(next);
  }();
  library(rez, rova3, branch, lookup_mode, point, values, err, hint);
}

namespace testing {
namespace {

constexpr double kL = -8000.0;
constexpr i64 kOut = 3461;

class PhaseDefinitionTest : public MobilityTest {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    MobilityTest::SetUp();
    qequic_lines().clear();
    qequic_reaction() = nullptr;
    qequic_runs_lines() = true;
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    main_ = take(mainrec::kWords);
    iw()[dws::kMainRecord] = main_;
    region_ = take(regrec::kWords);
    link_ = take(linkrec::kWords);
    iw()[link_ + linkrec::kRegion] = region_;
  }
  void TearDown() override {
    look_up() = nullptr;
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    vokdbg.failure_code = 0;
    MobilityTest::TearDown();
  }
  Ws iw() { return Ws(words_.data()); }
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
  // A phase record of the region (appended), dep the dependent element;
  // it becomes the current one.
  i64 phase_record(const std::string& phase, const std::string& dep, i64 type = phrec::kMatrix) {
    const i64 lap = take(phrec::kWords);
    iw()[lap + phrec::kPhase] = ph(phase);
    iw()[lap + phrec::kSet] = 1;
    iw()[lap + phrec::kType] = type;
    dcrlci(lap, el(dep), iw(), w);
    EXPECT_EQ(code(), 0) << message();
    i64* next = &iw()[region_ + regrec::kFirstPhase];
    while (*next > 0) next = &iw()[*next + 1];
    *next = lap;
    iw()[main_ + mainrec::kCurrentPhase] = lap;
    return lap;
  }
  // pdef at one point: u the scaled u-fractions, scale 1.
  void call(i64 mode, std::vector<double> u, i64 ip = 1, double reuse = 0.0, i64 count = 1) {
    n = static_cast<i64>(u.size());
    const std::vector<double> scale(u.size(), 1.0);
    std::vector<double> du(u.size(), 0.0);
    f.assign(u.size(), -1.0);
    c.assign(u.size(), -1.0);
    if (static_cast<i64>(g.size()) < n * n) g.assign(static_cast<std::size_t>(n * n), -1.0);
    pdef(mode, n, 1, ip, reuse, u.data(), du.data(), f.data(), g.data(), c.data(), scale.data(), 0,
         link_, count, w, rova3(), iw());
  }
  void expect_plain_vectors(i64 size) {
    for (i64 i = 0; i < size; ++i) {
      EXPECT_EQ(f[static_cast<std::size_t>(i)], 0.0);
      EXPECT_EQ(c[static_cast<std::size_t>(i)], 1.0);
    }
  }
  // The site fraction of species `species` on sublattice 1 as REZ holds it.
  double first_fraction(const std::string& phase) {
    i64 set = 1;
    i64 nsl = 0;
    std::vector<i64> counts(10, 0);
    std::vector<i64> species(100, 0);
    std::vector<double> y(100, 0.0);
    std::vector<double> sites(10, 0.0);
    double sums[3] = {};
    gsphs(ph(phase), set, nsl, counts.data(), species.data(), y.data(), sites.data(), sums, w);
    return y[0];
  }
  // xA·xB·(xB·MA + xA·MB) · (RT/(xA·xB) - 2L) of FCC_A1 at the current T.
  double binary_expected(double xa, double t) {
    binary("FCC_A1", xa);
    const double ma = dmobil_of("FCC_A1", "A");
    const double mb = dmobil_of("FCC_A1", "B");
    const double xb = 1.0 - xa;
    return xa * xb * (xb * ma + xa * mb) * (kGasConstant * t / (xa * xb) - 2 * kL);
  }
  void set_type(const std::string& phase, i64 type) { w[ldd(phase) + mobrec::kType] = type; }
  void set_class(const std::string& phase, i64 cls) { w[ldd(phase) + mobrec::kClass] = cls; }

  std::vector<i64> words_;
  i64 main_ = 0;
  i64 region_ = 0;
  i64 link_ = 0;
  i64 n = 0;
  std::vector<double> f;
  std::vector<double> g;
  std::vector<double> c;
};

TEST_F(PhaseDefinitionTest, SubstitutionalBinaryByBothPaths) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3;
  const double expected = binary_expected(xa, t);
  phase_record("FCC_A1", "B");
  // Class 2, mobility data: the direct path.
  call(1, {xa});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  expect_plain_vectors(1);
  EXPECT_TRUE(qequic_lines().empty());
  // GENERAL: the kinetic coefficients times the factor of the scratch
  // equilibrium.
  set_type("FCC_A1", mobtype::kGeneral);
  binary("FCC_A1", 0.5);
  call(1, {xa});
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  expect_plain_vectors(1);
  EXPECT_EQ(dcdd_at(dcddw::kFlux, 1, 1), g[0]);
  EXPECT_GT(qequic_lines().size(), 0U);
}

// FECP (FE)(C,VA), ideal: L_CC = M_C·u_C + u_C²·M_FE and the carbon factor
// RT·(1/yC + 1/yVA) with FE dependent.
TEST_F(PhaseDefinitionTest, InterstitialCarbonAndTheVacancyFloor) {
  const double t = 1100.0;
  at_temperature(t);
  const double yc = 0.1;
  interstitial("FECP", yc);
  const double mc = dmobil_of("FECP", "C");
  const double mfe = dmobil_of("FECP", "FE");
  const double factor = kGasConstant * t * (1.0 / yc + 1.0 / (1.0 - yc));
  const double expected = (mc * yc + yc * yc * mfe) * factor;
  phase_record("FECP", "FE");
  call(1, {yc});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  EXPECT_NEAR(sdphd1.vacancy_factor, 1.0 - yc, 1e-12);
  EXPECT_EQ(sdphd1.elements, 3);
  // The entries' elements for the grid-point routines: VA, C, FE.
  EXPECT_EQ(sdphd2[kSdphd2Keys + 1], el("VA"));
  EXPECT_EQ(sdphd2[kSdphd2Keys + 2], el("C"));
  EXPECT_EQ(sdphd2[kSdphd2Keys + 3], el("FE"));
  // The general path: the kinetic coefficients list A, B and C (elements
  // absent from the phase kept), the factors only C; the product is taken
  // over the phase record's C all the same.
  set_type("FECP", mobtype::kGeneral);
  call(1, {yc});
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  set_type("FECP", mobtype::kMobility);
  // Nearly full: the vacancy factor of the carbon mobility stops at 0.001.
  const double full = 0.9995;
  interstitial("FECP", full);
  const double raw = dmcalc_of("FECP", "C", 1);
  call(1, {full});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(sdphd1.vacancy_factor, 1.0 - full, 1e-9);
  EXPECT_NEAR(dcdd[dcddw::kVector + 1], 0.001 * raw * full, 1e-9 * raw);
}

// With the element answers kept over a run, each phase still answers as
// its own: a binary substitutional phase and an interstitial one (other
// elements, another dependent element) in turn, and the first again at
// another composition, each against its closed form.
TEST_F(PhaseDefinitionTest, KeptElementAnswersFollowThePhase) {
  const double t = 1150.0;
  at_temperature(t);
  const DirectMatrixMemoScope kept;
  const i64 fcc = phase_record("FCC_A1", "B");
  const i64 fecp = phase_record("FECP", "FE");
  const double yc = 0.2;
  interstitial("FECP", yc);
  const double mc = dmobil_of("FECP", "C");
  const double mfe = dmobil_of("FECP", "FE");
  const double carbon =
      (mc * yc + yc * yc * mfe) * kGasConstant * t * (1.0 / yc + 1.0 / (1.0 - yc));
  for (const double xa : {0.3, 0.6}) {
    const double binary_value = binary_expected(xa, t);
    iw()[main_ + mainrec::kCurrentPhase] = fcc;
    call(1, {xa});
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(g[0], binary_value, 1e-6 * binary_value) << xa;
    call(1, {xa});
    EXPECT_NEAR(g[0], binary_value, 1e-6 * binary_value) << xa;
    iw()[main_ + mainrec::kCurrentPhase] = fecp;
    call(1, {yc});
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(g[0], carbon, 1e-6 * carbon) << xa;
    EXPECT_EQ(sdphd1.elements, 3);
    EXPECT_EQ(sdphd2[kSdphd2Keys + 2], el("C"));
  }
}

TEST_F(PhaseDefinitionTest, DirectPathDataTypesAndStores) {
  const double t = 1200.0;
  at_temperature(t);
  phase_record("FCC_A1", "B");
  const double first = binary_expected(0.3, t);
  call(0, {0.3}, 1, 1.0);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NEAR(g[0], first, 1e-6 * first);
  // Another temperature: REUSE 0 computes anew, REUSE 1 returns the
  // stored result for the same u.
  at_temperature(1300.0);
  call(0, {0.3}, 1, 0.0);
  const double second = g[0];
  EXPECT_GT(std::abs(second - first), 1e-3 * first);
  call(0, {0.3}, 1, 1.0);
  EXPECT_EQ(g[0], second);
  // NONE: zeros, and the stored result stays.
  set_type("FCC_A1", mobtype::kNone);
  call(0, {0.3}, 1, 1.0);
  EXPECT_EQ(g[0], 0.0);
  expect_plain_vectors(1);
  set_type("FCC_A1", mobtype::kMobility);
  at_temperature(1200.0);
  call(0, {0.3}, 1, 1.0);
  EXPECT_EQ(g[0], second);
  // Diffusivity data: the rows of the independent elements only, here
  // RT·(xA·MB + xB·MA) by sublattice-1 mobilities.
  set_type("FCC_A1", mobtype::kDiffusivity);
  binary("FCC_A1", 0.3);
  const double ma = dmcalc_of("FCC_A1", "A", 1);
  const double mb = dmcalc_of("FCC_A1", "B", 1);
  call(0, {0.3, 0.0, 0.0});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(n, 1);
  const double darken = kGasConstant * 1200.0 * (0.3 * mb + 0.7 * ma);
  EXPECT_NEAR(g[0], darken, 1e-9 * darken);
  // DILUTE: RT·M of the independent element on the diagonal.
  set_type("FCC_A1", mobtype::kDilute);
  call(0, {0.3});
  EXPECT_NEAR(g[0], kGasConstant * 1200.0 * ma, 1e-9 * kGasConstant * 1200.0 * ma);
  // A constitution class without a branch: the message and G as it was.
  set_type("FCC_A1", mobtype::kMobility);
  const i64 saved = error_unit();
  set_error_unit(kOut);
  {
    UnitCapture out(kOut);
    for (const i64 cls : {0, 5}) {
      set_class("FCC_A1", cls);
      g.assign(1, -7.0);
      n = 1;
      std::vector<double> u = {0.3};
      std::vector<double> s = {1.0};
      f.assign(1, -1.0);
      c.assign(1, -1.0);
      pdef1(n, 1, 0.0, u.data(), u.data(), f.data(), g.data(), c.data(), s.data(), w, rova3(),
            iw());
      EXPECT_EQ(g[0], -7.0);
      EXPECT_EQ(f[0], -1.0);
    }
    EXPECT_EQ(out.text(), "ILLEGAL PHASE TYPE\nILLEGAL PHASE TYPE\n");
  }
  set_error_unit(saved);
}

TEST_F(PhaseDefinitionTest, OverfullAndNegativeFractions) {
  at_temperature(1200.0);
  // The direct path (FCC_A1) and the general one (ORDQ, ordered): u-fractions
  // summing above 1 are divided by the sum plus 1e-4.
  for (const char* phase : {"FCC_A1", "ORDQ"}) {
    SCOPED_TRACE(phase);
    binary(phase, 0.5);
    phase_record(phase, "B");
    call(1, {1.2});
    EXPECT_NEAR(first_fraction(phase), 1.2 / 1.2001, 1e-12);
  }
  // A negative u enters the general path as 1e-12.
  call(1, {-0.1});
  EXPECT_NEAR(first_fraction("ORDQ"), 1e-12, 1e-18);
}

TEST_F(PhaseDefinitionTest, SecondMatrixRegionEvaluatesItsFirstPhase) {
  const double t = 1200.0;
  at_temperature(t);
  const double expected = binary_expected(0.3, t);
  const i64 first = phase_record("FCC_A1", "B");
  phase_record("BCC_A2", "B", phrec::kSecondMatrix);
  call(0, {0.3});
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(iw()[main_ + mainrec::kCurrentPhase], first);
  EXPECT_EQ(w[ldd("FCC_A1") + mobrec::kType], 6);
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  // MODE 1 evaluates the current record as it is.
  iw()[main_ + mainrec::kCurrentPhase] = iw()[first + 1];
  binary("BCC_A2", 0.3);
  call(1, {0.3});
  EXPECT_EQ(iw()[main_ + mainrec::kCurrentPhase], iw()[first + 1]);
  EXPECT_EQ(w[ldd("BCC_A2") + mobrec::kType], mobtype::kMobility);
}

TEST_F(PhaseDefinitionTest, InterpolationScheme) {
  const double t = 1200.0;
  at_temperature(t);
  phase_record("FCC_A1", "B");
  // One scheme (number 5) for FCC_A1, in two areas of 2 words as the
  // scheme set-up takes them (no size word: the entry is the area's first
  // word).
  const i64 rec = take(4);
  i64 numbers = 0, phases = 0;
  wtake(numbers, 2, iw());
  wtake(phases, 2, iw());
  iw()[rec + schemerec::kCount] = 1;
  iw()[rec + schemerec::kNumbers] = numbers;
  iw()[rec + schemerec::kPhases] = phases;
  iw()[numbers] = 5;
  iw()[phases] = ph("FCC_A1");
  iw()[main_ + mainrec::kInterpolationSchemes] = rec;
  std::vector<double> point;
  i64 branch = 0;
  look_up() = [&](i64 b, const double* x, double* values, i64& err) {
    branch = b;
    point.assign(x, x + 6);
    for (i64 k = 0; k < 4; ++k) values[k] = static_cast<double>(k + 1);
    err = 0;
  };
  std::fill(dcdd.r, dcdd.r + dcddw::kWords, 42.0);
  sdphd1.elements = 42;
  call(0, {0.3, 0.0});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(branch, 5);
  // Row by row: G(1,2) is the second value.
  EXPECT_EQ(g, (std::vector<double>{1.0, 3.0, 2.0, 4.0}));
  expect_plain_vectors(2);
  EXPECT_TRUE(std::all_of(dcdd.r, dcdd.r + dcddw::kWords, [](double x) { return x == 42.0; }));
  EXPECT_EQ(sdphd1.elements, 42);
  // The point: u of A, B, C, FE (absent ones raised to 1e-12), normalised,
  // then T and P.
  ASSERT_EQ(point.size(), 6U);
  EXPECT_NEAR(point[0], 0.3, 1e-11);
  EXPECT_NEAR(point[1], 0.7, 1e-11);
  EXPECT_NEAR(point[2], 1e-12, 1e-15);
  EXPECT_EQ(point[4], t);
  EXPECT_EQ(point[5], 100000.0);
  // A failing look-up: one line, and the direct path.
  look_up() = [](i64, const double*, double*, i64& err) { err = 1; };
  const double expected = binary_expected(0.3, t);
  const i64 saved = output_unit();
  set_output_unit(kOut);
  {
    UnitCapture out(kOut);
    call(0, {0.3});
    EXPECT_EQ(out.text(), " call to get_value failed\n");
  }
  set_output_unit(saved);
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
  // MODE 2 does not ask the scheme.
  look_up() = [](i64, const double*, double*, i64&) { FAIL() << "scheme asked"; };
  call(2, {0.3});
  EXPECT_NEAR(g[0], expected, 1e-6 * expected);
}

TEST_F(PhaseDefinitionTest, GeneralPathPointStores) {
  at_temperature(1200.0);
  binary("ORDQ", 0.3);
  phase_record("ORDQ", "B");
  call(0, {0.3}, 1);
  ASSERT_EQ(code(), 0) << message();
  const double at1200 = g[0];
  ASSERT_GT(at1200, 0.0);
  // The previous point's u: its matrix, although T changed; point 2's store
  // receives it, so point 3 finds it there.
  at_temperature(1400.0);
  call(0, {0.3 * (1 + 1e-4)}, 2);
  EXPECT_EQ(g[0], at1200);
  call(0, {0.3 * (1 + 1e-4)}, 3);
  EXPECT_EQ(g[0], at1200);
  // Point 1 never compares with a previous point.
  call(0, {0.3}, 1);
  const double at1400 = g[0];
  EXPECT_GT(std::abs(at1400 - at1200), 1e-3 * at1200);
  // Same-point reuse needs the second-matrix mode and a count above 1.
  at_temperature(1200.0);
  iw()[main_ + mainrec::kSecondMatrix] = 1;
  call(0, {0.3}, 1, 0.0, 2);
  EXPECT_EQ(g[0], at1400);
  call(0, {0.3}, 1, 0.0, 1);
  EXPECT_NEAR(g[0], at1200, 1e-9 * at1200);
  // MODE 1 never reuses.
  iw()[main_ + mainrec::kSecondMatrix] = 0;
  at_temperature(1400.0);
  call(1, {0.3 * (1 + 1e-4)}, 2);
  EXPECT_NE(g[0], at1200);
}

TEST_F(PhaseDefinitionTest, OutOfRangeArgumentsAreRefused) {
  at_temperature(1200.0);
  binary("FCC_A1", 0.3);
  phase_record("FCC_A1", "B");
  for (const auto& [components, point] : {std::pair<i64, i64>{81, 1}, {0, 1}, {1, 1001}}) {
    n = components;
    std::vector<double> u(81, 0.01);
    std::vector<double> s(81, 1.0);
    g.assign(81 * 81, -1.0);
    f.assign(81, -1.0);
    c.assign(81, -1.0);
    pdef(1, n, 1, point, 0.0, u.data(), u.data(), f.data(), g.data(), c.data(), s.data(), 0, link_,
         1, w, rova3(), iw());
    EXPECT_EQ(code(), 1000) << components << " " << point;
    EXPECT_EQ(routine(), "PDEF");
    EXPECT_EQ(g[0], -1.0);
    reserr();
  }
  // Missing records: the fatal stop of the diffusion code.
  iw()[main_ + mainrec::kCurrentPhase] = 0;
  call(1, {0.3});
  EXPECT_EQ(message(), "PDEF: LAP=0");
  reserr();
}

}  // namespace
}  // namespace testing
}  // namespace vn
