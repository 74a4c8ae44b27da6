#include "zuvo/stepmap/result_store.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Stored equilibrium and phase entry words (word 0 the link).
namespace sew {
inline constexpr i64 kSize = 7;
inline constexpr i64 kNumber = 1;
inline constexpr i64 kKind = 2;
inline constexpr i64 kPotentials = 3;
inline constexpr i64 kPotentialCount = 4;
inline constexpr i64 kPhases = 5;
inline constexpr i64 kDirection = 6;
inline constexpr i64 kEntrySize = 6;
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSet = 2;
inline constexpr i64 kStatus = 3;
inline constexpr i64 kConstitution = 4;
inline constexpr i64 kAmount = 5;
inline constexpr i64 kDrivingForce = 6;
}  // namespace sew

// The kind of a saved copy.
constexpr i64 kSavedCopyKind = 2;
constexpr i64 kFirstRecordIndex = 3;

i64 array_words(i64 n) { return std::max<i64>(n, 2) + 1; }

// The store head of the equilibrium, created when asked for.
i64 store_head(i64 eq, bool create, Ws w) {
  if (w[eq + eqw::kStoreSlot] <= 0 && create) {
    i64 head = 0;
    wtake(head, rsh::kHeadSize + 1, w);
    if (error_pending()) return 0;
    w[eq + eqw::kStoreSlot] = head;
  }
  return std::max<i64>(w[eq + eqw::kStoreSlot], 0);
}

// Releases the stored equilibrium that the word at `link` points to and
// links that word to its successor.
void release_stored(i64 link, Ws w) {
  const i64 r = w[link];
  if (r <= 0) return;
  if (w[r + sew::kPotentials] > 0) {
    wrels(w[r + sew::kPotentials], array_words(w[r + sew::kPotentialCount]), w);
    if (error_pending()) return;
    w[r + sew::kPotentials] = 0;
  }
  while (w[r + sew::kPhases] > 0) {
    const i64 e = w[r + sew::kPhases];
    if (w[e + sew::kConstitution] > 0) {
      const i64 a = w[e + sew::kConstitution];
      wrels(a, w[a + 1] + 1, w);
      if (error_pending()) return;
    }
    w[r + sew::kPhases] = w[e];
    wrels(e, sew::kEntrySize + 1, w);
    if (error_pending()) return;
  }
  w[link] = w[r];
  wrels(r, sew::kSize + 1, w);
}

// Stores the current equilibrium as a new record that the word at `link`
// points to (its old successor follows the new record).
i64 store_current(i64 eq, i64 link, i64 kind, i64 number, Ws w) {
  i64 r = 0;
  wtake(r, sew::kSize + 1, w);
  if (error_pending()) return 0;
  w[r] = w[link];
  w[link] = r;
  w[r + sew::kNumber] = number;
  w[r + sew::kKind] = kind;

  i64 m = 0;
  for (i64 p = w[eq + eqw::kPotentials]; p > 0; p = w[p]) ++m;
  i64 values = 0;
  wtake(values, array_words(m), w);
  if (error_pending()) return 0;
  w[r + sew::kPotentials] = values;
  w[r + sew::kPotentialCount] = m;
  i64 k = 1;
  for (i64 p = w[eq + eqw::kPotentials]; p > 0; p = w[p], ++k) {
    w[values + k] = w[p + ptw::kValue];  // bit copy of the real
  }

  i64 previous = r + sew::kPhases;
  for (i64 loc = w[eq + eqw::kPhases]; loc > 0; loc = w[loc]) {
    i64 e = 0;
    wtake(e, sew::kEntrySize + 1, w);
    if (error_pending()) return 0;
    w[previous] = e;
    previous = e;
    w[e + sew::kPhase] = w[loc + zpw::kPhase];
    w[e + sew::kSet] = w[loc + zpw::kSet];
    w[e + sew::kStatus] = w[loc + zpw::kStatus];
    if (w[loc + zpw::kStatus] <= kStatusSuspended) continue;
    w[e + sew::kAmount] = w[loc + zpw::kAmount];
    w[e + sew::kDrivingForce] = w[loc + zpw::kDrivingForce];
    const i64 ny = w[loc + zpw::kFractions];
    if (ny <= 0) continue;
    i64 a = 0;
    wtake(a, ny + 3, w);
    if (error_pending()) return 0;
    w[e + sew::kConstitution] = a;
    w[a + 1] = ny + 2;
    w[a + 2] = w[loc + zpw::kStability];
    for (i64 i = 0; i < ny; ++i) w[a + 3 + i] = w[loc + zpw::kFirstFraction + i];
  }
  return r;
}

// The phase record of the equilibrium with that phase and set, 0 if none.
i64 phase_record_of(i64 eq, i64 phase, i64 set, Ws w) {
  i64 loc = eq + eqw::kPhases;
  qf2rec(loc, zpw::kPhase, phase, zpw::kSet, set, w);
  return loc;
}

// The word that points to member `number` of a list (0: the last), or 0.
i64 member_link(i64 head_word, i64 number, Ws w) {
  i64 found = 0;
  for (i64 link = head_word; w[link] > 0; link = w[link]) {
    if (number == 0 || w[w[link] + sew::kNumber] == number) {
      found = link;
      if (number != 0) break;
    }
  }
  return found;
}

}  // namespace

void qssteq(Ws w, Ws g) {
  (void)g;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = store_head(eq, true, w);
  if (head == 0) return;
  if (w[head + rsh::first(1)] > 0) {
    release_stored(head + rsh::first(1), w);
    if (error_pending()) return;
  }
  store_current(eq, head + rsh::first(1), kSavedCopyKind, 1, w);
}

void qsloeq(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = store_head(eq, false, w);
  if (head == 0 || w[head + rsh::first(1)] <= 0) {
    st2err(1634, "QSLOEQ", "NO EQUILIBRIUM STORED");
    return;
  }
  qsload(w[head + rsh::first(1)], w, w, g);
}

void qsload(i64 record, Ws store, Ws w, Ws g) {
  if (record < kFirstRecordIndex) {
    st2err(7560, "QSLOAD", "BAD POINTER VALUE");
    return;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 k = 1;
  const i64 values = store[record + sew::kPotentials];
  for (i64 p = w[eq + eqw::kPotentials]; p > 0 && k <= store[record + sew::kPotentialCount];
       p = w[p], ++k) {
    w[p + ptw::kValue] = store[values + k];
  }
  // Phase records that a stored phase lacks are made first.
  bool complete = true;
  for (i64 e = store[record + sew::kPhases]; e > 0; e = store[e]) {
    if (phase_record_of(eq, store[e + sew::kPhase], store[e + sew::kSet], w) == 0) complete = false;
  }
  if (!complete) {
    qnewpb(eq, w, g);
    if (error_pending()) return;
  }
  for (i64 loc = w[eq + eqw::kPhases]; loc > 0; loc = w[loc]) {
    w[loc + zpw::kStatus] = kStatusSuspended;
  }
  for (i64 e = store[record + sew::kPhases]; e > 0; e = store[e]) {
    const i64 loc = phase_record_of(eq, store[e + sew::kPhase], store[e + sew::kSet], w);
    if (loc == 0) continue;
    const i64 status = store[e + sew::kStatus];
    w[loc + zpw::kStatus] = status;
    if (status <= kStatusSuspended) continue;
    w[loc + zpw::kAmount] = store[e + sew::kAmount];
    w[loc + zpw::kDrivingForce] = store[e + sew::kDrivingForce];
    const i64 a = store[e + sew::kConstitution];
    if (a <= 0) continue;
    w[loc + zpw::kStability] = store[a + 2];
    const i64 ny = std::min(w[loc + zpw::kFractions], store[a + 1] - 2);
    for (i64 i = 0; i < ny; ++i) w[loc + zpw::kFirstFraction + i] = store[a + 3 + i];
    qytran(loc, w, g);
    if (error_pending()) return;
  }
  qtpini(eq, w, g);
  if (error_pending()) return;
  if (store[record + sew::kKind] == 1) return;
  for (i64 c = w[eq + eqw::kConditions]; c > 0; c = w[c]) {
    if (w[c + cnw::kStatus] == 0) continue;
    double value = 0.0;
    qcncal(value, c, w, g);
    if (error_pending()) return;
  }
}

void qstdel(i64 list, i64 number, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = store_head(eq, false, w);
  if (head == 0) return;
  if (list == -1) {
    for (const i64 k : {2, 3}) {
      qstdel(k, -1, w);
      if (error_pending()) return;
    }
    return;
  }
  if (list != 2 && list != 3) return;
  if (number < 0) {
    while (w[head + rsh::first(list)] > 0) {
      release_stored(head + rsh::first(list), w);
      if (error_pending()) return;
    }
    w[head + rsh::counter(list)] = 0;
    return;
  }
  const i64 link = member_link(head + rsh::first(list), number, w);
  if (link != 0) release_stored(link, w);
}

}  // namespace vn
