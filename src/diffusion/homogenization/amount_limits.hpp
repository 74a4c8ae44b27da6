// Amounts of the finite volumes: conversions between moles, mole fractions
// and u-fractions, the transfer of a time-weighted face flux between two
// balances, and the limits on a proposed change of the amounts. Every
// routine works on nvol consecutive blocks of nel reals (volume after
// volume); substitutional flags are nel integers, 1 marking an element
// whose amount counts in the u-fractions' denominator.
#pragma once

#include "support/types.hpp"

namespace vn {

// u(k) = N(k) / (sum of N over the substitutional elements), per block.
void mrxnn2u(i64 nvol, i64 nel, const double* moles, double* u, const i64* flags);
// x(k) = N(k) / (sum of N), per block.
void mrxnn2x(i64 nvol, i64 nel, const double* moles, double* x);
// With the copy switch set u = x; otherwise u(k) = x(k) / (1 - sum of x over
// the elements whose flag is not 1).
void mrxnx2u(i64 nvol, i64 nel, const i64* flags, i64 copy, const double* x, double* u);
// c = ((1 - theta) J_old + theta J_new) dt per element: with one_sided 0
// gain A += c and gain B -= c; otherwise gain B -= c when side < 0 and gain
// A += c when not.
void mrxnj2dn2(i64 nel, double* gain_a, double* gain_b, const double* j_old, const double* j_new,
               double theta, double dt, i64 one_sided, i64 side);
// Pulls the change dn back inside the growth limit g, the ratio limit q_max
// of non-substitutional to substitutional amount (unless skipped) and the
// u-fraction bounds, with the damping d; `corrected` gets per block 1.0
// when the block changed and -1.0 otherwise; `u_work` holds nel reals.
// Error 1 on a non-finite change, on too many bound corrections or when a
// corrected block stays outside its bounds; error is left as it is
// otherwise.
void mrxncorrdn(i64 nel, i64 nvol, i64& error, i64 skip, const i64* flags, double q_max, double d,
                double g, const double* moles, const double* dn_ref, double* dn, double* u_work,
                double* corrected, const double* u_lo, const double* u_hi);
// new = N + dn and its u-fractions u; error 1 when an amount is negative, a
// u-fraction lies outside [u_lo, u_hi] or a non-substitutional one above
// u_max.
void mrxndncheck(i64 nel, i64 nvol, i64& error, const i64* flags, double u_max, const double* moles,
                 const double* dn, double* u, double* moles_new, const double* u_lo,
                 const double* u_hi);

}  // namespace vn
