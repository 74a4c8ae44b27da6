// The spherical growth factor against the growth equation solved here, the
// flux balance against its sum worked out by hand on a hand-set interface
// state, and the diffusion matrix of the A-B system (interdiffusion
// coefficient D0 at every composition).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/core/growth_equation.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "support/engine_workspaces.hpp"

namespace vn::testing {
namespace {

// Checks the numbers behind diffusion-controlled growth in three stages: the growth factor of a
// sphere as a function of the supersaturation Omega, the velocities qvelocity derives from an
// interface state, and the matrix that qdij2 and qdij fill. The stages meet in shared global
// blocks: tkdratio carries the ratio and the form flags, qcic2 and qcic4 the interface state, fel1
// and fel2 the pending error. A leftover value there would change a later result, so FluxBalance
// loads the blocks afresh before a test and DiffusionMatrix resets tkdratio after one.
TEST(GrowthFactor, TableAgreesWithTheEquationAndItsLimitForms) {
  const RealBlock<999>& t = tkfact();
  for (i64 i = 2; i <= 998; ++i) {
    const double exact = growth_lambda(double(i) / 1000.0);
    EXPECT_LT(std::abs(t[i] / exact - 1.0), 0.002) << i;
  }
  // The two end entries follow the limit forms: sqrt(Omega / 2) gives sqrt(0.0005) = 0.02236 at
  // Omega 0.001, and sqrt(3 / (2 (1 - Omega))) gives sqrt(1500) = 38.73 at Omega 0.999.
  EXPECT_NEAR(t[1], 0.022360679, 1e-9);
  EXPECT_NEAR(t[999], 38.7298335, 1e-7);
  const std::array<std::pair<i64, double>, 7> given = {{{10, 0.0755092228},
                                                         {100, 0.282487998},
                                                         {200, 0.454046153},
                                                         {500, 1.03800633},
                                                         {800, 2.29562},
                                                         {900, 3.55467582},
                                                         {990, 12.1394777}}};
  for (const auto& [i, lambda] : given) EXPECT_LT(std::abs(t[i] / lambda - 1.0), 0.002) << i;
}

TEST(GrowthFactor, EquationDerivativeAndNewtonIteration) {
  for (const double l : {0.05, 0.7, 3.0, 9.0}) {
    const double h = 1e-6 * l;
    // Central difference with a step relative to l. dfunlo takes no Omega, so the 0.3 used here
    // must not influence the derivative.
    const double fd = (funlo(l + h, 0.3) - funlo(l - h, 0.3)) / (2.0 * h);
    EXPECT_NEAR(dfunlo(l) / fd, 1.0, 1e-6) << l;
  }
  double x = 0.0, f = 1.0;
  i64 status = -1, count = -1;
  // Solves for lambda at Omega 0.5 from the start value 1.0. Status 2 and 3 both count as
  // converged; the wrapper drops the Omega argument that dfunlo does not have.
  newrapx(funlo, [](double l, double) { return dfunlo(l); }, 0.5, 1.0, x, 1e-12, 1e-14, 50, f, status, count);
  EXPECT_TRUE(status == 2 || status == 3) << status;
  EXPECT_NEAR(x, growth_lambda(0.5), 1e-10);
  EXPECT_LT(std::abs(f), 1e-12);
  // A zero derivative stops at once.
  newrapx(funlo, [](double, double) { return 0.0; }, 0.5, 1.0, x, 1e-12, 1e-14, 50, f, status, count);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x, 1.0);
}

TEST(GrowthFactor, FactorBandsAndInterpolation) {
  // The magnitude of the ratio bounds the factor: with -4, Omega 0 gives 1/4 and Omega of 1 or
  // more gives 4. Between the bounds the factor is 2 lambda^2 / Omega.
  tkdratio.ratio = -4.0;
  const auto factor = [](double omega) {
    double f = 0.0;
    rfactor(f, omega);
    return f;
  };
  EXPECT_EQ(factor(0.0005), 1.0);
  EXPECT_EQ(factor(0.0), 0.25);
  EXPECT_EQ(factor(1.0), 4.0);
  EXPECT_EQ(factor(3.0), 4.0);
  // Above the table the upper limit form applies: 2 lambda^2 / Omega with lambda^2 = 3 / (2 (1 -
  // Omega)) becomes 3 / (Omega (1 - Omega)).
  EXPECT_NEAR(factor(0.9995), 3.0 / (0.9995 * 0.0005), 1e-9);
  // Omega 0.5 interpolates linearly, 0.1 and 0.95 logarithmically.
  for (const double omega : {0.5, 0.1, 0.0123, 0.95, 0.2345}) {
    const double l = growth_lambda(omega);
    EXPECT_NEAR(factor(omega) / (2.0 * l * l / omega), 1.0, 0.004) << omega;
  }
  // rfactor takes Omega by reference and replaces a negative value by its magnitude, so the
  // caller's variable changes too.
  double omega = -0.5;
  double f = 0.0;
  rfactor(f, omega);
  EXPECT_EQ(omega, 0.5);
  EXPECT_EQ(f, factor(0.5));
  tkdratio.ratio = 0.0;

  // Inside its bounds rfactor1 is 2 (w / (1 - w))^1.1 / w: w = 0.5 gives 2 * 1 / 0.5 = 4, and w =
  // 0.2 has w / (1 - w) = 0.25. The other three entries pin the fixed values at and beyond the
  // ends.
  const std::array<std::pair<double, double>, 5> closed = {
      {{-1.0, 1e-6}, {0.005, 1.0}, {1.0, 1e6}, {0.5, 4.0}, {0.2, 2.0 * std::pow(0.25, 1.1) / 0.2}}};
  for (const auto& [w, expected] : closed) {
    rfactor1(f, w);
    EXPECT_NEAR(f, expected, 1e-12 * expected) << w;
  }
}

// A hand-set interface state of two independent elements 2 and 3 (element
// 1 dependent).
class FluxBalance : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    tkdratio = TkdratioBlock{};
    for (i64 e = 1; e <= 3; ++e) {
      qcic2[qcic2w::far_field(e)] = far[e - 1];
      qcic2[qcic2w::matrix_side(e)] = xm[e - 1];
      qcic2[qcic2w::precipitate_side(e)] = xp[e - 1];
      qcic2[qcic2w::far_potential(e)] = mu_far[e - 1];
      qcic2[qcic2w::interface_potential(e)] = mu_m[e - 1];
    }
    for (i64 i = 1; i <= 2; ++i) {
      for (i64 k = 1; k <= 2; ++k) {
        qcic4[matrix_word(i, k)] = d_far[i - 1][k - 1];
        // The matrix is stored by columns with a leading dimension of 30, whatever the number of
        // elements: (2,1) lands at index 1 and (1,2) at index 30.
        dij[static_cast<std::size_t>((i - 1) + 30 * (k - 1))] = d_int[i - 1][k - 1];
      }
    }
  }
  void TearDown() override { reserr(); }
  // v_i = sum_k 1/2 (D + D_inf)_ik F_k Delta_k / (r (xP_i - xM_i)).
  double expected_velocity(i64 i, bool potentials) const {
    // Element 2 lies below the table and gets factor 1; element 3 lies above it and gets 3 /
    // (0.9995 * 0.0005), about 6003. The factors come from compositions even when potentials drive
    // the flux.
    const double f[2] = {1.0, 3.0 / (omega3 * (1.0 - omega3))};
    double sum = 0.0;
    for (i64 k = 1; k <= 2; ++k) {
      const i64 e = k + 1;
      const double delta = potentials ? mu_far[e - 1] - mu_m[e - 1] : far[e - 1] - xm[e - 1];
      sum += 0.5 * (d_int[i - 1][k - 1] + d_far[i - 1][k - 1]) * f[k - 1] * delta;
    }
    // Independent index i means element i + 1, whose zero-based slot is i, hence no - 1 here.
    return sum / (r * (xp[i] - xm[i]));
  }

  // Omega of element 2 is 0.0005 (factor 1), of element 3 0.9995.
  const double far[3] = {0.0, 0.10 + 0.0005 * 0.4, 0.05 + 0.9995 * 0.2};
  const double xm[3] = {0.0, 0.10, 0.05};
  const double xp[3] = {0.0, 0.50, 0.25};
  const double omega3 = 0.9995;
  const double mu_far[3] = {-1000.0, -2000.0, -3000.0};
  const double mu_m[3] = {-1100.0, -2600.0, -3300.0};
  // Both matrices are unsymmetric and differ from each other, so swapped indices or a missing
  // average would show in the velocities.
  const double d_far[2][2] = {{2e-15, 3e-16}, {-1e-16, 5e-15}};
  const double d_int[2][2] = {{4e-15, 1e-16}, {2e-16, 7e-15}};
  const i64 list[2] = {2, 3};
  const double r = 2e-8;
  const double s = 1e-15;
  std::array<double, 900> dij{};
};

TEST_F(FluxBalance, VelocitiesOfEachElementAndTheirMean) {
  for (const bool potentials : {false, true}) {
    tkdratio.potential_form = logical_word(potentials);
    double vv[2] = {0.0, 0.0};
    double w[4] = {};
    qvelocity(1, list, 2, dij.data(), r, vv, s, w);
    ASSERT_EQ(fel1.code, 0);
    for (i64 i = 1; i <= 2; ++i) {
      // vv is a scaled velocity; multiplying by -0.01 s / r brings it back to m/s. The minus sign
      // belongs to the convention of qvelocity.
      const double v = -0.01 * vv[i - 1] * s / r;
      EXPECT_NEAR(v / expected_velocity(i, potentials), 1.0, 1e-12) << i << potentials;
      // The first two words of w hold the composition jump in the same scaling, for element 2 0.4
      // * 0.01 * 1e-15 / 2e-8 = 2e-10. The last two hold the Omegas.
      EXPECT_NEAR(w[i - 1], (xp[i] - xm[i]) * 0.01 * s / r, 1e-20);
    }
    EXPECT_NEAR(w[2], 0.0005, 1e-12);
    EXPECT_NEAR(w[3], omega3, 1e-12);
    // Copied first because the call with 0 overwrites vv[0] with the mean, while vv[1] keeps the
    // velocity of its own element.
    const double separate[2] = {vv[0], vv[1]};
    qvelocity(0, list, 2, dij.data(), r, vv, s, w);
    EXPECT_NEAR(vv[0], 0.5 * (separate[0] + separate[1]), 1e-12 * std::abs(separate[0]));
    EXPECT_EQ(vv[1], separate[1]);
  }
  // Solute-only data keep composition differences.
  tkdratio.potential_form = kTrue;
  // This flag outranks potential_form, which stays true here, so the expected velocity is the one
  // from compositions.
  tkdratio.solute_only = kTrue;
  double vv[2] = {};
  double w[4] = {};
  qvelocity(1, list, 2, dij.data(), r, vv, s, w);
  EXPECT_NEAR(-0.01 * vv[0] * s / r / expected_velocity(1, false), 1.0, 1e-12);
}

TEST_F(FluxBalance, NoScaleOrNoJumpIsRefusedBeforeAnyDivision) {
  double vv[2] = {7.0, 7.0};
  // The sevens are markers: they must survive both refused calls, which shows that no partial
  // result is written.
  double w[4] = {7.0, 7.0, 7.0, 7.0};
  qvelocity(1, list, 2, dij.data(), r, vv, 0.0, w);
  EXPECT_EQ(fel1.code, 3401);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QVELOC");
  reserr();
  // Makes xP equal to xM for element 3 alone; a single vanishing jump is enough to refuse the
  // whole call.
  qcic2[qcic2w::precipitate_side(3)] = xm[2];
  qvelocity(0, list, 2, dij.data(), r, vv, s, w);
  EXPECT_EQ(fel1.code, 3401);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FAILED TO GET DIFFUSIVITY DATA");
  for (const double x : vv) EXPECT_EQ(x, 7.0);
  for (const double x : w) EXPECT_EQ(x, 7.0);
}

class DiffusionMatrix : public AbSystem {
 protected:
  static constexpr double kT = 773.0;
  void SetUp() override {
    AbSystem::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
    qequic_runs_lines() = true;
    // The workspace is initialised before the main record is taken from it, and the record's
    // address is then stored in the header word.
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    std::array<double, 80> y{};
    y[0] = 0.8;
    y[1] = 0.2;
    const std::array<double, 3> cond = {kT, 101325.0, 1.0};
    const std::array<double, 2> x = {0.8, 0.2};
    // Leaves FCC_A1 evaluated at x(B) = 0.2 and 773 K, the state at which the tests then ask for
    // the matrix.
    singphas(phase_index("FCC_A1"), 1, y.data(), el("A"), cond.data(), x.data(), 2, p3(), ws2(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    tkdratio = TkdratioBlock{};
    AbSystem::TearDown();
  }
  std::array<double, 900> dij{};
  const i64 list[1] = {2};
};

TEST_F(DiffusionMatrix, ScaleIsThePowerOfTenOfTheLargestDiagonal) {
  double s = 0.0;
  // 0.3 D0 = 3e-15 m2/s.
  qdij2(phase_index("FCC_A1"), 1, 1, 1, list, nullptr, dij.data(), 0.3, -1.0, 0.0, p3(), w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(dij[0], 3e-15, 1e-23);
  // The scale is the power of ten above the largest diagonal term: 3e-15 gives 1e-14.
  EXPECT_DOUBLE_EQ(s, 1e-14);
  EXPECT_EQ(tkdratio.potential_form, kFalse);
  EXPECT_NEAR(tkdratio.ratio, 0.1, 1e-9);
  // Without the composition form the matrix is of chemical mobilities.
  qdij2(phase_index("FCC_A1"), 1, 1, 1, list, nullptr, dij.data(), 0.0, 0.0, 0.0, p3(), w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(tkdratio.potential_form, kTrue);
  EXPECT_DOUBLE_EQ(s, 1e-14);
  EXPECT_GT(dij[0], 0.0);
  EXPECT_NE(std::abs(dij[0] / 1e-14 - 1.0) < 1e-6, true);
}

TEST_F(DiffusionMatrix, ZeroDiagonalAndMissingDataAreErrors) {
  double s = 5.0;
  // A multiplier so small that every coefficient becomes 0.
  qdij2(phase_index("FCC_A1"), 1, 1, 1, list, nullptr, dij.data(), 1e-320, -1.0, 0.0, p3(), w, s);
  EXPECT_EQ(code(), 3401);
  EXPECT_EQ(routine(), "QDIJ2");
  // A zero diagonal has no power of ten, and the caller's scale keeps its old value.
  EXPECT_EQ(s, 5.0);
  reserr();
  // FCC_A1 with its diffusion-data record detached: an error, and the
  // process goes on.
  const i64 fcc = phase_index("FCC_A1");
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(fcc, ldd, w)) << message();
  w[ldd + mobrec::kPhase] = 0;
  double multiplier = 0.0;
  qdij(fcc, 1, 1, 1, list, nullptr, dij.data(), multiplier, -1.0, 0.0, p3(), w, s);
  // The link is restored before the checks, so the workspace is whole again whatever they find.
  w[ldd + mobrec::kPhase] = fcc;
  EXPECT_EQ(code(), 3401);
  EXPECT_EQ(routine(), "QDIJ");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "No diffusivity data for the matrix phase. Stop!");
  // The multiplier is passed by reference, and its 0 has become 1 although the call failed.
  EXPECT_EQ(multiplier, 1.0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
