// The update of a pearlite region after a step, on the Fe-C system of
// pearlite_model_fixture.hpp: one cell holding a GAMMA region beside the
// pearlite region of the set-up dialogue, whose lamella records are made as
// composition entry makes them. The growth that the update stores is
// checked against both systems' equations recomputed from closed-form
// equilibria; then the side of the front, the failures, the new point's
// site fractions, the regridding, the lamella records and the compositions
// at the front.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "post/diffusion_outside_services.hpp"
#include "support/fortran_format.hpp"
#include "diffusion/pearlite/pearlite_colony.hpp"
#include "diffusion/pearlite_model_fixture.hpp"
#include "diffusion/pearlite/pearlite_records.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_solver.hpp"
#include "diffusion/pearlite/pearlite_spacing.hpp"
#include "diffusion/pearlite/pearlite_update.hpp"
#include "diffusion/post/post_processor_quantities.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = 3.14159;
constexpr double kD0 = 1e-5;
constexpr double kQ = 1.2e5;
constexpr double kDt = 0.5;
constexpr double kFarPoint = 0.035;  // u(C) of GAMMA at the front
constexpr double kOtherPoints = 0.02;

double fourier_sum(double phi, double p) {
  double sum = 0.0;
  for (int n = 1; n <= 1000; ++n) {
    const double c = p / (2 * kPi * n);
    sum += std::pow(std::sin(n * kPi * phi), 2) / std::pow(n * kPi, 3) * (c + std::sqrt(1 + c * c));
  }
  return sum;
}

class PearliteUpdate : public PearliteModel {
 protected:
  void SetUp() override {
    PearliteModel::SetUp();
    if (HasFatalFailure()) return;
    lts_ = take(tsrec::kWords);
    iw()[main_ + mainrec::kCurrentTimeStep] = lts_;
    pstcel.cell = 1;
  }

  double rd(i64 word) { return loadr(word, iw()); }

  // A GAMMA region of n points 1 um apart: u(C) = y(C) is kFarPoint at the
  // point next to the front and kOtherPoints elsewhere; its constituent
  // records carry the interface values 0.11 (word 9) and 0.22 (word 10).
  i64 gamma_region(i64 n, bool front_at_end) {
    const i64 d = take(regrec::kWords);
    iw()[d + regrec::kPoints] = n;
    const i64 grid = take(n + 1);
    for (i64 p = 1; p <= n; ++p) storr(grid + p, iw(), 1e-6 * static_cast<double>(p - 1));
    iw()[d + regrec::kGrid] = grid;
    const i64 lap = take(phrec::kWords);
    iw()[lap + phrec::kPhase] = phase_index("GAMMA");
    iw()[lap + phrec::kSet] = 1;
    iw()[lap + phrec::kType] = phrec::kMatrix;
    iw()[d + regrec::kFirstPhase] = lap;
    dcrlci(lap, el("FE"), iw(), w);
    site_records(lap, {"FE", "C", "VA"}, {1, 2, 2});
    const i64 a = take(3 * n + 2);
    iw()[a + yfarr::kPerPoint] = 3;
    iw()[lap + phrec::kSiteFractions] = a;
    i64 k = 0;
    for (i64 c = iw()[lap + phrec::kSites]; c > 0; c = iw()[c + 1], ++k) {
      iw()[c + siterec::kValueIndex] = site_fraction_word(a, n, k + 1, 1);
      storr(c + siterec::kRatio, iw(), 1.0);
      storr(c + siterec::kLeftInterfaceValue, iw(), 0.11);
      storr(c + siterec::kRightInterfaceValue, iw(), 0.22);
      for (i64 p = 1; p <= n; ++p) {
        const double y = p == (front_at_end ? n : 1) ? kFarPoint : kOtherPoints;
        storr(site_fraction_word(a, n, k + 1, p), iw(), k == 0 ? 1.0 : k == 1 ? y : 1.0 - y);
      }
    }
    gamma_lap_ = lap;
    return d;
  }
  // ALPHA and BETA lamella records on region lrg of n points 0.1 um apart,
  // set up as composition entry sets them up.
  void lamellae(i64 lrg, i64 n) {
    iw()[lrg + regrec::kPoints] = n;
    const i64 grid = take(n + 1);
    for (i64 p = 1; p <= n; ++p) storr(grid + p, iw(), 1e-7 * static_cast<double>(p - 1));
    iw()[lrg + regrec::kGrid] = grid;
    const i64 pa = take(phrec::kWords), pb = take(phrec::kWords);
    for (const auto& [lap, name] : {std::pair{pa, "ALPHA"}, std::pair{pb, "BETA"}}) {
      iw()[lap + phrec::kPhase] = phase_index(name);
      iw()[lap + phrec::kSet] = 1;
      iw()[lap + phrec::kType] = phrec::kLamellar;
    }
    iw()[lrg + regrec::kFirstPhase] = pa;
    iw()[pa + phrec::kNext] = pb;
    pclsrr(lrg, iw(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  // One cell: the GAMMA region left of the pearlite region (pearlite_right)
  // or right of it, and the closing link.
  void cell(bool pearlite_right, i64 points = 3) {
    lamellae(lrg_, points);
    gamma_lr_ = take(linkrec::kWords);
    iw()[gamma_lr_ + linkrec::kRegion] = gamma_region(5, pearlite_right);
    const i64 last = take(linkrec::kWords);
    const i64 c = take(cellrec::kWords);
    iw()[c + cellrec::kNumber] = 1;
    iw()[lts_ + tsrec::kFirstCell] = c;
    const i64 order[3] = {pearlite_right ? gamma_lr_ : lr_, pearlite_right ? lr_ : gamma_lr_, last};
    iw()[c + cellrec::kFirstLink] = order[0];
    for (i64 k = 0; k < 3; ++k) {
      iw()[order[k] + linkrec::kBoundary] = k + 1;
      iw()[order[k] + 1] = k < 2 ? order[k + 1] : 0;
    }
  }

  i64 points() { return iw()[lrg_ + regrec::kPoints]; }
  std::vector<double> grid() {
    std::vector<double> x;
    for (i64 p = 1; p <= points(); ++p) x.push_back(rd(iw()[lrg_ + regrec::kGrid] + p));
    return x;
  }
  i64 alpha_record() { return iw()[lrg_ + regrec::kFirstPhase]; }
  i64 beta_record() { return iw()[alpha_record() + 1]; }
  // Site fractions of lamella record lap at point p.
  std::vector<double> y_at(i64 lap, i64 p) {
    std::vector<double> y(3, 0.0);
    rtvyfr(lap, p, y.data(), iw(), w);
    y.resize(static_cast<std::size_t>(iw()[iw()[lap + phrec::kSiteFractions] + 1]));
    return y;
  }
  double velocity(i64 lr, i64 word) { return rd(iw()[lr + linkrec::kRegion] + word); }

  // Both systems at the stored solutions, from the closed forms.
  void expect_solutions_hold() {
    const i64 l1 = record(pearlite::kFirst), l2 = record(pearlite::kSecond);
    ASSERT_EQ(iw()[l1 + pearlsv::kStatus], 6);
    ASSERT_EQ(iw()[l2 + pearlsv::kStatus], 6);
    const double u0 = kFarPoint;
    double y[7] = {};
    for (i64 k = 1; k <= 6; ++k) y[k] = value(l1, k);
    {
      const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
      const double fa = alpha_fraction(y[1], y[2]);
      const double scale = std::abs(ga.mu_fe);
      EXPECT_NEAR((ga.u - gb.u) / u0, 0.0, 1e-6);
      EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
      EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity_alpha(y[1])) / scale, 0.0, 1e-6);
      EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity_beta(y[2])) / scale, 0.0, 1e-6);
      EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
      EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
      EXPECT_NEAR(real(lpe_ + pearlite::kSpacing), 2.0 * (y[1] + y[2]), 1e-12 * (y[1] + y[2]));
    }
    for (i64 k = 1; k <= 6; ++k) y[k] = value(l2, k);
    const double v = std::pow(10.0, y[1]), phi = y[2], s = real(lpe_ + pearlite::kSpacing);
    EXPECT_GT(v, 0.0);
    EXPECT_DOUBLE_EQ(real(lpe_ + pearlite::kGrowthRate), v);
    EXPECT_DOUBLE_EQ(real(lpe_ + pearlite::kAlphaFraction), phi);
    EXPECT_EQ(real(lpe_ + pearlite::kTemperature), t_);
    const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
    const double d = kD0 * std::exp(-kQ / rt());
    const double u_bar = a.u + phi * (1 - phi) * (1 - phi) * (ga.u - gb.u) * d /
                                   (v * s * fourier_sum(phi, v * s / (2 * d)));
    const double fa = alpha_fraction(phi * s, (1 - phi) * s);
    const double scale = std::abs(ga.mu_fe);
    EXPECT_NEAR((u_bar - u0) / u0, 0.0, 1e-6);
    EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
    EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity_alpha(phi * s)) / scale, 0.0, 1e-6);
    EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity_beta((1 - phi) * s)) / scale, 0.0, 1e-6);
    EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
    EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
    // The element-model words of carbon: the colony, GAMMA's mean, the
    // four interface compositions.
    const double expected[] = {u0, fa * ga.u + (1 - fa) * gb.u, ga.u, gb.u, a.u, b.u};
    for (i64 k = 0; k < 6; ++k) {
      EXPECT_NEAR(real(carbon_ + pearlmx::kColonyMean + k), expected[k], 1e-6 * expected[k]) << k;
    }
  }

  i64 lts_ = 0;
  i64 gamma_lr_ = 0;
  i64 gamma_lap_ = 0;
};

// Three updates with the pearlite region right of GAMMA: the far field is
// GAMMA's last point, V goes negative into GAMMA's right and the pearlite
// region's left velocity word, and each update adds a point at the left
// end, the first coordinate staying 0 and the others moving by |V| dt. The
// first update fills the initial points with the new point's values.
TEST_F(PearliteUpdate, RightOfGammaGrowsAtItsLeftEnd) {
  cell(true);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const std::vector<double> before = grid();
    std::vector<std::vector<double>> alpha_before;
    for (i64 p = 1; p <= points(); ++p) alpha_before.push_back(y_at(alpha_record(), p));
    panda(kDt, lr_, gamma_lr_, 1, p3(), w, iw());
    ASSERT_EQ(code(), 0) << message() << fresh();
    EXPECT_EQ(iw()[lpe_ + pearlite::kRightOfNeighbour], 1);
    EXPECT_NEAR(peaxg0.mole_fraction[1], kFarPoint / (1 + kFarPoint), 1e-12);
    EXPECT_DOUBLE_EQ(real(carbon_ + pearlmx::kFarField), kFarPoint);
    EXPECT_EQ(real(carbon_ + pearlmx::kNeighbourConstituent), -0.22);
    expect_solutions_hold();

    const double v = real(lpe_ + pearlite::kGrowthRate);
    EXPECT_EQ(velocity(gamma_lr_, regvel::kRight), -v);
    EXPECT_EQ(velocity(lr_, regvel::kLeft), -v);
    EXPECT_EQ(velocity(gamma_lr_, regvel::kLeft), 0.0);
    EXPECT_EQ(velocity(lr_, regvel::kRight), 0.0);

    const std::vector<double> x = grid();
    ASSERT_EQ(x.size(), before.size() + 1);
    EXPECT_EQ(x[0], 0.0);
    for (std::size_t j = 0; j < before.size(); ++j) EXPECT_DOUBLE_EQ(x[j + 1], before[j] + v * kDt);

    // The colony formed in this step at the new point.
    const double phi = real(lpe_ + pearlite::kAlphaFraction), s = real(lpe_ + pearlite::kSpacing);
    const double ua = real(carbon_ + pearlmx::kAlphaAtInterface);
    const std::vector<double> ya = y_at(alpha_record(), 1), yb = y_at(beta_record(), 1);
    EXPECT_DOUBLE_EQ(ya[0], 1.0);
    EXPECT_DOUBLE_EQ(ya[1], ua);
    EXPECT_DOUBLE_EQ(ya[2], 1.0 - ua);
    EXPECT_DOUBLE_EQ(yb[0], 1.0);
    EXPECT_NEAR(yb[1], 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(rd(iw()[alpha_record() + phrec::kVolumeFractions] + 1), phi);
    EXPECT_DOUBLE_EQ(rd(iw()[alpha_record() + phrec::kLamellaThicknesses] + 1), phi * s);
    EXPECT_DOUBLE_EQ(rd(iw()[beta_record() + phrec::kVolumeFractions] + 1), 1 - phi);
    EXPECT_DOUBLE_EQ(rd(iw()[beta_record() + phrec::kLamellaThicknesses] + 1), (1 - phi) * s);
    // The old points: filled at the first update, kept after it.
    for (i64 p = 2; p <= points(); ++p) {
      EXPECT_EQ(y_at(alpha_record(), p), step == 1 ? ya : alpha_before[static_cast<std::size_t>(p - 2)]) << p;
    }
  }
}

// Left of GAMMA: the far field is GAMMA's first point, V is positive in
// GAMMA's left and the pearlite region's right word, the new point goes at
// the right end.
TEST_F(PearliteUpdate, LeftOfGammaGrowsAtItsRightEnd) {
  cell(false);
  const std::vector<double> before = grid();
  panda(kDt, lr_, gamma_lr_, 0, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_DOUBLE_EQ(real(carbon_ + pearlmx::kFarField), kFarPoint);
  EXPECT_EQ(real(carbon_ + pearlmx::kNeighbourConstituent), 0.11);
  expect_solutions_hold();
  const double v = real(lpe_ + pearlite::kGrowthRate);
  EXPECT_EQ(velocity(gamma_lr_, regvel::kLeft), v);
  EXPECT_EQ(velocity(lr_, regvel::kRight), v);
  EXPECT_EQ(velocity(gamma_lr_, regvel::kRight), 0.0);
  EXPECT_EQ(velocity(lr_, regvel::kLeft), 0.0);
  const std::vector<double> x = grid();
  ASSERT_EQ(x.size(), before.size() + 1);
  for (std::size_t j = 0; j < before.size(); ++j) EXPECT_EQ(x[j], before[j]);
  EXPECT_DOUBLE_EQ(x.back(), before.back() + v * kDt);
  EXPECT_DOUBLE_EQ(y_at(alpha_record(), points())[1], real(carbon_ + pearlmx::kAlphaAtInterface));
}

class PearliteFirstUpdate : public PearliteUpdate {
 protected:
  bool make_interface_equilibria() const override { return false; }
};

// The first update makes equilibria 201-204 with the lamella or matrix
// phase fixed at amount 1; the next one only sets T and P.
TEST_F(PearliteFirstUpdate, MakesTheInterfaceEquilibriaOnce) {
  cell(true);
  qequic_lines().clear();
  panda(kDt, lr_, gamma_lr_, 1, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lines_with("CREAT-NEW-EQ " + std::to_string(201 + k) + ",1;!"), 1) << k;
  }
  for (const char* p : {"ALPHA", "BETA"}) {
    EXPECT_EQ(lines_with(std::string("C-S PH ") + p + "=FIX 1;!"), 1) << p;
    EXPECT_EQ(lines_with(std::string("S-S-C ") + p + " *,,,,,,,!"), 1) << p;
  }
  expect_solutions_hold();
  qequic_lines().clear();
  panda(kDt, lr_, gamma_lr_, 1, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lines_with("CREAT-NEW"), 0);
}

// Every failure after the refresh of the blocks leaves the four velocity
// words "none", the region as it was and the error set; a failing growth
// solve also resets the growth-rate record to status 0.
TEST_F(PearliteUpdate, FailuresLeaveTheVelocitiesNone) {
  const struct {
    const char* what;
    i64 code;
    const char* routine;
    const char* message;
  } cases[] = {
      {"growth solve", 1000, "GETEUV", "SORRY, CANNOT CONTINUE..."},
      {"at 1175 K", 102, "PEAIN2", "NO START SPACING AT OR ABOVE 1175 K"},
      {"no matrix phase", 1000, "CAX", "CAX: NO MATRIX PHASE"},
      {"species missing", 1000, "CAJ", "FATAL ERROR IN CAJ: SPECIE MISSING"},
  };
  cell(true);
  panda(kDt, lr_, gamma_lr_, 1, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  const i64 n = points();
  const i64 growth = record(pearlite::kSecond);
  ASSERT_EQ(iw()[growth + pearlsv::kStatus], 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    // A data kind the growth model has no formula for.
    if (what == "growth solve") iw()[carbon_ + pearlmx::kDataKind] = 99;
    if (what == "at 1175 K") {
      temperature(1175.0);
      iw()[record(pearlite::kFirst) + pearlsv::kStatus] = pearlsv::kNoValues;
    }
    if (what == "no matrix phase") iw()[gamma_lap_ + phrec::kType] = phrec::kSecondMatrix;
    if (what == "species missing") iw()[lpe_ + pearlite::kDependentSpecies + 1] = 0;
    panda(kDt, lr_, gamma_lr_, 1, p3(), w, iw());
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.message);
    for (const i64 lr : {lr_, gamma_lr_}) {
      EXPECT_EQ(velocity(lr, regvel::kLeft), kMissingReal);
      EXPECT_EQ(velocity(lr, regvel::kRight), kMissingReal);
    }
    EXPECT_EQ(points(), n);
    if (what == "growth solve") {
      EXPECT_EQ(iw()[growth + pearlsv::kStatus], 0);
    }
    reserr();
    fresh();
    iw()[carbon_ + pearlmx::kDataKind] = pearlmx::kValues;
    temperature(950.0);
    iw()[gamma_lap_ + phrec::kType] = phrec::kMatrix;
    iw()[lpe_ + pearlite::kDependentSpecies + 1] = sp("C");
  }
  caj(lrg_, iw(), w);
  EXPECT_EQ(message(), "CAJ: NO MATRIX PHASE");
  reserr();
}

// The new point's site fractions divide by each sublattice's site ratio:
// (FE)1(C,VA)3 gives y(C) = u(C)/3 and y(VA) = (3 - u(C))/3; BETA (FE)3(C)1
// with u(C) = 1/3 gives y(C) = 1.
TEST_F(PearliteUpdate, NewPointSiteFractionsFollowTheSiteRatios) {
  cell(false);
  for (i64 c = iw()[alpha_record() + phrec::kSites]; c > 0; c = iw()[c + 1]) {
    if (iw()[c + siterec::kSublattice] == 2) storr(c + siterec::kRatio, iw(), 3.0);
  }
  storr(lpe_ + pearlite::kAlphaSiteRatio, iw(), 3.0);
  storr(carbon_ + pearlmx::kAlphaAtInterface, iw(), 0.3);
  storr(carbon_ + pearlmx::kBetaAtInterface, iw(), 1.0 / 3.0);
  storr(lpe_ + pearlite::kAlphaFraction, iw(), 0.88);
  storr(lpe_ + pearlite::kSpacing, iw(), 1e-7);
  iw()[lpe_ + pearlite::kRightOfNeighbour] = 0;
  peaupg(kDt, -1e-7, lr_, iw(), w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<double> ya = y_at(alpha_record(), points());
  EXPECT_DOUBLE_EQ(ya[0], 1.0);
  EXPECT_DOUBLE_EQ(ya[1], 0.1);
  EXPECT_DOUBLE_EQ(ya[2], 0.9);
  EXPECT_DOUBLE_EQ(y_at(beta_record(), points())[1], 1.0);
  EXPECT_DOUBLE_EQ(grid().back(), 2e-7 + 1e-7 * kDt);
}

// Grid and array limits, and the data errors that once ended the program.
TEST_F(PearliteUpdate, GrowthLimitsAndRecordErrors) {
  cell(false, 332);
  iw()[main_ + mainrec::kGridpointRemoval] = 1'000'000'000;  // no regridding
  storr(lpe_ + pearlite::kAlphaFraction, iw(), 0.88);
  storr(lpe_ + pearlite::kSpacing, iw(), 1e-7);
  // ALPHA has 3 constituents: 333 points take 999 values, 334 would not.
  peaupg(kDt, 1e-7, lr_, iw(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(points(), 333);
  const struct {
    const char* what;
    i64 code;
    const char* message;
  } cases[] = {
      {"arrays", 1002, "ARRAY DIMENSION EXCEEDED"},
      {"points", 1001, "TOO MANY GRID POINTS"},
      {"no site records", 1000, "FATAL ERROR IN PEAUPG: NO SITE FRACTION RECORD"},
      {"species missing", 1000, "FATAL ERROR IN PEAUPG: SPECIE MISSING"},
      {"no pearlite record", 1000, "ZERO VALUED RECORD POINTER"},
  };
  const i64 sites = iw()[alpha_record() + phrec::kSites];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "points") iw()[lrg_ + regrec::kPoints] = 999;
    if (what == "no site records") iw()[alpha_record() + phrec::kSites] = 0;
    if (what == "species missing") iw()[lpe_ + pearlite::kDependentSpecies + 1] = 0;
    if (what == "no pearlite record") iw()[lrg_ + regrec::kPearlite] = 0;
    const i64 n = points();
    const i64 grid_array = iw()[lrg_ + regrec::kGrid];
    peaupg(kDt, 1e-7, lr_, iw(), w);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(routine(), "PEAUPG");
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(points(), n);
    EXPECT_EQ(iw()[lrg_ + regrec::kGrid], grid_array);
    reserr();
    iw()[lrg_ + regrec::kPoints] = 333;
    iw()[alpha_record() + phrec::kSites] = sites;
    iw()[lpe_ + pearlite::kDependentSpecies + 1] = sp("C");
    iw()[lrg_ + regrec::kPearlite] = lpe_;
  }
}

// Each pearlite region's initial points take its first new point's values,
// also a second region and a region whose compositions are entered again.
TEST_F(PearliteUpdate, EveryRegionFillsItsInitialPointsAtItsFirstUpdate) {
  cell(false);
  storr(lpe_ + pearlite::kAlphaFraction, iw(), 0.88);
  storr(lpe_ + pearlite::kSpacing, iw(), 1e-7);
  storr(carbon_ + pearlmx::kAlphaAtInterface, iw(), 0.01);
  storr(carbon_ + pearlmx::kBetaAtInterface, iw(), 1.0 / 3.0);
  const i64 second = take(regrec::kWords), second_lr = take(linkrec::kWords);
  iw()[second + regrec::kPearlite] = lpe_;
  iw()[second_lr + linkrec::kRegion] = second;
  lamellae(second, 4);
  for (const i64 lr : {lr_, second_lr, lr_}) {
    const i64 d = iw()[lr + linkrec::kRegion];
    if (lr == lr_ && points() > 3) {
      pclsrr(d, iw(), w);  // compositions entered again
      ASSERT_EQ(code(), 0) << message();
    }
    peaupg(kDt, 1e-7, lr, iw(), w);
    ASSERT_EQ(code(), 0) << message();
    const i64 lap = iw()[d + regrec::kFirstPhase];
    const i64 n = iw()[d + regrec::kPoints];
    for (i64 p = 1; p <= n; ++p) {
      EXPECT_EQ(y_at(lap, p), std::vector<double>({1.0, 0.01, 0.99})) << lr << " " << p;
      EXPECT_EQ(rd(iw()[lap + phrec::kVolumeFractions] + p), 0.88);
    }
  }
}

// Regridding: the first and the last two points stay, a point goes when
// every profile interpolates from its neighbours and they are close, and
// the removals are reported.
TEST_F(PearliteUpdate, RegriddingKeepsTheEndsAndReportsRemovals) {
  cell(false);
  const struct {
    const char* what;
    std::vector<double> x;
    double bump;  // added to the profiles at point 2
    std::vector<double> kept;
  } cases[] = {
      {"three points", {0, 0.001, 1}, 0.0, {0, 0.001, 1}},
      {"four points", {0, 0.001, 0.002, 1}, 0.0, {0, 0.002, 1}},
      {"five points", {0, 0.001, 0.002, 0.003, 1}, 0.0, {0, 0.003, 1}},
      {"not on the line", {0, 0.001, 0.002, 1}, 0.01, {0, 0.001, 0.002, 1}},
      {"neighbours far apart", {0, 0.3, 0.6, 1}, 0.0, {0, 0.3, 0.6, 1}},
  };
  const i64 counts[3] = {4, 3, 2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const i64 n = static_cast<i64>(c.x.size());
    std::vector<double> x;
    for (const double xj : c.x) x.push_back(2e-6 * xj);
    std::vector<double> table[3];
    for (i64 g = 0; g < 3; ++g) {
      for (i64 q = 0; q < counts[g]; ++q) {
        for (i64 j = 0; j < n; ++j) {
          table[g].push_back(0.1 * static_cast<double>(q + 1) * (1.0 + c.x[static_cast<std::size_t>(j)]) +
                             (j == 1 ? c.bump : 0.0));
        }
      }
    }
    UnitCapture out(output_unit());
    peargp(lr_, x, counts, table, n, iw());
    const std::string text = out.text();
    ASSERT_EQ(code(), 0) << message();
    const i64 removed = n - static_cast<i64>(c.kept.size());
    if (removed == 0) {
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_NE(text.find(fmt_i(removed, 3) + " GRIDPOINT(S) REMOVED FROM CELL#  1 REGION #  1"),
              std::string::npos)
        << text;
    const std::vector<double> g = grid();
    ASSERT_EQ(g.size(), c.kept.size());
    for (std::size_t j = 0; j < g.size(); ++j) EXPECT_NEAR(g[j], 2e-6 * c.kept[j], 1e-18) << j;
    // The kept points keep their values: BETA's second profile.
    const std::vector<double> yb = y_at(beta_record(), static_cast<i64>(g.size()) - 1);
    EXPECT_DOUBLE_EQ(yb[1], 0.2 * (1.0 + c.kept[c.kept.size() - 2]));
  }
}

// The lamella records: a stoichiometric BETA gets only dependent
// constituents and elements; ALPHA's carbon is independent; the site
// ratios; an earlier site-fraction array is kept only when it fits.
TEST_F(PearliteUpdate, LamellaRecordsOfTheColony) {
  lamellae(lrg_, 50);
  auto constituents = [&](i64 lap) {
    std::vector<i64> flags;
    for (i64 c = iw()[lap + phrec::kSites]; c > 0; c = iw()[c + 1]) flags.push_back(iw()[c + siterec::kIndependent]);
    return flags;
  };
  auto role = [&](i64 lap, const char* e) { return iw()[element_record(lap, el(e)) + elrec::kRole]; };
  EXPECT_EQ(constituents(beta_record()), std::vector<i64>({0, 0}));
  EXPECT_EQ(role(beta_record(), "FE"), 0);
  EXPECT_EQ(role(beta_record(), "C"), 0);
  EXPECT_EQ(constituents(alpha_record()), std::vector<i64>({0, 1, 0}));
  EXPECT_EQ(role(alpha_record(), "C"), 1);
  EXPECT_EQ(role(alpha_record(), "FE"), 0);
  EXPECT_EQ(real(lpe_ + pearlite::kAlphaSiteRatio), 1.0);
  EXPECT_DOUBLE_EQ(real(lpe_ + pearlite::kBetaSiteRatio), 1.0 / 3.0);
  EXPECT_EQ(y_at(alpha_record(), 50)[0], kMissingReal);

  const i64 a = iw()[alpha_record() + phrec::kSiteFractions];
  EXPECT_EQ(iw()[a], 50 * 3 + 2);
  pclsrr(lrg_, iw(), w);
  EXPECT_EQ(iw()[alpha_record() + phrec::kSiteFractions], a);
  // The grid grew since: an array of the new size, every value "none".
  iw()[lrg_ + regrec::kPoints] = 60;
  pclsrr(lrg_, iw(), w);
  ASSERT_EQ(code(), 0) << message();
  const i64 b = iw()[alpha_record() + phrec::kSiteFractions];
  EXPECT_EQ(iw()[b], 60 * 3 + 2);
  EXPECT_EQ(y_at(alpha_record(), 60), std::vector<double>(3, kMissingReal));

  // A lamella record of another phase; no pearlite record.
  iw()[alpha_record() + phrec::kPhase] = phase_index("BETA");
  pclsrr(lrg_, iw(), w);
  EXPECT_EQ(message(), "FATAL ERROR IN PEARLITE RECORD SETUP");
  EXPECT_EQ(iw()[alpha_record() + phrec::kSiteFractions], b);
  reserr();
  iw()[lrg_ + regrec::kPearlite] = 0;
  pclsrr(lrg_, iw(), w);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "ZERO VALUED RECORD POINTER");
  reserr();
}

// The compositions at the front after one update.
TEST_F(PearliteUpdate, CompositionsAtTheFront) {
  cell(false);
  panda(kDt, lr_, gamma_lr_, 0, p3(), w, iw());
  ASSERT_EQ(code(), 0) << message() << fresh();
  const i64 gamma_d = iw()[gamma_lr_ + linkrec::kRegion];
  const i64 n = points();
  auto at = [&](i64 code_, const char* first, const char* second, bool in_pearlite, double& value) {
    i64 vars[stvdesc::kWords + 1] = {};
    vars[3] = el("C");
    vars[8] = phase_index(first);
    vars[10] = phase_index(second);
    std::vector<double> yf(10, 0.0);
    if (in_pearlite) {
      peacmp(value, code_, vars, yf.data(), lts_, lr_, lrg_, alpha_record(), n, iw(), w, p3(), ws2());
    } else {
      peacmp(value, code_, vars, yf.data(), lts_, gamma_lr_, gamma_d, gamma_lap_, 1, iw(), w, p3(), ws2());
    }
  };
  const double ga = real(carbon_ + pearlmx::kGammaAtAlpha), gb = real(carbon_ + pearlmx::kGammaAtBeta);
  const double ua = real(carbon_ + pearlmx::kAlphaAtInterface);
  double value = 0.0;
  qequic_lines().clear();
  at(peaqty::kUFraction, "GAMMA", "ALPHA", true, value);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(value, ga);
  EXPECT_TRUE(qequic_lines().empty());

  const struct {
    i64 code;
    const char* first;
    const char* second;
    bool in_pearlite;
    double expected;
  } cases[] = {
      {peaqty::kMoleFraction, "ALPHA", "GAMMA", true, ua / (1 + ua)},
      {peaqty::kUFraction, "ALPHA", "GAMMA", true, ua},
      {peaqty::kUFraction, "BETA", "GAMMA", true, 1.0 / 3.0},
      {peaqty::kMoleFraction, "BETA", "GAMMA", false, 0.25},
      {peaqty::kMoleFraction, "GAMMA", "BETA", true, gb / (1 + gb)},
      {peaqty::kMoleFraction, "GAMMA", "ALPHA", false, ga / (1 + ga)},
      {peaqty::kMassFraction, "BETA", "GAMMA", true, 12.011 / (12.011 + 3 * 55.847)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second + " " + std::to_string(c.code));
    at(c.code, c.first, c.second, c.in_pearlite, value);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(value, c.expected, 1e-9);
  }

  at(peaqty::kMoleFraction, "ALPHA", "BETA", true, value);
  EXPECT_EQ(code(), 800);
  EXPECT_EQ(message(), "NO SUCH PHASE");
  EXPECT_EQ(routine(), "PEACMP");
  EXPECT_EQ(value, kMissingReal);
  reserr();
  // The first region of the cell has no left neighbour.
  i64 vars[stvdesc::kWords + 1] = {};
  vars[3] = el("C");
  std::vector<double> yf(10, 0.0);
  peacmp(value, peaqty::kMoleFraction, vars, yf.data(), lts_, lr_, lrg_, gamma_lap_, 1, iw(), w, p3(), ws2());
  EXPECT_EQ(code(), 801);
  EXPECT_EQ(message(), "NO SUCH REGION");
  reserr();
}

// A GAMMA point whose left neighbour is no pearlite region has no
// composition at a front; other state variables than X and W are refused.
TEST_F(PearliteUpdate, NoFrontNoValue) {
  lamellae(lrg_, 3);
  const i64 c = take(cellrec::kWords);
  iw()[c + cellrec::kNumber] = 1;
  iw()[lts_ + tsrec::kFirstCell] = c;
  const i64 l0 = take(linkrec::kWords), l1 = take(linkrec::kWords);
  iw()[l0 + linkrec::kRegion] = gamma_region(5, false);
  iw()[l1 + linkrec::kRegion] = gamma_region(5, false);
  iw()[c + cellrec::kFirstLink] = l0;
  iw()[l0 + 1] = l1;
  i64 vars[stvdesc::kWords + 1] = {};
  vars[3] = el("C");
  vars[8] = phase_index("GAMMA");
  vars[10] = phase_index("ALPHA");
  std::vector<double> yf(10, 0.0);
  double value = 0.0;
  peacmp(value, peaqty::kMoleFraction, vars, yf.data(), lts_, l1, iw()[l1 + linkrec::kRegion], gamma_lap_,
         1, iw(), w, p3(), ws2());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(value, kMissingReal);

  i64 pos = 0, variable = -1;
  i64 desc[stvdesc::kWords + 1] = {};
  desc[stvdesc::kUnit] = 9;
  std::string text = "W(ALPHA,C)";
  stvprs(text, pos, variable, desc, w, p3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(variable, stvcode::kMassFraction);
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(desc[stvdesc::kPhase], phase_index("ALPHA"));
  EXPECT_EQ(desc[stvdesc::kSet], 1);
  EXPECT_EQ(desc[stvdesc::kComponent], el("C"));
  EXPECT_EQ(desc[stvdesc::kUnit], 0);
  text = "XW(ALPHA,C)";
  pos = 0;
  stvprs(text, pos, variable, desc, w, p3());
  EXPECT_EQ(code(), 1661);
  EXPECT_EQ(message(), "NO SUCH STATE VARIABLE");
  EXPECT_EQ(pos, 0);
  reserr();
  fresh();
}

// A far field richer in carbon than BETA: no colony balances it, and the
// critical-spacing solve ends with the solver's status and "ERROR IN
// NS01A", the record as it was.
TEST_F(PearliteUpdate, NoColonyBalancesTheFarField) {
  far_field(0.5);
  const i64 l = record(pearlite::kFirst);
  double s0 = -1.0, phi0 = -1.0;
  gets0(s0, phi0, p3(), w, iw());
  EXPECT_NE(code(), 0);
  EXPECT_NE(code(), 1000);
  EXPECT_EQ(routine(), "GETS0");
  EXPECT_EQ(message(), "ERROR IN NS01A");
  EXPECT_NE(fresh().find("ERROR IN NS01A"), std::string::npos);
  EXPECT_EQ(s0, -1.0);
  EXPECT_EQ(value(l, 1), 0.0);
  reserr();
}

// A lamella phase with two substitutional elements: BCC_A2 (A,B)1(C,VA)3
// of the boundary fixture as ALPHA, A the dependent element. The new point
// gets y(A) = 1 - u(B), y(B) = u(B), y(C) = u(C)/3 and y(VA) = (3 - u(C))/3.
class PearliteSubstitutionalLamella : public BoundaryFixture {
 protected:
  double real_word(i64 k) { return loadr(k, iw()); }
};

TEST_F(PearliteSubstitutionalLamella, SiteFractionsOfTheNewPoint) {
  const i64 lpe = take(pearlite::kWords);
  const char* names[3] = {"A", "B", "C"};
  for (i64 i = 0; i < 3; ++i) {
    iw()[lpe + pearlite::kDependentSpecies + i] = sp(names[i]);
    iw()[lpe + pearlite::kDependentElement + i] = -el(names[i]);
  }
  iw()[lpe + pearlite::kVolumeElements] = 2;
  iw()[lpe + pearlite::kAlphaPhase] = phase_index("BCC_A2");
  iw()[lpe + pearlite::kBetaPhase] = phase_index("GRAPH");
  storr(lpe + pearlite::kAlphaFraction, iw(), 0.5);
  storr(lpe + pearlite::kSpacing, iw(), 1e-7);
  const double u[3] = {0.0, 0.1, 0.6};  // element-model word 13 of B and C
  for (i64 i = 0; i < 3; ++i) {
    i64 lmx = 0;
    mklmxr(lpe, lmx, iw());
    ASSERT_GT(lmx, 0);
    iw()[lmx + pearlmx::kElement] = el(names[i]);
    storr(lmx + pearlmx::kAlphaAtInterface, iw(), u[i]);
    storr(lmx + pearlmx::kBetaAtInterface, iw(), 1.0);
  }
  const i64 d = take(regrec::kWords), lr = take(linkrec::kWords);
  iw()[lr + linkrec::kRegion] = d;
  iw()[d + regrec::kPearlite] = lpe;
  iw()[d + regrec::kPoints] = 2;
  const i64 grid = take(3);
  storr(grid + 2, iw(), 1e-7);
  iw()[d + regrec::kGrid] = grid;
  const i64 pa = take(phrec::kWords), pb = take(phrec::kWords);
  iw()[pa + phrec::kPhase] = phase_index("BCC_A2");
  iw()[pb + phrec::kPhase] = phase_index("GRAPH");
  for (const i64 lap : {pa, pb}) {
    iw()[lap + phrec::kSet] = 1;
    iw()[lap + phrec::kType] = phrec::kLamellar;
  }
  iw()[d + regrec::kFirstPhase] = pa;
  iw()[pa + phrec::kNext] = pb;
  pclsrr(d, iw(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(real_word(lpe + pearlite::kAlphaSiteRatio), 3.0);

  peaupg(0.5, 1e-7, lr, iw(), w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(iw()[d + regrec::kPoints], 3);
  std::vector<double> y(4, 0.0);
  rtvyfr(pa, 3, y.data(), iw(), w);
  const double expected[4] = {0.9, 0.1, 0.2, 0.8};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(y[static_cast<std::size_t>(c)], expected[c], 1e-15) << c;
  rtvyfr(pb, 3, y.data(), iw(), w);
  EXPECT_EQ(y[0], 1.0);
}

}  // namespace
}  // namespace vn::testing
