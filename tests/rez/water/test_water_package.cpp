// The water package: unit and validity tests of a request, the critical
// region, refused requests leaving the caller's arrays alone, the Born
// functions and the dielectric derivatives against finite differences, the
// transport correlations' ranges, the surface tension and the power
// function.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rez/gibbs/hkf_standard_state.hpp"
#include "rez/gibbs/water_correlations.hpp"
#include "rez/gibbs/water_iapws95.hpp"
#include "rez/gibbs/water_package.hpp"
#include "rez/gibbs/water_properties.hpp"
#include "rez/gibbs/water_units.hpp"
#include "support/error_state.hpp"

namespace vn {
namespace {

class WaterPackage : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override { reserr(); }

  static bool error_is(i64 code, const std::string& name) {
    i64 c = 0;
    std::string n;
    std::string message(60, ' ');
    return sg3err(c, n, message) && c == code && n.rfind(name, 0) == 0;
  }
};

// geth2o's options: degrees C, g/cm3, bar, cal/mol, triple-point reference,
// one phase, T and P given, the scaled equation allowed, Johnson-Norton.
constexpr i64 kGeth2oSpecs[10] = {2, 2, 2, 5, 1, 0, 2, 1, 4, 0};

TEST_F(WaterPackage, TemperaturePressureValidity) {
  struct Case {
    double t, p;  // degrees C, bar
    bool valid;
  };
  const Case cases[] = {
      {25.0, 1.0, true},
      {-25.0, 1.0, false},       // below the equation's range
      {25.0, 35000.0, false},    // above it
      {-10.0, 1.0, false},       // ice: on the solid side of the melting line
      {-10.0, 0.002, true},      // vapour below the sublimation pressure
      {-10.0, 0.003, false},     // above it: ice
      {0.0, 3000.0, true},       // liquid above the ice I-III corner
      {-15.0, 5000.0, false},    // beyond the melting line of the high-pressure ices
      {2250.0, 30000.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " C, " + std::to_string(c.p) + " bar");
    EXPECT_EQ(valtp(c.t, c.p), c.valid);
  }
}

TEST_F(WaterPackage, TemperatureDensityValidity) {
  // The cases that the melting lines and the high-density bound decide.
  struct Case {
    double t, d;  // degrees C, g/cm3
    bool valid;
  };
  const Case cases[] = {
      {400.0, 1.0, true},
      {400.0, 1.35, false},  // above the bound falling from 1.3807 at 145 C
      {25.0, 1.05, true},    // compressed liquid below the ice VII line
      {25.0, 1.12, false},   // above it
      {-10.0, 1.02, true},   // liquid above the ice I melting line
      {-14.0, 1.01, false},  // below it: ice
      {-25.0, 1.0, false},   // below the equation's range
      {-10.0, 1e-6, true},   // vapour thinner than at the sublimation pressure (2.14e-6)
      {-10.0, 1e-4, false},  // denser: ice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " C, " + std::to_string(c.d) + " g/cm3");
    i64 isat = 0;
    EXPECT_EQ(valtd(c.t, c.d, isat), c.valid);
    EXPECT_EQ(isat, 0);
  }
  // Between the saturated densities at 100 C the state is two-phase.
  i64 isat = 0;
  EXPECT_TRUE(valtd(100.0, 0.5, isat));
  EXPECT_EQ(isat, 1);
}

TEST_F(WaterPackage, SublimationPressureMatchesTheIceLine) {
  // Vapour pressure over ice: 611.657 Pa at the triple point, 259.9 Pa at
  // -10 C, 103.3 Pa at -20 C.
  EXPECT_NEAR(psublm(0.01), 0.00611657, 0.00611657 * 0.005);
  EXPECT_NEAR(psublm(-10.0), 0.002599, 0.002599 * 0.005);
  EXPECT_NEAR(psublm(-20.0), 0.001033, 0.001033 * 0.005);
}

TEST_F(WaterPackage, CodesOutOfRangeAreInvalid) {
  for (int word = 0; word < 9; ++word) {
    SCOPED_TRACE(word + 1);
    i64 specs[10];
    std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
    EXPECT_TRUE(valspc(specs));
    specs[word] = 7;
    EXPECT_FALSE(valspc(specs));
  }
}

TEST_F(WaterPackage, CriticalRegionAndInternalUnits) {
  struct Case {
    i64 iopt;
    double t, p_or_d;  // degrees C; bar (option 2) or g/cm3 (option 1)
    bool critical;
  };
  const Case cases[] = {
      {2, 374.0, 221.0, true},
      {2, 25.0, 1.0, false},
      {2, 380.0, 200.0, false},  // below the lower pressure boundary
      {2, 400.0, 350.0, false},  // above the upper one
      {1, 375.0, 0.3, true},
      {1, 375.0, 0.6, false},
      {1, 430.0, 0.3, false},    // above 695 K
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iopt) + ": " + std::to_string(c.t));
    i64 specs[10] = {2, 2, 2, 5, 1, 0, c.iopt, 1, 4, 0};
    double states[4] = {c.t, c.iopt == 2 ? c.p_or_d : 0.0, c.iopt == 1 ? c.p_or_d : 0.0, 0.0};
    unit(2, 2, 2, 5, 1);
    EXPECT_EQ(crtreg(specs, states), c.critical);
    EXPECT_DOUBLE_EQ(states[0], c.t + 273.15);
    if (c.iopt == 2) {
      EXPECT_DOUBLE_EQ(states[1], c.p_or_d / 10.0);  // MPa
    } else {
      EXPECT_DOUBLE_EQ(states[2], c.p_or_d * 1000.0);  // kg/m3
    }
  }
}

TEST_F(WaterPackage, RefusedRequestsLeaveEverythingUntouched) {
  struct Case {
    const char* what;
    int word;  // SPECS(word) set to value
    i64 value;
    double t, p;
  };
  const Case cases[] = {
      {"35000 bar", 1, 2, 25.0, 35000.0},
      {"-25 C", 1, 2, -25.0, 1.0},
      {"density code 7", 2, 7, 25.0, 1.0},  // refused before it indexes a table
      {"energy code 0", 4, 0, 25.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    i64 specs[10];
    std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
    specs[c.word - 1] = c.value;
    specs[9] = 77;
    double states[4] = {c.t, c.p, 0.5, 0.25};
    double props[46];
    for (int i = 0; i < 46; ++i) props[i] = 100.0 + i;
    bool error = false;
    h2o92(specs, states, props, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(specs[c.word - 1], c.value);
    EXPECT_EQ(specs[5], 0);
    EXPECT_EQ(specs[9], 77);
    EXPECT_EQ(states[0], c.t);
    EXPECT_EQ(states[1], c.p);
    EXPECT_EQ(states[2], 0.5);
    EXPECT_EQ(states[3], 0.25);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(props[i], 100.0 + i) << "word " << i + 1;
  }
  // seteps answers 0 for a state the package refuses.
  double z = 1.0;
  double y = 1.0;
  seteps(-25.0, 1.0, 4, z, y);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(y, 0.0);
}

// Property k of phase 1 (odd words) and phase 2 (even words).
double prop(const double* props, int k, int phase = 1) { return props[2 * k - 3 + phase]; }

TEST_F(WaterPackage, LiquidWaterAtTwentyFiveDegrees) {
  i64 specs[10];
  std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
  double states[4] = {25.0, 1.0, 0.0, 0.0};
  double props[46] = {};
  bool error = true;
  h2o92(specs, states, props, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(specs[9], 0);
  EXPECT_EQ(specs[5], 0);
  EXPECT_NEAR(states[2], 0.99706, 3e-5);  // g/cm3
  // cal/mol relative to the triple-point reference: G = H - TS of water,
  // -306.69 kJ/mol.
  const double g = prop(props, 5) - 298.15 * prop(props, 3);
  EXPECT_NEAR(4.1845124 * g, -306690.0, 0.0005 * 306690.0);
  // The Gibbs energy property itself is the apparent Gibbs energy of
  // formation, -237.14 kJ/mol.
  EXPECT_NEAR(4.1845124 * prop(props, 2), -237140.0, 0.0005 * 237140.0);
  // Viscosity in poise (890 uPa s), conductivity in the package's unit for
  // g/cm3 and cal/mol (0.6077 W/(m K)).
  EXPECT_NEAR(prop(props, 12) / 10.0, 890e-6, 0.01 * 890e-6);
  EXPECT_NEAR(prop(props, 13) / (0.01 * 0.23901), 0.6077, 0.01 * 0.6077);
  // The dielectric constant of the 1997 release (78.41 at 25 C, 1 bar) and
  // its Born functions.
  const double eps = prop(props, 11);
  EXPECT_NEAR(eps, 78.41, 0.01);
  EXPECT_DOUBLE_EQ(prop(props, 19), -1.0 / eps);
  // Expansivity, compressibility per bar, heat capacity in cal/(mol K).
  EXPECT_NEAR(prop(props, 9), 2.57e-4, 0.01e-4);
  EXPECT_NEAR(prop(props, 10), 4.52e-5, 0.02e-5);
  EXPECT_NEAR(prop(props, 7) * 4.1845124, 75.33, 0.05);
  EXPECT_NEAR(prop(props, 14), 0.0, 0.0);  // no surface tension off the saturation curve
  // In kJ/kg (energy code 1), without the reference shift, the release's
  // own zero: u = s = 0 for the saturated liquid at the triple point.
  i64 raw[10] = {1, 1, 1, 1, 0, 1, 1, 0, 4, 0};
  double st[4] = {273.16, 0.0, 0.0, 0.0};
  h2o92(raw, st, props, error);
  ASSERT_FALSE(error);
  EXPECT_NEAR(st[1], 611.654771e-6, 1e-12);  // MPa, the release's triple-point pressure
  EXPECT_NEAR(prop(props, 4, 2), 0.0, 1e-6);
  EXPECT_NEAR(prop(props, 3, 2), 0.0, 1e-8);
}

TEST_F(WaterPackage, CriticalRegionAnswersWithTheSameEquation) {
  for (i64 lvs : {1, 0}) {
    SCOPED_TRACE(lvs);
    i64 specs[10];
    std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
    specs[7] = lvs;
    double states[4] = {374.0, 221.0, 0.0, 0.0};
    double props[46] = {};
    bool error = true;
    h2o92(specs, states, props, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(specs[9], 1);
    // Supercritical fluid just above the critical point.
    EXPECT_GT(states[2], 0.2);
    EXPECT_LT(states[2], 0.5);
    EXPECT_NEAR(iapws95::pressure(647.15, 1000.0 * states[2]), 22.1, 1e-8);
    EXPECT_GT(prop(props, 7), 100.0);  // Cp far above the liquid's 18 cal/(mol K)
  }
}

TEST_F(WaterPackage, SaturationRequests) {
  // Temperature given: the vapour in phase 1, the liquid in phase 2, the
  // surface tension for the liquid only.
  i64 specs[10] = {1, 1, 1, 1, 0, 1, 1, 0, 4, 0};
  double states[4] = {450.0, 0.0, 0.0, 0.0};
  double props[46] = {};
  bool error = true;
  h2o92(specs, states, props, error);
  ASSERT_FALSE(error);
  EXPECT_NEAR(states[1], 0.932203564, 1e-9);
  EXPECT_NEAR(states[2], 4.81200360, 1e-7);
  EXPECT_NEAR(states[3], 890.341250, 1e-6);
  EXPECT_EQ(prop(props, 14, 1), 0.0);
  EXPECT_NEAR(prop(props, 14, 2), surten(450.0), 1e-12);
  // Pressure given: the saturation temperature.
  i64 by_p[10] = {1, 1, 1, 1, 0, 1, 2, 0, 4, 0};
  double st[4] = {0.0, 0.932203564, 0.0, 0.0};
  h2o92(by_p, st, props, error);
  ASSERT_FALSE(error);
  EXPECT_NEAR(st[0], 450.0, 1e-6);
  // A temperature-pressure request within 1e-6 MPa of the saturation
  // pressure becomes a saturation request.
  i64 tp[10] = {1, 1, 1, 1, 0, 0, 2, 0, 4, 0};
  double near[4] = {450.0, 0.932203564 + 5e-7, 0.0, 0.0};
  h2o92(tp, near, props, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(tp[5], 1);
  EXPECT_NEAR(near[2], 4.81200360, 1e-7);
  // A density between the saturated ones sets the saturation switch.
  i64 td[10] = {1, 1, 1, 1, 0, 0, 1, 0, 4, 0};
  double mid[4] = {450.0, 0.0, 400.0, 0.0};
  h2o92(td, mid, props, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(td[5], 1);
  EXPECT_NEAR(mid[1], 0.932203564, 1e-9);
}

TEST_F(WaterPackage, Geth2oAndTheReferenceBornFunctions) {
  WaterState water;
  geth2o(1.0, 298.15, water);
  ASSERT_FALSE(error_pending());
  EXPECT_NEAR(water.rho, 0.99706, 3e-5);
  EXPECT_NEAR(4.1845124 * (water.hw - 298.15 * water.sw), -306690.0, 0.0005 * 306690.0);
  // Z_ref and Y_ref are the water's own Born functions at 25 C, 1 bar.
  EXPECT_DOUBLE_EQ(refval.born_z_reference, water.z);
  EXPECT_DOUBLE_EQ(refval.born_y_reference, water.y);
  EXPECT_NEAR(water.z, -1.0 / 78.41, 2e-6);
  EXPECT_NEAR(water.z / -0.01278034682 - 1.0, -2.1e-3, 0.1e-3);
  // The 1997 release's check value at 300 K, 0.101325 MPa.
  geth2o(1.01325, 300.0, water);
  EXPECT_NEAR(water.eps, 77.74735, 5e-5);
}

// A smooth dielectric constant of T (K) and P (bar) for the Born functions.
double model_eps(double t, double p) {
  return 78.0 * std::exp(-0.0046 * (t - 298.15) + 1.0e-5 * (t - 298.15) * (t - 298.15)) *
         (1.0 + 4.7e-5 * (p - 1.0));
}

TEST_F(WaterPackage, BornFunctionsMatchFiniteDifferences) {
  const double t = 350.0;
  const double p = 200.0;
  const double ht = 1.0e-3;
  const double hp = 1.0e-2;
  const double e = model_eps(t, p);
  const double dedp = (model_eps(t, p + hp) - model_eps(t, p - hp)) / (2 * hp);
  const double dedt = (model_eps(t + ht, p) - model_eps(t - ht, p)) / (2 * ht);
  const double d2edt2 =
      (model_eps(t + ht, p) - 2 * e + model_eps(t - ht, p)) / (ht * ht);
  double z, q, y, x;
  epsbrn(e, dedp, dedt, d2edt2, z, q, y, x);
  EXPECT_DOUBLE_EQ(z, -1.0 / e);
  // Z = -1/eps: Q and Y are its P and T derivatives, X the T derivative of Y.
  auto zf = [](double tt, double pp) { return -1.0 / model_eps(tt, pp); };
  auto yf = [](double tt, double pp) {
    const double h = 1.0e-4;
    return (-1.0 / model_eps(tt + h, pp) + 1.0 / model_eps(tt - h, pp)) / (2 * h);
  };
  EXPECT_NEAR(q, (zf(t, p + hp) - zf(t, p - hp)) / (2 * hp), std::fabs(q) * 1e-6);
  EXPECT_NEAR(y, (zf(t + ht, p) - zf(t - ht, p)) / (2 * ht), std::fabs(y) * 1e-6);
  EXPECT_NEAR(x, (yf(t + 0.01, p) - yf(t - 0.01, p)) / 0.02, std::fabs(x) * 1e-4);
}

TEST_F(WaterPackage, DielectricDerivativesFollowTheIsobar) {
  // eps(T, rho(T, P)) with the density of the equation of state: the
  // derivatives of jn91 must match finite differences along the isobar and
  // the isotherm, in liquid, dense supercritical and vapour states.
  struct Case {
    double t, p;  // K, MPa
  };
  const Case cases[] = {{298.15, 0.1}, {373.15, 10.0}, {523.15, 50.0}, {700.0, 30.0}, {500.0, 1.0}};
  auto rho_of = [](double t, double p) {
    double rho = 0.0;
    EXPECT_TRUE(iapws95::density(t, p, rho));
    return rho;
  };
  auto eps_of = [&](double t, double p) { return dielectric_constant(t, rho_of(t, p)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.p) + " MPa");
    const double rho = rho_of(c.t, c.p);
    const iapws95::State s = iapws95::state(c.t, rho);
    const double daldt = iapws95::dalpha_dt(c.t, rho);
    double e, dedp, dedt, d2edt2;
    jn91(c.t, rho / 1000.0, s.beta / 10.0, s.alpha, daldt, e, dedp, dedt, d2edt2);
    EXPECT_DOUBLE_EQ(e, dielectric_constant(c.t, rho));
    const double hp = 1e-3 * c.p;  // MPa
    const double ht = 0.01;
    // dedp is per bar.
    EXPECT_NEAR(dedp, (eps_of(c.t, c.p + hp) - eps_of(c.t, c.p - hp)) / (2 * hp) / 10.0,
                std::fabs(dedp) * 1e-5);
    EXPECT_NEAR(dedt, (eps_of(c.t + ht, c.p) - eps_of(c.t - ht, c.p)) / (2 * ht),
                std::fabs(dedt) * 1e-5);
    const double h2 = 0.2;
    EXPECT_NEAR(d2edt2, (eps_of(c.t + h2, c.p) - 2 * e + eps_of(c.t - h2, c.p)) / (h2 * h2),
                std::fabs(d2edt2) * 1e-3);
    // The expansivity's temperature derivative along the isobar, likewise.
    auto alpha_of = [&](double t) { return iapws95::state(t, rho_of(t, c.p)).alpha; };
    EXPECT_NEAR(daldt, (alpha_of(c.t + ht) - alpha_of(c.t - ht)) / (2 * ht),
                std::fabs(daldt) * 1e-4 + 1e-10);
  }
}

TEST_F(WaterPackage, BornFunctionsAreZeroOutsideTheirRange) {
  struct Case {
    double t, p;
    i64 code;
  };
  const Case cases[] = {{298.15, 1.0, 1}, {298.15, 1.0, 2}, {298.15, 1.0, 3},
                        {298.15, 1.0, 5}, {2273.15, 1.0, 4}, {298.15, 600000.0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " K, code " + std::to_string(c.code));
    double eps = 7, z = 7, q = 7, y = 7, x = 7;
    born92(c.t, c.p, 0.997, 4.5e-5, 2.6e-4, 1e-5, eps, z, q, y, x, c.code);
    EXPECT_EQ(eps, 0.0);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(q, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(error_pending());
  }
  // Within the range: the dielectric constant of water and Z = -1/eps.
  double eps = 7, z = 7, q = 7, y = 7, x = 7;
  born92(298.15, 1.0, 0.99705, 4.5e-5, 2.6e-4, 1e-5, eps, z, q, y, x, 4);
  EXPECT_NEAR(eps, 78.4, 0.1);
  EXPECT_DOUBLE_EQ(z, -1.0 / eps);
  EXPECT_FALSE(error_pending());
}

TEST_F(WaterPackage, TransportRanges) {
  // Outside the correlations' ranges both answer 0 without an error.
  EXPECT_EQ(viscos(2273.15, 1.0, 0.1, 1e-5), 0.0);
  EXPECT_EQ(thcond(2273.15, 1.0, 0.1, 1e-3, 1e-5), 0.0);
  EXPECT_EQ(viscos(473.15, 4000.0, 900.0, 4e-10), 0.0);
  EXPECT_EQ(thcond(1173.15, 100.0, 20.0, 1e-3, 1e-7), 0.0);  // 900 C, 100 bar
  EXPECT_FALSE(error_pending());
  // 900 C, 100 bar lies inside the viscosity correlation (about 45 uPa s).
  EXPECT_NEAR(viscos(1173.15, 100.0, 20.0, 1e-7), 45e-6, 3e-6);
  EXPECT_FALSE(error_pending());
}

TEST_F(WaterPackage, SurfaceTension) {
  // IAPS 1976 values: 75.65 mN/m at 0.01 C, 71.97 at 25 C, 58.91 at 100 C.
  EXPECT_NEAR(surten(273.16), 0.07565, 0.00001);
  EXPECT_NEAR(surten(298.15), 0.07197, 0.00001);
  EXPECT_NEAR(surten(373.15), 0.05891, 0.00001);
  EXPECT_EQ(surten(647.067), 0.0);
  EXPECT_EQ(surten(273.15), 0.0);
  EXPECT_EQ(surten(700.0), 0.0);
}

TEST_F(WaterPackage, Power) {
  struct Case {
    double base, exponent, value;
  };
  const Case cases[] = {{-8.0, 3.0, -512.0}, {0.0, 2.0, 0.0},  {-2.0, 2.0, 4.0},
                        {-2.0, -1.0, -0.5},  {4.0, 0.5, 2.0},  {-1e-8, 3.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " ** " + std::to_string(c.exponent));
    EXPECT_DOUBLE_EQ(power(c.base, c.exponent), c.value);
    EXPECT_FALSE(error_pending());
  }
  // Undefined powers set an error and give 0 instead of ending the process.
  EXPECT_EQ(power(-8.0, 0.5), 0.0);
  EXPECT_TRUE(error_is(1198, "POWER"));
  reserr();
  EXPECT_EQ(power(0.0, 0.0), 0.0);
  EXPECT_TRUE(error_is(1198, "POWER"));
  reserr();
  EXPECT_EQ(power(0.0, -1.0), 0.0);
  EXPECT_TRUE(error_is(1198, "POWER"));
}

}  // namespace
}  // namespace vn
