/*
 * Decides whether two composition sets hold one state, by one of two routes chosen from the
 * sublattice layout. Where the leading sublattices are interchangeable, overall composition and
 * two computed properties are compared; otherwise the fractions are compared constituent by
 * constituent. The result starts as "different" and becomes 2 only when a route runs to its end,
 * so errors also leave it at 1.
 */
#include "rez/gibbs/composition_set_comparison.hpp"

#include <array>
#include <cmath>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

using namespace constitution;

// Fractions are compared by absolute difference, properties relative to the value of set s.
constexpr double kSameFraction = 0.001;
constexpr double kSameProperty = 0.001;
constexpr double kSitesTolerance = 1.0e-8;

}  // namespace

// Set numbers below 1 become 1 in the caller's variables as well.
void gsscsx(i64 phase, i64& s, i64& t, i64& result, Ws w) {
  result = 1;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (s < 1) s = 1;
  if (t < 1) t = 1;
  if (s > w[rec + phw::kSets] || t > w[rec + phw::kSets]) {
    st2err(1110, "GSSCSX", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  auto sites = [&](i64 l) { return loadr(lsub + sublw::sites(n, l), w); };
  auto count = [&](i64 l) { return sublattice_constituents(w, lsub, l); };
  // Phases whose ordering sublattices are equivalent may hold one state
  // with the sublattices permuted: they are compared by composition and
  // energy.
  bool permutable = false;
  // A third sublattice takes no part in the test, nor does a fifth in the four-sublattice case.
  // Only the numbers of constituents are compared, not which species they are.
  if (n == 2 || n == 3) {
    permutable = sites(1) == sites(2) && std::fabs(sites(1) - 0.5) <= kSitesTolerance &&
                 count(1) == count(2);
  } else if (n == 4 || n == 5) {
    permutable = sites(1) == sites(2) && sites(1) == sites(3) && sites(1) == sites(4) &&
                 std::fabs(sites(1) - 0.25) <= kSitesTolerance && count(1) == count(2) &&
                 count(1) == count(3) && count(1) == count(4);
  }
  if (permutable) {
    // Every element index is compared, so that an element whose index lies
    // beyond the count of elements in play is not missed.
    std::array<double, kMaxElementIndex> xs{};
    std::array<double, kMaxElementIndex> xt{};
    gsgxf(phase, s, xs.data(), w);
    if (error_pending()) return;
    gsgxf(phase, t, xt.data(), w);
    if (error_pending()) return;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (std::fabs(xs[i] - xt[i]) > kSameFraction) return;
    }
    double gs = 0.0;
    double gt = 0.0;
    gmc(phase, s, gs, w);
    if (error_pending()) return;
    gmc(phase, t, gt, w);
    if (error_pending()) return;
    // With gs = -50000 a difference of up to 50 passes; with gs = 0 only equal values do.
    if (std::fabs(gs - gt) > std::fabs(gs) * kSameProperty) return;
    double ss = 0.0;
    double st = 0.0;
    smc(phase, s, ss, w);
    if (error_pending()) return;
    smc(phase, t, st, w);
    if (error_pending()) return;
    if (std::fabs(ss - st) > std::fabs(ss) * kSameProperty) return;
    result = 2;
    return;
  }
  for (i64 l = 1; l <= n; ++l) {
    const i64 head = w[lsub + sublw::first_constituent(l)];
    if (head <= 0) {
      st2err(1118, "GSSCSX", "NO CONSTITUENTS");
      return;
    }
    for (const i64 con : chain(w, head)) {
      // Constituents that are not listed are ignored, however much their fractions differ.
      if (!listed(w, con)) continue;
      if (std::fabs(fraction(w, con, s) - fraction(w, con, t)) > kSameFraction) return;
    }
  }
  result = 2;
}

}  // namespace vn
