// Conversions of the amounts and the limits on a change of them.
#include "diffusion/homogenization/amount_limits.hpp"

#include "diffusion/homogenization/settings_records.hpp"
#include "ips/numeric_routines.hpp"

namespace vn {

namespace {

// Exactly 1 marks a substitutional element; every other flag value counts as non-substitutional.
bool substitutional(const i64* flags, i64 k) { return flags[k] == 1; }

// Sum of `a + b` over the elements whose substitutional flag is `flag`
// (b may be null).
double sum_where(i64 nel, const i64* flags, bool flag, const double* a, const double* b) {
  double s = 0.0;
  for (i64 k = 0; k < nel; ++k)
    if (substitutional(flags, k) == flag) s += a[k] + (b ? b[k] : 0.0);
  return s;
}

bool any_not_finite(i64 count, const double* v) {
  for (i64 i = 0; i < count; ++i)
    if (double_is_inf_or_nan(v[i]) != 0) return true;
  return false;
}

// Values on a bound are inside. A NaN also counts as inside, since both comparisons fail, so it
// takes any_not_finite to catch one.
bool outside(double u, double lo, double hi) { return u < lo || u > hi; }

// The most corrections of the u-fraction bounds one block may take.
i64 correction_limit(i64 nel) { return (hldevmodecommon.on != kFalse ? 20 : 2) * nel; }

// Scales down the gains of the non-substitutional elements so that their total over the
// substitutional total s lands a fraction d of the way from q_max to the reference ratio. With s =
// 1, q_max = 0.5, reference 0.3 and d = 0.1 the target is 0.48. Amounts 0.2 and 0.1 with changes
// +0.4 and -0.05 leave v = 0.18 + 0.05 = 0.23, so the gain becomes 0.23 and the total 0.48.
void ratio_limit(i64 nel, const i64* flags, double q_max, double d, const double* n,
                 const double* ref, double* dn, double& mark) {
  const double s = sum_where(nel, flags, true, n, dn);
  const double t = sum_where(nel, flags, false, n, dn);
  if (t / s <= q_max) return;
  mark = 1.0;
  const double n0 = sum_where(nel, flags, false, n, nullptr);
  const double r0 = sum_where(nel, flags, false, n, ref);
  const double r_ref = r0 / s;
  double v = s * (q_max - (q_max - r_ref) * d) - n0;
  double positive = 0.0;
  for (i64 k = 0; k < nel; ++k) {
    if (substitutional(flags, k)) continue;
    // Losses stay as proposed, and what they free is added to the room for the gains.
    if (dn[k] < 0.0) v -= dn[k];
    if (dn[k] > 0.0) positive += dn[k];
  }
  for (i64 k = 0; k < nel; ++k)
    if (!substitutional(flags, k) && dn[k] > 0.0) dn[k] *= v / positive;
}

// Moves u-fractions outside their bounds back, one element at a time;
// false when the block needs more corrections than allowed.
bool bound_limit(i64 nel, const i64* flags, double d, const double* n, const double* ref,
                 double* dn, double* u, const double* u_lo, const double* u_hi, double& mark) {
  for (i64 count = 0;;) {
    const double s = sum_where(nel, flags, true, n, dn);
    // Recomputed for the whole block on each pass, because correcting a substitutional element
    // changes s and with it every u-fraction.
    for (i64 k = 0; k < nel; ++k) u[k] = (n[k] + dn[k]) / s;
    i64 k = 0;
    while (k < nel && !outside(u[k], u_lo[k], u_hi[k])) ++k;
    if (k == nel) return true;
    if (count > correction_limit(nel)) return false;
    ++count;
    mark = 1.0;
    const double s_ref = sum_where(nel, flags, true, n, ref);
    const double u_ref = (n[k] + ref[k]) / s_ref;
    if (u[k] < u_lo[k]) {
      // The target lies d of the way from the bound to the reference: bound 0, reference 0.2 and d
      // = 0.1 give 0.02. It is turned into an amount with the s from before this correction, so
      // the next pass tests the result again.
      dn[k] = s * (u_lo[k] + (u_ref - u_lo[k]) * d) - n[k];
    } else {
      dn[k] = s * (u_hi[k] - (u_hi[k] - u_ref) * d) - n[k];
    }
  }
}

}  // namespace

// Amounts 3, 1 and 0.2 with flags 1, 1, 0 give s = 4 and u = 0.75, 0.25, 0.05. The substitutional
// sum is the divisor and must not be zero.
void mrxnn2u(i64 nvol, i64 nel, const double* moles, double* u, const i64* flags) {
  for (i64 b = 0; b < nvol; ++b) {
    const double* n = moles + b * nel;
    const double s = sum_where(nel, flags, true, n, nullptr);
    for (i64 k = 0; k < nel; ++k) u[b * nel + k] = n[k] / s;
  }
}

// A common factor in the input cancels, so u-fractions may be passed as amounts too; mrxboundflux2
// does so.
void mrxnn2x(i64 nvol, i64 nel, const double* moles, double* x) {
  for (i64 b = 0; b < nvol; ++b) {
    const double* n = moles + b * nel;
    double s = 0.0;
    for (i64 k = 0; k < nel; ++k) s += n[k];
    for (i64 k = 0; k < nel; ++k) x[b * nel + k] = n[k] / s;
  }
}

void mrxnx2u(i64 nvol, i64 nel, const i64* flags, i64 copy, const double* x, double* u) {
  for (i64 b = 0; b < nvol; ++b) {
    const double* xb = x + b * nel;
    if (copy != 0) {
      for (i64 k = 0; k < nel; ++k) u[b * nel + k] = xb[k];
      continue;
    }
    // For mole fractions that sum to 1, one minus this sum is the substitutional part.
    const double others = sum_where(nel, flags, false, xb, nullptr);
    for (i64 k = 0; k < nel; ++k) u[b * nel + k] = xb[k] / (1.0 - others);
  }
}

// Adds to the gains, so the caller sets their starting values. Theta 0 uses the old flux alone,
// theta 1 the new one alone.
void mrxnj2dn2(i64 nel, double* gain_a, double* gain_b, const double* j_old, const double* j_new,
               double theta, double dt, i64 one_sided, i64 side) {
  for (i64 k = 0; k < nel; ++k) {
    const double c = ((1.0 - theta) * j_old[k] + theta * j_new[k]) * dt;
    if (one_sided == 0) {
      gain_a[k] += c;
      gain_b[k] -= c;
    } else if (side < 0) {
      gain_b[k] -= c;
    } else {
      gain_a[k] += c;
    }
  }
}

// The limits run in a fixed order, growth, ratio, then u-fraction bounds, and each one works on
// the dn left by the one before.
void mrxncorrdn(i64 nel, i64 nvol, i64& error, i64 skip, const i64* flags, double q_max, double d,
                double g, const double* moles, const double* dn_ref, double* dn, double* u_work,
                double* corrected, const double* u_lo, const double* u_hi) {
  const i64 count = nel * nvol;
  if (any_not_finite(count, dn)) {
    error = 1;
    return;
  }
  for (i64 b = 0; b < nvol; ++b) corrected[b] = -1.0;
  for (i64 b = 0; b < nvol; ++b) {
    for (i64 k = b * nel; k < (b + 1) * nel; ++k) {
      // Caps the new amount at g times the reference amount: 1 mole, reference change 0.5 and g =
      // 1.2 allow 1.8, so a change of 1.0 becomes 0.8.
      const double most = g * (moles[k] + dn_ref[k]);
      if (moles[k] + dn[k] > most) {
        dn[k] = most - moles[k];
        corrected[b] = 1.0;
      }
    }
  }
  i64 non_substitutional = 0;
  for (i64 k = 0; k < nel; ++k) non_substitutional += !substitutional(flags, k);
  // With a single non-substitutional element the ratio is that element's own u-fraction, which the
  // bounds below already limit.
  if (skip == 0 && non_substitutional >= 2) {
    for (i64 b = 0; b < nvol; ++b)
      ratio_limit(nel, flags, q_max, d, moles + b * nel, dn_ref + b * nel, dn + b * nel,
                  corrected[b]);
  }
  bool exceeded = false;
  for (i64 b = 0; b < nvol && !exceeded; ++b) {
    exceeded = !bound_limit(nel, flags, d, moles + b * nel, dn_ref + b * nel, dn + b * nel, u_work,
                            u_lo, u_hi, corrected[b]);
  }
  if (exceeded) {
    error = 1;
  } else {
    for (i64 b = 0; b < nvol; ++b) {
      // Unchanged blocks have just passed the same test in bound_limit.
      if (corrected[b] != 1.0) continue;
      const double* n = moles + b * nel;
      const double* c = dn + b * nel;
      const double s = sum_where(nel, flags, true, n, c);
      for (i64 k = 0; k < nel; ++k)
        if (outside((n[k] + c[k]) / s, u_lo[k], u_hi[k])) error = 1;
    }
  }
  // The corrections divide by sums, so the result is tested for finiteness once more.
  if (any_not_finite(count, dn)) error = 1;
}

// Stops at the first violation: after a negative amount moles_new is filled only up to that entry
// and u is not computed.
void mrxndncheck(i64 nel, i64 nvol, i64& error, const i64* flags, double u_max, const double* moles,
                 const double* dn, double* u, double* moles_new, const double* u_lo,
                 const double* u_hi) {
  for (i64 i = 0; i < nel * nvol; ++i) {
    moles_new[i] = moles[i] + dn[i];
    if (moles_new[i] < 0.0) {
      error = 1;
      return;
    }
  }
  mrxnn2u(nvol, nel, moles_new, u, flags);
  for (i64 b = 0; b < nvol; ++b) {
    for (i64 k = 0; k < nel; ++k) {
      const double v = u[b * nel + k];
      if (outside(v, u_lo[k], u_hi[k]) || (!substitutional(flags, k) && v > u_max)) {
        error = 1;
        return;
      }
    }
  }
}

}  // namespace vn
