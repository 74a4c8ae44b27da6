// Debye-Hueckel, HKF electrostatic, two-state and Einstein contributions for
// the end-member road, and the property functions of liquid water.

#include "rez/gibbs/other_additions.hpp"

#include <cmath>
#include <string_view>

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/aqueous_blocks.hpp"

namespace vn {

namespace {

void zero4(double* val) {
  for (int k = 0; k < 4; ++k) val[k] = 0.0;
}

// The words are cleared before the type is set, since clearing afterwards would wipe it. When
// wtake leaves an error pending, lad is not used as an address.
void take_record(i64& lad, i64 words, i64 type, Ws w) {
  wtake(lad, words, w);
  if (error_pending()) return;
  for (i64 k = 0; k < words; ++k) w[lad + k] = 0;
  w[lad + addw::kType] = type;
}

}  // namespace

void gscdhl(i64& lad, Ws w) { take_record(lad, 4, kDebyeHuckelAddition, w); }
void gschkf(i64& lad, Ws w) { take_record(lad, 4, kHkfAddition, w); }
void gscgls(i64& lad, Ws w) { take_record(lad, 10, kGlassAddition, w); }

void gsedhl(i64 /*lad*/, double* val, Ws /*w*/) {
  zero4(val);
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  const double v = spvh2o(t, p);
  const double eps = erbrpi(t, p);
  // The 1.2 divided out here is the factor that g puts into the logarithm. For I = 0.25, g = 0.6
  // and h = 1.6, so val[0] is about 0.1175 a and u about 0.6575 a.
  const double a = 177163.0384 * ionstr.scale / std::sqrt(v * eps * eps * eps * t * t * t) / (-1.2);
  const double i = ionstr.ionic_strength;
  const double g = 1.2 * std::sqrt(i);
  const double h = 1.0 + g;
  val[0] = a * std::log(h) * i;
  // u: the derivative of A I ln(1 + 1.2 sqrt(I)) with respect to I.
  const double u = a * (std::log(h) + 0.5 * g / h);
  const i64 code = rez501.derivative_set;
  // Both variables act only through I, so the chain rule multiplies u by each one's factor. val[3]
  // is the mixed derivative and stays at zero from zero4 when g is 0.
  if (code == 5) {
    val[1] = ionstr.first_derivative_factor * u;
    val[2] = ionstr.second_derivative_factor * u;
    // The second derivative with respect to I, 0.36 A (3 + 2g)/(g h^2),
    // grows without bound as I goes to 0; without ionic strength there is
    // no term.
    if (g > 0.0)
      val[3] = 0.36 * a * (3.0 + 2.0 * g) / (g * h * h) * ionstr.first_derivative_factor *
               ionstr.second_derivative_factor;
  } else if (code == 1 || code == 3 || code == 4 || (code >= 8 && code <= 10)) {
    // no derivatives
  } else {
    val[1] = ionstr.first_derivative_factor * u;
  }
}

// Sums the species' electrostatic terms, weighted by compw(j, 1), adds g0dhllsl and copies the
// slots that the derivative-set code asks for into val.
void gsehkf(i64 /*lad*/, double* val, Ws w) {
  zero4(val);
  const i64 n = reac2.aqueous_species;
  for (i64 k = 1; k <= 6; ++k) g0electa[k] = 0.0;
  for (i64 j = 1; j <= n && j <= kAqueousSpecies; ++j) {
    for (i64 k = 0; k < 6; ++k) g0electr.q[k][j - 1] = 0.0;
  }
  if (n >= 1) {
    // Cleared before the species loop, so an error return from there leaves zeros in g0whole and
    // in val.
    for (i64 k = 1; k <= 6; ++k) g0whole[k] = 0.0;
    const double t = rez508.tp[0];
    const double pbar = 1.0e-5 * rez508.tp[1];
    for (i64 j = 1; j <= n && j <= kAqueousSpecies; ++j) {
      double out = 0.0;
      // Mode 3 asks for G, but out is not used: the results are read from g0electr(j, 1..6), which
      // the call fills. Pressure goes in as bar, hence the factor 1.0e-5 on the value in Pa.
      aqsstdhkf(3, pbar, t, j, bornw.name[static_cast<std::size_t>(j - 1)], aqsref.col(j, 2),
                aqsref.col(j, 3), compw(j, 2), out, w);
      if (error_pending()) return;
      for (i64 k = 1; k <= 6; ++k) g0electa[k] += compw(j, 1) * g0electr(j, k);
      if (is_aqueous_water(bornw.name[static_cast<std::size_t>(j - 1)])) {
        for (i64 k = 1; k <= 6; ++k) g0elwat0[k] = g0electr(j, k);
      }
    }
  }
  // This runs without aqueous species too; g0electa is then zero and only g0dhllsl contributes.
  for (i64 k = 1; k <= 6; ++k) g0whole[k] = g0electa[k] + g0dhllsl[k];
  val[0] = g0whole[1];
  // Slots 2 and 3 hold the T and P derivatives, 4 and 6 the second ones and 5 the mixed one. Codes
  // 6 and 7 put their derivative in val[2] and leave val[1] at zero.
  switch (rez501.derivative_set) {
    case 3: val[1] = g0whole[2]; break;
    case 4: val[1] = g0whole[3]; break;
    case 6: val[2] = g0whole[2]; break;
    case 7: val[2] = g0whole[3]; break;
    case 8:
      val[1] = g0whole[2];
      val[2] = g0whole[3];
      val[3] = g0whole[5];
      break;
    case 9:
      val[1] = g0whole[2];
      val[2] = g0whole[4];
      break;
    case 10:
      val[1] = g0whole[3];
      val[2] = g0whole[6];
      break;
    default: break;
  }
}

namespace {

// A term G(T, X) of one parameter X whose value and T-derivatives are
// x[0..2]: val[0] = G/RT, val[1] and val[2] its first and second total
// T-derivatives divided by RT. The second temperature derivative of the
// parameter is read from row position 3, where the derivative-set code 9
// places it.
template <class Term>
void term_along_t(Term term, const double* x, double* val, double rt) {
  zero4(val);
  using J = Jet<2>;  // T, X
  // T is Jet variable 0 and the parameter variable 1, although term takes the parameter first; the
  // indices of g and h below depend on this.
  const J g = term(J::variable(x[0], 1), J::variable(rez508.tp[0], 0));
  const double d1 = x[1];
  const double d2 = x[2];
  // Division by RT comes after differentiation, so val[1] and val[2] are derivatives of G over RT,
  // not derivatives of G/RT.
  val[0] = g.v / rt;
  val[1] = (g.g[0] + g.g[1] * d1) / rt;
  val[2] = (g.h[0][0] + 2.0 * g.h[0][1] * d1 + g.h[1][1] * d1 * d1 + g.g[1] * d2) / rt;
}

}  // namespace

// With x[0] = 0 the two states weigh the same and val[0] is -ln 2, about -0.693.
void gzglas(i64 /*lad*/, const double* x, double* val, Ws w) {
  const double r = rsi(w);
  term_along_t([r](const auto& gd, const auto& t) { return two_state_gibbs(gd, t, r); }, x, val,
               r * rez508.tp[0]);
}

// The Jet carries the derivatives through exp, so x[1] and x[2] must be those of ln(theta). For
// theta = T, x[0] = ln(T) and val[0] = 1.5 + 3 ln(1 - exp(-1)), about 0.124.
void gzeins(i64 /*lad*/, const double* x, double* val, Ws w) {
  const double r = rsi(w);
  term_along_t([r](const auto& l, const auto& t) { return einstein_gibbs(l, t, r); }, x, val,
               r * rez508.tp[0]);
}

// Here x[0] must be positive, because the logarithm in the Einstein term has no finite value at
// theta = 0.
void gzeinso(i64 /*lad*/, const double* x, double* val, Ws w) {
  const double r = rsi(w);
  term_along_t([r](const auto& th, const auto& t) { return einstein_gibbs_of_theta(th, t, r); }, x,
               val, r * rez508.tp[0]);
}

double spvh2o(double t, double p) {
  const double th = t / 647.3;
  const double be = p / 2.212e7;
  const double th2 = th * th;
  const double y = 1.0 - 0.0005362162162 / std::pow(th, 6) - 0.8438375405 * th2;
  // At t = 323.65 and p = 2.212e7, th = 0.5 and be = 1, which gives y of about 0.755 and disc of
  // about 1.006.
  double disc = 1.72 * y * y - 0.14684556978 * th + 0.0995171774 * be;
  if (disc < 0.0) {
    st2err(1777, "?", "T IS TOO LARGE FOR THIS PRESSURE");
    // Keeps the square root real, so the calculation goes on with z = y while the error is
    // reported.
    disc = 0.0;
  }
  const double z = y + std::sqrt(disc);
  const double q = 7.002753165 + be;
  const double v =
      0.3972075236236885 * std::pow(z, -5.0 / 17.0) - 0.02616571843 +
      (0.02284279054 * th + 0.00152241179) * th + 3.924357216e-05 * (0.204 - th) * be * be +
      242.1647003 * std::pow(std::fabs(0.65371543 - th), 10) +
      1.269716088e-10 / (1.15e-6 + std::pow(th, 19)) -
      ((3.3171314939999997e-9 * be + 4.3480407e-8) * be + 2.074838328e-7) /
          (1.51e-5 + std::pow(th, 11)) -
      12.93441934 * (th2 + 0.14188) * (0.0002995284926 - 3.0 / (q * q * q * q)) *
          std::pow(th, 18) +
      2.4190505352e-13 * be * be * be / std::pow(th, 20);
  return 0.00317 * v;
}

double erbrpi(double t, double p) {
  const double b = 4214200.0 / t - 8032.5 + 2.1417 * t;
  const double pbar = p / 100000.0;
  // At 1000 bar (p = 1e8) the logarithm is ln 1 = 0 and only the exponential part remains; the
  // term corrects for other pressures.
  return 342.79 * std::exp((9.469e-7 * t - 0.0050866) * t) +
         (3115.9 / (t - 182.89) - 2.0525) * std::log((pbar + b) / (1000.0 + b));
}

double eruefr(double t, double p) {
  const double tr = t / 298.15;
  // Turns m3/kg into a density in g/cm3: 0.001 m3/kg gives rho = 1. The series below tends to 1 as
  // rho goes to 0. An error 1777 raised by spvh2o stays set for the caller.
  const double rho = 1.0 / (1000.0 * spvh2o(t, p));
  const double r2 = rho * rho;
  return 1.0 + 7.62571 * rho / tr + (244.003 / tr - 140.569 + 27.7841 * tr) * r2 +
         (-96.2805 / tr + 41.7909 * tr - 10.2099 * tr * tr) * r2 * rho +
         (-45.2059 / (tr * tr) + 84.6395 / tr - 35.8644) * r2 * r2;
}

}  // namespace vn
