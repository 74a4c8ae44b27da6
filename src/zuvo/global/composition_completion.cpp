/*
 * Completes a composition table from the values marked as known: amounts ni and mole fractions xi
 * with the total ntot, masses bi and mass fractions wi with the total btot. qbzmbv4 applies exact
 * rules and marks what it derives. qbzmbv5 instead iterates from the numbers already in the
 * arrays, changing only unmarked values and leaving the flags alone. Neither calls the other; they
 * share the tables and flags that the caller passes in.
 */
#include "zuvo/global/composition_completion.hpp"

#include <algorithm>
#include <cmath>

#include "support/support.hpp"

namespace vn {

namespace {

// Passes of the iteration before it gives up.
constexpr i64 kMostPasses = 1000;
// Converged passes in a row that end the iteration.
constexpr i64 kConvergedPasses = 4;
constexpr double kConverged = 1e-11;
constexpr double kSmallTotal = 1e-10;

bool known(const i64* flags, i64 c) { return is_true(flags[c]); }
void mark(i64* flags, i64 c) { flags[c] = kTrue; }

i64 count_known(i64 ne, const i64* flags) {
  i64 n = 0;
  for (i64 c = 0; c < ne; ++c) n += known(flags, c) ? 1 : 0;
  return n;
}
double sum_of(i64 ne, const double* v) {
  double s = 0.0;
  for (i64 c = 0; c < ne; ++c) s += v[c];
  return s;
}
double sum_known(i64 ne, const double* v, const i64* flags) {
  double s = 0.0;
  for (i64 c = 0; c < ne; ++c) s += known(flags, c) ? v[c] : 0.0;
  return s;
}
i64 first_unknown(i64 ne, const i64* flags) {
  for (i64 c = 0; c < ne; ++c) {
    if (!known(flags, c)) return c;
  }
  return -1;
}

// One application of the first rule that sets a value; false when none
// applies.
bool apply_one_rule(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
                    double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi,
                    double* wi, i64* lwi) {
  // These copies can't go stale, since the function returns as soon as one rule has set something.
  const bool n_known = is_true(lntot);
  const bool b_known = is_true(lbtot);
  for (i64 c = 0; c < ne; ++c) {
    if (known(lni, c) && !known(lbi, c)) {
      bi[c] = ni[c] * mass[c];
      mark(lbi, c);
      return true;
    }
    if (known(lbi, c) && !known(lni, c)) {
      ni[c] = bi[c] / mass[c];
      mark(lni, c);
      return true;
    }
    if (n_known && known(lxi, c) && !known(lni, c)) {
      ni[c] = ntot * xi[c];
      mark(lni, c);
      return true;
    }
    if (b_known && known(lwi, c) && !known(lbi, c)) {
      bi[c] = btot * wi[c];
      mark(lbi, c);
      return true;
    }
    if (n_known && known(lni, c) && !known(lxi, c)) {
      xi[c] = ni[c] / ntot;
      mark(lxi, c);
      return true;
    }
    if (b_known && known(lbi, c) && !known(lwi, c)) {
      wi[c] = bi[c] / btot;
      mark(lwi, c);
      return true;
    }
  }
  // One value of a table left: the rest of 1 (fractions) or of the total.
  const auto rest = [ne](double whole, double* v, i64* flags) {
    // With 0.2 and 0.3 known of three fractions, the third becomes 0.5. A single component needs
    // no known value and takes the whole.
    if (count_known(ne, flags) != ne - 1) return false;
    const i64 c = first_unknown(ne, flags);
    v[c] = whole - sum_known(ne, v, flags);
    mark(flags, c);
    return true;
  };
  if (rest(1.0, xi, lxi) || rest(1.0, wi, lwi)) return true;
  if (!n_known && count_known(ne, lni) == ne) {
    ntot = sum_of(ne, ni);
    lntot = kTrue;
    return true;
  }
  if (!b_known && count_known(ne, lbi) == ne) {
    btot = sum_of(ne, bi);
    lbtot = kTrue;
    return true;
  }
  if (n_known && rest(ntot, ni, lni)) return true;
  if (b_known && rest(btot, bi, lbi)) return true;
  // Mole fractions from mass fractions; a component of no mass takes none,
  // so the rule counts only when it sets a value.
  if (count_known(ne, lwi) == ne && count_known(ne, lxi) < ne) {
    // Divides the moles per unit mass of a component by their sum. Mass fractions 0.5 and 0.5 with
    // molar masses 10 and 40 give 0.05 and 0.0125, s = 0.0625 and mole fractions 0.8 and 0.2.
    double s = 0.0;
    for (i64 c = 0; c < ne; ++c) {
      if (mass[c] != 0.0) s += wi[c] / mass[c];
    }
    bool set = false;
    for (i64 c = 0; c < ne; ++c) {
      if (known(lxi, c) || mass[c] == 0.0) continue;
      xi[c] = wi[c] / (mass[c] * s);
      mark(lxi, c);
      set = true;
    }
    return set;
  }
  return false;
}

// A total that is not known: the sum of its parts, or 1 when that is
// (nearly) 0; the relative mismatch goes into e.
void renew_total(i64 ne, const double* parts, double& total, double& e, bool below_only) {
  const double s = sum_of(ne, parts);
  // The mismatch is measured against the old total, so it must be taken before the total is
  // replaced: old 2 and new sum 3 add 0.5 to e.
  e += std::abs(s - total) / total;
  const bool tiny = below_only ? std::abs(s) < kSmallTotal : std::abs(s) <= kSmallTotal;
  // The totals serve as divisors later in the pass, hence 1 in place of a vanishing sum.
  // below_only matters only for a sum of exactly kSmallTotal in size.
  total = tiny ? 1.0 : s;
}

// Spreads the mismatch d of a table evenly over its unknown values.
void spread(i64 ne, double* v, const i64* flags, double d) {
  for (i64 c = 0; c < ne; ++c) {
    if (!known(flags, c)) v[c] += d;
  }
}

}  // namespace

void qbzmbv4(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
             double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi, double* wi,
             i64* lwi) {
  // A rule that applies marks at least one value or total and nothing is ever unmarked, so the
  // loop ends after at most 4 ne + 2 successes.
  while (apply_one_rule(ne, mass, ntot, lntot, ni, lni, xi, lxi, btot, lbtot, bi, lbi, wi, lwi)) {
  }
}

// One round trip through the table: mole fractions to amounts, masses and mass fractions, then
// back again to mole fractions. Returns the sum of the mismatches met on the way, which nears 0 as
// the tables come to agree.
double completion_pass(i64 ne, const double* mass, double& ntot, i64 lntot, double* ni,
                       const i64* lni, double* xi, const i64* lxi, double& btot, i64 lbtot,
                       double* bi, const i64* lbi, double* wi, const i64* lwi) {
  const auto dne = static_cast<double>(ne);
  const bool n_known = is_true(lntot);
  const bool b_known = is_true(lbtot);
  const bool all_x = count_known(ne, lxi) == ne;
  const bool all_n = count_known(ne, lni) == ne;
  const bool all_b = count_known(ne, lbi) == ne;
  const bool all_w = count_known(ne, lwi) == ne;
  double e = 0.0;
  if (!all_x) {
    const double d = 1.0 - sum_of(ne, xi);
    e += std::abs(d);
    // The share is taken over all components, not just the unknown ones, so one pass closes the
    // gap only in part. With four components, two of them unknown, a gap of 0.4 adds 0.1 to each
    // unknown and leaves 0.2.
    spread(ne, xi, lxi, d / dne);
  }
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lni, c)) ni[c] = ntot * xi[c];
  }
  if (!n_known) renew_total(ne, ni, ntot, e, false);
  if (!all_n) {
    const double d = ntot - sum_of(ne, ni);
    e += std::abs(d) / ntot;
    spread(ne, ni, lni, d / dne);
  }
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lbi, c)) bi[c] = ni[c] * mass[c];
  }
  if (!b_known) renew_total(ne, bi, btot, e, true);
  if (!all_b) {
    const double d = btot - sum_of(ne, bi);
    e += std::abs(d) / btot;
    spread(ne, bi, lbi, d / dne);
  }
  if (!all_w) {
    for (i64 c = 0; c < ne; ++c) {
      if (!known(lwi, c)) wi[c] = bi[c] / btot;
    }
    const double d = 1.0 - sum_of(ne, wi);
    e += std::abs(d);
    spread(ne, wi, lwi, d / dne);
  }
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lbi, c)) bi[c] = btot * wi[c];
  }
  if (!b_known) renew_total(ne, bi, btot, e, false);
  // The way back divides by the molar mass, which is why qbzmbv5 refuses a zero mass for a
  // component of unknown amount.
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lni, c)) ni[c] = bi[c] / mass[c];
  }
  if (!n_known) renew_total(ne, ni, ntot, e, false);
  if (!all_n) {
    const double d = ntot - sum_of(ne, ni);
    e += std::abs(d) / ntot;
    // Here the gap is shared among the unknown amounts alone, at least one because all_n is false.
    // A gap of -0.4 over two takes 0.2 from each, but no amount goes below 0.
    const auto unknown = static_cast<double>(ne - count_known(ne, lni));
    for (i64 c = 0; c < ne; ++c) {
      if (!known(lni, c)) ni[c] = std::max(0.0, ni[c] + d / unknown);
    }
  }
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lxi, c)) xi[c] = ni[c] / ntot;
  }
  return e;
}

void qbzmbv5(i64 ne, const double* mass, double& ntot, i64& lntot, double* ni, i64* lni,
             double* xi, i64* lxi, double& btot, i64& lbtot, double* bi, i64* lbi, double* wi,
             i64* lwi) {
  // Every pass divides the masses of the components of unknown amount by
  // their molar masses.
  for (i64 c = 0; c < ne; ++c) {
    if (!known(lni, c) && mass[c] == 0.0) {
      st2err(1313, "QBZMBV5", "ZERO MOLAR MASS OF A COMPONENT WITHOUT A KNOWN AMOUNT");
      return;
    }
  }
  const auto start_total = [ne](double& total, bool total_known, const double* parts,
                                const i64* flags) {
    if (total_known) return;
    // The sum includes the starting guesses of the unknown parts. The total must begin positive
    // because the first pass divides by it.
    total = count_known(ne, flags) > 0 ? sum_of(ne, parts) : 1.0;
    if (total <= 0.0) total = 1.0;
  };
  start_total(ntot, is_true(lntot), ni, lni);
  start_total(btot, is_true(lbtot), bi, lbi);
  i64 converged = 0;
  for (i64 pass = 1;; ++pass) {
    const double e =
        completion_pass(ne, mass, ntot, lntot, ni, lni, xi, lxi, btot, lbtot, bi, lbi, wi, lwi);
    // A single pass above the bound starts the count again.
    converged = e < kConverged ? converged + 1 : 0;
    // Tested before convergence, so pass 1001 ends in the error whatever its mismatch; the tables
    // then hold the values of that pass.
    if (pass > kMostPasses) {
      st2err(99998, "QBZMBV5", "To many iterations in QBZMBV5");
      return;
    }
    if (converged >= kConvergedPasses) return;
  }
}

}  // namespace vn
