// Additions besides magnetic ordering: Debye-Hueckel, HKF electrostatic and
// glass-transition records (creators and evaluators for the end-member
// road), the two-state and Einstein terms, and three property functions of
// liquid water.
//
// Every evaluator zeroes val[0..3] and returns the contribution to G/RT in
// val[0] with its derivatives in the row order of the derivative-set code
// (word 3 of rez501).
#pragma once

#include "support/types.hpp"

namespace vn {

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
