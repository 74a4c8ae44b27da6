// HKF standard state of aqueous species (see hkf_standard_state.hpp).

#include "rez/gibbs/hkf_standard_state.hpp"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/water_package.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {

SolvationBlock aqsp;
SolvationBlock solvn;
RefvalBlock refval;
AqsconBlock aqscon;
H2ossBlock h2oss;

namespace {

constexpr double kCalorie = 4.1845124;
constexpr double kGasConstant = kMolarGasConstant;
constexpr double kZref = -0.01278034682;
constexpr double kYref = -5.798650444e-05;
// Radius term of the effective Born coefficient (A).
constexpr double kRadiusTerm = 3.082;

// Property k of phase 1 in the package's property array.
double phase1(const double* props, int k) { return props[2 * k - 2]; }

// geth2o's request: degrees C, g/cm3, bar, cal/mol; triple-point
// reference; one phase; T and P given; critical region allowed; dielectric
// equation 4.
constexpr i64 kGeth2oSpecs[10] = {2, 2, 2, 5, 1, 0, 2, 1, 4, 0};

// The Born functions Z and Y of water at the reference state (25 C, 1
// bar), from the same dielectric constant as every other state, so that a
// solute's solvation Gibbs energy (1 + Z_ref) w_ref - (1 + Z) w is exactly
// 0 there. Computed once; until the package answers for the reference
// state the published constants stand.
void reference_born_functions(double& zref, double& yref) {
  static bool known = false;
  static double z = kZref;
  static double y = kYref;
  if (!known) {
    i64 specs[10];
    std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
    double states[4] = {refval.reference_temperature - 273.15, refval.reference_pressure, 0.0, 0.0};
    double props[46] = {};
    bool error = false;
    h2o92(specs, states, props, error);
    if (!error) {
      const int phase = specs[5] == 1 ? 1 : 0;  // the liquid on the saturation curve
      z = props[2 * 19 - 2 + phase];
      y = props[2 * 20 - 2 + phase];
      known = true;
    }
  }
  zref = z;
  yref = y;
}

// Whether the zero g-function was already reported in this calculation,
// and how many enclosing calculations are open.
bool g_function_reported = false;
int g_function_depth = 0;

WaterState from_h2oss() {
  WaterState s;
  s.rho = h2oss.density;
  s.vw = h2oss.molar_volume;
  s.beta = h2oss.compressibility;
  s.alpha = h2oss.expansivity;
  s.daldt = h2oss.expansivity_dt;
  s.sw = h2oss.entropy;
  s.eps = h2oss.dielectric_constant;
  s.cpw = h2oss.heat_capacity;
  s.hw = h2oss.enthalpy;
  s.gw = h2oss.gibbs_energy;
  s.z = h2oss.born_z;
  s.q = h2oss.born_q;
  s.y = h2oss.born_y;
  s.x = h2oss.born_x;
  return s;
}

}  // namespace

void h2ostd(const double* states, const double* props) {
  h2oss.density = states[2];
  h2oss.molar_volume = refval.water_molar_mass / states[2];
  h2oss.compressibility = phase1(props, 10);
  h2oss.expansivity = phase1(props, 9);
  h2oss.expansivity_dt = phase1(props, 22);
  h2oss.entropy = phase1(props, 3);
  h2oss.dielectric_constant = phase1(props, 11);
  h2oss.heat_capacity = phase1(props, 7);
  h2oss.enthalpy = phase1(props, 5);
  h2oss.gibbs_energy = phase1(props, 2);
  h2oss.born_z = phase1(props, 19);
  h2oss.born_q = phase1(props, 21);
  h2oss.born_y = phase1(props, 20);
  h2oss.born_x = phase1(props, 23);
}

void geth2o(double p, double t, WaterState& water) {
  reference_born_functions(refval.born_z_reference, refval.born_y_reference);
  i64 specs[10];
  std::copy(kGeth2oSpecs, kGeth2oSpecs + 10, specs);
  double states[4] = {t - 273.15, p, 0.0, 0.0};
  double props[46] = {};
  bool error = false;
  h2o92(specs, states, props, error);
  if (error) {
    st2err(1778, "GETH2O", "WATER PROPERTIES NOT AVAILABLE AT THIS STATE");
    return;
  }
  if (specs[5] == 1) {
    // The package met the saturation curve: phase 1 is the vapour, phase 2
    // (the even words and the second density) the liquid, which is the
    // solvent of an aqueous phase.
    states[2] = states[3];
    for (int k = 0; k < 23; ++k) props[2 * k] = props[2 * k + 1];
  }
  h2ostd(states, props);
  water = from_h2oss();
}

void omeg92(double g, double dgdp, double dgdt, double d2gdt2, double wref, double z, double& w,
            double& dwdp, double& dwdt, double& d2wdt2) {
  if (z == 0.0) {
    w = wref;
    dwdp = dwdt = d2wdt2 = 0.0;
    return;
  }
  const double eta = aqscon.eta;
  const double gref = aqscon.g_reference;
  const double az = std::fabs(z);
  const double rref = z * z / (wref / eta + z / (kRadiusTerm + gref));
  const double r = rref + az * g;
  const double rg = kRadiusTerm + g;
  w = eta * (z * z / r - z / rg);
  const double k = eta * (az * az * az / (r * r) - z / (rg * rg));
  dwdp = -k * dgdp;
  dwdt = -k * dgdt;
  d2wdt2 = 2.0 * eta * (z * z * z * z / (r * r * r) - z / (rg * rg * rg)) * dgdt * dgdt -
           k * d2gdt2;
}

void gshok2(double /*tc*/, double /*p*/, double rho, double /*beta*/, double /*alpha*/,
            double /*daldt*/, double& g, double& dgdp, double& dgdt, double& d2gdt2) {
  g = dgdp = dgdt = d2gdt2 = 0.0;
  if (rho >= 1.0) return;
  // Below unit density the published function (Shock, Oelkers, Johnson,
  // Sverjensky and Helgeson 1992) is not zero, but its coefficients are not
  // part of this engine: g stays 0, and the user is told once per
  // calculation that the solute terms use it so.
  if (g_function_reported) return;
  g_function_reported = true;
  const i64 unit = allbl2.default_error;
  if (unit > 0) {
    logtofileandfirelogevent(
        unit, " *** WARNING: HKF g-function taken as zero at water density below 1 g/cm3");
  }
}

void new_g_function_calculation() {
  if (g_function_depth == 0) g_function_reported = false;
}

GFunctionCalculation::GFunctionCalculation() {
  if (g_function_depth++ == 0) g_function_reported = false;
}

GFunctionCalculation::~GFunctionCalculation() { --g_function_depth; }

void gfun92(double tc, double p, double rho, double beta, double alpha, double daldt, double& g,
            double& dgdp, double& dgdt, double& d2gdt2, i64 selector) {
  g = dgdp = dgdt = d2gdt2 = 0.0;
  if (tc <= 1000.0001 && p <= 500000.0001 && selector == 3) {
    gshok2(tc, p, rho, beta, alpha, daldt, g, dgdp, dgdt, d2gdt2);
  }
}

void aqsps(i64 n, double /*p*/, double t, double /*rho*/, double /*unused*/, double /*alpha*/,
           double /*daldt*/, double z, double q, double y, double x, i64 /*selector*/) {
  if (n < 1 || n > kAqueousSpecies) return;
  const double charge = aqsref.col(n, 11);
  const double wref = aqsref.col(n, 10);
  // The solvation terms use the reference Born coefficient throughout: the
  // effective coefficient is taken at g = 0.
  double w = 0.0, dwdp = 0.0, dwdt = 0.0, d2wdt2 = 0.0;
  omeg92(0.0, 0.0, 0.0, 0.0, wref, charge, w, dwdp, dwdt, d2wdt2);
  const double zref = refval.born_z_reference;
  const double values[5] = {
      41.84004 * (-(z + 1.0) * dwdp - w * q),
      w * y + (z + 1.0) * dwdt,
      t * ((z + 1.0) * d2wdt2 + 2.0 * y * dwdt + x * w),
      (y * t - z - 1.0) * w + t * (z + 1.0) * dwdt + (1.0 + zref) * wref,
      (1.0 + zref) * wref - (1.0 + z) * w,
  };
  for (i64 k = 1; k <= 5; ++k) {
    aqsp(n, k) = values[k - 1];
    solvn(n, k) = values[k - 1];
  }
}

void reac92(i64 n, double p, double tc, const WaterState& water, i64 selector) {
  aqsps(n, p, tc + 273.15, water.rho, water.beta, water.alpha, water.daldt, water.z, water.q,
        water.y, water.x, selector);
}

void aqsstdhkf(i64 mode, double p, double t, i64 n, std::string_view name, double ref2,
               double ref3, double z, double& out, Ws /*w*/) {
  if (n < 1 || n > kAqueousSpecies) return;
  refval.gas_constant = kGasConstant;
  const double rt = kGasConstant * t;
  aqsref.col(n, 11) = z;
  aqsref.col(n, 2) = ref2;
  aqsref.col(n, 3) = ref3;
  WaterState water;
  geth2o(p, t, water);
  if (error_pending()) return;
  auto by_mode = [&](double cpv, double h, double s, double g) {
    switch (mode) {
      case 0: return kCalorie * cpv / rt;
      case 1: return kCalorie * h / rt;
      case 2: return kCalorie * s / rt;
      default: return kCalorie * g / rt;
    }
  };
  if (is_aqueous_water(name)) {
    const double v = by_mode(water.cpw, water.hw, water.sw, water.hw - t * water.sw);
    out = v;
    // The sum with the database values is the water's own G/RT and its
    // derivatives (pressure per Pa: 1e-6 m3 per cm3, 1e-5 bar per Pa).
    const double own[6] = {v,
                           -kCalorie * water.sw / rt,
                           1e-6 * water.vw / rt,
                           -kCalorie * water.cpw / (t * rt),
                           1e-6 * water.alpha * water.vw / rt,
                           -1e-11 * water.beta * water.vw / rt};
    for (i64 k = 1; k <= 6; ++k) g0electr(n, k) = own[k - 1] - g0elects(n, k);
    return;
  }
  reac92(n, p, t - 273.15, water, 3);
  const double v = by_mode(aqsp(n, 3), aqsp(n, 4), aqsp(n, 2), aqsp(n, 5));
  out = v;
  g0electr(n, 1) = v;
  g0electr(n, 2) = -kCalorie * aqsp(n, 2) / rt;
  g0electr(n, 3) = 1e-6 * aqsp(n, 1) / rt;
  g0electr(n, 4) = -kCalorie * aqsp(n, 3) / (t * rt);
  g0electr(n, 5) = 0.0;
  g0electr(n, 6) = 0.0;
}

double cp(double t, double a, double b, double c) { return a + b * t + c / (t * t); }

double cpdt(double t1, double t2, double a, double b, double c) {
  return a * (t2 - t1) + b / 2.0 * (t2 * t2 - t1 * t1) - c * (1.0 / t2 - 1.0 / t1);
}

double cpdlnt(double t1, double t2, double a, double b, double c) {
  return a * std::log(t2 / t1) + b * (t2 - t1) - c / 2.0 * (1.0 / (t2 * t2) - 1.0 / (t1 * t1));
}

}  // namespace vn
