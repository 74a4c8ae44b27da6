// The equations behind the water package against the check values that
// their releases print: the IAPWS-95 Helmholtz-energy derivatives and
// single-phase and saturation states, the static dielectric constant, and
// the viscosity and thermal conductivity with and without their critical
// enhancements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rez/gibbs/water_correlations.hpp"
#include "rez/gibbs/water_iapws95.hpp"

namespace vn {
namespace {

// |a - b| within `digits` significant digits of b.
void expect_digits(double a, double b, int digits) {
  EXPECT_NEAR(a, b, 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(b))) - digits + 1))
      << "expected " << b;
}

TEST(Iapws95, HelmholtzDerivativesAtTheTwoStatesOfTheRelease) {
  struct Case {
    double t, rho;
    double o[6];  // phi0, phi0_d, phi0_dd, phi0_t, phi0_tt, phi0_dt
    double r[6];  // the same of phir
  };
  const Case cases[] = {
      {500.0, 838.025,
       {0.204797733e1, 0.384236747, -0.147637878, 0.904611106e1, -0.193249185e1, 0.0},
       {-0.342693206e1, -0.364366650, 0.856063701, -0.581403435e1, -0.223440737e1,
        -0.112176915e1}},
      {647.0, 358.0,
       {-0.156319605e1, 0.899441341, -0.808994726, 0.980343918e1, -0.343316334e1, 0.0},
       {-0.121202657e1, -0.714012024, 0.475730696, -0.321722501e1, -0.996029507e1,
        -0.133214720e1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t));
    const double delta = c.rho / 322.0;
    const double tau = 647.096 / c.t;
    const iapws95::Phi o = iapws95::ideal(delta, tau);
    const iapws95::Phi r = iapws95::residual(delta, tau);
    const double got_o[6] = {o.v, o.d, o.dd, o.t, o.tt, o.dt};
    const double got_r[6] = {r.v, r.d, r.dd, r.t, r.tt, r.dt};
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      if (c.o[k] == 0.0) {
        EXPECT_EQ(got_o[k], 0.0);
      } else {
        expect_digits(got_o[k], c.o[k], 9);
      }
      expect_digits(got_r[k], c.r[k], 9);
    }
  }
}

TEST(Iapws95, SinglePhaseStatesOfTheRelease) {
  struct Case {
    double t, rho, p, cv, w, s;  // K, kg/m3, MPa, kJ/(kg K), m/s, kJ/(kg K)
  };
  const Case cases[] = {
      {300, 0.9965560e3, 0.992418352e-1, 0.413018112e1, 0.150151914e4, 0.393062643},
      {300, 0.1005308e4, 0.200022515e2, 0.406798347e1, 0.153492501e4, 0.387405401},
      {300, 0.1188202e4, 0.700004704e3, 0.346135580e1, 0.244357992e4, 0.132609616},
      {500, 0.4350000, 0.999679423e-1, 0.150817541e1, 0.548314253e3, 0.794488271e1},
      {500, 0.4532000e1, 0.999938125, 0.166991025e1, 0.535739001e3, 0.682502725e1},
      {500, 0.8380250e3, 0.100003858e2, 0.322106219e1, 0.127128441e4, 0.256690919e1},
      {500, 0.1084564e4, 0.700000405e3, 0.307437693e1, 0.241200877e4, 0.203237509e1},
      {647, 0.3580000e3, 0.220384756e2, 0.618315728e1, 0.252145078e3, 0.432092307e1},
      {900, 0.2410000, 0.100062559, 0.175890657e1, 0.724027147e3, 0.916653194e1},
      {900, 0.5261500e2, 0.200000690e2, 0.193510526e1, 0.698445674e3, 0.659070225e1},
      {900, 0.8707690e3, 0.700000006e3, 0.266422350e1, 0.201933608e4, 0.417223802e1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.rho));
    const iapws95::State s = iapws95::state(c.t, c.rho);
    expect_digits(s.p, c.p, 9);
    expect_digits(s.cv, c.cv, 9);
    expect_digits(s.w, c.w, 9);
    expect_digits(s.s, c.s, 9);
    // The density search inverts the pressure (given to 9 digits, which
    // fixes the density less sharply near the critical point).
    double rho = 0.0;
    ASSERT_TRUE(iapws95::density(c.t, c.p, rho));
    EXPECT_NEAR(iapws95::pressure(c.t, rho), c.p, 1e-10 * c.p);
    EXPECT_NEAR(rho, c.rho, 1e-6 * c.rho);
  }
}

TEST(Iapws95, SaturationStatesOfTheRelease) {
  struct Case {
    double t, p, rl, rv;  // K, MPa, kg/m3
  };
  const Case cases[] = {
      {275, 0.698451167e-3, 0.999887406e3, 0.550664919e-2},
      {450, 0.932203564, 0.890341250e3, 0.481200360e1},
      {625, 0.169082693e2, 0.567090385e3, 0.118290280e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    double p = 0.0, rl = 0.0, rv = 0.0;
    ASSERT_TRUE(iapws95::saturation_at_t(c.t, p, rl, rv));
    expect_digits(p, c.p, 9);
    expect_digits(rl, c.rl, 9);
    expect_digits(rv, c.rv, 9);
    // The auxiliary equations that start the search lie close by.
    EXPECT_NEAR(iapws95::auxiliary_pressure(c.t), c.p, 1e-3 * c.p);
    EXPECT_NEAR(iapws95::auxiliary_liquid_density(c.t), c.rl, 1e-3 * c.rl);
    EXPECT_NEAR(iapws95::auxiliary_vapour_density(c.t), c.rv, 1e-3 * c.rv);
    double t = 0.0;
    ASSERT_TRUE(iapws95::saturation_at_p(c.p, t, rl, rv));
    EXPECT_NEAR(t, c.t, 1e-7 * c.t);
  }
  double p = 0.0, rl = 0.0, rv = 0.0;
  EXPECT_FALSE(iapws95::saturation_at_t(647.2, p, rl, rv));
}

TEST(Iapws95, StableDensityChoosesThePhase) {
  // 25 C: liquid at 1 bar, vapour at 0.01 bar; 1 bar at 25 C gives the
  // familiar 997.05 kg/m3.
  double rho = 0.0;
  ASSERT_TRUE(iapws95::density(298.15, 0.1, rho));
  EXPECT_NEAR(rho, 997.05, 0.01);
  ASSERT_TRUE(iapws95::density(298.15, 0.001, rho));
  EXPECT_NEAR(rho, 0.001e6 / (461.51805 * 298.15), 0.01 * rho);
  // Just above the critical point.
  ASSERT_TRUE(iapws95::density(647.15, 22.1, rho));
  EXPECT_NEAR(iapws95::pressure(647.15, rho), 22.1, 1e-9);
}

TEST(IapwsDielectric, CheckValuesOfTheRelease) {
  struct Case {
    double t, molar, eps;  // K, mol/dm3
  };
  const Case cases[] = {
      {240, 54.33701, 104.34982}, {300, 55.31735, 77.74735}, {300, 55.56148, 78.11269},
      {300, 68.69265, 103.69632}, {650, 2.24692, 1.26715},   {650, 40.31090, 17.71733},
      {650, 52.58636, 26.62132},  {870, 1.45275, 1.12721},   {870, 20.98927, 4.98281},
      {870, 45.01376, 15.09746},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.molar));
    EXPECT_NEAR(dielectric_constant(c.t, c.molar * 18.015268), c.eps, 5e-5);
  }
}

TEST(IapwsTransport, ViscosityCheckValuesOfTheRelease) {
  struct Case {
    double t, rho, mu;  // K, kg/m3, uPa s
  };
  // Without the critical enhancement (it is 1 at these states).
  const Case plain[] = {
      {298.15, 998, 889.735100},   {298.15, 1200, 1437.649467}, {373.15, 1000, 307.883622},
      {433.15, 1, 14.538324},      {433.15, 1000, 217.685358},  {873.15, 1, 32.619287},
      {873.15, 100, 35.802262},    {873.15, 600, 77.430195},    {1173.15, 1, 44.217245},
      {1173.15, 100, 47.640433},   {1173.15, 400, 64.154608},
  };
  for (const Case& c : plain) {
    SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.rho));
    double dpdrho = 0.0;
    iapws95::pressure(c.t, c.rho, &dpdrho);
    // The release prints six decimals.
    EXPECT_NEAR(1e6 * viscosity_iapws(c.t, c.rho, 1.0 / dpdrho, false), c.mu, 5e-7);
    EXPECT_NEAR(1e6 * viscosity_iapws(c.t, c.rho, 1.0 / dpdrho, true), c.mu, 5e-7);
  }
  // Near the critical point, with the enhancement.
  const Case critical[] = {
      {647.35, 122, 25.520677}, {647.35, 222, 31.337589}, {647.35, 272, 36.228143},
      {647.35, 322, 42.961579}, {647.35, 372, 45.688204}, {647.35, 422, 49.436256},
  };
  for (const Case& c : critical) {
    SCOPED_TRACE(std::to_string(c.rho));
    double dpdrho = 0.0;
    iapws95::pressure(c.t, c.rho, &dpdrho);
    EXPECT_NEAR(1e6 * viscosity_iapws(c.t, c.rho, 1.0 / dpdrho, true), c.mu, 5e-7);
  }
}

TEST(IapwsTransport, ConductivityCheckValuesOfTheRelease) {
  struct Case {
    double t, rho, lambda;  // K, kg/m3, mW/(m K)
  };
  const Case cases[] = {
      {298.15, 0, 18.4341883},    {298.15, 998, 607.712868},  {298.15, 1200, 799.038144},
      {873.15, 0, 79.1034659},    {647.35, 1, 51.9298924},    {647.35, 122, 130.922885},
      {647.35, 222, 367.787459},  {647.35, 272, 757.959776},  {647.35, 322, 1443.75556},
      {647.35, 372, 650.319402},  {647.35, 422, 448.883487},  {647.35, 750, 600.961346},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " K, " + std::to_string(c.rho));
    double lambda = 0.0;
    if (c.rho == 0.0) {
      lambda = conductivity_iapws(c.t, 0.0, 0.0, 1.0, 1.0, 1.0);
    } else {
      const iapws95::State s = iapws95::state(c.t, c.rho);
      const double drho_dp = 1.0 / s.dpdrho;
      lambda = conductivity_iapws(c.t, c.rho, drho_dp, s.cp, s.cv,
                                  viscosity_iapws(c.t, c.rho, drho_dp, true));
    }
    expect_digits(1e3 * lambda, c.lambda, 8);
  }
}

}  // namespace
}  // namespace vn
