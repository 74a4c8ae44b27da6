// HKF activity model of aqueous phases (see hkf_activity.hpp).

#include "rez/gibbs/hkf_activity.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rez/gibbs/hkf_standard_state.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace hkf {
AllrBlock allr;
AlliBlock alli;
GeptBlock gept;
SizeBlock size;
ActpBlock actp;
ActsBlock acts;
WdatBlock wdat;
// Ionic strength of the last call, copied from aqspp before any early return.
double pstr = 0.0;
PchgBlock pchg;
}  // namespace hkf

using namespace hkf;

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kWaterMolality = 55.508435;
// This and the next two constants repeat aqscon.eta, kRadiusTerm and kCalorie of the standard
// state; changing one side alone would make the two parts disagree on a species' Born coefficient.
constexpr double kEta = 166027.0;
constexpr double kRadiusTerm = 3.082;
constexpr double kCalorie = 4.1845124;
constexpr double kWaterKg = 0.0180153;
constexpr double kLogLimit = 90.0;

// ln a_w of the last call; kept when a call finds no solute.
double ln_water_activity = 0.0;

bool is_water(i64 i) { return is_aqueous_water(bornw.name[static_cast<std::size_t>(i - 1)]); }

}  // namespace

// Resets the per-species results, derives ion radii and log10 gamma of the solutes, then the
// osmotic coefficient and water activity, and last the weighted sum. Fractions, charges, ionic
// strength and solute molality must already stand in the aqueous blocks. If the water properties
// fail it returns 0 early, with compw column 3 at 0 and the coefficients at 1.
double aqsmixhkf(double p, double t, i64 /*mode*/, Ws /*w*/) {
  allr.pressure = p;
  allr.temperature = t;
  const i64 n = std::min<i64>(reac2.aqueous_species, kAqueousSpecies);
  const double yw = aqspp.solvent_fraction;
  for (i64 i = 1; i <= n; ++i) {
    const double y = compw(i, 1);
    alli.site_fraction[i] = y;
    gept.molality[i] = is_water(i) ? kWaterMolality : (yw > 0.0 ? kWaterMolality * y / yw : 0.0);
    aqsref.col(i, 10) = bornw.coefficient[i] / kCalorie;
  }
  const double ionic = aqspp.ionic_strength;
  pstr = ionic;
  const double s = std::sqrt(std::max(ionic, 0.0));
  aqspp.osmotic_coefficient = 1e-30;
  for (i64 i = 1; i <= n; ++i) {
    for (i64 c = 1; c <= 3; ++c) actp(i, c) = 0.0;
    compw(i, 3) = 0.0;
    acts.coefficient[i] = 1.0;
  }
  if (aqspp.solute_molality < 1e-90) {
    // Solvent alone: the water is pure, a_w = 1 and phi = 1.
    ln_water_activity = 0.0;
    aqspp.water_activity = 1.0;
    aqspp.osmotic_coefficient = 1.0;
  } else {
    WaterState water;
    geth2o(p, t, water);
    if (error_pending()) return 0.0;
    wdat.dielectric_constant = water.eps;
    wdat.density = water.rho;
    double g = 0.0, dgdp = 0.0, dgdt = 0.0, d2gdt2 = 0.0;
    gfun92(t - 273.15, p, water.rho, water.beta, water.alpha, water.daldt, g, dgdp, dgdt, d2gdt2,
           3);
    if (error_pending()) return 0.0;
    wdat.g = g;
    // Effective radii and the ion size.
    double count = 1e-90;
    double sum = 1e-90;
    for (i64 i = 1; i <= n; ++i) {
      if (is_water(i) || compw(i, 1) <= 0.0 || aqsref.col(i, 10) == 0.0) continue;
      const double z = compw(i, 2);
      // The charge keeps its sign inside the divisor, so anions and cations differ: with a
      // coefficient of 0.8 kEta and g = 0, z = -1 gives 1 / (0.8 - 0.3245) = 2.103 and z = 1 gives
      // 0.889.
      size.radius[i] = z * z / (aqsref.col(i, 10) / kEta + z / kRadiusTerm) + std::fabs(z) * g;
      if (gept.molality[i] >= 1e-30) {
        count += 1.0;
        sum += size.radius[i];
      }
    }
    const double molality = aqspp.solute_molality;
    // Twice the mean radius, turned from angstrom to cm because bgamma is per cm.
    const double a = (molality < 1e-30 || ionic == 0.0) ? 0.0 : 2.0 * sum / count * 1e-8;
    size.ion_size = a;
    const double eps = water.eps == 0.0 ? 1e-30 : water.eps;
    const double agamma = 1824829.238 * std::sqrt(water.rho) / std::pow(eps * t, 1.5);
    const double bgamma = 5029158649.0 * std::sqrt(water.rho) / std::sqrt(eps * t);
    const double gamma = -std::log10(1.0 + kWaterKg * molality);
    wdat.a_gamma = agamma;
    wdat.b_gamma = bgamma;
    wdat.big_gamma = gamma;
    hkfrs.a_gamma = agamma;
    hkfrs.a_b_gamma = a * bgamma;
    for (i64 i = 1; i <= n; ++i) {
      if (is_water(i)) continue;
      if (compw(i, 1) <= 0.0) {
        compw(i, 3) = 0.0;
        continue;
      }
      const double z = compw(i, 2);
      const double r = size.radius[i] == 0.0 ? 1e-30 : size.radius[i];
      const double wabs = z != 0.0 ? kEta * z * z / r : aqsref.col(i, 10);
      hkfrs.absolute_born[i] = wabs;
      // At g = 0 this gives back the coefficient of column 10 for an ion.
      hkfrs.conventional_born[i] = wabs - kEta * z / (kRadiusTerm + g);
      pchg[i] = 0.5 * z * z;
      actp(i, 1) = -agamma * z * z * s / (1.0 + a * bgamma * s) + gamma;
      // The limit keeps the power of ten below finite; actp holds the unlimited value.
      compw(i, 3) = std::clamp(actp(i, 1), -kLogLimit, kLogLimit);
      acts.coefficient[i] = std::pow(10.0, compw(i, 3));
      acts.activity[i] = acts.coefficient[i] * gept.molality[i];
    }
    // Water activity through the osmotic sum.
    double m = molality;
    double sigma_x = 0.0;
    bool limiting = m < 1e-30 || ionic == 0.0;
    if (!limiting) {
      double rr = a * bgamma * s;
      if (rr == 0.0) rr = 1e-90;
      const double ss = 1.0 + rr;
      if (ss <= 0.0) {
        limiting = true;
      } else {
        // With rr = 1 this is 3 * (2 - 0.5 - 1.3863) = 0.341.
        double sigma = 3.0 / (rr * rr * rr) * (ss - 1.0 / ss - 2.0 * std::log(ss));
        if (sigma == 0.0) sigma = 1e-90;
        sigma_x = s * agamma * sigma / 3.0;
        if (sigma_x == 0.0) sigma_x = 1e-90;
      }
    }
    if (m < 1e-30) m = 1e-30;
    // The raised molality goes back into the shared block, so later readers see at least 1e-30.
    aqspp.solute_molality = m;
    double q = 1e-90;
    for (i64 i = 1; i <= n; ++i) {
      if (is_water(i) || compw(i, 1) <= 0.0) continue;
      const double z = compw(i, 2);
      // The limiting case keeps only the gamma term. If the molalities sum to m = 1, phi is 0.9911
      // and a_w is 1 / 1.0180153 = 0.9823.
      const double qi = limiting ? gamma / (kWaterKg * m) : sigma_x * z * z + gamma / (kWaterKg * m);
      q += qi * gept.molality[i];
    }
    const double phi = -kLn10 * q / m;
    aqspp.osmotic_coefficient = phi;
    ln_water_activity = -0.01801528002005461 * phi * m;
    const double aw = std::exp(ln_water_activity);
    for (i64 i = 1; i <= n; ++i) {
      if (!is_water(i)) continue;
      aqspp.water_activity = aw;
      acts.coefficient[i] = aw / std::max(compw(i, 1), 1e-30);
    }
  }
  double total = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    const double y = compw(i, 1);
    if (is_water(i)) {
      // Water's coefficient is on the fraction scale, a_w / y, so it is 0 in log10 when a_w equals
      // the fraction.
      compw(i, 3) = (ln_water_activity - std::log(std::max(y, 1e-30))) / kLn10;
      alli.last_log_gamma[i] = compw(i, 3);
    } else if (y > 0.0) {
      alli.site_fraction[i] = std::max(1e-30, y);
      alli.last_log_gamma[i] = compw(i, 3);
    }
    total += y * alli.last_log_gamma[i];
  }
  hkfrs.log_gamma_sum = total;
  return total;
}

}  // namespace vn
