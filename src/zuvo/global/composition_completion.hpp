// Completion of an overall composition that the conditions fix only
// indirectly. Per component c (index c - 1 of every array) the amount
// N(c), mole fraction X(c), mass B(c) and mass fraction W(c), each with a
// flag word (true -1 when the value is known, false 0; only the lowest bit
// is tested), the molar mass of the component's species, and the total
// amount and mass with a flag each.
#pragma once

#include "support/types.hpp"

namespace vn {

// At most this many components.
inline constexpr i64 kCompletionComponents = 100;

// Derives in place what follows exactly from the known values, rule after
// rule, starting again from the first rule after every value it sets and
// marking that value known. Raises nothing.
void qbzmbv4(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
             double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi, double* wi,
             i64* lwi);
// Completes the unknown values by a fixed-point iteration that corrects
// them by shares of each mismatch until four passes in a row agree within
// 1E-11; known values and the flags never change. 99998 "To many
// iterations in QBZMBV5" after pass 1000. A component whose amount is
// unknown and whose molar mass is 0 cannot be completed: 1313 "ZERO MOLAR
// MASS OF A COMPONENT WITHOUT A KNOWN AMOUNT" before the first pass,
// nothing changed.
void qbzmbv5(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
             double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi, double* wi,
             i64* lwi);
// One pass of that iteration from the current values (the totals already
// set); returns the pass's sum of mismatches.
double completion_pass(i64 ne, const double* mass, double& ntot, i64 lntot, double* ni,
                       const i64* lni, double* xi, const i64* lxi, double& btot, i64 lbtot,
                       double* bi, const i64* lbi, double* wi, const i64* lwi);

}  // namespace vn
