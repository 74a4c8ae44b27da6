#include "zuvo/global/composition_set_swaps.hpp"

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Above this deciding site fraction a constitution belongs in set 1.
constexpr double kSetOneFraction = 0.8;
constexpr i64 kDisordered = 2;
constexpr i64 kDeciding = 1;

i64 phase_of(i64 loc, Ws w) { return w[loc + zpw::kPhase]; }

void exchange_word(i64 a, i64 b, Ws w) {
  const i64 t = w[a];
  w[a] = w[b];
  w[b] = t;
}

// Exchanges the contents of records r and j of one phase; false with an
// error set.
bool swap_records(i64 r, i64 j, i64& held, Ws w, Ws g) {
  for (const i64 word : {zpw::kStatus, zpw::kDrivingForce, zpw::kAmount}) {
    exchange_word(r + word, j + word, w);
  }
  if (held == r) {
    held = j;
  } else if (held == j) {
    held = r;
  }
  const i64 other = w[r + zpw::kSet] == 1 ? w[j + zpw::kSet] : w[r + zpw::kSet];
  gzswy(phase_of(r, w), other, g);
  for (const i64 loc : {r, j}) {
    if (error_pending()) return false;
    qtrany(loc, w, g);
    if (error_pending()) return false;
    qytran(loc, w, g);
  }
  return !error_pending();
}

// The record behind set-1 record r that its constitution makes way for:
// the first of its phase that is not entered, else the phase's last
// record when another phase follows; 0 when the list ends first. -1 with
// an error set for a broken list.
i64 record_making_way(i64 r, Ws w) {
  const i64 phase = phase_of(r, w);
  i64 previous = r;
  for (const i64 j : chain(w, w[r])) {
    if (phase_of(j, w) != phase) {
      if (phase_of(previous, w) != phase) {
        st2err(1489, "QBSACS", "Internal error");
        return -1;
      }
      return previous;
    }
    if (w[j + zpw::kStatus] <= 0) return j;
    previous = j;
  }
  return 0;
}

}  // namespace

void qbsacs(i64& loc, Ws w, Ws g) {
  if (rova3_option_set(w, rova3_option::kIgnoreSetOrder)) return;
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  i64 phase = 0;
  i64 first = 0;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (phase_of(r, w) != phase) {
      phase = phase_of(r, w);
      first = r;
    }
    if (w[r + zpw::kStatus] <= 0) continue;
    const i64 set = w[r + zpw::kSet];
    const i64 next = w[r];
    if (set == 1 && next > 0 && phase_of(next, w) != phase) continue;
    i64 type = 0;
    double value = 0.0;
    gzphtyp(phase, set, type, value, g);
    if (error_pending()) return;
    if (type == kDisordered || (type == kDeciding && value > kSetOneFraction)) {
      if (set != 1 && !swap_records(r, first, loc, w, g)) return;
    } else if (type == kDeciding && set == 1) {
      const i64 j = record_making_way(r, w);
      if (j < 0) return;
      if (j > 0 && !swap_records(r, j, loc, w, g)) return;
    }
  }
}

}  // namespace vn
