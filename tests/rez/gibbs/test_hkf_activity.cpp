// HKF activity model on aqueous blocks filled by the test: activity
// coefficients, water activity and osmotic coefficient as the model's
// formulas give them, the limits without solutes and without ionic
// strength, the clamp, and the water-name rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fake_water.hpp"
#include "rez/gibbs/aqueous_blocks.hpp"
#include "rez/gibbs/hkf_activity.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

// The tests list Born coefficients in cal/mol, and fill multiplies them by this factor before they
// enter bornw.
constexpr double kCal = 4.1845124;
constexpr double kLn10 = 2.302585092994046;

struct Species {
  std::string name;
  double y;
  double z;
  double born;  // cal/mol
};

// Inputs and results pass through global blocks, so a test fills them, calls aqsmixhkf and reads
// compw, aqspp, hkfrs and hkf back. Only the error state and the fake water are reset between
// tests. fill writes no entries beyond the species it is given, so values from an earlier test can
// remain above that count.
class HkfActivity : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    fake_water = FakeWater{};
    fake_water.valid = true;
    fake_water.rho = 1.0;  // g-function 0
    fake_water.eps = 78.0;
  }
  void TearDown() override {
    reserr();
    fake_water = FakeWater{};
  }
  // Fills the blocks as the constituent sweep would; the first species is
  // the solvent.
  void fill(const std::vector<Species>& species) {
    reac2.aqueous_species = static_cast<i64>(species.size());
    double ionic = 0.0;
    for (std::size_t k = 0; k < species.size(); ++k) {
      // Species are counted from 1 in compw and in the Born coefficients, but bornw.name starts at
      // 0.
      const i64 i = static_cast<i64>(k) + 1;
      compw(i, 1) = species[k].y;
      compw(i, 2) = species[k].z;
      bornw.coefficient[i] = species[k].born * kCal;
      bornw.name[k] = species[k].name;
      ionic += species[k].y * species[k].z * species[k].z;
    }
    const double yw = species[0].y;
    aqspp.solvent_fraction = yw;
    // Ionic strength is half the sum of m z^2, and 27.7542175 is half of 55.508435. With yw = 0.9
    // and two univalent ions at 0.05 the sum is 0.1, giving I = 3.084 and a solute molality of
    // 6.168.
    aqspp.ionic_strength = 27.7542175 * ionic / yw;
    aqspp.solute_molality = (1.0 - yw) * 55.508435 / yw;
  }
};

TEST_F(HkfActivity, ElectrolyteFollowsTheModelFormulas) {
  const std::vector<Species> sp = {{"H2O", 0.9, 0.0, 0.0},
                                   {"NA+1", 0.05, 1.0, 0.3306e5},
                                   {"CL-1", 0.05, -1.0, 1.456e5}};
  fill(sp);
  const double t = 298.15, yw = 0.9;
  const double ionic = aqspp.ionic_strength, mstar = aqspp.solute_molality, s = std::sqrt(ionic);
  const double h = aqsmixhkf(1.0, t, 7, Ws{});
  ASSERT_EQ(fel1.code, 0);
  // By hand: radii, ion size, A and B, Gamma.
  const double r2 = 1.0 / (0.3306e5 / 166027 + 1.0 / 3.082);
  const double r3 = 1.0 / (1.456e5 / 166027 - 1.0 / 3.082);
  const double a = 2.0 * (1e-90 + r2 + r3) / (1e-90 + 2.0) * 1e-8;
  const double ag = 1824829.238 * 1.0 / std::pow(78.0 * t, 1.5);
  const double bg = 5029158649.0 / std::sqrt(78.0 * t);
  // As 0.0180153 is the inverse of 55.508435, Gamma is in effect log10 of the solvent fraction: 1
  // + 0.0180153 * 6.168 = 1.111 gives -0.0458, which is log10(0.9).
  const double gam = -std::log10(1.0 + 0.0180153 * mstar);
  const double lg = -ag * s / (1.0 + a * bg * s) + gam;
  EXPECT_NEAR(hkf::size.ion_size, a, 1e-20);
  EXPECT_NEAR(compw(2, 3), lg, 1e-12);
  EXPECT_NEAR(compw(3, 3), lg, 1e-12);
  EXPECT_NEAR(hkfrs.a_gamma, ag, 1e-14);
  EXPECT_NEAR(hkfrs.a_b_gamma, a * bg, 1e-12);
  const double rr = a * bg * s, ss = 1.0 + rr;
  // This closed form tends to 1 for small rr but is 0/0 at rr = 0, so a solution without ions
  // cannot be checked through it.
  const double sigma = 3.0 / (rr * rr * rr) * (ss - 1.0 / ss - 2.0 * std::log(ss));
  const double xx = s * ag * sigma / 3.0;
  const double m = 55.508435 * 0.05 / yw;
  // Both ions have the same molality and charge magnitude, so one bracket counted twice is the
  // whole sum.
  const double q = 1e-90 + 2.0 * m * (xx + gam / (0.0180153 * mstar));
  const double phi = -kLn10 * q / mstar;
  const double lnaw = -phi * mstar / 55.508435;
  EXPECT_NEAR(aqspp.osmotic_coefficient, phi, 1e-12);
  EXPECT_NEAR(aqspp.water_activity, std::exp(lnaw), 1e-12);
  // Water's coefficient is on the mole fraction scale: its activity divided by its fraction, as a
  // decimal logarithm.
  const double lgw = (lnaw - std::log(yw)) / kLn10;
  EXPECT_NEAR(compw(1, 3), lgw, 1e-12);
  // The return value is the fraction-weighted sum of the log gammas; the two ions share lg, hence
  // 0.1.
  EXPECT_NEAR(h, yw * lgw + 0.1 * lg, 1e-12);
  EXPECT_NEAR(hkf::gept.molality[2], m, 1e-12);
  EXPECT_NEAR(hkf::gept.molality[1], 55.508435, 1e-12);
  // The mode has no effect.
  EXPECT_EQ(aqsmixhkf(1.0, t, 1, Ws{}), h);
}

TEST_F(HkfActivity, NoIonicStrengthLeavesTheGammaTerm) {
  fill({{"H2O", 0.95, 0.0, 0.0}, {"CO2", 0.03, 0.0, -0.2e5}, {"H2O2", 0.02, 0.0, 0.1e5}});
  const double mstar = aqspp.solute_molality;
  aqsmixhkf(1.0, 298.15, 2, Ws{});
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(hkf::size.ion_size, 0.0);
  const double gam = -std::log10(1.0 + 0.0180153 * mstar);
  const double sum_m = 55.508435 * 0.05 / 0.95;
  // sum_m equals mstar here, so the expression reduces to nearly ln(0.95): without ions the water
  // activity is almost the water fraction.
  const double lnaw = kLn10 * sum_m * gam / (0.0180153 * mstar) / 55.508435;
  EXPECT_NEAR(std::log(aqspp.water_activity), lnaw, 1e-12);
  // "H2O2" is a solute: its molality is on the solute scale.
  EXPECT_NEAR(hkf::gept.molality[3], 55.508435 * 0.02 / 0.95, 1e-12);
  EXPECT_NEAR(compw(3, 3), gam, 1e-14);
}

TEST_F(HkfActivity, SolventAloneHasUnitWaterActivity) {
  // This first run leaves non-trivial results in the blocks, so the exact 1 and 0 expected below
  // cannot be leftovers of the reset state.
  fill({{"H2O", 0.9, 0.0, 0.0}, {"NA+1", 0.1, 1.0, 0.3306e5}});
  aqsmixhkf(1.0, 298.15, 2, Ws{});  // leaves a water activity below 1
  ASSERT_LT(aqspp.water_activity, 1.0);
  const int calls = fake_water.calls;
  fill({{"H2O", 1.0, 0.0, 0.0}, {"NA+1", 0.0, 1.0, 0.3306e5}, {"CL-1", 0.0, -1.0, 1.456e5}});
  const double h = aqsmixhkf(1.0, 298.15, 2, Ws{});
  EXPECT_EQ(fake_water.calls, calls);  // no water properties needed
  EXPECT_EQ(aqspp.water_activity, 1.0);
  EXPECT_EQ(aqspp.osmotic_coefficient, 1.0);
  for (i64 i = 1; i <= 3; ++i) EXPECT_EQ(compw(i, 3), 0.0) << i;
  EXPECT_EQ(h, 0.0);
  // Neither a solvent fraction of 0 nor a zero molality gives a NaN.
  fill({{"H2O", 0.0, 0.0, 0.0}});
  // With a solvent fraction of 0, fill divides by zero and leaves an infinite molality; it is
  // overwritten so that the call sees both zeros at once.
  aqspp.solute_molality = 0.0;
  EXPECT_FALSE(std::isnan(aqsmixhkf(1.0, 298.15, 2, Ws{})));
  EXPECT_FALSE(std::isnan(compw(1, 3)));
}

TEST_F(HkfActivity, LogGammaIsHeldAtNinety) {
  // The charge is the z of 3000, not the +9 in the names. It gives an ionic strength of about
  // 2.5e8 (27.7542175 * 4.5e6 / 0.5), which pushes log gamma far past the bound.
  fill({{"H2O", 0.5, 0.0, 0.0}, {"X+9", 0.25, 3000.0, 1e5}, {"Y+9", 0.25, 3000.0, 1e5}});
  aqsmixhkf(1.0, 298.15, 2, Ws{});
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(compw(2, 3), -90.0);
  EXPECT_EQ(compw(3, 3), -90.0);
}

TEST_F(HkfActivity, RefusedWaterIsAnError) {
  fake_water.valid = false;
  fill({{"H2O", 0.9, 0.0, 0.0}, {"NA+1", 0.1, 1.0, 0.3306e5}});
  aqsmixhkf(1.0, 298.15, 2, Ws{});
  EXPECT_EQ(fel1.code, 1778);
}

}  // namespace
}  // namespace vn::testing
