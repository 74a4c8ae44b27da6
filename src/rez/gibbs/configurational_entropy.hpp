// Configurational entropy of a phase: ideal mixing on every sublattice, and
// the Flory-Huggins entropy of a one-sublattice polymer liquid. Both set
// slot 1 (G/RT) of the result arrays on freshly cleared arrays.
#pragma once

#include "support/types.hpp"

namespace vn {

// The fraction the ideal entropy takes the logarithm of: a fraction below
// 1e-30 or above 1 counts as 1e-30.
constexpr double kSmallestEntropyFraction = 1.0e-30;
constexpr double entropy_fraction(double y) {
  return y < kSmallestEntropyFraction || y > 1.0 ? kSmallestEntropyFraction : y;
}

// Ideal configurational entropy of composition set ics of phase record
// lokph: G/RT = sum over sublattices s of a_s sum y ln y. Also leaves the
// diagonal second derivatives a_s/y in gsq9 (phases that are not ideal) and
// the normalised site numbers of the first sublattices in gzdis.
void gsqent(i64 lokph, i64 ics, Ws w);
// The values-only form: G/RT alone into the value of slot 1, the
// sublattice counts into gsq5 and the site numbers into gzdis as gsqent.
// A count of constituents that differs from gsq5 word 1 writes the phase and
// both counts and gives error 1333 (routine GSQENT1).
void gsqent1(i64 lokph, i64 ics, Ws w);
// Flory-Huggins entropy: G/RT = sum y_i ln(phi_i), phi_i = v_i y_i / V.
// vv[k-1] := segment volume of constituent k, vsum := V.
void gzpent(i64 lokph, i64 ics, i64 model, double* vv, double& vsum, Ws w);

}  // namespace vn
