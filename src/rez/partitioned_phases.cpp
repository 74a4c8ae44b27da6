// Keeping the disordered part of an ordinary partitioned phase in step with
// the ordered phase's fractions.

#include "rez/partitioned_phases.hpp"

#include <algorithm>
#include <cmath>

#include "rez/rez_internal.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using rez_detail::bit;

constexpr i64 kCrossRecordType = 1;
constexpr i64 kTwoPartBit = 21;
constexpr i64 kClusterVariationBit = 28;
constexpr double kOrderedDifference = 1.0e-5;

// The update for an ordinary partitioned phase: on the disordered part's
// first sublattice each fraction is the site-weighted mean of the ordered
// phase's fractions of that constituent on its ordering sublattices (the
// first two, or the first four when it has four or more sublattices); on a
// second (interstitial) sublattice the ordered phase's fractions of its
// interstitial sublattice are taken as they are.
void gzdisl(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w) {
  const i64 osub = w[lop + 5];
  const i64 m = w[osub];
  const i64 ordering = m >= 4 ? 4 : 2;
  double a[4] = {0.0, 0.0, 0.0, 0.0};
  double total = 0.0;
  for (i64 i = 0; i < ordering; ++i) {
    a[i] = loadr(osub + 3 * m + 2 + i, w);
    total += a[i];
  }
  for (i64 i = 0; i < ordering; ++i) a[i] = total != 0.0 ? a[i] / total : 0.0;

  // The fractions in y: one per constituent of an unsuspended species of
  // the ordered phase. No DP fraction may be read from beyond them.
  i64 places = 0;
  for (i64 s = 1; s <= m; ++s) {
    for (i64 con = w[osub + 3 * s]; con > 0; con = w[con]) {
      if (!bit(w, w[con + 1] + 6, 2)) ++places;
    }
  }

  const i64 dsub = w[ldp + 5];
  const i64 dn = w[dsub];
  bool ordered = false;
  i64 all = 0;
  for (i64 l = 1; l <= dn && l <= 2; ++l) {
    i64 j = 0;
    for (i64 con = w[dsub + 3 * l]; con > 0; con = w[con]) {
      if (bit(w, w[con + 1] + 6, 2)) continue;
      ++j;
      if (++all > 200) {
        st2err(1173, "GZDIS1", "TOO MANY CONSTITUENTS (>100)");
        return;
      }
      w[con + 2] = 0;
      if (l == 1) {
        if (j > n || ordering * n > places) {
          st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
          return;
        }
        double value = 0.0;
        double largest = y[j - 1];
        double smallest = y[j - 1];
        for (i64 i = 0; i < ordering; ++i) {
          const double v = y[j - 1 + i * n];
          value += a[i] * v;
          largest = std::max(largest, v);
          smallest = std::min(smallest, v);
        }
        if (largest - smallest > kOrderedDifference) ordered = true;
        storr(con + 3 + set, w, value);
      } else {
        if (ordering * n + j > places) {
          st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
          return;
        }
        storr(con + 3 + set, w, y[ordering * n + j - 1]);
      }
    }
    if (l == 1 && j != n) {
      st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
      return;
    }
  }
  if (ordered) {
    clrb(set + 5, w.at(dsub + 1));
  } else {
    setb(set + 5, w.at(dsub + 1));
  }
}

}  // namespace

void gzdis1(i64 rec, i64 set, i64 n, const double* y, Ws w) {
  i64 cross = w[rec + 8];
  while (cross > 0 && w[cross + 1] != kCrossRecordType) cross = w[cross + 2];
  if (cross <= 0) {
    st2err(1170, "GZDIS1", "NO CROSS RECORD");
    return;
  }
  // The cluster-variation and two-part variants are computed by their own
  // models, which are not present yet; their disordered fractions are left
  // as they are.
  if (bit(w, rec + 12, kClusterVariationBit)) return;
  if (w[cross + 3] != rec) {
    st2err(1171, "GZDIS1", "ILLEGAL CALL TO CROSS RECORD");
    return;
  }
  if (bit(w, rec + 12, kTwoPartBit)) return;
  gzdisl(rec, w[cross + 5], set, n, y, w);
}

void gzsod1(i64 /*rec*/, i64 /*set*/, i64 /*n*/, double* /*data*/, Ws /*w*/) {
  st2err(1199, "GZSOD1", "PARTITIONED PHASE NOT AVAILABLE");
}

void gzsod2(i64 /*rec*/, i64 /*set*/, Ws /*w*/) {
  st2err(1199, "GZSOD2", "PARTITIONED PHASE NOT AVAILABLE");
}

}  // namespace vn
