/*
 * Walks the phase records chained from the current equilibrium to count them, list them as sorted
 * pairs or hand their constitutions to the programming interface. Every walk starts at
 * first_phase_record, so it follows whichever equilibrium is current at the call. The lists live
 * in the caller's arrays; nothing is kept here between calls.
 */
#include "zuvo/console/current_phase_lists.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"

namespace vn {

i64 first_phase_record(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  return eq > 0 ? w[eq + eqw::kPhases] : 0;
}

i64 number_of_phases(Ws w) {
  i64 n = 0;
  n += chain(w, first_phase_record(w)).count();
  return n;
}

// Ordered by phase index, then set number: a strict order, so that two
// lists of the same pairs always come out alike.
void sort_phase_list(i64* phases, i64* sets, i64 n) {
  if (n <= 1) return;
  std::vector<std::pair<i64, i64>> pairs(static_cast<std::size_t>(n));
  for (i64 k = 0; k < n; ++k) pairs[static_cast<std::size_t>(k)] = {phases[k], sets[k]};
  std::sort(pairs.begin(), pairs.end());
  for (i64 k = 0; k < n; ++k) {
    phases[k] = pairs[static_cast<std::size_t>(k)].first;
    sets[k] = pairs[static_cast<std::size_t>(k)].second;
  }
}

void q_get_new_phase_set(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64& nnew, i64* new_phases, i64* new_sets, i64 room, double total,
                         double threshold, Ws w, Ws /*g*/) {
  nnew = 0;
  for (const i64 rec : chain(w, first_phase_record(w))) {
    // A full list ends the walk, so the pairs kept are the first in chain order, not the lowest
    // after sorting.
    if (nnew >= room) break;
    // The limit itself is excluded: with total 4 and threshold 0.25, amount 1 is skipped and
    // amount 2 kept.
    if (loadr(rec + zpw::kAmount, w) / total <= threshold) continue;
    new_phases[nnew] = w[rec + zpw::kPhase];
    new_sets[nnew] = w[rec + zpw::kSet];
    ++nnew;
  }
  // The comparison below goes position by position, so the old list must be sorted the same way;
  // otherwise a mere reordering counts as a change.
  sort_phase_list(new_phases, new_sets, nnew);
  changed = nnew != nold;
  for (i64 k = 0; !changed && k < nnew; ++k) {
    changed = new_phases[k] != old_phases[k] || new_sets[k] != old_sets[k];
  }
}

// The reference constitutions of every phase that has a second composition
// set, so that the numbering of the sets can be restored after a step
// (kzorder).
void q_set_kz_order(Ws w, Ws g, Ws api) {
  std::vector<double> y;
  std::vector<double> x(static_cast<std::size_t>(std::max<i64>(g[rezh::kElementCount] + 2, 64)),
                        0.0);
  for (const i64 second : chain(w, first_phase_record(w))) {
    // Set 2 serves as the marker of a phase with several sets: sets 1, 2 and 3 are handled in one
    // inner walk, while a phase with set 1 alone is passed over.
    if (w[second + zpw::kSet] != 2) continue;
    const i64 phase = w[second + zpw::kPhase];
    for (const i64 rec : chain(w, first_phase_record(w))) {
      if (w[rec + zpw::kPhase] != phase) continue;
      i64 set = w[rec + zpw::kSet];
      const i64 n = std::max<i64>(w[rec + zpw::kFractions], 0);
      y.assign(static_cast<std::size_t>(n) + 1, 0.0);
      for (i64 k = 0; k < n; ++k) y[static_cast<std::size_t>(k)] = loadr(rec + zpw::kFirstFraction + k, w);
      gspyf(phase, set, y.data(), g);
      // An error stops both walks, and sets already handed to kzsetrx are not taken back.
      if (error_pending()) return;
      qtrany(rec, w, g);
      if (error_pending()) return;
      std::fill(x.begin(), x.end(), 0.0);
      gsgxf(phase, set, x.data(), g);
      if (error_pending()) return;
      kzsetrx(scheil_phase_name(phase, set, w, g), x.data(), api, g, w);
      if (error_pending()) return;
    }
  }
}

}  // namespace vn
