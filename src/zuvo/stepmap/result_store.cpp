/*
 * Copies the current equilibrium into linked records of a workspace and rebuilds it from them
 * later. qsstor builds a record; qsload checks one, creates the composition sets it needs and then
 * overwrites potentials, phase records and, by kind, conditions and axes. The list functions keep
 * such records in three chains behind one head in the equilibrium workspace, and qsdele takes them
 * apart. Links are word indexes with 0 as the end, and failures travel through the shared error
 * state, which is tested before the work goes on. store_chains_fit checks a whole store workspace
 * by gathering the extent of its records.
 */
#include "zuvo/stepmap/result_store.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"

namespace vn {

namespace {

// A load that creates missing composition sets starts again after each;
// a stored equilibrium names at most this many sets it can make.
constexpr int kMaxLoadRestarts = 100;

// The word of the saved-equilibria head that holds the first record of
// list k (1 to 3).
i64 list_head_word(i64 head, i64 list) { return head + savedh::first(list) - 1; }
// Returns a reference, so callers raise or clear the counter in place. For list 2 the counter is
// word 3, w[head + 2], and the first record is named by word 4, w[head + 3].
i64& list_counter(Ws w, i64 head, i64 list) { return rword(w, head, savedh::counter(list)); }

// A negative slot counts as no head, so callers need to test for 0 only.
i64 saved_head(i64 eq, Ws w) { return std::max<i64>(w[eq + eqw::kStoreSlot], 0); }

// True when the words [index, index + n) lie inside the workspace.
bool inside(Ws ws, i64 index, i64 n) {
  return index >= 3 && n >= 1 && index + n - 1 <= ws[freelist::kWorkspaceSize];
}

// Turns a failed allocation into index 0, so a caller tests one value and leaves the error pending
// for its own caller.
i64 take(i64 n, Ws ws) {
  i64 index = 0;
  wtake(index, n, ws);
  return error_pending() ? 0 : index;
}

// Releases an array of max(n, 2) words when its index is set.
bool release_array(i64 index, i64 n, Ws ws) {
  // An index of 0 counts as released already, which lets a partly built or partly deleted record
  // pass. The length is rounded as it was when taken: one value occupies and frees 2 words.
  if (index <= 0) return true;
  wrels(index, array_words(n), ws);
  return !error_pending();
}

i64 potential_count(i64 eq, Ws w) {
  i64 m = 0;
  m += chain(w, w[eq + eqw::kPotentials]).count();
  return m;
}

// Starts at the word that links to the first phase record and lets qf2rec move `loc` to the record
// that matches both phase and set. Callers read 0 as "no such record".
i64 phase_record_of(i64 eq, i64 phase, i64 set, Ws w) {
  i64 loc = eq + eqw::kPhases;
  qf2rec(loc, zpw::kPhase, phase, zpw::kSet, set, w);
  return loc;
}

// Checks every index of the stored equilibrium against its workspace.
bool record_inside(i64 r, Ws s) {
  // The record's own words are tested first, because the checks below read their indexes and
  // counts from them.
  if (!inside(s, r, stored::kSize)) return false;
  const i64 m = rword(s, r, stored::kPotentialCount);
  // The sign is tested apart from the extent: array_words turns a count of -5 into 2, which could
  // pass as a valid array.
  if (m < 0 || !inside(s, rword(s, r, stored::kPotentials), array_words(m))) return false;
  if (rword(s, r, stored::kKind) == 3 && rword(s, r, stored::kAxisFlags) > 0) {
    const i64 n = rword(s, r, stored::kAxisCount);
    if (n < 0 || n > axl::kMaxAxes || !inside(s, rword(s, r, stored::kAxisFlags), array_words(n)) ||
        !inside(s, rword(s, r, stored::kAxisValues), array_words(n))) {
      return false;
    }
  }
  i64 entries = 0;
  for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
    // A chain cannot have more entries than the workspace has words, so the count ends a chain
    // that loops.
    if (!inside(s, e, sphase::kSize) || ++entries > s[freelist::kWorkspaceSize]) return false;
    const i64 a = rword(s, e, sphase::kConstitution);
    // The first two words must lie inside before s[a] is read as the length; only then can the
    // whole array be tested. The length includes those two words, so it is never below 2.
    if (rword(s, e, sphase::kStatus) > kStatusSuspended && a > 0 &&
        (!inside(s, a, 2) || s[a] < 2 || !inside(s, a, s[a]))) {
      return false;
    }
  }
  return true;
}

// Creates the phase records that the stored entries name and the current
// equilibrium lacks, one composition set at a time. False with an error
// set when that fails.
bool create_missing_sets(i64 r, Ws s, i64 eq, Ws w, Ws g) {
  // The search starts from the first entry again after each creation. With the limit at 100, the
  // 101st pass can only confirm that nothing is missing.
  for (int restart = 0; restart <= kMaxLoadRestarts; ++restart) {
    i64 missing = 0;
    for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
      if (phase_record_of(eq, rword(s, e, sphase::kPhase), rword(s, e, sphase::kSet), w) == 0) {
        missing = e;
        break;
      }
    }
    if (missing == 0) return true;
    if (restart == kMaxLoadRestarts) break;
    const i64 phase = rword(s, missing, sphase::kPhase);
    const i64 set = rword(s, missing, sphase::kSet);
    if (phase <= 0 || set < 1 || set > kMaxCompositionSets) break;
    // Kept to tell below whether this pass made progress.
    const i64 sets_before = nocs(phase, g);
    // When the system already has the set, only the equilibrium lacks its phase record, and qnewpb
    // alone is tried. Set 1 goes through newcs in any case.
    if (sets_before < set || set == 1) {
      i64 created = set;
      newcs(phase, created, g);
      if (error_pending()) return false;
    }
    qnewpb(eq, w, g);
    if (error_pending()) return false;
    // Gives up when the pass neither produced the record nor changed the number of sets. If the
    // number changed but the record is still absent, the next pass tries again.
    if (phase_record_of(eq, phase, set, w) == 0 && nocs(phase, g) == sets_before) break;
    std::string name;
    qbphn1(phase, set, name, g);
    unit_write_line(output_unit(),
                    concat({" The composition set ", trim_blanks(name), " created from the store file"}));
  }
  st2err(7562, "QSLOAD", "COMPOSITION SET NOT CREATED");
  return false;
}

// The stored potentials and constitutions must match the current
// equilibrium in number before anything is overwritten.
bool fits_current(i64 r, Ws s, i64 eq, Ws w) {
  // Potentials are stored without identifiers, in chain order, so their number is what can be
  // compared.
  if (rword(s, r, stored::kPotentialCount) != potential_count(eq, w)) return false;
  for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
    if (rword(s, e, sphase::kStatus) <= kStatusSuspended) continue;
    const i64 a = rword(s, e, sphase::kConstitution);
    if (a <= 0) continue;
    // Needs create_missing_sets to have succeeded first: `loc` is used without a test for 0.
    const i64 loc = phase_record_of(eq, rword(s, e, sphase::kPhase), rword(s, e, sphase::kSet), w);
    // The stored length counts two leading words. An array of length 7 holds 5 fractions and fits
    // only a phase record with 5.
    if (s[a] - 2 != w[loc + zpw::kFractions]) return false;
  }
  return true;
}

// Copies amount, driving force and constitution of a phase entry into the
// phase record.
void copy_phase_state(i64 e, Ws s, i64 loc, Ws w) {
  w[loc + zpw::kAmount] = rword(s, e, sphase::kAmount);
  w[loc + zpw::kDrivingForce] = rword(s, e, sphase::kDrivingForce);
  const i64 a = rword(s, e, sphase::kConstitution);
  const i64 ny = w[loc + zpw::kFractions];
  // Amount and driving force have been copied by now, so a phase without a constitution still gets
  // those two.
  if (a <= 0 || ny <= 0) return;
  w[loc + zpw::kStability] = rword(s, a, sconstitution::kStability);
  // qsload has compared the lengths beforehand, but qsl1p has not; the smaller count keeps the
  // copy inside both records. A 7-word array and a phase with 4 fractions give 4 copies.
  const i64 n = std::min(ny, rword(s, a, sconstitution::kLength) - 2);
  for (i64 i = 0; i < n; ++i)
    w[loc + zpw::kFirstFraction + i] = rword(s, a, sconstitution::kFirstFraction + i);
}

// Creates the head if needed, then appends at the end of the chain. The list number doubles as the
// record's kind, which later decides what qsload restores.
void add_to_list(i64 list, i64 direction, i64 node, bool with_node, Ws w, Ws g) {
  if (list < 1 || list > 3) return;
  qschsp(w, g);
  if (error_pending()) return;
  const i64 head = saved_head(iqpreq(w), w);
  const i64 number = ++list_counter(w, head, list);
  // `link` is the index of a word, not of a record. Since word 1 of a record is its link to the
  // next, the same step leads from the head word through the records to the word holding 0.
  i64 link = list_head_word(head, list);
  while (w[link] > 0) link = w[link];
  qsstor(list, link, number, w, w, g);
  if (error_pending()) return;
  // qsstor has changed `link` from the word that receives the record to the index of the record
  // itself.
  rword(w, link, stored::kDirection) = direction;
  if (with_node) rword(w, link, stored::kNode) = node;
}

}  // namespace

void qsinit(i64 size, Ws store) { winit(size, storeh::kHeaderWords, store); }

// On entry `link` names the word that shall point to the new record, or is 0 for none; on return
// it is the record's index. If the first allocation fails, `link` keeps its value. The source is
// always the current equilibrium in w, while the record goes to t, which may be the same
// workspace.
void qsstor(i64 kind, i64& link, i64 number, Ws t, Ws w, Ws /*g*/) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 r = take(stored::kSize, t);
  if (r == 0) return;
  // Linked before it is filled, so that a record cut short by a full workspace can still be
  // reached and released.
  if (link > 0) t[link] = r;
  link = r;
  rword(t, r, stored::kNumber) = number;
  rword(t, r, stored::kKind) = kind;

  if (kind == 3) {
    // A start point owns its axis arrays even when no axis is set.
    i64 flags[axl::kMaxAxes] = {};
    i64 values[axl::kMaxAxes] = {};
    i64 n = 0;
    for (i64 slot = 1; slot <= axl::kMaxAxes && w[eq + eqw::kAxes] > 0; ++slot) {
      const i64 la = axis_record(eq, slot, w);
      // Undefined axes leave no gap: axes in slots 1 and 3 become entries 0 and 1. qsload must
      // skip slots by the same test, or values would land on the wrong axis.
      if (la == 0 || w[la + axw::kCondition] == 0) continue;
      flags[n] = w[la + axw::kDirection];
      values[n] = w[la + axw::kValue];
      ++n;
    }
    const i64 fa = take(array_words(n), t);
    if (fa == 0) return;
    rword(t, r, stored::kAxisFlags) = fa;
    const i64 va = take(array_words(n), t);
    if (va == 0) return;
    rword(t, r, stored::kAxisValues) = va;
    rword(t, r, stored::kAxisCount) = n;
    for (i64 j = 0; j < n; ++j) {
      t[fa + j] = flags[j];
      t[va + j] = values[j];
    }
  }

  const i64 m = potential_count(eq, w);
  const i64 pa = take(array_words(m), t);
  if (pa == 0) return;
  rword(t, r, stored::kPotentials) = pa;
  rword(t, r, stored::kPotentialCount) = m;
  i64 k = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) t[pa + k++] = w[p + ptw::kValue];

  // Begins as the index of the record's first-phase word. An entry's link is its word 1, so the
  // assignment to t[previous] serves the first entry and the later ones alike and keeps the chain
  // order.
  i64 previous = r + stored::kFirstPhase - 1;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 e = take(sphase::kSize, t);
    if (e == 0) return;
    t[previous] = e;
    previous = e;
    rword(t, e, sphase::kPhase) = w[loc + zpw::kPhase];
    rword(t, e, sphase::kSet) = w[loc + zpw::kSet];
    rword(t, e, sphase::kStatus) = w[loc + zpw::kStatus];
    // A suspended phase is stored by its status alone; the readers of an entry skip its
    // constitution by the same comparison.
    if (w[loc + zpw::kStatus] <= kStatusSuspended) continue;
    rword(t, e, sphase::kAmount) = w[loc + zpw::kAmount];
    rword(t, e, sphase::kDrivingForce) = w[loc + zpw::kDrivingForce];
    const i64 ny = w[loc + zpw::kFractions];
    if (ny <= 0) continue;
    // Two words precede the fractions, so 5 fractions take 7 words. The length is written into the
    // array itself, and qsdele relies on it to release the right number of words.
    const i64 a = take(ny + 2, t);
    if (a == 0) return;
    rword(t, e, sphase::kConstitution) = a;
    rword(t, a, sconstitution::kLength) = ny + 2;
    rword(t, a, sconstitution::kStability) = w[loc + zpw::kStability];
    for (i64 i = 0; i < ny; ++i)
      rword(t, a, sconstitution::kFirstFraction + i) = w[loc + zpw::kFirstFraction + i];
  }
}

// The order matters: extents are checked before links are followed, sets are created before the
// fit test looks up their phase records, and the fit test comes before stored values are copied.
void qsload(i64 r, Ws s, Ws w, Ws g) {
  if (r < 3 || !record_inside(r, s)) {
    st2err(7560, "QSLOAD", "BAD POINTER VALUE");
    return;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (!create_missing_sets(r, s, eq, w, g)) return;
  if (!fits_current(r, s, eq, w)) {
    st2err(7561, "QSLOAD", "STORED EQUILIBRIUM DOES NOT FIT THE SYSTEM");
    return;
  }
  const i64 kind = rword(s, r, stored::kKind);
  if (kind == 1) qbldt(r, s, w, g);

  const i64 pa = rword(s, r, stored::kPotentials);
  i64 k = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) w[p + ptw::kValue] = s[pa + k++];

  // Everything is suspended first, so a phase record that the stored equilibrium does not name,
  // such as a set added since, takes no part in the loaded state.
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) w[loc + zpw::kStatus] = kStatusSuspended;
  for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
    const i64 loc = phase_record_of(eq, rword(s, e, sphase::kPhase), rword(s, e, sphase::kSet), w);
    const i64 status = rword(s, e, sphase::kStatus);
    w[loc + zpw::kStatus] = status;
    if (status <= kStatusSuspended) continue;
    copy_phase_state(e, s, loc, w);
    if (w[loc + zpw::kFractions] > 0) {
      qytran(loc, w, g);
      if (error_pending()) return;
    }
  }
  // Runs once all statuses and constitutions are in place, since it takes the equilibrium as a
  // whole.
  qtpini(eq, w, g);
  if (error_pending()) return;
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, w, g);
  if (error_pending()) return;

  // Records of kinds 2 and 3 also set the active conditions to the values qcncal finds in the
  // loaded state. A point of kind 1 leaves the conditions as they are.
  if (kind == 2 || kind == 3) {
    for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
      if (w[c + cnw::kStatus] == 0) continue;
      double value = 0.0;
      qcncal(value, c, w, g);
      if (error_pending()) return;
      if (w[c + cnw::kValueWord] > 0) storr(w[c + cnw::kValueWord], w, value);
    }
  }
  if (kind == 3 && w[eq + eqw::kAxes] > 0 && rword(s, r, stored::kAxisFlags) > 0) {
    const i64 n = rword(s, r, stored::kAxisCount);
    const i64 fa = rword(s, r, stored::kAxisFlags);
    const i64 va = rword(s, r, stored::kAxisValues);
    i64 j = 0;
    // Repeats the slot test of qsstor to pair packed entries with axes. If 2 entries were stored
    // and 3 axes are defined now, the third keeps its direction and value.
    for (i64 slot = 1; slot <= axl::kMaxAxes && j < n; ++slot) {
      const i64 la = axis_record(eq, slot, w);
      if (la == 0 || w[la + axw::kCondition] == 0) continue;
      w[la + axw::kDirection] = s[fa + j];
      w[la + axw::kValue] = s[va + j];
      ++j;
    }
  }
}

void qbldt(i64 r, Ws s, Ws w, Ws /*g*/) {
  if (r < 3 || rword(s, r, stored::kKind) != 1) return;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 list = w[eq + eqw::kAxes];
  if (list <= 0) return;
  const i64 code = s[storeh::kDiagramKind];
  // The store keeps -1, -2, -3 for kinds 0, 1, 2. A code other than -3 or -2 gives 0.
  w[list + axl::kDiagramKind] = code == -3 ? 2 : code == -2 ? 1 : 0;
}

void qschsp(Ws w, Ws /*g*/) {
  const i64 eq = iqpreq(w);
  // An existing head is kept, so repeated calls neither lose the lists nor take more words.
  if (eq == 0 || w[eq + eqw::kStoreSlot] > 0) return;
  const i64 head = take(savedh::kSize, w);
  if (head != 0) w[eq + eqw::kStoreSlot] = head;
}

// This function and qbseql do the same work; neither writes a node code.
void qsseql(i64 list, i64 direction, Ws w, Ws g) { add_to_list(list, direction, 0, false, w, g); }
void qbseql(i64 list, i64 direction, Ws w, Ws g) { add_to_list(list, direction, 0, false, w, g); }
void qbsseql(i64 list, i64 direction, i64 node, Ws w, Ws g) {
  add_to_list(list, direction, node, true, w, g);
}

void qseqfn(i64& position, i64 number, Ws w) {
  i64 found = 0;
  // By hand: the walk stands on the word that links to each stored record,
  // so that the position found names that word.
  for (i64 link = position; link > 0 && w[link] > 0; link = w[link]) {
    // Number 0 lets the walk run to the end, so the last link word wins. If word 40 points to
    // record 200 and that to record 320, the result is 200, because w[200] holds 320.
    if (number == 0) {
      found = link;
    } else if (rword(w, w[link], stored::kNumber) == number) {
      found = link;
      break;
    }
  }
  position = found;
}

// `number` is input and, for lists 2 and 3, also output: it comes back as a direction code, so a
// caller must set it again before the next call. `position` is set before the load and names the
// record even if that fails.
void qstloa(i64 list, i64& number, i64& position, Ws w, Ws g) {
  position = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = saved_head(eq, w);
  if (head == 0 || list < 1 || list > 3) return;
  i64 found = list_head_word(head, list);
  qseqfn(found, number, w);
  if (found == 0) return;
  position = found;
  const i64 r = w[found];
  qsload(r, w, w, g);
  if (list != 1) number = rword(w, r, stored::kDirection);
}

void qstdel(i64 list, i64 number, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = saved_head(eq, w);
  if (head == 0) return;
  if (list == -1) {
    for (const i64 k : {2, 3}) {
      qsldel(list_head_word(head, k), w);
      if (error_pending()) return;
      // Cleared only after the list was emptied without an error, so numbering restarts at 1 only
      // when no old record is left.
      list_counter(w, head, k) = 0;
    }
    return;
  }
  if (list < 1 || list > 3) return;
  if (number < 0) {
    qsldel(list_head_word(head, list), w);
    if (!error_pending()) list_counter(w, head, list) = 0;
    return;
  }
  i64 found = list_head_word(head, list);
  qseqfn(found, number, w);
  // The counter stays as it is when one record goes: after records 1, 2, 3 and the deletion of 2,
  // the next one is number 4.
  if (found != 0) qsdele(found, w);
}

// Each qsdele moves the successor into ws[position], so the loop works on the same word until it
// holds 0. The error test is needed because a failed release can leave that word unchanged.
void qsldel(i64 position, Ws ws) {
  while (ws[position] > 0 && !error_pending()) qsdele(position, ws);
}

// Each index is cleared, or its link moved on, once its words are released or just before. A
// deletion stopped by an error can therefore be called again without releasing the same words
// twice.
void qsdele(i64 position, Ws ws) {
  const i64 r = ws[position];
  if (r <= 0) return;
  const i64 n = rword(ws, r, stored::kAxisCount);
  if (!release_array(rword(ws, r, stored::kAxisValues), n, ws)) return;
  rword(ws, r, stored::kAxisValues) = 0;
  if (!release_array(rword(ws, r, stored::kAxisFlags), n, ws)) return;
  rword(ws, r, stored::kAxisFlags) = 0;
  if (!release_array(rword(ws, r, stored::kPotentials), rword(ws, r, stored::kPotentialCount), ws)) {
    return;
  }
  rword(ws, r, stored::kPotentials) = 0;
  if (rword(ws, r, stored::kExtraLength) > 0) {
    if (!release_array(rword(ws, r, stored::kExtra), rword(ws, r, stored::kExtraLength), ws)) return;
    rword(ws, r, stored::kExtraLength) = 0;
  }
  while (rword(ws, r, stored::kFirstPhase) > 0) {
    const i64 e = rword(ws, r, stored::kFirstPhase);
    const i64 a = rword(ws, e, sphase::kConstitution);
    if (a > 0) {
      wrels(a, ws[a], ws);
      if (error_pending()) return;
      rword(ws, e, sphase::kConstitution) = 0;
    }
    // The successor is read before the entry is released, since a free area keeps its own link and
    // size in its words.
    rword(ws, r, stored::kFirstPhase) = rword(ws, e, sphase::kNext);
    wrels(e, sphase::kSize, ws);
    if (error_pending()) return;
  }
  ws[position] = rword(ws, r, stored::kNext);
  wrels(r, stored::kSize, ws);
}

void qssteq(Ws w, Ws g) {
  qschsp(w, g);
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 first = list_head_word(saved_head(eq, w), 1);
  if (w[first] > 0) {
    qsdele(first, w);
    if (error_pending()) return;
  }
  // The temporary copies behind the saved copy stay in the list.
  const i64 behind = w[first];
  // The new copy goes in at the head word with kind 2, so loading it also resets the active
  // conditions. qsstor overwrites that word, which is why the rest of the chain was noted first.
  i64 link = first;
  qsstor(2, link, 1, w, w, g);
  // `link` still equals `first` when no record could be taken; the head word then still points to
  // the remaining copies.
  if (link != first) rword(w, link, stored::kNext) = behind;
}

void qsloeq(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = saved_head(eq, w);
  if (head == 0 || w[list_head_word(head, 1)] <= 0) {
    st2err(1634, "QSLOEQ", "NO EQUILIBRIUM STORED");
    return;
  }
  qsload(w[list_head_word(head, 1)], w, w, g);
}

i64 get_no_of_equilibria_in_iwsw(Ws store) {
  i64 points = 0;
  // Adds the counts kept in the regions and does not visit the points. The step limit ends a chain
  // of regions that loops.
  for (const i64 r : chain_at_most<StoreRegionRecord>(store, store[storeh::kFirstRegion],
                                                      store[freelist::kWorkspaceSize] + 1)) {
    points += rword(store, r, region::kPointCount);
  }
  return points;
}

// Restores one phase and leaves its status, the potentials and the other phases alone. Without a
// matching entry the message is logged, and the closing calls still run on the unchanged record.
void qsl1p(i64 position, i64 loc, Ws s, Ws w, Ws g) {
  const i64 r = s[position + 1];
  i64 entry = 0;
  if (r > 0) {
    for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
      if (rword(s, e, sphase::kPhase) == w[loc + zpw::kPhase] &&
          rword(s, e, sphase::kSet) == w[loc + zpw::kSet]) {
        entry = e;
        break;
      }
    }
  }
  if (entry != 0) {
    copy_phase_state(entry, s, loc, w);
  } else {
    logtofileandfirelogevent(output_unit(), list_directed({"NO SUCH PHASE, QSL1P"}));
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  qtpini(eq, w, g);
  if (error_pending()) return;
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, w, g);
}

void qbxl(i64 unit, i64 option, Ws w, Ws g) {
  qwacnd(unit, w, g);
  std::string line;
  for (const char* name : {"H", "S", "T", "P", "V"}) {
    double v = 0.0;
    qgval(name, v, w, g);
    // The error is cleared after each quantity, so one that cannot be evaluated does not stop the
    // listing; its value starts as 0.
    reserr();
    line += concat({" ", name, "=", fmt_e(v, 12, 5, 1)});
  }
  unit_write_line(unit, line);
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // Only the tens digit counts: options 10 and 21 list mass fractions, 1 and 101 mole fractions.
  const bool by_mass = (option / 10) % 10 != 0;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 component = w[c + cmw::kElement];
    if (component <= 0 || !is_true(w[c + cmw::kStatus])) continue;
    std::string name;
    qgscmb(name, component, w, g);
    const std::string n(trim_blanks(name));
    double amount = 0.0;
    double fraction = 0.0;
    double activity = 0.0;
    qgval(concat({"N(", n, ")"}), amount, w, g);
    qgval(concat({by_mass ? "W(" : "X(", n, ")"}), fraction, w, g);
    qgval(concat({"ACR(", n, ")"}), activity, w, g);
    reserr();
    unit_write_line(unit, concat({" ", fmt_a(fixed_width(n, 24), 25), " N=", fmt_e(amount, 13, 5, 1), by_mass ? " W=" : " X=",
                                  fmt_e(fraction, 13, 5, 1), " A=", fmt_e(activity, 13, 5, 1)}));
  }
}

namespace {

// The records of a store workspace read from a file, gathered while its
// chains are followed: each as its first word and its length.
class StoreRecords {
 public:
  explicit StoreRecords(Ws store) : s_(store), size_(store[freelist::kWorkspaceSize]) {}

  // A record of `words` words at `index`: behind the header words and
  // inside the workspace. Every record taken counts as a step, so that a
  // chain that loops ends the walk.
  bool take(i64 index, i64 words) {
    // Written as a subtraction so that a huge index cannot overflow. With 100 words, a 15-word
    // record may start at 86 at the latest, and `words` is compared with the size first to keep
    // the difference positive.
    if (words < 1 || words > size_ || index < kFirstRecord || index > size_ - words + 1) return false;
    if (static_cast<i64>(spans_.size()) >= size_) return false;
    spans_.push_back({index, words});
    return true;
  }
  // An array of max(n, 2) words that holds n values.
  bool take_array(i64 index, i64 n) { return n >= 0 && n <= size_ && take(index, array_words(n)); }

  // A stored equilibrium of kind 1 (a point of a line) with its arrays
  // and phase entries.
  bool take_point(i64 r) {
    if (!take(r, stored::kSize) || rword(s_, r, stored::kKind) != 1) return false;
    if (!take_array(rword(s_, r, stored::kPotentials), rword(s_, r, stored::kPotentialCount))) return false;
    if (rword(s_, r, stored::kExtraLength) > 0 &&
        !take_array(rword(s_, r, stored::kExtra), rword(s_, r, stored::kExtraLength))) {
      return false;
    }
    // Walked to a 0 link only: take() rejects a negative one as damage.
    for (i64 e = rword(s_, r, stored::kFirstPhase); e != 0; e = rword(s_, e, sphase::kNext)) {
      if (!take(e, sphase::kSize)) return false;
      const i64 a = rword(s_, e, sphase::kConstitution);
      if (rword(s_, e, sphase::kStatus) <= kStatusSuspended || a == 0) continue;
      // Index and following word are tested before s_[a] is read, and that length is then tested
      // by take().
      if (a < kFirstRecord || a > size_ - 1 || s_[a] < 2 || !take(a, s_[a])) return false;
    }
    return true;
  }

  // No two records share a word, and none lies in a free area: so no link
  // of one kind can point into a record of another.
  bool disjoint() {
    // Free areas join the spans, so a record that reaches into one shows up as an overlap. An area
    // counts as at least 2 words.
    for (const i64 k : chain(s_, s_[freelist::kFirstArea])) {
      if (k > size_ - 1 || !take(k, std::max<i64>(s_[k + freelist::kAreaSize], 2))) return false;
    }
    std::sort(spans_.begin(), spans_.end());
    for (std::size_t i = 1; i < spans_.size(); ++i) {
      // After sorting by first word, comparing neighbours is enough. A span of 9 words at 11 ends
      // at 19, so the next may start at 20 but not at 19. A record reached twice starts at the
      // same word and fails too.
      if (spans_[i - 1].first + spans_[i - 1].second > spans_[i].first) return false;
    }
    return true;
  }

 private:
  // Two words plus the 8 header words come first, so 11 is the lowest index a record can have.
  static constexpr i64 kFirstRecord = 2 + storeh::kHeaderWords + 1;
  Ws s_;
  i64 size_;
  std::vector<std::pair<i64, i64>> spans_;
};

}  // namespace

bool store_chains_fit(Ws store) {
  StoreRecords records(store);
  if (store[freelist::kWorkspaceSize] < 100) return false;
  const i64 first = store[storeh::kFirstRegion];
  i64 last_region = 0;
  // A current region of 0 means none and is accepted. An empty chain therefore passes only if the
  // last and current regions are both 0.
  bool current_found = store[storeh::kCurrentRegion] == 0;
  // Walked to a 0 link only: take() rejects a negative one as damage.
  for (i64 r = first; r != 0; r = rword(store, r, region::kNext)) {
    // The extent is tested before any field of the region is read, including the link that the
    // loop follows next.
    if (!records.take(r, region::kSize)) return false;
    last_region = r;
    if (r == store[storeh::kCurrentRegion]) current_found = true;
    if (rword(store, r, region::kPointCount) < 0) return false;
    i64 last_point = 0;
    for (i64 p = rword(store, r, region::kFirstPoint); p != 0; p = rword(store, p, stored::kNext)) {
      if (!records.take_point(p)) return false;
      last_point = p;
    }
    // The region's own links to its last point (the one that receives the
    // next point) name the end of its chain, or nothing.
    if (rword(store, r, region::kLastPoint) != last_point) return false;
    const i64 link = rword(store, r, region::kLinkPoint);
    if (link != 0 && link != last_point) return false;
  }
  // The head's last and current regions are regions of the chain.
  if (store[storeh::kLastRegion] != last_region || !current_found) return false;
  // Comes last because it needs the spans of all regions and points gathered above.
  return records.disjoint();
}

}  // namespace vn
