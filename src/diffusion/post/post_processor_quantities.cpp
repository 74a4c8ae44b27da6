/*
 * Fetches the site fractions of a phase at one grid point and turns such a set into the u-fraction
 * of one element. rtvyfr learns the sublattice structure from the thermodynamic workspace, gathers
 * the stored values and tidies them; cnv2uf expects an array in that same constituent order.
 * Missing data is marked by kMissingReal in the first place of the array, so a caller should test
 * that place before converting.
 */
#include "diffusion/post/post_processor_quantities.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kSmallestFraction = 1e-10;

// The sublattice structure of a phase: constituents per sublattice.
struct Structure {
  std::vector<i64> counts;
  i64 constituents = 0;
};

bool structure_of(i64 iph, i64 ics, Structure& s, Ws rez) {
  // A phase record without a composition set number falls back to set 1. The buffers have the
  // largest permitted sizes because the real counts are known only after gsphs; the fractions and
  // site numbers it returns are not used.
  i64 nsub = 0, set = ics > 0 ? ics : 1;
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices) + 1, 0);
  std::vector<i64> species(static_cast<std::size_t>(kMaxPhaseConstituents), 0);
  std::vector<double> fractions(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices) + 1, 0.0);
  double sums[3] = {};
  gsphs(iph, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums, rez);
  if (error_pending()) return false;
  s.counts.assign(counts.begin(), counts.begin() + std::clamp<i64>(nsub, 0, kMaxSublattices));
  s.constituents = 0;
  for (i64 c : s.counts) s.constituents += c;
  return true;
}

}  // namespace

// yf needs room for each constituent of the phase, and at least one place. A bad pointer or point
// number raises an error; a value that is not stored is only marked in yf[0], with no error, so
// callers have to check both.
void rtvyfr(i64 lap, i64 point, double* yf, Ws iw, Ws rez) {
  if (lap <= 0) {
    yf[0] = kMissingReal;
    st2err(1000, "RTVYFR", "ILLEGAL RECORD POINTER");
    return;
  }
  if (point < 1) {
    yf[0] = kMissingReal;
    st2err(1001, "RTVYFR", "NO SUCH GRIDPOINT");
    return;
  }
  // The result holds one place per constituent of the phase: only those
  // are cleared and written, whatever room the caller's array has beyond.
  Structure s;
  if (!structure_of(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], s, rez) || s.constituents < 1) {
    yf[0] = kMissingReal;
    return;
  }
  std::fill(yf, yf + s.constituents, 0.0);
  const i64 a = iw[lap + phrec::kSiteFractions];
  // The first word of the array holds its length and values begin at a + 2. With a = 100 and a
  // length of 12, places 102 to 111 are valid: a first index of 102 and point 3 give 104, while
  // point 11 gives 112 and is treated as missing.
  const i64 end = a > 0 ? a + iw[a] : 0;
  i64 ordinal = 0;
  for (const i64 c : chain<SiteRecord>(iw, iw[lap + phrec::kSites])) {
    ++ordinal;
    const i64 first = iw[c + siterec::kValueIndex];
    const i64 at = first + point - 1;
    if (first < 1 || a <= 0 || at < a + 2 || at >= end) {
      yf[0] = kMissingReal;
      return;
    }
    const i64 running = iw[c + siterec::kRunning];
    // A site's own running number decides its place in yf; without one, its order in the chain is
    // used.
    const i64 position = running > 0 ? running : ordinal;
    if (position > s.constituents) {
      yf[0] = kMissingReal;
      return;
    }
    yf[position - 1] = loadr(at, iw);
  }
  // A point without stored values ("none" in the array) stays as stored,
  // marked missing.
  bool stored = true;
  double total = 0.0;
  for (i64 k = 0; k < s.constituents; ++k) {
    if (yf[k] == kMissingReal) stored = false;
    total += yf[k];
  }
  // A set that adds up to exactly zero counts as missing too. This test must come before the
  // raising below, which would turn the zeros into small positive fractions.
  if (!stored || total == 0.0) {
    yf[0] = kMissingReal;
    return;
  }
  // Fractions below 1e-10 are raised to it; a sublattice whose sum then
  // exceeds 1 is normalised.
  i64 from = 0;
  for (i64 n : s.counts) {
    double sum = 0.0;
    for (i64 k = from; k < from + n; ++k) {
      yf[k] = std::max(yf[k], kSmallestFraction);
      sum += yf[k];
    }
    // Fractions of 1 and 0 become 1 and 1e-10, whose sum is just over 1, so both are divided by
    // it. A sublattice at 0.6 and 0.3 stays as it is, since sums below 1 are not scaled up.
    if (sum > 1.0)
      for (i64 k = from; k < from + n; ++k) yf[k] /= sum;
    from += n;
  }
}

// value is 0 when the conversion fails, when iel is the vacancy, or when the element number falls
// outside the table, so a zero alone does not show that the element is absent.
void cnv2uf(i64 lap, i64 iph, i64 iel, const double* yf, double& value, Ws rez, Ws p3) {
  (void)lap;
  (void)p3;
  value = 0.0;
  std::array<double, kConversionElements> u{};
  spy2se(yf, u.data(), iph, Ws(), rez);
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  if (vacancy != kMissingInt && iel == vacancy) return;
  // When the database has a vacancy element, positions in u move up by one: iel 2 reads u[2] with
  // it and u[1] without it.
  const i64 offset = vacancy != kMissingInt ? 1 : 0;
  const i64 at = iel + offset - 1;
  if (at >= 0 && at < kConversionElements) value = u[static_cast<std::size_t>(at)];
}

}  // namespace vn
