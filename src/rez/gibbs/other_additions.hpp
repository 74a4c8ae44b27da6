// Additions besides magnetic ordering: Debye-Hueckel, HKF electrostatic and
// glass-transition records (creators and evaluators for the end-member
// road), the two-state and Einstein terms, and three property functions of
// liquid water.
//
// Every evaluator zeroes val[0..3] and returns the contribution to G/RT in
// val[0] with its derivatives in the row order of the derivative-set code
// (rez501.derivative_set).
#pragma once

#include <cmath>

#include "numerics/second_order_jet.hpp"
#include "support/types.hpp"

namespace vn {

// The terms in J/mol as templates over the number type, shared by the
// end-member road and the phase engine's additions (which evaluate them on
// Jets for their derivatives).
//
// Einstein term of the Einstein temperature theta at T, gas constant r:
// 1.5 r theta + 3 r T ln(1 - exp(-theta/T)).
template <class N>
N einstein_gibbs_of_theta(const N& theta, const N& t, double r) {
  using std::expm1;
  using std::log;
  return 1.5 * r * theta + 3.0 * r * t * log(-expm1(-theta / t));
}
// The same with l = ln(theta).
template <class N>
N einstein_gibbs(const N& l, const N& t, double r) {
  using std::exp;
  return einstein_gibbs_of_theta(exp(l), t, r);
}
// Two-state term -r T ln(1 + exp(-gd/(r T))), written so that neither
// branch overflows: its limits are 0 for large positive gd and gd for
// large negative gd.
template <class N>
N two_state_gibbs(const N& gd, const N& t, double r) {
  using std::exp;
  using std::log1p;
  const N rt = r * t;
  if (value_of(gd) >= 0.0) return -rt * log1p(exp(-gd / rt));
  return gd - rt * log1p(exp(gd / rt));
}

// Take a record of 4, 4 or 10 words and set its type to 2 (Debye-Hueckel),
// 5 (HKF electrostatic) or 3 (glass transition); lad := its address. The
// caller links it.
void gscdhl(i64& lad, Ws w);
void gschkf(i64& lad, Ws w);
void gscgls(i64& lad, Ws w);

// Debye-Hueckel term from the ionic-strength data of ionstr (lad not read).
void gsedhl(i64 lad, double* val, Ws w);
// HKF electrostatic term of the aqueous species (lad not read).
void gsehkf(i64 lad, double* val, Ws w);
// Two-state term -ln(1 + exp(-X/RT)) of the parameter sum x[0..3] (value,
// first and second derivative in row positions 1-3; lad not read).
void gzglas(i64 lad, const double* x, double* val, Ws w);
// Einstein term of the sum x = ln(theta) (value and derivatives in row
// positions 1-3).
void gzeins(i64 lad, const double* x, double* val, Ws w);
// The same with x = theta itself.
void gzeinso(i64 lad, const double* x, double* val, Ws w);

// Specific volume of liquid water (m3/kg) at t (K) and p (Pa). A
// temperature too high for the pressure sets error 1777 and goes on.
double spvh2o(double t, double p);
// Relative dielectric constant of water: Bradley-Pitzer and Uematsu-Franck.
double erbrpi(double t, double p);
double eruefr(double t, double p);

}  // namespace vn
