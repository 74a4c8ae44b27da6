/*
 * Keeps reference compositions in a two-level linked list inside an integer workspace and swaps a
 * phase's composition sets until their numbers match the nearest references. kzroinit has to
 * format the workspace before kzsetrx or kzsetrxidx stores anything. kzorder then walks the phase
 * entries, and for each one kzorderph reads the current compositions and status words, builds a
 * table of squared distances, lets assign choose the pairing and lets movecs carry it out through
 * switchcs. Entries are addressed by their word index in the workspace, and 0 ends a list. Errors
 * travel through the shared pending error state, so most steps test it before going on.
 */
#include "zuvo/console/composition_set_order.hpp"

#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace reorder {

namespace {

constexpr i64 kFirstPhaseWord = 3;
constexpr i64 kEntryWords = 3;
// Words of an entry: its phase or set number, and of a phase entry the word
// that links to its first set entry (the head of its set list), of a set
// entry the address of its reference record, whose values begin at word 1.
constexpr i64 kEntryNumber = 1;
constexpr i64 kFirstSetLink = 2;
constexpr i64 kReferenceRecord = 2;
constexpr i64 kFirstReferenceValue = 1;
constexpr i64 kMoleFractionInPhase = 106;
// Totals at or above this assign nothing.
constexpr double kNoAssignment = 10.0;

i64 new_entry(i64 number, Ws ws) {
  i64 e = 0;
  wtake(e, kEntryWords, ws);
  if (error_pending()) return 0;
  // The link and the third word are cleared here because the list walks and getcsx read 0 as end
  // of list, no sets or no reference record.
  ws[e] = 0;
  ws[e + kEntryNumber] = number;
  ws[e + kFirstSetLink] = 0;
  return e;
}

// Walks a list from its pseudo-entry `head` (whose first word is the link
// to the first entry) as findph and findcs do.
bool find_in(i64 head, i64 number, i64& position, Ws ws) {
  // The link is word 0 of an entry, so a head address and an entry address can be used alike.
  // Because numbers ascend, the walk stops at the first larger one. With entries 2 and 5, a search
  // for 4 returns false with position at entry 2, which is where the new entry has to be linked
  // in.
  position = head;
  for (;;) {
    const i64 next = ws[position];
    if (next == 0) return false;
    if (ws[next + kEntryNumber] > number) return false;
    position = next;
    if (ws[next + kEntryNumber] == number) return true;
  }
}

// Every choice of k items out of 1..n in every order, each handed to
// `visit` as chosen[0..k-1] (1-based item numbers).
template <class Visit>
void choices(i64 n, i64 k, Visit visit) {
  // A k of 0 gives no visit at all, not one empty choice, so callers must have their result set
  // beforehand. For n = 3 and k = 2 there are 3 combinations in 2 orders, 6 visits. The vector
  // handed over is overwritten for the next visit, so a visitor has to copy what it keeps.
  if (k < 1 || k > n) return;
  combination_mod::CombinationState cs;
  std::vector<i64> comb(static_cast<std::size_t>(k));
  combination_mod::comb_new(n, k, comb, cs);
  std::vector<i64> perm(static_cast<std::size_t>(k));
  std::vector<i64> chosen(static_cast<std::size_t>(k));
  while (combination_mod::comb_next(comb, cs)) {
    permute_mod::PermutationState ps;
    permute_mod::perm_new(k, perm, ps);
    while (permute_mod::perm_next(perm, ps)) {
      for (i64 i = 0; i < k; ++i) {
        // perm holds 1-based positions within comb: comb {1, 3} with perm {2, 1} gives chosen {3,
        // 1}.
        chosen[static_cast<std::size_t>(i)] =
            comb[static_cast<std::size_t>(perm[static_cast<std::size_t>(i)] - 1)];
      }
      visit(chosen);
    }
    permute_mod::perm_done(ps);
  }
  combination_mod::comb_done(cs);
}

}  // namespace

i64 ph1(Ws ws) { return ws[kFirstPhaseWord]; }
i64 phnext(i64 entry, Ws ws) { return ws[entry]; }
i64 csnext(i64 entry, Ws ws) { return ws[entry]; }
i64 phnr(i64 entry, Ws ws) { return ws[entry + kEntryNumber]; }
i64 csnr(i64 entry, Ws ws) { return ws[entry + kEntryNumber]; }
i64 ph1cs(i64 entry, Ws ws) { return ws[entry + kFirstSetLink]; }
void setnextph(i64 entry, i64 next, Ws ws) { ws[entry] = next; }
void setnextcs(i64 entry, i64 next, Ws ws) { ws[entry] = next; }
i64 anewph(i64 phase, Ws ws) { return new_entry(phase, ws); }
i64 anewcs(i64 set, Ws ws) { return new_entry(set, ws); }

bool findph(i64 phase, i64& position, Ws ws) {
  return find_in(kFirstPhaseWord, phase, position, ws);
}

bool findcs(i64 phase_entry, i64 set, i64& position, Ws ws) {
  return find_in(phase_entry + kFirstSetLink, set, position, ws);
}

void putcsx(i64 set_entry, i64 n, const double* x, Ws ws) {
  i64 record = ws[set_entry + kReferenceRecord];
  // A record keeps its count; another count needs a record of its own so
  // that nothing is written past the old one.
  if (record == 0 || ws[record] != n) {
    // One word more than the values, for the count in front: 3 components take 4 words. If no room
    // is left, the set entry keeps the record address it had.
    wtake(record, n + 1, ws);
    if (error_pending()) return;
    ws[record] = n;
    ws[set_entry + kReferenceRecord] = record;
  }
  storrn(n, ws.at(record + kFirstReferenceValue), x);
}

bool getcsx(i64 set_entry, i64 n, double* x, Ws ws) {
  const i64 record = ws[set_entry + kReferenceRecord];
  if (record == 0 || ws[record] != n) {
    // The error stays pending; kzorderph and kzlrox clear it themselves so that they can go on
    // with the next set.
    st2err(4357, "GETCSX", "NO X STORED IN CS");
    return false;
  }
  loadrn(n, ws.at(record + kFirstReferenceValue), x);
  return true;
}

void phnameidx(std::string_view name, i64& phase, i64& set, Ws rez) {
  const std::string_view trimmed = trim_blanks(name);
  const std::size_t hash = trimmed.find('#');
  std::string_view phase_name = trimmed;
  set = 1;
  // A "#" in first place is taken as part of the phase name. Otherwise exactly one digit from 1 to
  // 9 must follow the first "#": "NAME#2" gives set 2, while "NAME#" and "NAME#10" are refused
  // before the phase is looked up.
  if (hash != std::string_view::npos && hash > 0) {
    phase_name = trimmed.substr(0, hash);
    const std::string_view digits = trimmed.substr(hash + 1);
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '9') {
      st2err(4359, "PHNAMEIDX", "COMPOSITION SET NUMBER MUST BE 1 TO 9");
      return;
    }
    set = digits[0] - '0';
  }
  std::string padded = fixed_width(phase_name, 25);
  gzpha(padded, phase, rez);
}

void xph(i64 phase, i64 set, i64 n, double* x, Ws rez, Ws rova3) {
  for (i64 i = 1; i <= n; ++i) {
    const i64 indices[4] = {phase, set, i, 0};
    double value = 0.0;
    qvacal(0, kMoleFractionInPhase, indices, value, rova3, rez);
    if (error_pending()) {
      // Clearing the error here keeps one unreadable value from ending the renumbering at the
      // error test in kzorderph.
      reserr();
      value = 0.0;
    }
    x[i - 1] = value;
  }
}

// Tries every pairing and keeps the one with the smallest sum of distances; a tie keeps the first
// found. Stable sets (status above 0) are placed first, then metastable ones (status 0) share the
// entries left over. Sets with a negative status are in neither list and get no number. Example:
// entries numbered 1 and 2, two stable sets, d(1,1) = 0.30, d(2,2) = 0.25, d(1,2) = 0.01, d(2,1) =
// 0.02. The straight pairing costs 0.55, the crossed one 0.03, so a[1] = 2 and a[2] = 1.
void assign(i64 ncs, i64 m, const double* d, const i64* status, const i64* numbers, i64* a) {
  auto dist = [&](i64 j, i64 k) { return d[(k - 1) * ncs + (j - 1)]; };
  auto number = [&](i64 k) { return numbers[k - 1]; };
  std::vector<i64> stable;
  std::vector<i64> metastable;
  for (i64 j = 1; j <= ncs && j <= kListRoom; ++j) {
    if (status[j - 1] > 0) stable.push_back(j);
    if (status[j - 1] == 0) metastable.push_back(j);
  }
  // Needed because choices may make no visit, or no total may fall below the limit; the entries
  // then read as unassigned.
  for (i64 k = 1; k <= m; ++k) a[number(k)] = 0;
  const i64 ns = static_cast<i64>(stable.size());
  const i64 nm = static_cast<i64>(metastable.size());
  auto at = [](const std::vector<i64>& v, i64 i) { return v[static_cast<std::size_t>(i - 1)]; };
  double best = kNoAssignment;
  // With more stable sets than entries, the roles turn round: each entry picks a stable set, and
  // metastable sets are not considered.
  if (ns > m) {
    choices(ns, m, [&](const std::vector<i64>& c) {
      double total = 0.0;
      for (i64 k = 1; k <= m; ++k) total += dist(at(stable, c[static_cast<std::size_t>(k - 1)]), k);
      if (!(total < best)) return;
      best = total;
      for (i64 k = 1; k <= m; ++k) a[number(k)] = at(stable, c[static_cast<std::size_t>(k - 1)]);
    });
    return;
  }
  choices(m, ns, [&](const std::vector<i64>& c) {
    double total = 0.0;
    for (i64 k = 1; k <= ns; ++k) total += dist(at(stable, k), c[static_cast<std::size_t>(k - 1)]);
    if (!(total < best)) return;
    best = total;
    // An earlier, worse choice may have filled other entries, so the slots are emptied before the
    // better one is written.
    for (i64 k = 1; k <= m; ++k) a[number(k)] = 0;
    for (i64 k = 1; k <= ns; ++k) a[number(c[static_cast<std::size_t>(k - 1)])] = at(stable, k);
  });
  std::vector<i64> left;
  for (i64 k = 1; k <= m && static_cast<i64>(left.size()) < kListRoom; ++k) {
    if (a[number(k)] == 0) left.push_back(k);
  }
  if (m == ns || nm == 0) return;
  const i64 nl = static_cast<i64>(left.size());
  best = kNoAssignment;
  // The smaller side is the one placed in full. With 3 entries, 1 stable and 1 metastable set, 2
  // is not below 1, so the metastable set picks one of the 2 free entries below and the other
  // stays 0.
  if (m - ns < nm) {
    choices(nm, nl, [&](const std::vector<i64>& c) {
      double total = 0.0;
      for (i64 k = 1; k <= nl; ++k) {
        total += dist(at(metastable, c[static_cast<std::size_t>(k - 1)]), at(left, k));
      }
      if (!(total < best)) return;
      best = total;
      for (i64 k = 1; k <= nl; ++k) a[number(at(left, k))] = at(metastable, c[static_cast<std::size_t>(k - 1)]);
    });
    return;
  }
  choices(nl, nm, [&](const std::vector<i64>& c) {
    double total = 0.0;
    for (i64 k = 1; k <= nm; ++k) total += dist(at(metastable, k), at(left, c[static_cast<std::size_t>(k - 1)]));
    if (!(total < best)) return;
    best = total;
    for (i64 k = 1; k <= nl; ++k) a[number(at(left, k))] = 0;
    for (i64 k = 1; k <= nm; ++k) a[number(at(left, c[static_cast<std::size_t>(k - 1)]))] = at(metastable, k);
  });
}

// p is the inverse of a: p[c] is the number that current set c should get, 0 for none. Numbers
// above ncs are passed over, since no set exists to swap with.
void movecs(i64 phase, i64 ncs, i64 highest, const i64* a, Ws rez, Ws rova3) {
  std::vector<i64> p(static_cast<std::size_t>(ncs + 1), 0);
  for (i64 t = 1; t <= std::min(ncs, highest); ++t) {
    const i64 c = a[t];
    if (c >= 1 && c <= ncs) p[static_cast<std::size_t>(c)] = t;
  }
  for (i64 j = 1; j <= ncs; ++j) {
    for (i64 k = 1; k <= ncs; ++k) {
      if (k == j || p[static_cast<std::size_t>(k)] != j) continue;
      // The bookkeeping follows the swap: the set that stood at j now stands at k and takes its
      // target along. With a[1] = 2 and a[2] = 1, the pass for j = 1 swaps 1 and 2, and the pass
      // for j = 2 finds nothing left to do. Position j is settled after its pass.
      p[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(j)];
      p[static_cast<std::size_t>(j)] = j;
      switchcs(phase, j, k, rova3, rez);
      break;
    }
  }
}

}  // namespace reorder

using namespace reorder;

namespace {
constexpr i64 kReorderHeaderWords = 2;
constexpr i64 kComponentsOnALine = 40;
}  // namespace

void kzroinit(i64 nwords, Ws ws, Ws /*unused1*/, Ws /*unused2*/) {
  winit(nwords, kReorderHeaderWords, ws);
}

void kzsetrxidx(i64 phase, i64 set, i64 n, const double* x, Ws ws) {
  // assign uses the set number as an index into an array of kMaxSets + 1 words, so the range must
  // be held before a number enters the list.
  if (set < 1 || set > kMaxSets) {
    st2err(4359, "PHNAMEIDX", "COMPOSITION SET NUMBER MUST BE 1 TO 9");
    return;
  }
  i64 pos = 0;
  i64 entry = 0;
  if (findph(phase, pos, ws)) {
    entry = pos;
  } else {
    entry = anewph(phase, ws);
    if (entry == 0) return;
    // The new entry takes over the successor before its predecessor is pointed at it; in the other
    // order the rest of the list would be lost.
    setnextph(entry, ws[pos], ws);
    setnextph(pos, entry, ws);
  }
  i64 cs = 0;
  if (findcs(entry, set, pos, ws)) {
    cs = pos;
  } else {
    cs = anewcs(set, ws);
    if (cs == 0) return;
    setnextcs(cs, ws[pos], ws);
    setnextcs(pos, cs, ws);
  }
  // The set entry is already linked by now, so a failure to get room for the values can leave an
  // entry without a record, which readers must expect.
  putcsx(cs, n, x, ws);
}

void kzsetrx(std::string_view name, const double* x, Ws ws, Ws rez, Ws /*rova3*/) {
  i64 phase = 0;
  i64 set = 0;
  phnameidx(name, phase, set, rez);
  if (error_pending()) return;
  kzsetrxidx(phase, set, nelnova(rez), x, ws);
}

void kzorderph(i64 entry, Ws ws, Ws rova3, Ws rez) {
  const i64 phase = phnr(entry, ws);
  const i64 ncs = nocs(phase, rez);
  const i64 n = nelnova(rez);
  if (ncs < 1 || n < 1) return;
  std::vector<double> r;
  std::vector<i64> numbers;
  std::vector<double> x(static_cast<std::size_t>(n));
  i64 highest = 0;
  for (i64 cs = ph1cs(entry, ws); cs != 0; cs = csnext(cs, ws)) {
    if (!getcsx(cs, n, x.data(), ws)) {
      reserr();
      continue;
    }
    // Values and number are appended together, so the k-th block of n values in r belongs to
    // numbers[k-1] even when sets were skipped.
    r.insert(r.end(), x.begin(), x.end());
    numbers.push_back(csnr(cs, ws));
    highest = std::max(highest, csnr(cs, ws));
  }
  const i64 m = static_cast<i64>(numbers.size());
  std::vector<double> c(static_cast<std::size_t>(n * ncs), 0.0);
  std::vector<i64> status(static_cast<std::size_t>(ncs), 0);
  for (i64 j = 1; j <= ncs; ++j) {
    double* column = c.data() + (j - 1) * n;
    xph(phase, j, n, column, rez, rova3);
    getphstat(phase, j, status[static_cast<std::size_t>(j - 1)], rova3);
    if (error_pending()) return;
  }
  // With no usable reference m is 0; the table still gets room, assign makes no pairing and movecs
  // swaps nothing.
  std::vector<double> d(static_cast<std::size_t>(ncs * std::max<i64>(m, 1)), 0.0);
  for (i64 k = 1; k <= m; ++k) {
    for (i64 j = 1; j <= ncs; ++j) {
      double sum = 0.0;
      for (i64 i = 0; i < n; ++i) {
        const double diff = c[static_cast<std::size_t>((j - 1) * n + i)] - r[static_cast<std::size_t>((k - 1) * n + i)];
        // Squared differences without a root: (0.2, 0.8) against (0.3, 0.7) gives 0.01 + 0.01 =
        // 0.02.
        sum += diff * diff;
      }
      d[static_cast<std::size_t>((k - 1) * ncs + (j - 1))] = sum;
    }
  }
  std::vector<i64> a(static_cast<std::size_t>(kMaxSets + 1), 0);
  assign(ncs, m, d.data(), status.data(), numbers.data(), a.data());
  movecs(phase, ncs, highest, a.data(), rez, rova3);
}

void kzorder(Ws ws, Ws rez, Ws rova3) {
  for (i64 e = ph1(ws); e != 0; e = phnext(e, ws)) {
    kzorderph(e, ws, rova3, rez);
    if (error_pending()) return;
  }
}

void kzlrox(Ws ws, Ws rez, Ws rova3) {
  const i64 out = output_unit();
  const i64 n = nelnova(rez);
  std::vector<std::string> names(static_cast<std::size_t>(std::max<i64>(n, 0)));
  bool named = false;
  std::vector<double> x(static_cast<std::size_t>(std::max<i64>(n, 1)));
  for (i64 e = ph1(ws); e != 0; e = phnext(e, ws)) {
    // Component names are fetched once, at the first phase entry, so an empty workspace lists
    // nothing and looks up nothing.
    if (!named) {
      for (i64 i = 1; i <= n; ++i) {
        std::string name(24, ' ');
        qgscmb(name, i, rova3, rez);
        names[static_cast<std::size_t>(i - 1)] = std::string(trim_blanks(name));
        if (names[static_cast<std::size_t>(i - 1)].empty()) names[static_cast<std::size_t>(i - 1)] = " ";
      }
      named = true;
    }
    std::string phase_name(25, ' ');
    gsphb(phase_name, phnr(e, ws), rez);
    if (error_pending()) return;
    std::string shown(trim_blanks(phase_name));
    if (shown.empty()) shown = " ";
    unit_write_line(out, "PHASE: " + fmt_i(phnr(e, ws), 4) + " " + shown);
    for (i64 cs = ph1cs(e, ws); cs != 0; cs = csnext(cs, ws)) {
      const std::string head = "CS:" + fmt_i(csnr(cs, ws), 2) + " X()= ";
      if (!getcsx(cs, n, x.data(), ws)) {
        reserr();
        unit_write_line(out, head + " NOT SET! ");
        continue;
      }
      std::string line = head + " ";
      for (i64 i = 1; i <= n; ++i) {
        line += names[static_cast<std::size_t>(i - 1)] + " " + fmt_f(x[static_cast<std::size_t>(i - 1)], 7, 4) + " ";
        // A break comes after 40 components only if more follow: 40 fit on one line, 41 put the
        // last on a second line, which has no "CS:" head.
        if (i % kComponentsOnALine == 0 && i < n) {
          unit_write_line(out, line);
          line.clear();
        }
      }
      unit_write_line(out, line);
    }
  }
}

}  // namespace vn
