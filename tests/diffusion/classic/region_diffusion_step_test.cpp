// The diffusion step of the one-region couple driven over fixed steps: the
// profile follows the error function, the amount of B stays, the mean end
// fluxes of two sub-steps reach the element records, and failing
// integrations are reported or passed over by the region's size.
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/side_records.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "common/test_helpers.hpp"
#include "numerics/solver_test_support.hpp"

namespace vn::testing {
namespace {
// While set, every integration reports that it did not converge.
bool unconverged_integrations = false;
}  // namespace
}  // namespace vn::testing

namespace vn {

// Stands in front of the library's region integrator.
void zuzavo(i64 nc, i64 geometry, const double* shape, PhaseDefinitionRoutine unused_pdef,
            BoundaryRoutine boundary, double t0, double t1, double* u, i64 nc_again, i64 nx,
            const double* x, double theta, double rtol, double atol, i64 option1,
            MonitorRoutine monitor, i64 option2, double* rout, double* w, i64 lw, i64 option3,
            i64& iterations, i64& ifail, double* flux, i64 cell, i64 region, i64 phase,
            bool fixed_stiffness, bool always_stiffness, Ws rez, Ws iw, Ws p3) {
  using Fn = decltype(&zuzavo);
  static const Fn engine = testing::next_definition<Fn>(
      "_ZN2vn6zuzavoEllPKdPFvlRllldS1_S1_PdS3_S3_S1_lllNS_2WsES4_S4_EPFvlldS1_lS3_S3_S3_PllS1_lllS4_"
      "S4_S4_EddS3_llS1_dddlPFvvElS3_S3_llS2_S2_S3_lllbbS4_S4_S4_");
  engine(nc, geometry, shape, unused_pdef, boundary, t0, t1, u, nc_again, nx, x, theta, rtol, atol,
         option1, monitor, option2, rout, w, lw, option3, iterations, ifail, flux, cell, region,
         phase, fixed_stiffness, always_stiffness, rez, iw, p3);
  if (testing::unconverged_integrations && ifail == 0) ifail = zuzavo_fail::kNoConvergence;
}

}  // namespace vn

namespace vn::testing {
namespace {

// What `run` writes on the output and error units, which are one memory
// buffer meanwhile.
template <class Run>
std::string capture_output(Run run) {
  constexpr i64 kUnit = 87;
  const i64 output = output_unit();
  const i64 error = error_unit();
  std::string text;
  {
    testing_support::CapturedUnit unit(kUnit);
    set_output_unit(kUnit);
    set_error_unit(kUnit);
    run();
    text = unit.text();
  }
  set_output_unit(output);
  set_error_unit(error);
  return text;
}

class RegionStep : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    const std::vector<double> x;
    unknowns_ = dcaleq(lts_, 0.0, x, iw(), p3(), ws2(), rez(), u_.data(), y_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(unknowns_, kRegionPoints);
    veltst.trial = kSwitchSet;
  }
  void TearDown() override {
    veltst.trial = 0;
    OneRegionRun::TearDown();
  }

  // The element record of B in the region's phase record.
  i64 element_b() const {
    for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
      if (iw()[e + elrec::kRole] == 1) return e;
    }
    return 0;
  }
  std::vector<double> block() const {
    const i64 b = iw()[element_b() + elrec::kUnknowns];
    return {u_.begin() + b - 1, u_.begin() + b - 1 + kRegionPoints};
  }
  // One call of the diffusion step over [t0, t1].
  i64 step(double t0, double t1) {
    i64 ifail = 0;
    const std::vector<double> x(4, 0.0);
    dcmuld(t0, t1, lts_, 0, ifail, iw(), rez(), u_.data(), gridw_.data(), flux_.data(),
           static_cast<i64>(w_.size()), w_.data(), p3(), x.data());
    last_t0_ = t0;
    last_t1_ = t1;
    return ifail;
  }

  i64 unknowns_ = 0;
  double last_t0_ = 0.0, last_t1_ = 0.0;
  std::vector<double> u_ = std::vector<double>(2 * 2000, 0.0);
  std::vector<double> y_ = std::vector<double>(2000, 0.0);
  std::vector<double> gridw_ = std::vector<double>(1000, 0.0);
  std::vector<double> flux_ = std::vector<double>(80, 0.0);
  std::vector<double> w_ = std::vector<double>(20'000, 0.0);
};

TEST_F(RegionStep, FixedStepsFollowTheErrorFunctionAndKeepTheAmount) {
  const std::vector<double> x = grid(lts_);
  const double start = integral(x, block());
  EXPECT_NEAR(start, 0.2 * kRegionWidth, 1e-15);
  const int steps = 50;
  for (int k = 0; k < steps; ++k) {
    const double t0 = kEndTime * k / steps;
    const double t1 = kEndTime * (k + 1) / steps;
    ASSERT_EQ(step(t0, t1), 0) << k;
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(last_t0_, t0);
    EXPECT_EQ(last_t1_, t1);
    EXPECT_NEAR(integral(x, block()), start, 1e-6 * start) << k;
  }
  const std::vector<double> u = block();
  const double root = std::sqrt(kD0 * kEndTime);
  ASSERT_NEAR(root, 10e-6, 1e-12);
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    const double exact = 0.2 + 0.1 * std::erf((position(p) - 50e-6) / (2.0 * root));
    EXPECT_NEAR(u[static_cast<std::size_t>(p - 1)], exact, 0.01 * 0.2) << p;
  }
  // Closed ends: no flux through either.
  EXPECT_NEAR(loadr(element_b() + elrec::kLowerFlux, iw()), 0.0, 1e-20);
  EXPECT_NEAR(loadr(element_b() + elrec::kUpperFlux, iw()), 0.0, 1e-20);
  // The grid work array holds the absolute grid of the region.
  EXPECT_NEAR(gridw_[100], kRegionWidth, 1e-18);
  EXPECT_EQ(celreg.cell, 1);
  EXPECT_EQ(trim_blanks(celreg.region), "ALPHA");
}

TEST_F(RegionStep, FixedFluxEndsAddItsIntegralAndStoreTheMeanOfTheSubSteps) {
  // J·Vm = -f at the lower end with f = -c·TIME: B enters at a rate that
  // grows linearly in time. Vm is the default molar volume.
  const double vm = 1e-5;
  const double c = 1e-12;
  const i64 b = iw()[element_b() + elrec::kElement];
  make_side_record(iw(), 1, 0, 1, b, "-1E-12*TIME");
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(word(mainrec::kDeltaTimesteps), 2);
  const std::vector<double> x = grid(lts_);
  const double start = integral(x, block());
  const double t = kEndTime / 10.0;
  ASSERT_EQ(step(0.0, t), 0);
  ASSERT_EQ(fel1.code, 0) << message();
  // The amount gained is the time integral of the flux, vm·c·t²/2.
  const double gained = vm * c * t * t / 2.0;
  EXPECT_NEAR(integral(x, block()) - start, gained, 1e-6 * gained);
  // Each sub-step's flux is the mean of the flux at its two ends (theta
  // 0.5); the stored flux is the mean of the two sub-steps: vm·c·t/2.
  EXPECT_NEAR(loadr(element_b() + elrec::kLowerFlux, iw()), vm * c * t / 2.0, 1e-9 * vm * c * t);
  EXPECT_NEAR(loadr(element_b() + elrec::kUpperFlux, iw()), 0.0, 1e-9 * vm * c * t);
  EXPECT_EQ(flux_[0], loadr(element_b() + elrec::kLowerFlux, iw()));
  // The accumulators of the two sub-steps.
  EXPECT_NEAR(flux_[40], vm * c * t, 1e-9 * vm * c * t);
}

TEST_F(RegionStep, AFixedFluxAtTheUpperEndEntersWithTheSameSign) {
  // The same condition at the upper end: the value is an inflow there too,
  // so B is gained as at the lower end; the stored flux, positive towards
  // larger x, is then negative.
  const double vm = 1e-5;
  const double c = 1e-12;
  const i64 b = iw()[element_b() + elrec::kElement];
  make_side_record(iw(), 1, 1, 1, b, "-1E-12*TIME");
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> x = grid(lts_);
  const double start = integral(x, block());
  const double t = kEndTime / 10.0;
  ASSERT_EQ(step(0.0, t), 0);
  ASSERT_EQ(fel1.code, 0) << message();
  const double gained = vm * c * t * t / 2.0;
  EXPECT_NEAR(integral(x, block()) - start, gained, 1e-6 * gained);
  EXPECT_NEAR(loadr(element_b() + elrec::kUpperFlux, iw()), -vm * c * t / 2.0, 1e-9 * vm * c * t);
  EXPECT_NEAR(loadr(element_b() + elrec::kLowerFlux, iw()), 0.0, 1e-9 * vm * c * t);
}

TEST_F(RegionStep, FailingIntegrationsAreReportedOnLargeRegionsOnly) {
  const Ws w = iw();
  const i64 d = region_;
  const i64 grid = w[d + regrec::kGrid];
  // Points 2 and 3 at one place: the integrator refuses the grid.
  storr(grid + 3, w, loadr(grid + 2, w));
  const std::vector<double> before = block();
  std::string out = capture_output([&] { EXPECT_EQ(step(0.0, 1.0), zuzavo_fail::kNotIncreasing); });
  EXPECT_EQ(fel1.code, 0) << "the report is cleared: the step goes on";
  EXPECT_NE(out.find("1861 IN DCMULD: ERROR RETURN FROM ZUZAVO. REGION: ALPHA CELL: 1"),
            std::string::npos)
      << out;
  EXPECT_EQ(count_of(out, " IFAIL = "), 2u) << "both sub-steps run: " << out;
  EXPECT_EQ(block(), before);
  // Five points: the same failure passes silently, ifail untouched.
  w[d + regrec::kPoints] = 5;
  out = capture_output([&] {
    i64 ifail = 42;
    double t0 = 0.0, t1 = 1.0;
    const std::vector<double> x(4, 0.0);
    dcmuld(t0, t1, lts_, 0, ifail, w, rez(), u_.data(), gridw_.data(), flux_.data(),
           static_cast<i64>(w_.size()), w_.data(), p3(), x.data());
    EXPECT_EQ(ifail, 42);
  });
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(out.find("ZUZAVO"), std::string::npos) << out;
}

TEST_F(RegionStep, AnUnconvergedSubStepAsksForASecondRemovalPassWhateverTheRegionSize) {
  // The integrator runs and then reports that it did not converge.
  unconverged_integrations = true;
  for (const i64 points : {kRegionPoints, i64{5}}) {
    dcmflg.flag = 0;
    iw()[region_ + regrec::kPoints] = points;
    const std::string out = capture_output([&] {
      EXPECT_EQ(step(0.0, kEndTime / 10.0), points > 5 ? zuzavo_fail::kNoConvergence : 0) << points;
    });
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(dcmflg.flag, kSwitchSet) << points;
    EXPECT_EQ(has(out, "ERROR RETURN FROM ZUZAVO"), points > 5) << out;
  }
  unconverged_integrations = false;
}

TEST_F(RegionStep, RefusesWhatItCannotIntegrate) {
  // Without a sub-step; a phase with charged constituents on more points
  // than its copies hold (the refusal comes before the grid is read).
  struct Case {
    const char* what;
    i64 sub_steps, points;
    bool charged;
    const char* message;
  };
  const Case cases[] = {
      {"no sub-step", 0, kRegionPoints, false, "NUMBER OF SUB-STEPS BELOW 1"},
      {"charged, 1001 points", 1, 1001, true,
       "TOO MANY GRID POINTS FOR A PHASE WITH CHARGED CONSTITUENTS"},
  };
  for (const Case& k : cases) {
    word(mainrec::kDeltaTimesteps) = k.sub_steps;
    iw()[region_ + regrec::kPoints] = k.points;
    const std::vector<double> before = u_;
    charged_phases() = k.charged;
    EXPECT_EQ(step(0.0, 1.0), 99) << k.what;
    charged_phases() = false;
    EXPECT_EQ(fel1.code, 1880) << k.what;
    EXPECT_EQ(message(), k.message) << k.what;
    EXPECT_EQ(u_, before) << k.what;
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
