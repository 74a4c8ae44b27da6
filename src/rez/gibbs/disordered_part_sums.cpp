// The pieces with which the phase engine assembles a partitioned phase from
// several parameter sums: saving and clearing the results (gslyt3), adding
// the saved disordered part to the ordered phase's results (gzdis3), and
// subtracting the ordered phase evaluated at the averaged fractions with the
// chain rule of those fractions (gzsubo).
//
// The ordered phase's ordering sublattices come first and each holds the
// same b constituents in the order of the disordered part's first
// sublattice; an interstitial sublattice, when present, is the last one and
// maps onto the disordered part's second sublattice.

#include "rez/gibbs/disordered_part_sums.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fixed_sizes.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/partitioned_phases.hpp"

namespace vn {

SavedResults gzlyt3;
i64 result_slots = kPropertySlots;
i64 summed_slots = 1;

namespace {

constexpr i64 kSlot1 = kPropertySlots * 3;  // reals per constituent in gsq1
inline i64 pair(i64 i, i64 j) { return i <= j ? i + j * (j - 1) / 2 : j + i * (i - 1) / 2; }

double& s1(i64 k, i64 slot, i64 d) {
  return gzlyt3.q1[((k - 1) * kPropertySlots + (slot - 1)) * 3 + (d - 1)];
}
double& s2(i64 block, i64 slot) { return gzlyt3.q2[(block - 1) * kPropertySlots + (slot - 1)]; }

bool first_derivatives() { return !is_true(gzfast.values_only); }
bool second_derivatives() { return !is_true(gzfast.values_only) && !is_true(gzfast.no_second_derivatives); }

double ratio(i64 t) { return loadr1(gzdis.site_ratio[t]); }

// Per ordered constituent c (1-based): the weight of the disordered part's
// results in its own and the disordered constituent they are taken from,
// and per pair of ordered constituents (c1 <= c2, in the order c2 = 1..n,
// c1 = 1..c2) the saved pair block of their disordered constituents. All
// of it follows from n, m, b and the site ratios of the m ordering
// sublattices (their words in gzdis): it is built again only when one of
// them differs from the last call.
struct ConstituentMap {
  i64 n = -1;
  i64 m = 0;
  i64 b = 0;
  i64 ratio_words[4] = {};
  std::vector<double> weight;
  std::vector<i64> onto;
  std::vector<i64> saved_pair;

  bool holds(i64 n_, i64 m_, i64 b_) const {
    if (n != n_ || m != m_ || b != b_) return false;
    for (i64 t = 1; t <= m_; ++t) {
      if (ratio_words[t - 1] != gzdis.site_ratio[t]) return false;
    }
    return true;
  }
};
ConstituentMap constituent_map;

// The number of ordering sublattices of an ordered phase of s sublattices
// (2 or 4), or 0 when the layout is not one these routines handle.
i64 ordering_sublattices(i64 s) {
  if (s == 2 || s == 3) return 2;
  if (s == 4 || s == 5) return 4;
  return 0;
}

// The disordered part of a cluster-variation phase: disordered constituent
// k occurs g(k, i) times in ordered constituent i (gydis1, divided by
// gydis2), so that x_k = sum over i of g(k, i) y_i / gydis2.
void add_cluster_disordered_part() {
  const i64 n = gsq5.count;
  const i64 md = gydis1.disordered;
  const double div = gydis2.r;
  auto g = [](i64 k, i64 i) { return static_cast<double>(gydis1.row(k).multiplicity[i]); };
  for (i64 i = 0; i < kPropertySlots * 6; ++i) gsq0.r[i] += gzlyt3.q0[i];
  if (md <= 0 || div == 0.0) return;
  const i64 top = n < 199 ? n : 199;
  if (first_derivatives()) {
    for (i64 i = 1; i <= top; ++i) {
      for (i64 k = 1; k <= kPropertySlots; ++k) {
        for (i64 e = 1; e <= 3; ++e) {
          double sum = 0.0;
          for (i64 k1 = 1; k1 <= md; ++k1) sum += g(k1, i) * s1(k1, k, e);
          gsq1(i, k, e) += sum / div;
        }
      }
    }
  }
  if (second_derivatives()) {
    for (i64 j = 1; j <= top; ++j) {
      for (i64 i = 1; i <= j; ++i) {
        for (i64 k = 1; k <= kPropertySlots; ++k) {
          double sum = 0.0;
          for (i64 k1 = 1; k1 <= md; ++k1) {
            if (g(k1, i) == 0.0) continue;
            for (i64 k2 = 1; k2 <= md; ++k2) sum += g(k1, i) * g(k2, j) * s2(pair(k1, k2), k);
          }
          gsq2(pair(i, j), k) += sum / (div * div);
        }
      }
    }
  }
}

// The first `words` (known when compiled) of each row moved row by row,
// the words of a row written out.
template <i64 words>
void move_few_words(double* saved, double* current, i64 rows, i64 stride) {
  for (i64 r = 0; r < rows; ++r) {
    for (i64 i = 0; i < words; ++i) {
      saved[r * stride + i] = current[r * stride + i];
      current[r * stride + i] = 0.0;
    }
  }
}

// The words of the usual small numbers of slots (one to four slots of one,
// three or six words a slot) moved by move_few_words; false for others.
bool moved_as_few_words(double* saved, double* current, i64 rows, i64 stride, i64 words) {
  switch (words) {
    case 1:
      move_few_words<1>(saved, current, rows, stride);
      return true;
    case 2:
      move_few_words<2>(saved, current, rows, stride);
      return true;
    case 3:
      move_few_words<3>(saved, current, rows, stride);
      return true;
    case 4:
      move_few_words<4>(saved, current, rows, stride);
      return true;
    case 6:
      move_few_words<6>(saved, current, rows, stride);
      return true;
    case 9:
      move_few_words<9>(saved, current, rows, stride);
      return true;
    case 12:
      move_few_words<12>(saved, current, rows, stride);
      return true;
    case 18:
      move_few_words<18>(saved, current, rows, stride);
      return true;
    case 24:
      move_few_words<24>(saved, current, rows, stride);
      return true;
    default:
      return false;
  }
}

// The first `words` of rows from .. to - 1 zeroed row by row with the words
// written out, for the usual small numbers of words; false for others.
bool zeroed_as_few_words(double* saved, i64 from, i64 to, i64 stride, i64 words) {
  switch (words) {
    case 1:
      zero_few_words<1>(saved, from, to, stride);
      return true;
    case 2:
      zero_few_words<2>(saved, from, to, stride);
      return true;
    case 3:
      zero_few_words<3>(saved, from, to, stride);
      return true;
    case 4:
      zero_few_words<4>(saved, from, to, stride);
      return true;
    case 6:
      zero_few_words<6>(saved, from, to, stride);
      return true;
    case 9:
      zero_few_words<9>(saved, from, to, stride);
      return true;
    case 12:
      zero_few_words<12>(saved, from, to, stride);
      return true;
    default:
      return false;
  }
}

void clear_beyond_written(double* saved, i64 rows, i64 stride, i64 words, SavedExtent& extent);

// Moves the first `words` of each of `rows` rows of `stride` reals from the
// current results into the saved ones and clears them there. The saved
// words outside the region written are zero, except in the rows and words
// of `extent` (what earlier moves wrote): those are cleared here, so that
// a later reader of any slot above the current ones finds zero. The words
// of the usual small numbers of slots are moved (and cleared) row by row
// with the words written out; a few other words of a few rows are moved
// word by word down the rows, where a copy and a clear of each row would
// cost two library calls for a few stores.
void move_rows(double* saved, double* current, i64 rows, i64 stride, i64 words,
               SavedExtent& extent) {
  if (moved_as_few_words(saved, current, rows, stride, words)) {
    // moved
  } else if (few_words_down_rows(rows, words)) {
    for (i64 i = 0; i < words; ++i) {
      for (i64 r = 0; r < rows; ++r) {
        saved[r * stride + i] = current[r * stride + i];
        current[r * stride + i] = 0.0;
      }
    }
  } else {
    for (i64 r = 0; r < rows; ++r) {
      double* to = saved + r * stride;
      double* from = current + r * stride;
      for (i64 i = 0; i < words; ++i) {
        to[i] = from[i];
        from[i] = 0.0;
      }
    }
  }
  clear_beyond_written(saved, rows, stride, words, extent);
}

// The saved words outside the first `words` of the first `rows` rows that
// an earlier save wrote (`extent`) cleared, so that a later reader of any
// slot above the current ones finds zero; extent := the region written now.
void clear_beyond_written(double* saved, i64 rows, i64 stride, i64 words, SavedExtent& extent) {
  if (extent.words > words) {
    const i64 upto = std::min(rows, extent.rows);
    for (i64 r = 0; r < upto; ++r) {
      double* to = saved + r * stride;
      for (i64 i = words; i < extent.words; ++i) to[i] = 0.0;
    }
  }
  if (extent.rows <= rows || zeroed_as_few_words(saved, rows, extent.rows, stride, extent.words)) {
    // nothing left above the rows written
  } else if (few_words_down_rows(extent.rows - rows, extent.words)) {
    for (i64 i = 0; i < extent.words; ++i) {
      for (i64 r = rows; r < extent.rows; ++r) saved[r * stride + i] = 0.0;
    }
  } else {
    for (i64 r = rows; r < extent.rows; ++r) {
      double* to = saved + r * stride;
      for (i64 i = 0; i < extent.words; ++i) to[i] = 0.0;
    }
  }
  extent.rows = rows;
  extent.words = words;
}

}  // namespace

void gslyt3(Ws w) {
  const i64 n = gsq5.count;
  if (n > kSavedConstituents) {
    st2err(1142, "GSLYT3", "TOO MANY CONSTITUENTS");
    return;
  }
  // Above result_slots every current word is zero: only the slots below it
  // are copied and cleared, and the saved words above it are made zero.
  const i64 slots = result_slots;
  gzlyt3.n = n;
  gzlyt3.slots = slots;
  move_rows(gzlyt3.q0, gsq0.r, 1, 6, slots * 6, gzlyt3.q0_extent);
  if (first_derivatives()) {
    move_rows(gzlyt3.q1, gsq1.r, n, kSlot1, slots * 3, gzlyt3.q1_extent);
  }
  if (second_derivatives()) {
    const i64 pairs = n * (n + 1) / 2;
    if (gsq7.phase_record > 0 && testb(phase_bit::kIdeal, w.at(gsq7.phase_record + phw::kBits))) {
      // An ideal phase keeps only the diagonal, block k for constituent k:
      // saved in the pair layout that the other routines read.
      for (i64 i = 0; i < pairs * kPropertySlots; ++i) gzlyt3.q2[i] = 0.0;
      for (i64 k = 1; k <= n; ++k) {
        for (i64 slot = 1; slot <= kPropertySlots; ++slot) {
          s2(pair(k, k), slot) = gsq2(k, slot);
          gsq2(k, slot) = 0.0;
        }
      }
      // The rows above the pairs keep what an earlier save left there.
      gzlyt3.q2_extent.rows = std::max(gzlyt3.q2_extent.rows, pairs);
      gzlyt3.q2_extent.words = kPropertySlots;
    } else {
      move_rows(gzlyt3.q2, gsq2.r, pairs, kPropertySlots, slots, gzlyt3.q2_extent);
    }
  }
}

namespace {

// The saved disordered part's first derivatives of the first `slots` slots
// added to the ordered constituents', each with its constituent's weight.
// Always inlined, so that the loop over the slots unrolls for the usual
// small counts known when compiled.
[[gnu::always_inline]] inline void add_saved_first(i64 n, const double* wt, const i64* onto,
                                                   i64 slots) {
  for (i64 c = 1; c <= n; ++c) {
    const double wc = wt[c];
    double* to = &gsq1(c, 1, 1);
    const double* from = &s1(onto[c], 1, 1);
    for (i64 i = 0; i < slots * 3; ++i) to[i] += wc * from[i];
  }
}

// The saved disordered part's second derivatives of the first `slots`
// slots added to the ordered constituents' pairs, each pair's with the
// weights of its two constituents. Always inlined, so that the loop over
// the slots unrolls for the usual small counts known when compiled.
[[gnu::always_inline]] inline void add_saved_pairs(i64 n, const double* wt, const i64* saved_pair,
                                                   i64 slots) {
  for (i64 c2 = 1; c2 <= n; ++c2) {
    const double w2 = wt[c2];
    const i64 column = c2 * (c2 - 1) / 2;
    for (i64 c1 = 1; c1 <= c2; ++c1) {
      const double ww = wt[c1] * w2;
      double* to = &gsq2(c1 + column, 1);
      const double* from = &s2(saved_pair[c1 + column - 1], 1);
      for (i64 k = 0; k < slots; ++k) to[k] += ww * from[k];
    }
  }
}

}  // namespace

namespace {

// The map of the ordered phase's constituents onto the saved disordered
// part (record lokph, not a cluster-variation phase), checked as the
// addition of that part needs it; null with the error set when the layout
// does not allow it.
const ConstituentMap* disordered_part_map(i64 lokph, Ws w) {
  const i64 s = w[w[lokph + phw::kSublattices]];
  const i64 m = ordering_sublattices(s);
  if (m == 0) {
    st2err(1181, "GZDIS3", "INCONSISTENT NUMBER OF SUBLATTICES");
    return nullptr;
  }
  if (m == 4) {
    for (i64 t = 2; t <= 4; ++t) {
      if (std::fabs(ratio(t) - ratio(1)) > 1.0e-15) {
        st2err(1234, "GZDIS3", "NOT EQUAL SITES");
        return nullptr;
      }
    }
  }
  const i64 n = gsq5.count;
  const i64 b = gzdis.first_sublattice_constituents;
  auto weight = [&](i64 c) { return c > m * b ? 1.0 : ratio((c - 1) / b + 1); };
  auto mapped = [&](i64 c) { return c > m * b ? c - (m - 1) * b : (c - 1) % b + 1; };
  if (b <= 0 || mapped(n) > gzlyt3.n) {
    st2err(1183, "GZDIS3", "INCONSISTENT SET OF CONSTITUENTS");
    return nullptr;
  }
  // The weight and the disordered constituent of each ordered constituent
  // and the saved block of each pair, found once for the loops over
  // constituents and pairs (and kept while the layout stays).
  ConstituentMap& map = constituent_map;
  if (!map.holds(n, m, b)) {
    map.n = n;
    map.m = m;
    map.b = b;
    for (i64 t = 1; t <= m; ++t) map.ratio_words[t - 1] = gzdis.site_ratio[t];
    map.weight.resize(static_cast<std::size_t>(n + 1));
    map.onto.resize(static_cast<std::size_t>(n + 1));
    for (i64 c = 1; c <= n; ++c) {
      map.weight[static_cast<std::size_t>(c)] = weight(c);
      map.onto[static_cast<std::size_t>(c)] = mapped(c);
    }
    map.saved_pair.resize(static_cast<std::size_t>(n * (n + 1) / 2));
    for (i64 c2 = 1; c2 <= n; ++c2) {
      for (i64 c1 = 1; c1 <= c2; ++c1) {
        map.saved_pair[static_cast<std::size_t>(c1 + c2 * (c2 - 1) / 2 - 1)] =
            pair(map.onto[static_cast<std::size_t>(c1)], map.onto[static_cast<std::size_t>(c2)]);
      }
    }
  }
  return &map;
}

}  // namespace

void gzdis3(i64 /*cross*/, i64 lokph, Ws w) {
  if (testb(phase_bit::kClusterVariation, w.at(lokph + phw::kBits))) {
    add_cluster_disordered_part();
    return;
  }
  const ConstituentMap* found = disordered_part_map(lokph, w);
  if (found == nullptr) return;
  const ConstituentMap& map = *found;
  const i64 n = gsq5.count;
  const double* wt = map.weight.data();
  const i64* onto = map.onto.data();
  const i64* saved_pair = map.saved_pair.data();
  // Above both parts' slots in use every word is zero.
  const i64 slots = std::max(result_slots, gzlyt3.slots);
  result_slots = slots;
  for (i64 i = 0; i < slots * 6; ++i) gsq0.r[i] += gzlyt3.q0[i];
  if (first_derivatives()) {
    with_fixed_size<1, 2, 3>(
        slots, [&](auto fixed) __attribute__((always_inline)) {
          add_saved_first(n, wt, onto, fixed_or(fixed, slots));
        });
  }
  if (second_derivatives()) {
    with_fixed_size<1, 2, 3, 4>(
        slots, [&](auto fixed) __attribute__((always_inline)) {
          add_saved_pairs(n, wt, saved_pair, fixed_or(fixed, slots));
        });
  }
}

namespace {

// add_saved_first followed by the save of the results, in one pass: each
// sum is stored into the saved row of its ordered constituent and the
// current words are cleared. An ordered constituent maps onto a disordered
// one of no higher number, so the rows are taken from the last down and
// every saved row of the disordered part is read before it is written
// over. Always inlined, so that the loop over the slots unrolls for the
// usual small counts known when compiled.
[[gnu::always_inline]] inline void add_and_save_first(i64 n, const double* wt, const i64* onto,
                                                      i64 slots) {
  for (i64 c = n; c >= 1; --c) {
    const double wc = wt[c];
    double* current = &gsq1(c, 1, 1);
    double* saved = &s1(c, 1, 1);
    const double* from = &s1(onto[c], 1, 1);
    for (i64 i = 0; i < slots * 3; ++i) {
      const double sum = current[i] + wc * from[i];
      saved[i] = sum;
      current[i] = 0.0;
    }
  }
}

// add_saved_pairs followed by the save of the results, in one pass, the
// pairs taken from the last down: a pair's saved block of the disordered
// part has no higher number than the pair's own.
[[gnu::always_inline]] inline void add_and_save_pairs(i64 n, const double* wt,
                                                      const i64* saved_pair, i64 slots) {
  for (i64 c2 = n; c2 >= 1; --c2) {
    const double w2 = wt[c2];
    const i64 column = c2 * (c2 - 1) / 2;
    for (i64 c1 = c2; c1 >= 1; --c1) {
      const double ww = wt[c1] * w2;
      double* current = &gsq2(c1 + column, 1);
      double* saved = &s2(c1 + column, 1);
      const double* from = &s2(saved_pair[c1 + column - 1], 1);
      for (i64 k = 0; k < slots; ++k) {
        const double sum = current[k] + ww * from[k];
        saved[k] = sum;
        current[k] = 0.0;
      }
    }
  }
}

}  // namespace

void add_disordered_part_and_save(i64 cross, i64 lokph, Ws w) {
  const i64 n = gsq5.count;
  const bool ideal = gsq7.phase_record > 0 && testb(phase_bit::kIdeal, w.at(gsq7.phase_record + phw::kBits));
  if (testb(phase_bit::kClusterVariation, w.at(lokph + phw::kBits)) || n > kSavedConstituents ||
      ideal) {
    gzdis3(cross, lokph, w);
    if (!error_pending()) gslyt3(w);
    return;
  }
  const ConstituentMap* found = disordered_part_map(lokph, w);
  if (found == nullptr) return;
  const double* wt = found->weight.data();
  const i64* onto = found->onto.data();
  const i64* saved_pair = found->saved_pair.data();
  // Above both parts' slots in use every word is zero.
  const i64 slots = std::max(result_slots, gzlyt3.slots);
  result_slots = slots;
  for (i64 i = 0; i < slots * 6; ++i) {
    const double sum = gsq0.r[i] + gzlyt3.q0[i];
    gzlyt3.q0[i] = sum;
    gsq0.r[i] = 0.0;
  }
  gzlyt3.n = n;
  gzlyt3.slots = slots;
  clear_beyond_written(gzlyt3.q0, 1, 6, slots * 6, gzlyt3.q0_extent);
  if (first_derivatives()) {
    with_fixed_size<1, 2, 3>(
        slots, [&](auto fixed) __attribute__((always_inline)) {
          add_and_save_first(n, wt, onto, fixed_or(fixed, slots));
        });
    clear_beyond_written(gzlyt3.q1, n, kSlot1, slots * 3, gzlyt3.q1_extent);
  }
  if (second_derivatives()) {
    with_fixed_size<1, 2, 3, 4>(
        slots, [&](auto fixed) __attribute__((always_inline)) {
          add_and_save_pairs(n, wt, saved_pair, fixed_or(fixed, slots));
        });
    clear_beyond_written(gzlyt3.q2, n * (n + 1) / 2, kPropertySlots, slots, gzlyt3.q2_extent);
  }
}

namespace {

// The pair blocks of gzsubo's chain rule, fixed by the number s of
// sublattices, m, n and b: for each pair (d2, d1), d1 <= d2 <= b, in that
// order, the blocks of the m x m sublattice combinations and whether each
// is one of the n constituents' pairs; for each d and interstitial
// constituent h (in that order), the blocks of d on the m sublattices with
// h. Built again only when one of s, m, n, b differs from the last call.
struct SubtractionLayout {
  struct Combinations {
    i64 block[4][4];
    bool inside[4][4];
  };
  i64 s = -1;
  i64 m = 0;
  i64 n = 0;
  i64 b = 0;
  std::vector<Combinations> ordering_pairs;
  std::vector<i64> interstitial_pairs;  // m blocks for each (d, h)

  void build(i64 s_, i64 m_, i64 n_, i64 b_) {
    if (s == s_ && m == m_ && n == n_ && b == b_) return;
    s = s_;
    m = m_;
    n = n_;
    b = b_;
    ordering_pairs.clear();
    for (i64 d2 = 1; d2 <= b; ++d2) {
      for (i64 d1 = 1; d1 <= d2; ++d1) {
        Combinations c{};
        for (i64 t = 1; t <= m; ++t) {
          for (i64 u = 1; u <= m; ++u) {
            c.block[t - 1][u - 1] = pair((t - 1) * b + d2, (u - 1) * b + d1);
            c.inside[t - 1][u - 1] = std::max((t - 1) * b + d2, (u - 1) * b + d1) <= n;
          }
        }
        ordering_pairs.push_back(c);
      }
    }
    interstitial_pairs.clear();
    if (s == 3 || s == 5) {
      for (i64 d = 1; d <= b; ++d) {
        for (i64 h = (s - 1) * b + 1; h <= n; ++h) {
          for (i64 t = 1; t <= m; ++t) interstitial_pairs.push_back(pair((t - 1) * b + d, h));
        }
      }
    }
  }
};
SubtractionLayout subtraction_layout;

// The body of gzsubo for m ordering sublattices of b constituents each (s
// sublattices in all) and the first `slots` slots; always inlined, so that
// the loops over the sublattices (and the slots) unroll for the m (and the
// slots) known when compiled.
[[gnu::always_inline]] inline void subtract_averaged_sum(i64 s, i64 m, i64 n, i64 b, i64 slots,
                                                         const SubtractionLayout& layout) {
  // The site ratios of the ordering sublattices, read once for the loops.
  double r[5] = {};
  for (i64 t = 1; t <= m; ++t) r[t] = ratio(t);
  for (i64 i = 0; i < slots * 6; ++i) gsq0.r[i] = gzlyt3.q0[i] - gsq0.r[i];
  // Each result word becomes the saved word minus the current one: where
  // the chain rule applies, minus what the chain rule gives. A word of a
  // row or pair above the n constituents is only chain-ruled.
  const i64 ordering = m * b;
  if (first_derivatives()) {
    // The ordered sum at the averaged fractions x depends on an ordered
    // fraction of sublattice t through x with the weight r_t: its derivative
    // is r_t times the sum over the sublattices.
    for (i64 d = 1; d <= b; ++d) {
      for (i64 k = 1; k <= slots; ++k) {
        for (i64 e = 1; e <= 3; ++e) {
          double sum = 0.0;
          for (i64 t = 1; t <= m; ++t) sum += gsq1((t - 1) * b + d, k, e);
          for (i64 t = 1; t <= m; ++t) {
            const i64 c = (t - 1) * b + d;
            const double v = r[t] * sum;
            gsq1(c, k, e) = c <= n ? s1(c, k, e) - v : v;
          }
        }
      }
    }
    for (i64 c = ordering; c < n; ++c) {
      for (i64 i = c * kSlot1; i < c * kSlot1 + slots * 3; ++i)
        gsq1.r[i] = gzlyt3.q1[i] - gsq1.r[i];
    }
  }
  if (second_derivatives()) {
    // The pair blocks of the m x m sublattice combinations of (d2, d1),
    // found once for all slots; `inside` says the pair is one of the n
    // constituents'.
    const SubtractionLayout::Combinations* combination = layout.ordering_pairs.data();
    for (i64 d2 = 1; d2 <= b; ++d2) {
      for (i64 d1 = 1; d1 <= d2; ++d1, ++combination) {
        const auto& block = combination->block;
        const auto& inside = combination->inside;
        for (i64 k = 1; k <= slots; ++k) {
          double sum = 0.0;
          for (i64 t = 1; t <= m; ++t) {
            for (i64 u = 1; u <= m; ++u) sum += gsq2(block[t - 1][u - 1], k);
          }
          for (i64 t = 1; t <= m; ++t) {
            for (i64 u = 1; u <= m; ++u) {
              const i64 p = block[t - 1][u - 1];
              const double v = r[t] * r[u] * sum;
              gsq2(p, k) = inside[t - 1][u - 1] ? s2(p, k) - v : v;
            }
          }
        }
      }
    }
    const bool interstitial = s == 3 || s == 5;
    if (interstitial) {
      const i64* block = layout.interstitial_pairs.data();
      for (i64 d = 1; d <= b; ++d) {
        for (i64 h = (s - 1) * b + 1; h <= n; ++h, block += m) {
          for (i64 k = 1; k <= slots; ++k) {
            double sum = 0.0;
            for (i64 t = 1; t <= m; ++t) sum += gsq2(block[t - 1], k);
            for (i64 t = 1; t <= m; ++t) {
              gsq2(block[t - 1], k) = s2(block[t - 1], k) - r[t] * sum;
            }
          }
        }
      }
    }
    // The pairs the chain rule left: those of two constituents above the
    // ordering ones, and of one above them when there is no interstitial
    // sublattice.
    for (i64 j = ordering + 1; j <= n; ++j) {
      for (i64 i = interstitial ? ordering + 1 : 1; i <= j; ++i) {
        const i64 p = pair(i, j);
        for (i64 k = 1; k <= slots; ++k) gsq2(p, k) = s2(p, k) - gsq2(p, k);
      }
    }
  }
}

}  // namespace

void gzsubo(Ws w) {
  const i64 s = w[w[gsq7.phase_record + phw::kSublattices]];
  const i64 m = ordering_sublattices(s);
  const i64 n = gsq5.count;
  const i64 b = gzdis.first_sublattice_constituents;
  if (m == 0 || b <= 0 || n > gzlyt3.n) {
    st2err(1181, "GZSUBO", "INCONSISTENT NUMBER OF SUBLATTICES");
    return;
  }
  // Above both sums' slots in use every word is zero, and stays zero
  // through the chain rule and the subtraction.
  const i64 slots = std::max(result_slots, gzlyt3.slots);
  result_slots = slots;
  SubtractionLayout& layout = subtraction_layout;
  if (second_derivatives()) layout.build(s, m, n, b);
  if (m == 4) {
    subtract_averaged_sum(s, 4, n, b, slots, layout);
    return;
  }
  // Two ordering sublattices, with the usual small numbers of slots.
  with_fixed_size<1, 2, 3, 4>(
      slots, [&](auto fixed) __attribute__((always_inline)) {
        subtract_averaged_sum(s, 2, n, b, fixed_or(fixed, slots), layout);
      });
}

void gzsubox(Ws /*w*/) {
  const i64 n = gsq5.count < kSavedConstituents ? gsq5.count : kSavedConstituents;
  result_slots = std::max(result_slots, gzlyt3.slots);
  for (i64 i = 0; i < kPropertySlots * 6; ++i) gsq0.r[i] = gzlyt3.q0[i] - gsq0.r[i];
  for (i64 i = 0; i < n * kSlot1; ++i) gsq1.r[i] = gzlyt3.q1[i] - gsq1.r[i];
  for (i64 i = 0; i < n * (n + 1) / 2 * kPropertySlots; ++i) gsq2.r[i] = gzlyt3.q2[i] - gsq2.r[i];
}

}  // namespace vn
