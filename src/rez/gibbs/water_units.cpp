// Units, constants and validity tests of the water package.
#include "rez/gibbs/water_units.hpp"

#include <cmath>

#include "rez/gibbs/water_equations.hpp"
#include "support/error_state.hpp"

namespace vn {

UnitsBlock units;
CritsBlock crits;
TpointBlock tpoint;
TolersBlock tolers;
HgkbndBlock hgkbnd;
LiqiceBlock liqice;
CriticalRegionBounds critical_region;
AconstBlock aconst;
IoBlock io;

namespace {

// Reference values in J/g, kept apart so that `tpset` can scale them anew
// for every request.
constexpr TpointBlock kTriplePointJoulePerGram{};

// Factors per code, code 1 first.
constexpr double kDensity[4] = {0.001, 1.0, 0.0180152, 0.016018};
constexpr double kViscosity[4] = {1.0, 10.0, 0.555086816, 0.671968969};
constexpr double kKinematic[4] = {1.0, 10000.0, 10000.0, 10.76391042};
constexpr double kSound[4] = {1.0, 100.0, 100.0, 3.280833};
constexpr double kSurface[4] = {1.0, 1000.0, 55.5086816, 2.205061};
constexpr double kConductivity[4] = {1.0, 0.01, 0.01, 0.3048};
constexpr double kPressure[5] = {1.0, 10.0, 9.869232667, 145.038, 10.1971};
constexpr double kEnergy[6] = {1.0, 1.0, 18.0152, 0.23901, 4.305816, 0.4299226};
constexpr double kConductivityEnergy[6] = {0.001, 1.0, 1.0, 0.23901, 0.23901, 0.000947244};

constexpr double kCelsius = 273.15;
constexpr double kCriticalCelsius = 373.917;  // T_c in degrees C
constexpr double kSaturationTopBar = 220.46;  // P_c in bar

bool in_range(i64 v, i64 lo, i64 hi) { return v >= lo && v <= hi; }

}  // namespace

void unit(i64 it, i64 id, i64 ip, i64 ih, i64 itripl) {
  // Entropies and heat capacities are per degree of the user's scale: a
  // Rankine or Fahrenheit degree is 1/1.8 K.
  units.ft = (it == 3 || it == 4) ? 1.0 / 1.8 : 1.0;
  units.fd = kDensity[id - 1];
  units.fvd = kViscosity[id - 1];
  units.fvk = kKinematic[id - 1];
  units.fs = kSound[id - 1];
  units.fst = kSurface[id - 1];
  units.fc = kConductivity[id - 1] * kConductivityEnergy[ih - 1];
  units.fp = kPressure[ip - 1];
  units.fh = kEnergy[ih - 1];
  if (itripl == 1) tpset();
}

void tpset() {
  tpoint.utripl = kTriplePointJoulePerGram.utripl * units.fh;
  tpoint.stripl = kTriplePointJoulePerGram.stripl * units.fh;
  tpoint.htripl = kTriplePointJoulePerGram.htripl * units.fh;
  tpoint.atripl = kTriplePointJoulePerGram.atripl * units.fh;
  tpoint.gtripl = kTriplePointJoulePerGram.gtripl * units.fh;
}

double tdegk(i64 it, double t) {
  switch (it) {
    case 2: return t + kCelsius;
    case 3: return t / 1.8;
    case 4: return (t + 459.67) / 1.8;
    default: return t;
  }
}

double tdegus(i64 it, double t) {
  switch (it) {
    case 2: return t - kCelsius;
    case 3: return t * 1.8;
    case 4: return t * 1.8 - 459.67;
    default: return t;
  }
}

bool valspc(const i64* specs) {
  return in_range(specs[0], 1, 4) && in_range(specs[1], 1, 4) && in_range(specs[2], 1, 5) &&
         in_range(specs[3], 1, 6) && in_range(specs[4], 0, 1) && in_range(specs[5], 0, 1) &&
         in_range(specs[6], 1, 2) && in_range(specs[7], 0, 1) && in_range(specs[8], 1, 5);
}

double psublm(double t) {
  const double tk = t + 273.1;
  const double exponent = -2445.5646 / tk + 8.2312 * std::log10(tk) - 0.01677006 * tk +
                          1.20514e-5 * tk * tk - 6.757169;
  return 0.00133322 * std::pow(10.0, exponent);
}

bool valtp(double t, double p) {
  const double tol = tolers.fptol;
  if (t < hgkbnd.tbtm - tol || t > hgkbnd.ttop + tol) return false;
  if (p < hgkbnd.pbtm - tol || p > hgkbnd.ptop + tol) return false;
  if (p >= liqice.pli13) {
    return p - tol <= liqice.pli13 + liqice.spli37 * (t - liqice.tli13);
  }
  if (p >= tpoint.ptripl) {
    return p + tol >= liqice.pli13 + liqice.spli1 * (t - liqice.tli13);
  }
  return p - tol <= psublm(t);
}

bool valtd(double t, double d, i64& isat) {
  const double tol = tolers.fptol;
  if (t < hgkbnd.tbtm - tol || t > hgkbnd.ttop + tol) return false;
  if (d < hgkbnd.dbtm - tol || d > hgkbnd.dtop + tol) return false;
  if (t > kCriticalCelsius || (t >= liqice.tnib30 && d >= tpoint.dltrip)) {
    return d - tol <= hgkbnd.dtop + liqice.sdib30 * (t - liqice.tnib30);
  }
  if (d <= tpoint.dltrip) {
    if (t >= tpoint.ttripl - kCelsius) {
      double dliq = 0.0;
      double dvap = 0.0;
      if (saturated_densities(t + kCelsius, dliq, dvap) && d > dvap && d < dliq) isat = 1;
      return true;
    }
    double dvap = 0.0;
    if (!sublimation_vapour_density(t + kCelsius, dvap)) return false;
    return d - tol <= dvap;
  }
  if (d <= liqice.dli37) {
    return d + tol >= liqice.dli37 + liqice.sdli1 * (t - liqice.tli13);
  }
  return d - tol <= liqice.dli37 + liqice.sdli37 * (t - liqice.tli13);
}

bool valid(i64* specs, const double* states) {
  if (!valspc(specs)) return false;
  const double tol = tolers.fptol;
  const double t = tdegk(specs[0], states[0]) - kCelsius;
  const double p = states[1] / units.fp * 10.0;  // bar
  const double d = states[2] * units.fd;  // g/cm3
  const i64 iopt = specs[6];
  if (specs[5] == 1) {
    if (iopt == 1) {
      return t >= tpoint.ttripl - kCelsius - tol && t <= kCriticalCelsius + tol;
    }
    return p >= tpoint.ptripl - tol && p <= kSaturationTopBar + tol;
  }
  if (iopt == 2) return valtp(t, p);
  return valtd(t, d, specs[5]);
}

bool crtreg(i64* specs, double* states) {
  const CriticalRegionBounds& b = critical_region;
  const i64 iopt = specs[6];
  const double t = tdegk(specs[0], states[0]);
  states[0] = t;
  if (iopt == 2) states[1] /= units.fp;  // MPa
  if (iopt == 1 && specs[5] != 1) states[2] *= units.fd * 1000.0;  // kg/m3
  if (specs[5] == 1) {
    return iopt == 1 ? t >= b.tmin : states[1] >= b.pmin;
  }
  if (t < b.tmin || t > b.tmax) return false;
  if (iopt == 1) return states[2] >= b.dmin && states[2] <= b.dmax;
  const double p = states[1];
  if (p < b.pmin + b.slope_low * (t - b.tmin)) return false;
  if (p <= b.pmid + b.slope_high * (t - b.tmid)) return true;
  if (t > b.tmid) return false;
  double psat = 0.0;
  return critical_saturation_pressure(t, psat) && p <= psat;
}

void triple(double t, double* phase) {
  // Property k of the set is phase[k - 1]: 1 A, 2 G, 3 S, 4 U, 5 H.
  const double h = phase[4];
  const double u = phase[3];
  phase[2] += tpoint.stripl;
  phase[3] += tpoint.utripl;
  phase[4] += tpoint.htripl;
  const double ts = t * phase[2] - tpoint.ttripl * tpoint.stripl;
  phase[1] = tpoint.gtripl + h - ts;
  phase[0] = tpoint.atripl + u - ts;
}

double power(double base, double exponent) {
  if (base > 0.0) return std::pow(base, exponent);
  const bool integral = exponent == std::trunc(exponent);
  if (std::fabs(base) > 1.0e-7) {
    if (!integral) {
      st2err(1198, "POWER", "neg base ** real exp is complex");
      return 0.0;
    }
    const double magnitude = std::pow(-base, exponent);
    return std::fmod(std::fabs(exponent), 2.0) == 1.0 ? -magnitude : magnitude;
  }
  if (exponent > 0.0) return 0.0;
  st2err(1198, "POWER", "zero base ** (exp <= 0) is undefined");
  return 0.0;
}

}  // namespace vn
