// Least forms of the Scheil module's phase-set services (see the header).
#include "modules/scheil_equilibrium_stand_ins.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

i64 number_of_phases(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return 0;
  i64 n = 0;
  for (i64 rec = w[eq + eqw::kPhases]; rec > 0; rec = w[rec]) ++n;
  return n;
}

// Ordered by phase index, then set number: a strict order, so that two
// lists of the same pairs always come out alike.
void sort_phase_list(i64* phases, i64* sets, i64 n) {
  if (n <= 1) return;
  std::vector<std::size_t> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return phases[a] != phases[b] ? phases[a] < phases[b] : sets[a] < sets[b];
  });
  std::vector<i64> p(order.size());
  std::vector<i64> s(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    p[k] = phases[order[k]];
    s[k] = sets[order[k]];
  }
  std::copy(p.begin(), p.end(), phases);
  std::copy(s.begin(), s.end(), sets);
}

void q_get_new_phase_set(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64& nnew, i64* new_phases, i64* new_sets, i64 room, double total,
                         double threshold, Ws w, Ws /*g*/) {
  nnew = 0;
  const i64 eq = w[r3h::kCurrent];
  for (i64 rec = eq > 0 ? w[eq + eqw::kPhases] : 0; rec > 0 && nnew < room; rec = w[rec]) {
    if (loadr(rec + zpw::kAmount, w) / total <= threshold) continue;
    new_phases[nnew] = w[rec + zpw::kPhase];
    new_sets[nnew] = w[rec + zpw::kSet];
    ++nnew;
  }
  sort_phase_list(new_phases, new_sets, nnew);
  changed = nnew != nold;
  for (i64 k = 0; !changed && k < nnew; ++k) {
    changed = new_phases[k] != old_phases[k] || new_sets[k] != old_sets[k];
  }
}

// Nothing in this build reads the record of the fixed phases yet (the
// reordering of composition sets by reference fractions is not built), so
// the least form records nothing.
void q_set_kz_order(Ws /*w*/, Ws /*g*/, Ws /*api*/) {}

void scheil_compute_eq(bool check, Ws w, Ws /*scratch*/, Ws g) {
  i64 request = 0;
  qequil(0, request, w, g);
  if (error_pending()) {
    reserr();
    qbstrt(0, w, g);
    if (error_pending()) return;
    qequil(0, request, w, g);
    if (error_pending()) return;
  }
  if (!check) return;
  std::array<i64, 30> new_phases{};
  qbscae(-1, new_phases.data(), w, g);
}

}  // namespace vn
