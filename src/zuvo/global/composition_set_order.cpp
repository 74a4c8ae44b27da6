/*
 * Decides which set number each constitution of a phase should carry and exchanges set contents to
 * match. order_by_major_constituents works phase by phase: default constitutions come from a
 * scratch copy, each stable set gets a row of scores, determine_composition_sets turns the rows
 * into targets, and switchcs carries them out. check_phase_to_be_added makes a similar choice for
 * a single phase record and moves the caller's record index along. Both may add a set through
 * create_cs, which also updates the equilibrium records. The walks over those records rely on the
 * records of one phase standing next to each other in the chain.
 */
#include "zuvo/global/composition_set_order.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr double kMajor = 0.9;         // major in a default constitution
constexpr double kPresent = 0.1;       // present in a constitution
constexpr double kOrderedDiff = 0.001; // default sublattices count as ordered
constexpr double kClose = 1.0;         // constitutions count as close
// Negative, so every status test here rejects a set that has no record.
constexpr i64 kNoRecord = -99;
// Lies below every real score, which start at 0, and also marks cells that have been struck out of
// a score matrix.
constexpr i64 kNone = -1;

bool stable(i64 status) { return status > 0 && status != kStatusFixed; }
// Unlike stable, this admits status 0, so a set that is not in use can be scored and become a
// target.
bool compared(i64 status) { return status >= 0 && status != kStatusFixed; }
bool stable_before(i64 status) { return status == 1 || status == 2; }

// A scratch copy of the REZ workspace for the default constitutions, which
// write start fractions into records that exist and take no new ones: the
// words in use are all it needs. Its storage is kept from call to call, so
// that an ordering after every calculation allocates nothing.
Ws scratch_copy(Ws g) {
  // The returned view points into this vector, so the next call overwrites what an earlier view
  // shows.
  static std::vector<i64> words;
  const i64 n = std::max<i64>(highest_used_word(g), 2);
  words.assign(g.data(), g.data() + n);
  return Ws(words.data());
}

// Default constitutions of the sets whose status passes the test, worked
// out on the scratch copy.
template <class Wanted>
DefaultConstitutions defaults_of(i64 phase, const i64* status, Wanted wanted, Ws scratch) {
  DefaultConstitutions d;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, scratch);
  if (error_pending()) return d;
  d.places = constitution::constituent_count(scratch, rec) + 1;
  // Sets that fail the test keep a row of zeros, which is no constitution; a reader has to check
  // the status before it trusts a row.
  d.v.assign(static_cast<std::size_t>(d.places * kMostCompositionSets), 0.0);
  for (i64 j = 1; j <= kMostCompositionSets; ++j) {
    if (!wanted(status[j - 1])) continue;
    i64 set = j;
    native_gsdyf(phase, set, d.row(j), scratch);
  }
  return d;
}

// The current site fractions of a set, in fraction-array order.
std::vector<double> fractions_of(i64 phase, i64 set, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return {};
  // One place more than there are constituents, so the array is never empty.
  std::vector<double> y(static_cast<std::size_t>(constitution::constituent_count(g, rec) + 1), 0.0);
  i64 count = 0;
  gsphgy(phase, set, count, y.data(), g);
  return y;
}

// Ordering suffix of a set and whether the phase has sublattices equal to
// the first.
bool ordering_of(i64 phase, i64 set, std::string& suffix, Ws g) {
  bool ordered = false;
  suffix.assign(8, ' ');
  gzgopn(ordered, phase, set, suffix, g);
  suffix = std::string(trim_blanks(suffix));
  return ordered;
}

// The records of the phase of record loc in the current equilibrium: the
// run of consecutive records from the first record of the phase.
struct PhaseRecords {
  std::array<i64, kMostCompositionSets> loc{};
  std::array<i64, kMostCompositionSets> status{};
  i64 count = 0;
};

// Every status starts as kNoRecord, so without a current equilibrium or a record of the phase the
// result reads as "no sets".
PhaseRecords records_of(i64 phase, Ws w) {
  PhaseRecords r;
  r.status.fill(kNoRecord);
  const i64 eq = iqpreq(w);
  if (eq == 0) return r;
  i64 loc =
      find_in_chain(w, w[eq + eqw::kPhases], [&](i64 p) { return w[p + zpw::kPhase] == phase; });
  // Stops at the first record of another phase, so it depends on the phase's records being
  // consecutive.
  for (; loc > 0 && w[loc + zpw::kPhase] == phase; loc = w[loc]) {
    const i64 set = w[loc + zpw::kSet];
    if (set < 1 || set > kMostCompositionSets) continue;
    r.loc[static_cast<std::size_t>(set - 1)] = loc;
    r.status[static_cast<std::size_t>(set - 1)] = w[loc + zpw::kStatus];
    ++r.count;
  }
  return r;
}

// Statuses by set of every distinct phase of an equilibrium, in list order.
struct PhaseStatuses {
  i64 phase = 0;
  std::array<i64, kMostCompositionSets> status{};
  bool several = false;
};

std::vector<PhaseStatuses> statuses_of(Ws w) {
  std::vector<PhaseStatuses> out;
  // An empty workspace gives an empty list. For the saved equilibrium this means that no set
  // counts as stable before.
  if (!w) return out;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return out;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[loc + zpw::kPhase];
    // Only the last entry is compared, which is enough because a phase's records follow each
    // other.
    if (out.empty() || out.back().phase != phase) {
      out.push_back(PhaseStatuses{phase, {}, false});
      out.back().status.fill(kNoRecord);
    } else {
      // Set by a second record of the phase whatever its status, since even an unused set is a
      // possible target.
      out.back().several = true;
    }
    const i64 set = w[loc + zpw::kSet];
    if (set >= 1 && set <= kMostCompositionSets) {
      out.back().status[static_cast<std::size_t>(set - 1)] = w[loc + zpw::kStatus];
    }
  }
  return out;
}

}  // namespace

void check_borderline_ordered_phase(bool& flag, const double* y, const i64* ncl) {
  flag = false;
  if (ncl[1] != ncl[0] || ncl[0] <= 0) return;
  flag = true;
  for (i64 i = 0; i < ncl[0]; ++i) {
    if ((y[i] >= kPresent) != (y[ncl[0] + i] >= kPresent)) {
      flag = false;
      return;
    }
  }
}

// Fills one row of the score matrix: how well the present constitution of one set fits the default
// constitution of each compared set. The basic score is the number of constituents that are major
// in the default and present in the set. Scores below 2 count as weak for the callers, and sets
// that are not compared, or all sets if the phase cannot be loaded, stay at kNone.
void compare_major_constituents(const DefaultConstitutions& defaults, i64 phase, i64 set,
                                i64 nsets, const i64* status, Ws g, SetScores& scores) {
  scores.fill(kNone);
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  std::string suffix;
  const bool ordered = ordering_of(phase, set, suffix, g);
  bool borderline = false;
  if (ordered && suffix == "_ORD" && s.nsub > 1) {
    check_borderline_ordered_phase(borderline, s.fractions.data(), s.counts.data());
  }
  std::string name(24, ' ');
  gsphb(name, phase, g);
  const bool ionic = trim_blanks(name) == "IONIC_LIQ";
  const auto total = static_cast<i64>(s.fractions.size());
  const i64 n1 = s.counts[0];
  const i64 n2 = s.nsub > 1 ? s.counts[1] : 0;
  const i64 last = std::min<i64>(nsets, kMostCompositionSets);
  for (i64 i = 1; i <= last; ++i) {
    if (!compared(status[i - 1])) continue;
    i64& score = scores[static_cast<std::size_t>(i - 1)];
    // With a single sublattice the defaults are not consulted: every compared set gets 2, just
    // enough not to count as weak, and the choice falls to distances and set order.
    if (s.nsub == 1) {
      score = 2;
      continue;
    }
    const double* d = defaults.row(i);
    i64 v = 0;
    for (i64 k = 0; k < total; ++k) v += d[k] > kMajor ? 1 : 0;
    // When every constituent is major in the default there is nothing to tell apart, so the full
    // count is given.
    if (v == total) {
      score = v;
      continue;
    }
    // A default with at most one major constituent says too little to judge by, so it gets the
    // neutral 2.
    if (v <= 1) {
      score = 2;
      continue;
    }
    if (ordered && !borderline) {
      std::string kind = suffix;
      // The default's own kind can be read only when sublattices 1 and 2 have equally many
      // constituents; otherwise kind stays equal to suffix and the test below cannot fail.
      if (n1 == n2) {
        kind = "_DISORD";
        for (i64 k = 0; k < n1; ++k) {
          if (std::abs(d[k] - d[n1 + k]) > kOrderedDiff) kind = "_ORD";
        }
      }
      // An ordered set never earns points from a disordered default or the reverse, however many
      // constituents agree. Borderline sets skip this test because their ordering is not
      // clear-cut.
      if (kind != suffix) {
        score = 0;
        continue;
      }
    }
    i64 c = 0;
    i64 c2 = 0;
    for (i64 k = 0; k < total; ++k) {
      // For example, the default 0.98 0.02 | 0.97 0.03 against 0.7 0.3 | 0.05 0.95: the first
      // major constituent is present, the one on sublattice 2 is not, so c is 1 and c2 is 0, a
      // weak match.
      if (d[k] > kMajor && s.fractions[static_cast<std::size_t>(k)] > kPresent) {
        ++c;
        if (k >= n1 && k < n1 + n2) ++c2;
      }
    }
    // A borderline set that agrees with the default nowhere on sublattice 2 is put at the bottom
    // instead of keeping its points from the other sublattices.
    if (borderline && c2 == 0) {
      score = ionic ? 1 : 0;
    } else if (ionic) {
      // For this phase an agreement on sublattice 2 weighs one point extra, on top of the point
      // added to every score.
      score = c2 == 0 ? c + 1 : c + 2;
    } else {
      score = c;
    }
  }
}

// Sum of the absolute differences between the site fractions of sets a and b, 0 for equal
// constitutions. It is also 0 when either set cannot be loaded, so a 0 alone does not prove
// agreement.
void get_yfraction_agreement(i64 a, i64 b, i64 phase, double& distance, i64 /*unused*/, Ws g) {
  distance = 0.0;
  PhaseStructure sa;
  PhaseStructure sb;
  if (!load_phase_structure(phase, a, false, sa, g)) return;
  if (!load_phase_structure(phase, b, false, sb, g)) return;
  const std::size_t n = std::min(sa.fractions.size(), sb.fractions.size());
  for (std::size_t k = 0; k < n; ++k) distance += std::abs(sa.fractions[k] - sb.fractions[k]);
  std::string suffix;
  if (!ordering_of(phase, a, suffix, g) || suffix != "_ORD" || sa.nsub < 2) return;
  // Sublattices 1 and 2 of set b interchanged.
  const auto n1 = static_cast<std::size_t>(sa.counts[0]);
  // In an ordered phase the same constitution may be written with its first two sublattices the
  // other way round. For 0.9 0.1 | 0.1 0.9 against 0.1 0.9 | 0.9 0.1 the direct distance is 3.2
  // and the interchanged one 0, so the smaller is taken. Further sublattices are compared in
  // place.
  double swapped = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t other = k;
    if (k < n1) {
      other = k + n1;
    } else if (k < 2 * n1) {
      other = k - n1;
    }
    swapped += std::abs(sa.fractions[k] - sb.fractions[std::min(other, n - 1)]);
  }
  distance = std::min(distance, swapped);
}

// Renews the marks of the phase's highest-numbered set only: its bit is set on constituents above
// 0.1 and cleared on the others. In create_cs it must therefore follow both newcs, which adds that
// set, and gspyf, which stores its fractions.
void set_majorconstituents(i64 phase, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return;
  const i64 set = nocs(phase, g);
  const i64 lsub = g[rec + phw::kSublattices];
  for (i64 l = 1; l <= g[lsub]; ++l) {
    for (const i64 con : chain(g, g[lsub + sublw::first_constituent(l)])) {
      if (constitution::fraction(g, con, set) > kPresent) {
        setb(set, g.at(con + conw::kSetMarks));
      } else {
        clrb(set, g.at(con + conw::kSetMarks));
      }
    }
  }
}

// Adds a set with the fractions y and returns its number in set. The phase must have room for
// another set, which both callers test first. The number is assigned before anything is created,
// so after an error it may name a set that does not exist.
void create_cs(i64 phase, i64& set, const double* y, Ws w, Ws g) {
  set = nocs(phase, g) + 1;
  i64 made = set;
  newcs(phase, made, g);
  if (error_pending()) return;
  qnewpb(iqpreq(w), w, g);
  if (error_pending()) return;
  qdwrek(w);
  if (error_pending()) return;
  qcwrec(w, g);
  if (error_pending()) return;
  i64 k = set;
  gspyf(phase, k, y, g);
  set_majorconstituents(phase, g);
}

// Gives each stable set, one per pass, the set number its constitution should move to. The
// strongest open score is taken first; distances between constitutions then correct the choice in
// favour of sets that were stable before. Rows follow the order of exchange, columns are set
// numbers, and only the target fields are written.
void determine_composition_sets(const ScoreMatrix& scores, i64 nstable, i64 /*nsets*/,
                                i64 creation, i64 /*unused*/, const i64* earlier,
                                ExchangeList& exchange, i64 phase, Ws w, Ws g) {
  // A working copy, because cells are struck out as rows and columns are used up.
  ScoreMatrix s = scores;
  const i64 n = std::min<i64>(nstable, kMostCompositionSets);
  const auto at = [&s](i64 k, i64 j) -> i64& {
    return s[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
  };
  const auto present = [&exchange](i64 k) { return exchange[static_cast<std::size_t>(k - 1)].present; };
  const auto dist = [&](i64 from, i64 to) {
    double d = 0.0;
    get_yfraction_agreement(from, to, phase, d, 0, g);
    return d;
  };
  std::array<bool, kMostCompositionSets> fixed{};
  // The search starts one below kNone, so a row whose cells are all struck out is still picked and
  // gets its turn. Only a strictly larger score replaces the best, so ties go to the lowest column
  // and then to the lowest row.
  for (i64 pass = 1; pass <= n; ++pass) {
    // The largest score of a row still open, columns first.
    i64 best = kNone - 1;
    i64 k = 0;
    i64 j = 0;
    for (i64 col = 1; col <= kMostCompositionSets; ++col) {
      for (i64 row = 1; row <= n; ++row) {
        if (fixed[static_cast<std::size_t>(row - 1)]) continue;
        if (at(row, col) > best) {
          best = at(row, col);
          k = row;
          j = col;
        }
      }
    }
    if (k == 0) return;
    i64 target = j;
    // The first pass never creates a set, so the best match always lands in an existing one. After
    // that a score below 2 is not accepted as long as creation is allowed and there is room.
    if (best < 2 && nocs(phase, g) < kMostCompositionSets && is_true(creation) && pass > 1) {
      // A weak match: the closest set stable before, or a new set.
      target = 0;
      double nearest = kClose;
      for (i64 col = 1; col <= kMostCompositionSets; ++col) {
        // Columns struck out already belong to another row, and columns that were never compared
        // have no score to begin with.
        if (!stable_before(earlier[col - 1]) || at(k, col) == kNone) continue;
        const double d = dist(present(k), col);
        if (d < nearest) {
          nearest = d;
          target = col;
        }
      }
      // No earlier stable set lies within a distance of 1, so the constitution gets a set of its
      // own. The fractions are copied out before create_cs changes the workspace.
      if (target == 0) {
        const std::vector<double> y = fractions_of(phase, present(k), g);
        create_cs(phase, target, y.data(), w, g);
        if (error_pending()) return;
      }
    } else {
      double d = kClose;
      // If set j was stable before, the open row nearest to it takes it over, even with a lower
      // score. The row that was picked first stays open and is handled in a later pass.
      if (stable_before(earlier[j - 1])) {
        d = dist(present(k), j);
        for (i64 row = 1; row <= n; ++row) {
          if (row == k || at(row, j) == kNone) continue;
          const double e = dist(present(row), j);
          if (e < d && e < kClose) {
            k = row;
            d = e;
          }
        }
      }
      // From here on k is settled and only its column can change. Capping at 1 keeps distant sets
      // from attracting it.
      double d0 = std::min(d, kClose);
      for (i64 col = 1; col <= kMostCompositionSets; ++col) {
        if (at(k, col) == kNone || !stable_before(earlier[col - 1])) continue;
        const double m = dist(present(k), col);
        // Another earlier stable set is preferred when k lies nearer to it than d0 and no other
        // open row is nearer still. With d0 = 0.4 and a column at 0.1, the target moves there if
        // the other rows are at 0.3, but not if one is at 0.05.
        bool closer_other = false;
        for (i64 row = 1; row <= n && !closer_other; ++row) {
          if (row == k || at(row, col) == kNone) continue;
          closer_other = dist(present(row), col) < m;
        }
        if (!closer_other && m < d0) {
          target = col;
          d0 = m;
        }
      }
    }
    exchange[static_cast<std::size_t>(k - 1)].target = target;
    fixed[static_cast<std::size_t>(k - 1)] = true;
    // Striking out the row and the target's column keeps two constitutions from being sent to the
    // same existing set.
    for (i64 col = 1; col <= kMostCompositionSets; ++col) at(k, col) = kNone;
    if (target >= 1 && target <= kMostCompositionSets) {
      for (i64 row = 1; row <= n; ++row) at(row, target) = kNone;
    }
  }
}

void order_by_major_constituents(Ws saved_w, Ws /*saved_g*/, Ws w, Ws g, i64 creation) {
  // Taken once before any exchange, so the defaults of later phases are worked out from a copy
  // that the exchanges and new sets do not touch.
  const Ws scratch = scratch_copy(g);
  // The statuses are copied out as values, so the loop does not walk the record chain while
  // create_cs or switchcs changes it.
  const std::vector<PhaseStatuses> now = statuses_of(w);
  const std::vector<PhaseStatuses> before = statuses_of(saved_w);
  for (const PhaseStatuses& p : now) {
    if (!p.several || std::none_of(p.status.begin(), p.status.end(), stable)) continue;
    std::array<i64, kMostCompositionSets> earlier{};
    // A phase absent from the earlier equilibrium keeps kNoRecord throughout, and then the choice
    // rests on scores alone.
    earlier.fill(kNoRecord);
    for (const PhaseStatuses& q : before) {
      if (q.phase == p.phase) earlier = q.status;
    }
    const DefaultConstitutions defaults = defaults_of(p.phase, p.status.data(), compared, scratch);
    ScoreMatrix scores{};
    for (auto& row : scores) row.fill(kNone);
    ExchangeList exchange{};
    i64 n = 0;
    for (i64 set = 1; set <= kMostCompositionSets; ++set) {
      if (!stable(p.status[static_cast<std::size_t>(set - 1)])) continue;
      // Row n of scores and entry n of exchange describe the same stable set;
      // determine_composition_sets relies on that pairing.
      exchange[static_cast<std::size_t>(n)].present = set;
      compare_major_constituents(defaults, p.phase, set, kMostCompositionSets, p.status.data(), g,
                                 scores[static_cast<std::size_t>(n)]);
      ++n;
    }
    determine_composition_sets(scores, n, kMostCompositionSets, creation, 0, earlier.data(),
                               exchange, p.phase, w, g);
    if (error_pending()) return;
    for (i64 k = 0; k < n; ++k) {
      const SetExchange e = exchange[static_cast<std::size_t>(k)];
      // Nothing to do without a target or when the constitution is already in its place.
      if (e.target < 1 || e.present == e.target) continue;
      switchcs(p.phase, e.present, e.target, w, g);
      if (error_pending()) return;
      // The exchange moved the target's former content into e.present, so later entries must
      // follow it. With 1 to 2 and 2 to 1, the first exchange does both: the second entry's
      // present becomes 1, equals its target and is skipped.
      for (i64 r = k + 1; r < n; ++r) {
        SetExchange& later = exchange[static_cast<std::size_t>(r)];
        if (later.present == e.target) later.present = e.present;
      }
    }
  }
}

void check_phase_to_be_added(i64& loc, i64 check_stable, i64 creation, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  const i64 set = w[loc + zpw::kSet];
  const i64 next = w[loc];
  // The phase has only its first set, so there is nothing to choose between and loc stays.
  if (set == 1 && (next <= 0 || w[next + zpw::kPhase] != phase)) return;
  const PhaseRecords recs = records_of(phase, w);
  const Ws scratch = scratch_copy(g);
  if (is_true(check_stable)) {
    for (i64 t = 1; t <= kMostCompositionSets; ++t) {
      if (t == set || recs.status[static_cast<std::size_t>(t - 1)] <= 0) continue;
      i64 a = set;
      i64 b = t;
      i64 result = 0;
      gsscsx(phase, a, b, result, g);
      // Result 2 against any other set with a status above 0 ends the call with loc and both
      // workspaces unchanged.
      if (result == 2) return;
    }
  }
  // A set with a status above 2 gets a row of zeros here, but its score has no effect, since the
  // choice below skips every status from 1 up.
  const DefaultConstitutions defaults = defaults_of(
      phase, recs.status.data(), [](i64 st) { return st >= 0 && st <= 2; }, scratch);
  SetScores scores{};
  compare_major_constituents(defaults, phase, set, kMostCompositionSets, recs.status.data(), g,
                             scores);
  i64 chosen = 0;
  i64 best = kNone;
  for (i64 j = 1; j <= kMostCompositionSets; ++j) {
    // Only sets not in use may receive the constitution. Those without a record or with a negative
    // status pass this test but were scored kNone, which never exceeds best, so status 0 is what
    // remains. Ties go to the lowest number.
    if (recs.status[static_cast<std::size_t>(j - 1)] >= 1) continue;
    if (scores[static_cast<std::size_t>(j - 1)] > best) {
      best = scores[static_cast<std::size_t>(j - 1)];
      chosen = j;
    }
  }
  // Also taken when no free set was found, because best is then still -1.
  if (is_true(creation) && best < 2 && nocs(phase, g) < kMostCompositionSets) {
    const std::vector<double> y = fractions_of(phase, set, g);
    i64 made = 0;
    create_cs(phase, made, y.data(), w, g);
    if (error_pending()) return;
    chosen = made;
  }
  // No free set to move the constitution to: everything stays.
  if (chosen == 0) return;
  i64 target = 0;
  // Looked up only now, because a set made above has its record only after create_cs.
  qffind(target, phase, chosen, w);
  if (target == 0) return;
  // The caller's index moves to the record of the chosen set before the contents are exchanged, so
  // it goes on pointing at the same constitution.
  loc = target;
  if (chosen != set) switchcs(phase, set, chosen, w, g);
}

// Moves loc to the first record of the same phase with status 3. Without such a record, or without
// a current equilibrium, loc stays as it is.
void switch_irema(i64& loc, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 r = find_in_chain(w, w[eq + eqw::kPhases],
                        [&](i64 p) { return w[p + zpw::kPhase] == w[loc + zpw::kPhase]; });
  for (; r > 0 && w[r + zpw::kPhase] == w[loc + zpw::kPhase]; r = w[r]) {
    if (w[r + zpw::kStatus] == 3) {
      loc = r;
      return;
    }
  }
}

// Counts phases, not sets, leaving out phases whose records all have a negative status. Records of
// phases 1, 1, 2, 3 with statuses 0, 1, -1, 0 give 2. Comparing with the last counted phase is
// enough only because a phase's records are consecutive.
void nophases(i64& count, Ws w) {
  count = 0;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  i64 last = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] < 0) continue;
    if (w[loc + zpw::kPhase] == last) continue;
    last = w[loc + zpw::kPhase];
    ++count;
  }
}

}  // namespace vn
