/*
 * Independent helpers for start values: an array search, an estimate of free workspace, the
 * element content of a phase and the listing of all k-subsets as linked records. They do not call
 * one another, and the last two report trouble through the pending error state.
 */
#include "diffusion/interface/start_value_support.hpp"

#include <algorithm>
#include <array>

#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

i64 ioeia(const i64* iarr, i64 ival, i64 n) {
  for (i64 i = 1; i <= n; ++i) {
    if (iarr[i - 1] == ival) return i;
  }
  return 0;
}

i64 iwfree(Ws iw) {
  // The workspace manager's free list: block b holds the next block in
  // word b and its size behind it. A bound on the walk keeps a damaged list
  // from looping.
  const i64 limit = iw[freelist::kWorkspaceSize];
  // Ten blocks of 10 words give min(20, 100) = 20, while blocks of 100, 30 and 20 give min(200,
  // 150) = 150. Badly split space therefore counts for little.
  i64 sum = 0;
  i64 largest = 0;
  for (const i64 b : chain_at_most(iw, iw[freelist::kFirstArea], limit)) {
    if (b >= limit) break;
    const i64 size = iw[b + freelist::kAreaSize];
    sum += size;
    largest = std::max(largest, size);
  }
  return std::min(2 * largest, sum);
}

void dsumyn(i64 iph, i64 ics, const double* y, double* b, Ws lws) {
  // The buffers are static, so two calls must not overlap.
  static std::array<i64, kMaxSublattices> counts;
  static std::array<i64, kMaxPhaseConstituents> species;
  static std::array<double, kMaxPhaseConstituents> fractions;
  static std::array<double, kMaxSublattices> sites;
  double sums[3] = {};
  i64 set = ics;
  i64 nsub = 0;
  gsphs(iph, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums, lws);
  std::fill(b, b + kMaxElements, 0.0);
  if (error_pending()) return;
  // m runs on across the sublattices, so y must hold the fractions sublattice by sublattice in the
  // order gsphs returns the constituents.
  i64 m = 0;
  for (i64 s = 0; s < nsub; ++s) {
    const auto su = static_cast<std::size_t>(s);
    for (i64 c = 0; c < counts[su]; ++c, ++m) {
      const i64 sp = species[static_cast<std::size_t>(m)];
      if (dcisva(sp, lws)) continue;
      i64 n = 0;
      std::array<i64, kMaxSpeciesElements> elements{};
      std::array<double, kMaxSpeciesElements> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(sp, n, elements.data(), factors.data(), atoms, charge, lws);
      if (error_pending()) return;
      for (i64 e = 0; e < n; ++e) {
        const i64 el = elements[static_cast<std::size_t>(e)];
        if (el < 1 || el > kMaxElements) continue;
        b[el - 1] += sites[su] * y[m] * factors[static_cast<std::size_t>(e)];
      }
    }
  }
}

void dcrcl(i64& lhead, i64 nsize, i64 ioff, i64 inext, i64 k, i64 n, i64* work1, i64* work2,
           Ws iw) {
  // A k outside 1..n gives an empty chain. If a record cannot be taken midway, lhead keeps the
  // subsets made so far.
  lhead = 0;
  if (k < 1 || k > n) return;
  for (i64 i = 0; i < k; ++i) work2[i] = i + 1;
  i64 previous = 0;
  for (;;) {
    i64 r = 0;
    dtake(r, nsize, iw);
    if (r <= 0 || error_pending()) return;
    if (previous == 0) {
      lhead = r;
    } else {
      iw[previous + inext] = r;
    }
    previous = r;
    for (i64 i = 0; i < k; ++i) iw[r + ioff + i] = work2[i];
    std::copy(work2, work2 + k, work1);
    // The rightmost position that can still grow: position i (0-based)
    // can hold at most n - k + 1 + i.
    i64 i = k - 1;
    while (i >= 0 && work1[i] == n - k + 1 + i) --i;
    // No position can grow, so the last subset has been stored. For k = 2 and n = 4, after 1 4 the
    // first place grows to 2 and the next is reset to 3, giving 2 3.
    if (i < 0) return;
    work2[i] = work1[i] + 1;
    for (i64 j = i + 1; j < k; ++j) work2[j] = work2[j - 1] + 1;
  }
}

}  // namespace vn
