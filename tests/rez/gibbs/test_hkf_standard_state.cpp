// HKF standard state: Maier-Kelley integrals, the effective Born
// coefficient, the g-function's limits, the solvation terms, the water
// properties taken from the package and the correction of the solvent and
// of a solute.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/unit_capture.hpp"
#include "fake_water.hpp"
#include "rez/gibbs/aqueous_blocks.hpp"
#include "rez/gibbs/hkf_standard_state.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

constexpr double kCal = 4.1845124;
constexpr double kR = 8.31451;

// The routines under test write to global blocks, so these are replaced by default ones before
// each test. refval is not among them, which is why tests read the reference Z from it instead of
// assuming a number.
class HkfStandardState : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    fake_water = FakeWater{};
    h2oss = H2ossBlock{};
    aqsp = SolvationBlock{};
    solvn = SolvationBlock{};
    aqsref = AqsrefBlock{};
    g0electr = G0electrBlock{};
    g0elects = G0electrBlock{};
  }
  void TearDown() override {
    reserr();
    fake_water = FakeWater{};
  }
};

TEST_F(HkfStandardState, MaierKelleyIntegralsFollowTheirClosedForms) {
  // The form is a + b T + c / T^2, here 1 + 3 + 90000 / 90000 = 5.
  EXPECT_DOUBLE_EQ(cp(300.0, 1.0, 0.01, 90000.0), 5.0);
  EXPECT_DOUBLE_EQ(cpdt(300.0, 400.0, 1.0, 0.0, 0.0), 100.0);
  // The integrals are those of cp: their T2-derivatives are cp and cp/T.
  const double a = 20.0, b = 0.004, c = -150000.0, h = 1e-4;
  // A central difference on the upper limit recovers the integrand, which ties both integrals to
  // cp without repeating their formulas.
  const double d1 = (cpdt(300.0, 500.0 + h, a, b, c) - cpdt(300.0, 500.0 - h, a, b, c)) / (2 * h);
  const double d2 =
      (cpdlnt(300.0, 500.0 + h, a, b, c) - cpdlnt(300.0, 500.0 - h, a, b, c)) / (2 * h);
  EXPECT_NEAR(d1, cp(500.0, a, b, c), 1e-6);
  EXPECT_NEAR(d2, cp(500.0, a, b, c) / 500.0, 1e-8);
  EXPECT_DOUBLE_EQ(cpdt(300.0, 300.0, a, b, c), 0.0);
}

TEST_F(HkfStandardState, EffectiveBornCoefficient) {
  double w = 0, wp = 0, wt = 0, wtt = 0;
  // Neutral species: the reference coefficient, whatever g.
  omeg92(0.3, 0.01, 0.02, 0.001, -1.2e5, 0.0, w, wp, wt, wtt);
  EXPECT_EQ(w, -1.2e5);
  EXPECT_EQ(wp, 0.0);
  EXPECT_EQ(wt, 0.0);
  EXPECT_EQ(wtt, 0.0);
  // Charged species at g = 0: the reference coefficient again.
  for (const double z : {1.0, -1.0, 2.0, -3.0}) {
    omeg92(0.0, 0.0, 0.0, 0.0, 0.8e5, z, w, wp, wt, wtt);
    // For an ion the coefficient is recomputed from charge and g, so it returns to the reference
    // only within rounding; the neutral case above is compared exactly.
    EXPECT_NEAR(w, 0.8e5, 1e-6) << z;
  }
  // With g(T): the derivatives are those of omega(g(T)).
  const double z = -2.0, wref = 1.2e5;
  auto omega_of = [&](double g) {
    double o = 0, a = 0, b = 0, c = 0;
    omeg92(g, 0.0, 0.0, 0.0, wref, z, o, a, b, c);
    return o;
  };
  // The same dg is passed as the pressure and the temperature derivative of g, so wp and wt must
  // both equal omega'(g) * dg. The second derivative follows the chain rule: omega'' dg^2 + omega'
  // ddg.
  const double g = 0.05, dg = 0.002, ddg = 1e-4, h = 1e-6;
  omeg92(g, dg, dg, ddg, wref, z, w, wp, wt, wtt);
  const double dw = (omega_of(g + h) - omega_of(g - h)) / (2 * h);
  // Dividing by h * h = 1e-12 magnifies rounding, hence the looser relative tolerance of 1e-4 for
  // wtt.
  const double d2w = (omega_of(g + h) - 2 * omega_of(g) + omega_of(g - h)) / (h * h);
  EXPECT_NEAR(wt, dw * dg, 1e-6 * std::fabs(dw * dg));
  EXPECT_NEAR(wp, dw * dg, 1e-6 * std::fabs(dw * dg));
  EXPECT_NEAR(wtt, d2w * dg * dg + dw * ddg, 1e-4 * std::fabs(d2w * dg * dg + dw * ddg));
}

TEST_F(HkfStandardState, GFunctionIsZeroWithAWarningOncePerCalculation) {
  UnitCapture err(allbl2.default_error);
  // Starting from 9 shows that the zeros are written by the calls and not left over.
  double g = 9, gp = 9, gt = 9, gtt = 9;
  // This call allows the warning again. Without it the result would depend on whether an earlier
  // test had already used up the single warning.
  new_g_function_calculation();
  gshok2(200.0, 500.0, 1.0, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(gp + gt + gtt, 0.0);
  // Outside its range, or with another selector, gfun92 gives 0 unasked.
  gfun92(1100.0, 500.0, 0.5, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt, 3);
  gfun92(300.0, 500.0, 0.5, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt, 1);
  EXPECT_EQ(err.text(), "");
  // Below unit density the published function would not be zero: g stays
  // 0, and the user is told once in a calculation.
  const std::string warning =
      " *** WARNING: HKF g-function taken as zero at water density below 1 g/cm3\n";
  gfun92(300.0, 500.0, 0.75, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt, 3);
  // Still the same calculation, so this second low-density call must add nothing to the captured
  // text.
  gfun92(310.0, 500.0, 0.74, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt, 3);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(gp + gt + gtt, 0.0);
  EXPECT_EQ(err.text(), warning);
  new_g_function_calculation();
  gfun92(300.0, 500.0, 0.75, 4e-5, 1e-3, 1e-5, g, gp, gt, gtt, 3);
  EXPECT_EQ(err.text(), warning + warning);
}

TEST_F(HkfStandardState, SolvationTermsFromTheBornFunctions) {
  const SolvationBlock before = aqsp;
  // Species index 0 must leave the block untouched, which is checked byte by byte.
  aqsps(0, 1.0, 298.15, 1.0, 0.0, 2e-4, 1e-5, -0.02, 5e-6, -6e-5, -3e-7, 3);
  EXPECT_EQ(std::memcmp(&before, &aqsp, sizeof aqsp), 0);
  const double wref = 0.5e5, zw = -0.02, q = 5e-6, y = -6e-5, x = -3e-7, t = 350.0;
  // g is 0 in these calls, so omega keeps its reference value and a neutral and a doubly charged
  // species must give the same terms.
  for (const double charge : {0.0, 2.0}) {
    aqsref.col(3, 10) = wref;
    aqsref.col(3, 11) = charge;
    aqsps(3, 100.0, t, 1.0, 0.0, 2e-4, 1e-5, zw, q, y, x, 3);
    // 41.84004 turns calories per bar into cm3: -0.5e5 * 5e-6 = -0.25 becomes about -10.46.
    EXPECT_NEAR(aqsp(3, 1), 41.84004 * (-wref * q), 1e-9) << charge;
    EXPECT_NEAR(aqsp(3, 2), wref * y, 1e-12);
    EXPECT_NEAR(aqsp(3, 3), t * x * wref, 1e-9);
    const double zref = refval.born_z_reference;
    // Columns 2, 4 and 5 are tied by H = G + T S: adding t * wref * y to the G expected below
    // gives exactly this expression.
    EXPECT_NEAR(aqsp(3, 4), (y * t - zw - 1) * wref + (1 + zref) * wref, 1e-6);
    EXPECT_NEAR(aqsp(3, 5), (1 + zref) * wref - (1 + zw) * wref, 1e-6);
    EXPECT_EQ(solvn(3, 5), aqsp(3, 5));
  }
}

TEST_F(HkfStandardState, RefusedWaterStateIsAnError) {
  // The values 0.5 and 7.0 are markers: a refused state must leave both the block and the caller's
  // structure as they were.
  h2oss.density = 0.5;
  WaterState water;
  water.rho = 7.0;
  geth2o(1.0, 298.15, water);
  EXPECT_EQ(fel1.code, 1778);
  EXPECT_EQ(h2oss.density, 0.5);
  EXPECT_EQ(water.rho, 7.0);
  // The error code persists until it is reset, so without this the next check would pass on the
  // code set by geth2o.
  reserr();
  double out = 3.0;
  g0electr(1, 1) = 2.0;
  aqsstdhkf(3, 1.0, 298.15, 1, "H2O", 0.0, 0.0, 0.0, out, Ws{});
  EXPECT_EQ(fel1.code, 1778);
  EXPECT_EQ(out, 3.0);
  EXPECT_EQ(g0electr(1, 1), 2.0);
}

TEST_F(HkfStandardState, SaturationRequestGivesTheLiquid) {
  fake_water.valid = true;
  fake_water.saturation = true;
  fake_water.rho = 0.95;
  WaterState water;
  geth2o(1.0, 373.15, water);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(water.rho, 0.95);
  EXPECT_EQ(water.eps, fake_water.eps);
  EXPECT_NEAR(water.vw, 18.0152 / 0.95, 1e-12);
}

TEST_F(HkfStandardState, SolventGetsTheWaterOwnPropertiesWhateverItsDatabaseG) {
  fake_water.valid = true;
  const double t = 310.0, p = 2.0;
  const double rt = kR * t;
  for (const double database_g : {0.0, -123.4}) {
    // g0elects holds the database part and g0electr the correction. Their sum must be the water's
    // own G, so a different database value only shifts the correction.
    g0elects(2, 1) = database_g;
    g0elects(2, 2) = 0.7;
    double out = 0.0;
    aqsstdhkf(3, p, t, 2, "H2O", 0.0, 0.0, 0.0, out, Ws{});
    ASSERT_EQ(fel1.code, 0);
    const double g = kCal * (fake_water.h - t * fake_water.s) / rt;
    EXPECT_NEAR(out, g, 1e-12 * std::fabs(g));
    EXPECT_NEAR(g0elects(2, 1) + g0electr(2, 1), g, 1e-12 * std::fabs(g));
    // Column 2 is the temperature derivative of G, which is -S, divided by RT like the other
    // columns.
    EXPECT_NEAR(g0elects(2, 2) + g0electr(2, 2), -kCal * fake_water.s / rt, 1e-15);
    const double v = 18.0152 / fake_water.rho;
    // The volume is in cm3, and 1e-6 brings it to m3 before the division by RT in joules.
    EXPECT_NEAR(g0electr(2, 3), 1e-6 * v / rt - g0elects(2, 3), 1e-18);
    EXPECT_NEAR(g0electr(2, 6), -1e-11 * fake_water.beta * v / rt, 1e-25);
  }
  // Other modes: Cp, H, S.
  double out = 0.0;
  aqsstdhkf(0, p, t, 2, "H2O", 0.0, 0.0, 0.0, out, Ws{});
  EXPECT_NEAR(out, kCal * fake_water.cp / rt, 1e-14);
  aqsstdhkf(1, p, t, 2, "H2O", 0.0, 0.0, 0.0, out, Ws{});
  EXPECT_NEAR(out, kCal * fake_water.h / rt, 1e-10);
  aqsstdhkf(2, p, t, 2, "H2O", 0.0, 0.0, 0.0, out, Ws{});
  EXPECT_NEAR(out, kCal * fake_water.s / rt, 1e-14);
}

TEST_F(HkfStandardState, SoluteGetsTheBornSolvationTerm) {
  fake_water.valid = true;
  const double t = 330.0, wref = 0.9e5;
  const double rt = kR * t;
  aqsref.col(4, 10) = wref;
  // "H2O2" is a solute: the solvation term of its Born coefficient.
  double out = 0.0;
  // The three numbers after the name are stored in columns 2, 3 and 11 of the species' reference
  // data; the last is the charge. Column 10, the Born coefficient, must be set beforehand.
  aqsstdhkf(3, 5.0, t, 4, "H2O2", 1.5, 2.5, 1.0, out, Ws{});
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(aqsref.col(4, 2), 1.5);
  EXPECT_EQ(aqsref.col(4, 3), 2.5);
  EXPECT_EQ(aqsref.col(4, 11), 1.0);
  // Z_ref: the water's own Z at 25 C, 1 bar, as the package first gave it.
  const double zref = refval.born_z_reference;
  const double gs = (1 + zref) * wref - (1 + fake_water.z) * wref;
  // The solute's result is the solvation term alone, converted from calories and divided by RT;
  // column 1 of g0electr holds the same value.
  EXPECT_NEAR(out, kCal * gs / rt, 1e-12);
  EXPECT_NEAR(g0electr(4, 1), kCal * gs / rt, 1e-12);
  EXPECT_NEAR(g0electr(4, 2), -kCal * wref * fake_water.y / rt, 1e-14);
  EXPECT_NEAR(g0electr(4, 3), 1e-6 * 41.84004 * (-wref * fake_water.q) / rt, 1e-18);
  // The second temperature derivative of G is -Cp / T. With Cp = T X omega the factor t cancels,
  // but it is kept to show the form.
  EXPECT_NEAR(g0electr(4, 4), -kCal * t * fake_water.x * wref / (t * rt), 1e-14);
  EXPECT_EQ(g0electr(4, 5), 0.0);
  // At the reference state of water (Z = Z_ref) the solvation G vanishes.
  fake_water.z = zref;
  aqsstdhkf(3, 1.0, 298.15, 4, "NA+1", 0.0, 0.0, 1.0, out, Ws{});
  EXPECT_NEAR(out, 0.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
