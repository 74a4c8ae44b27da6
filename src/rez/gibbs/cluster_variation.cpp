// The cluster variation method, tetrahedron approximation of the fcc
// lattice. Per lattice point, as G/RT:
//   2 sum over tetrahedra of w ln w - sum over the 6 bonds of y ln y
//   + 5/4 sum over the 4 points of x ln x.
// In the disordered form the constituents of sublattice 1 are cluster
// species (tetrahedra of a composition, fraction Y summed over the m
// arrangements of that composition, w = Y/m); all bonds and all points are
// equivalent there, so the bond and point sums become 6 and 5 times those
// of one bond and one point. In the ordered binary form the constituents
// are the 16 configurations of A and B on the four sites.

#include "rez/gibbs/cluster_variation.hpp"

#include <cmath>
#include <string_view>

#include "rez/data/data.hpp"
#include "rez/gibbs/tetrahedron_correlation.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// gzcvm1 clears the list counts before a disordered evaluation, gzcvm2 appends each cluster
// species, and gzcvm1 then reads the lists back as probabilities and derivatives.
Cvm1Block cvm1;
Cvm2Block cvm2;
Cvm3Block cvm3;

namespace {

// Fractions are raised to this before the logarithms and divisions, so an absent species gives ln
// y of about -69 and a finite 1/y.
constexpr double kFloor = 1.0e-30;
constexpr double kTolerance = 1.0e-15;
constexpr i64 kOrderedFormBit = 27;
constexpr i64 kCorrelationFormBit = 31;
constexpr i64 kConfigurations = 16;

// Raised fractions of the cluster species of the current evaluation.
double work[kCvmSpecies] = {};

// Packed index of a symmetric pair, the same for either order of arguments: (2, 3) and (3, 2) both
// give 2 + 3 * 2 / 2 = 5.
inline i64 pair_index(i64 i, i64 j) { return i <= j ? i + j * (j - 1) / 2 : j + i * (i - 1) / 2; }

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

double& weight(i64 h, i64 l) { return cvm2.weight(h, l); }
i64& entry_constituent(i64 h, i64 l) { return cvm1.constituent(h, l); }
double& pair_probability(i64 h) { return cvm2.pair_probability[h]; }
double& point_probability(i64 k) { return cvm2.point_probability[k]; }

// Appends (species i, weight) to the list of element pair h.
bool add_pair_entry(i64 h, i64 i, double wt) {
  // The limit is tested before the count is raised, so a full list of 30 stays intact and the
  // species is refused.
  if (cvm1.pair_entries[h] >= kCvmEntries) {
    st2err(1778, "GZCVM2", "ELEMENT IN TOO MANY SPECIES FOR SRO");
    return false;
  }
  const i64 l = ++cvm1.pair_entries[h];
  entry_constituent(h, l) = i;
  weight(h, l) = wt;
  return true;
}

double xlogx(double x) { return x * std::log(x); }

}  // namespace

// Classifies a species by its stoichiometric factors, which must be quarters summing to one, and
// records its share in each element pair and each element. It appends only, so a species entered
// twice would count twice.
void gzcvm2(i64 i, i64 lc, Ws w) {
  if (i > kCvmSpecies || i < 1) {
    st2err(1780, "GZCVM2", "TOO MANY SPECIES FOR SRO");
    return;
  }
  // Zero means that no composition rule has matched yet. Species refused before the element loop
  // keep it, and gzcvm1 then adds no ln m term for them.
  i64& mult = cvm3.multiplicity[i - 1];
  mult = 0;
  const i64 sp = w[lc + conw::kSpecies];
  const i64 ne = w[sp + speciesw::kElementCount];
  i64 el[kCvmElements] = {};
  double st[kCvmElements] = {};
  double sum = 0.0;
  for (i64 g = 1; g <= ne; ++g) {
    const i64 e = w[w[sp + speciesw::element(g - 1)] + elementw::kIndex];
    if (e < 1 || e > kCvmElements || g > kCvmElements) {
      st2err(1776, "GZCVM2", "TOO MANY ELEMENTS FOR SRO");
      return;
    }
    el[g - 1] = e;
    st[g - 1] = loadr(sp + speciesw::factor(ne, g - 1), w);
    sum += st[g - 1];
  }
  if (std::fabs(sum - 1.0) > kTolerance) {
    st2err(1777, "GZCVM2", "SUM OF STOICHIOMETRY NOT ONE");
    return;
  }
  i64 bonds = 0;
  for (i64 g = 0; g < ne; ++g) {
    const i64 e = el[g];
    const double s = st[g];
    if (e > cvm1.largest_element) cvm1.largest_element = e;
    if (cvm3.count[e - 1] >= kCvmEntries) {
      st2err(1778, "GZCVM2", "ELEMENT IN TOO MANY SPECIES FOR SRO");
      return;
    }
    // Element e owns the 30 places from (e - 1) * 30 on; gzcvm1 walks the same layout for the
    // point terms.
    const i64 slot = (e - 1) * kCvmEntries + cvm3.count[e - 1]++;
    cvm3.constituent[slot] = i;
    cvm3.stoich[slot] = s;
    // The like pair: bonds between two sites of this element.
    double wt = 0.0;
    // The weight is the share of the six bonds that join two sites of this element: A3B has 3 AA
    // bonds, so 3/6 = 0.5. A factor of 0.25 has one site and no like bond.
    if (near(s, 1.0)) {
      bonds += 6;
      wt = 1.0;
      mult = 1;
    } else if (near(s, 0.75)) {
      bonds += 3;
      wt = 0.5;
      mult = 4;
    } else if (near(s, 0.5)) {
      bonds += 1;
      wt = 1.0 / 6.0;
    } else if (!near(s, 0.25)) {
      st2err(1779, "GZCVM2", "ILLEGAL STOICHIOMETRY");
      return;
    }
    if (wt > 0.0 && !add_pair_entry(pair_index(e, e), i, wt)) return;
    // The unlike pairs with the elements after this one.
    for (i64 g2 = g + 1; g2 < ne; ++g2) {
      // An unlike weight is half the bond share, because AB and BA are held as one pair and
      // counted twice later. A2B2 has 4 AB bonds, so 4/6/2 = 1/3.
      const double s2 = st[g2];
      i64 b = 0;
      wt = 0.0;
      i64 m = 0;
      if (near(s2, 0.75)) {
        b = 3, wt = 0.25, m = 4;
      } else if (near(s2, 0.5)) {
        if (near(s, 0.5)) {
          b = 4, wt = 1.0 / 3.0, m = 6;
        } else {
          b = 2, wt = 1.0 / 6.0, m = 12;
        }
      } else if (near(s2, 0.25)) {
        if (near(s, 0.75)) {
          b = 3, wt = 0.25, m = 4;
        } else if (near(s, 0.5)) {
          b = 2, wt = 1.0 / 6.0, m = 12;
        } else {
          b = 1, wt = 1.0 / 12.0;
        }
      }
      if (b == 0) continue;
      bonds += b;
      // Two factors of 0.25 give no multiplicity by themselves, so a value of 12 set by a 0.5 and
      // 0.25 pair survives in A2BC.
      if (m > 0) mult = m;
      if (!add_pair_entry(pair_index(e, el[g2]), i, wt)) return;
    }
  }
  // Only four different elements reach this point without a match, and they have 4! = 24
  // arrangements.
  if (mult == 0) mult = 24;
  // For A2BC the count is 1 AA + 2 AB + 2 AC + 1 BC = 6. A mismatch only writes a line and raises
  // no error here.
  if (bonds != 6) output_line(" SUM OF BONDS NOT 6");
}

// Chooses the form from the phase bits and evaluates the disordered one itself. The flag is 1 only
// after gzcvm8. Off-diagonal second derivatives are accumulated with -= and +=, so they must be
// cleared before the call.
void gzcvm1(i64 lokph, i64 ics, i64& flag, Ws w) {
  flag = 0;
  const i64 bits = lokph + phw::kBits;
  if (testb(kOrderedFormBit, w.at(bits))) {
    gzcvm9(lokph, ics, w);
    return;
  }
  if (testb(kCorrelationFormBit, w.at(bits))) {
    gzcvm8(lokph, ics, w);
    flag = 1;
    return;
  }
  // gzcvm2 appends to these lists, so species of an earlier evaluation would otherwise be counted
  // again.
  for (i64& n : cvm1.pair_entries.w) n = 0;
  for (i64& c : cvm3.count) c = 0;
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  gsq5.sublattices = ns;
  const double t = rez508.tp[0];
  double t1 = 0.0;
  double m_sum = 0.0;
  i64 i = 0;
  for (i64 s = 1; s <= ns; ++s) {
    const double a = sublattice_sites(lokph, s, w);
    // Sublattice 1 carries the two tetrahedra per lattice point; further sublattices get plain
    // ideal mixing and skip the cluster tables.
    const double c = s == 1 ? 2.0 * a : a;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (w[con + conw::kWork] < 0) continue;
      ++i;
      double y = loadr(constitution::fraction_word(con, ics), w);
      if (y < kFloor) y = kFloor;
      t1 += c * xlogx(y);
      gsq1(i, 1, 1) = c * (1.0 + std::log(y));
      gsq2(pair_index(i, i), 1) = c / y;
      if (s != 1) continue;
      gzcvm2(i, con, w);
      // Beyond 60 species there is no room in work or the multiplicities, so the loop ends at
      // once. Other errors are caught after it.
      if (fel1.code == 1780) return;
      if (i > kCvmSpecies) continue;
      // Turns Y ln Y into Y ln(Y/m): the sum collects Y ln m, and its derivative, -2 ln m, goes
      // straight into the first derivative.
      const i64 m = cvm3.multiplicity[i - 1];
      if (m > 1) {
        m_sum += y * std::log(static_cast<double>(m));
        gsq1(i, 1, 1) -= 2.0 * std::log(static_cast<double>(m));
      }
      work[i - 1] = y;
    }
    if (s <= kMaxResultSublattices) gsq5.end(s) = i;
  }
  // The result arrays are indexed by the engine's constituent numbers, so a different count here
  // would put derivatives on the wrong constituents.
  if (i != gsq5.count) stop_on_inconsistency("GSCVM1");
  if (error_pending()) return;
  const i64 nel = cvm1.largest_element;
  // Pair and point probabilities.
  for (i64 j = 1; j <= nel; ++j) {
    // Pure A2B2 gives AA = 1/6, BB = 1/6 and AB = 1/3.
    for (i64 k = 1; k <= j; ++k) {
      const i64 h = pair_index(k, j);
      double p = 0.0;
      for (i64 l = 1; l <= cvm1.pair_entries[h]; ++l)
        p += weight(h, l) * work[entry_constituent(h, l) - 1];
      pair_probability(h) = p;
    }
  }
  double total = 0.0;
  for (i64 k = 1; k <= nel; ++k) {
    double x = 0.0;
    // With unlike pairs at half weight, a row sum is the site fraction: for A2B2, 1/6 + 1/3 = 0.5.
    for (i64 j = 1; j <= nel; ++j) x += pair_probability(pair_index(k, j));
    point_probability(k) = x;
    total += x;
  }
  // Each cluster adds its whole fraction to this total, so the test fails when the cluster
  // fractions do not sum to one.
  if (std::fabs(total - 1.0) > kTolerance) {
    st2err(1781, "GZCVM1", "CVM ERROR 0");
    return;
  }
  double p2 = 0.0;
  double p1 = 0.0;
  for (i64 j = 1; j <= nel; ++j) {
    for (i64 k = 1; k <= j; ++k) {
      const i64 h = pair_index(k, j);
      // A pair without entries has probability zero, whose logarithm and reciprocal must not be
      // taken. largest_element may also come from an earlier phase, which leaves such empty pairs.
      if (cvm1.pair_entries[h] == 0) continue;
      const double f = k == j ? 1.0 : 2.0;
      const double p = pair_probability(h);
      p2 += f * xlogx(p);
      const double lp = 1.0 + std::log(p);
      for (i64 l = 1; l <= cvm1.pair_entries[h]; ++l) {
        const i64 cl = entry_constituent(h, l);
        gsq1(cl, 1, 1) -= 6.0 * f * weight(h, l) * lp;
        // Starting at l visits each species pair once, which suits the packed symmetric storage.
        for (i64 l2 = l; l2 <= cvm1.pair_entries[h]; ++l2) {
          const i64 cl2 = entry_constituent(h, l2);
          gsq2(pair_index(cl, cl2), 1) -= 6.0 * f * weight(h, l) * weight(h, l2) / p;
        }
      }
    }
  }
  for (i64 k = 1; k <= nel; ++k) {
    const i64 count = cvm3.count[k - 1];
    // Elements absent from this phase have x = 0 and are passed over for the same reason as empty
    // pairs.
    if (count == 0) continue;
    const double x = point_probability(k);
    p1 += xlogx(x);
    const double lx = 1.0 + std::log(x);
    const i64 base = (k - 1) * kCvmEntries;
    for (i64 l = 0; l < count; ++l) {
      const i64 cl = cvm3.constituent[base + l];
      // The derivative of x with respect to a cluster fraction is the element's factor in that
      // cluster, hence stoich here and the product of two factors below.
      gsq1(cl, 1, 1) += 5.0 * cvm3.stoich[base + l] * lx;
      for (i64 l2 = l; l2 < count; ++l2) {
        const i64 cl2 = cvm3.constituent[base + l2];
        gsq2(pair_index(cl, cl2), 1) += 5.0 * cvm3.stoich[base + l] * cvm3.stoich[base + l2] / x;
      }
    }
  }
  // For a random mixture of equal A and B the terms are 8, -12 and 5 times ln 0.5, which leaves ln
  // 0.5, the ideal mixing value.
  const double g = t1 - 2.0 * m_sum - 6.0 * p2 + 5.0 * p1;
  gsq0(1, 1) = g;
  gsq0(1, 2) = g / t;
  // Taken last, because the pair and point loops still change the first derivatives.
  for (i64 k = 1; k <= i; ++k) gsq1(k, 1, 2) = gsq1(k, 1, 1) / t;
}

namespace {

// The 16 configurations of the ordered form: B on which of the sites 1-4
// (bit t - 1 set for B on site t).
constexpr int kConfigurationB[kConfigurations] = {
    0b0000, 0b0001, 0b0010, 0b0100, 0b1000, 0b0011, 0b0101, 0b1001,
    0b0110, 0b1010, 0b1100, 0b1110, 0b1101, 0b1011, 0b0111, 0b1111};
constexpr int kBonds[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Here c counts from 0 but site from 1: configuration 5 (0b0011) has B on sites 1 and 2.
bool holds_b(int c, int site) { return ((kConfigurationB[c] >> (site - 1)) & 1) != 0; }

}  // namespace

// Evaluates the ordered form on one sublattice with exactly 16 listed constituents. Their list
// order must match kConfigurationB, since position alone ties a fraction to its configuration.
void gzcvm9(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  const double c2 = 2.0 * sublattice_sites(lokph, 1, w);
  const double t = rez508.tp[0];
  double y[kConfigurations] = {};
  double t1 = 0.0;
  i64 n = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    if (w[con + conw::kWork] < 0) continue;
    if (n == kConfigurations) {
      st2err(1782, "GZCVM9", "CVM ERROR 1");
      return;
    }
    double v = loadr(constitution::fraction_word(con, ics), w);
    if (v < kFloor) v = kFloor;
    y[n++] = v;
  }
  if (ns > 1) {
    st2err(1783, "GZCVM9", "CVM ERROR 2");
    return;
  }
  // Both count tests come before the first write to the result arrays.
  if (n != gsq5.count) stop_on_inconsistency("GSCVM1");
  if (n != kConfigurations) {
    st2err(1783, "GZCVM9", "CVM ERROR 2");
    return;
  }
  gsq5.sublattices = ns;
  gsq5.end(1) = n;
  for (int j = 0; j < kConfigurations; ++j) {
    t1 += c2 * xlogx(y[j]);
    gsq1(j + 1, 1, 1) = c2 * (1.0 + std::log(y[j]));
    gsq2(pair_index(j + 1, j + 1), 1) = c2 / y[j];
  }
  // Bond pair probabilities (kinds AA, AB, BA, BB: first and second site)
  // and site probabilities (A, B).
  double yb[6][4] = {};
  double xs[4][2] = {};
  // Numbers the kinds 0 to 3. Configuration 0b0011 is kind 3 (BB) on bond 1-2 and kind 2 (BA) on
  // bond 1-3.
  auto kind = [](int c, int b) {
    return (holds_b(c, kBonds[b][0]) ? 2 : 0) + (holds_b(c, kBonds[b][1]) ? 1 : 0);
  };
  for (int c = 0; c < kConfigurations; ++c) {
    for (int b = 0; b < 6; ++b) yb[b][kind(c, b)] += y[c];
    for (int s = 0; s < 4; ++s) xs[s][holds_b(c, s + 1) ? 1 : 0] += y[c];
  }
  double g = t1;
  // Each bond and site has its own probability here, so the factors are 1 and 1.25 instead of 6
  // and 5.
  for (int b = 0; b < 6; ++b) {
    for (int k = 0; k < 4; ++k) g -= xlogx(yb[b][k]);
  }
  for (int s = 0; s < 4; ++s) g += 1.25 * (xlogx(xs[s][0]) + xlogx(xs[s][1]));
  gsq0(1, 1) = g;
  gsq0(1, 2) = g / t;
  for (int j = 0; j < kConfigurations; ++j) {
    double d = 0.0;
    // A configuration feeds one kind per bond and one state per site, so its derivative has six
    // bond and four site terms.
    for (int b = 0; b < 6; ++b) d -= 1.0 + std::log(yb[b][kind(j, b)]);
    for (int s = 0; s < 4; ++s) d += 1.25 * (1.0 + std::log(xs[s][holds_b(j, s + 1) ? 1 : 0]));
    gsq1(j + 1, 1, 1) += d;
    gsq1(j + 1, 1, 2) = gsq1(j + 1, 1, 1) / t;
    // Two configurations are coupled only through bonds of the same kind and sites with the same
    // occupant.
    for (int j2 = j; j2 < kConfigurations; ++j2) {
      double h = 0.0;
      for (int b = 0; b < 6; ++b) {
        if (kind(j, b) == kind(j2, b)) h -= 1.0 / yb[b][kind(j, b)];
      }
      for (int s = 0; s < 4; ++s) {
        if (holds_b(j, s + 1) == holds_b(j2, s + 1)) h += 1.25 / xs[s][holds_b(j, s + 1) ? 1 : 0];
      }
      gsq2(pair_index(j + 1, j2 + 1), 1) += h;
    }
  }
}

}  // namespace vn
