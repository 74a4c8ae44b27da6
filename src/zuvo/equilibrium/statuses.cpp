/*
 * Keeps the status words of component, species and phase records in the shared workspace in step
 * with each other. Changes run downwards: qelsts writes component statuses, qspchk derives the
 * species statuses and the species bit set from them, and qphchk then decides for the phase
 * records whether they can form; qspsts joins this path at the species step. System suspension is
 * an offset subtracted from the phase status, so the former status survives in the same word and
 * can be restored. Failures travel through the pending-error state, which is tested between steps.
 * The remaining routines keep the chain of phase records, swap two composition sets and handle
 * energy additions.
 */
#include "zuvo/equilibrium/statuses.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_neutrality.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/species_table.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/equilibrium/zero_fraction_test.hpp"

namespace vn {

namespace {

// One comparison with this value separates system suspension from ordinary statuses: taking 100
// off turns 2 into -98, 0 into -100 and -3 into -103, which are all below -4.
constexpr i64 kExcluded = -4;
// Start value for a phase set to status 0; the other statuses start with a driving force of 0.0.
constexpr double kNotStableDrivingForce = -10.0;

// Bit 2 of equilibrium word 6 and word 7 from the component statuses, then
// the species and phases re-derived.
void recount_components(i64 eq, Ws w, Ws g) {
  i64 entered = 0;
  bool all = true;
  // The count covers the whole chain, including records with element number 0 or below that qelsts
  // passes over. With three components of which one has status 0, the count is 2 and the bit is
  // cleared; an empty chain sets the bit.
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    if (w[rec + cmw::kStatus] != 0) {
      ++entered;
    } else {
      all = false;
    }
  }
  if (all) {
    setb(eqw::kAllComponentsEnteredBit, w.at(eq + eqw::kBits));
  } else {
    clrb(eqw::kAllComponentsEnteredBit, w.at(eq + eqw::kBits));
  }
  w[eq + eqw::kEnteredComponents] = entered;
  // Species go first, because the phase check builds on the species statuses written here.
  qspchk(w, g);
  if (error_pending()) return;
  qphchk(w, g);
}

// Decides for native_qphsts whether a zero or negative phase number covers a record with this
// status. A selector without a case of its own takes whatever is not exactly kExcluded, so a
// record at -100 is passed over by -10 but taken by 0.
bool selected_by(i64 selector, i64 status) {
  if (status == kExcluded) return false;
  switch (selector) {
    case -10: return status == 0 || status == 1;
    case -11: return status == -1;
    case -13: return status == -3;
    case -17: return status == 2;
    default: return true;
  }
}

// Writes status, amount, amount change and driving force together, so that nothing from the
// previous status lingers.
void set_one_status(i64 rec, i64 status, double amount, Ws w) {
  storr(rec + zpw::kAmountChange, w, 0.0);
  storr(rec + zpw::kDrivingForce, w, 0.0);
  switch (status) {
    case -3:
    case -1:
      w[rec + zpw::kStatus] = status;
      storr(rec + zpw::kAmount, w, 0.0);
      break;
    case 1:
      // Status 1 needs a positive amount: 0.5 gives status 1 with 0.5, while 0.0 gives status 0
      // with a driving force of 0.0, unlike a direct request for status 0.
      w[rec + zpw::kStatus] = amount > 0.0 ? 1 : 0;
      storr(rec + zpw::kAmount, w, amount > 0.0 ? amount : 0.0);
      break;
    case 2:
      w[rec + zpw::kStatus] = 2;
      storr(rec + zpw::kAmount, w, amount);
      break;
    default:
      // Statuses without a case, such as -2 or 5, are stored as 0 too.
      w[rec + zpw::kStatus] = 0;
      storr(rec + zpw::kAmount, w, 0.0);
      storr(rec + zpw::kDrivingForce, w, kNotStableDrivingForce);
      break;
  }
}

// Re-derives one phase record from the statuses of its constituents.
void check_phase(i64 eq, i64 loc, double accuracy, Ws w, Ws g) {
  // The constituent marks are reset before the zero fractions are suspended again; in the other
  // order a constituent suspended in an earlier pass could not come back.
  suspend_constituents::zuvo_enter_all_constituents(loc, w);
  suspend_constituents::suspend_zero_site_fraction_constituents_in_phase_in_zuvo(loc, w, g);
  if (error_pending()) return;
  // Kept from one phase to the next (the loader sizes and fills it); its
  // last use is the constitution handed to REZ below.
  static PhaseStructure s;
  if (!load_phase_structure(w[loc + zpw::kPhase], w[loc + zpw::kSet], false, s, g)) return;
  i64 mdim = 0;
  bool can_form = true;
  std::size_t first = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const auto n = static_cast<std::size_t>(s.counts[static_cast<std::size_t>(l)]);
    i64 counting = 0;
    double sum = 0.0;
    for (std::size_t k = first; k < first + n; ++k) {
      double& y = s.fractions[k];
      // The floor keeps the sum above zero, given a positive accuracy, as soon as one constituent
      // counts, even if its stored fraction was 0. The division below relies on that.
      y = std::max(y, accuracy);
      // The constituent number passed on starts at 1 and runs through all sublattices without
      // restarting.
      if (!newqspent(s.species[k], eq, static_cast<i64>(k) + 1, loc, w)) {
        y = 0.0;
      } else {
        ++counting;
        sum += y;
      }
    }
    if (counting == 0) {
      can_form = false;
    } else {
      // Rescales to a sum of 1 what is left: fractions 0.3, 0.5 and 0.2 with the third not
      // counting become 0.375, 0.625 and 0.
      for (std::size_t k = first; k < first + n; ++k) s.fractions[k] /= sum;
    }
    // A sublattice with a single counting constituent has its fraction fixed at 1 and adds
    // nothing. Counts of 3, 1 and 2 give a matrix dimension of 5.
    if (counting > 1) mdim += counting;
    first += n;
  }
  w[loc + zpw::kMatrixDimension] = mdim;
  if (!can_form) {
    // The test keeps the offset from being subtracted twice; a status of -200 would still be
    // suspended after one restore.
    if (!is_phase_suspended(loc, w)) {
      log_phase(loc, " REMOVED. IT CAN NOT FORM.", w, g);
      suspend_phase(true, loc, w);
    }
    return;
  }
  i64 set = w[loc + zpw::kSet];
  gspyf(w[loc + zpw::kPhase], set, s.fractions.data(), g);
  if (error_pending()) return;
  qtrany(loc, w, g);
  if (error_pending()) return;
  // A phase that REZ does not mark as possibly charged has its counting
  // structure read without charges (all taken as zero), so it may always be
  // neutral; that read, of the structure loaded above, cannot fail here.
  // The structure is read only for a phase that may be charged.
  const bool may_be_neutral =
      !phase_may_be_charged(w[loc + zpw::kPhase], g) || phase_may_be_neutral_zuvo(loc, w, g);
  if (error_pending()) return;
  if (may_be_neutral && is_phase_suspended(loc, w)) {
    log_phase(loc, " RESTORED TO PREVIOUS STATUS.", w, g);
    // Undoes the offset, so -98 becomes 2 again and -99 becomes 1.
    w[loc + zpw::kStatus] += kSystemSuspension;
  } else if (!may_be_neutral && !is_phase_suspended(loc, w)) {
    log_phase(loc, " REMOVED. IT CAN NOT BE NEUTRAL.", w, g);
    // Only the status changes here; suspend_phase would also clear the amount and its change.
    w[loc + zpw::kStatus] -= kSystemSuspension;
  }
  // Worked out anew on each pass, also for a phase just suspended, since the set of counting
  // constituents may have changed.
  const bool neutral = phase_is_neutral_zuvo(loc, w, g);
  if (error_pending()) return;
  zuvo_phase_bits::set_have_charge_constraint(!neutral, loc, w);
}

}  // namespace

void qelsts(i64 element, i64 status, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    const i64 e = w[rec + cmw::kElement];
    // Records with element number 0 or below are never changed here, whatever element was asked
    // for.
    if (e <= 0) continue;
    if (element > 0 && e != element) continue;
    if (w[rec + cmw::kStatus] == status) continue;
    w[rec + cmw::kStatus] = status;
    // The search starts from the word that links to the first potential record and replaces it
    // with the record found, or with 0.
    i64 potential = eq + eqw::kPotentials;
    qf2rec(potential, ptw::kKind, 7, ptw::kComponent, e, w);
    if (potential == 0) {
      st2err(1602, "QELSTS", "NO SUCH ELEMENT");
      return;
    }
    // The potential of an entered component gets status 0, that of a suspended one -1.
    w[potential + ptw::kStatus] = status != 0 ? 0 : -1;
  }
  recount_components(eq, w, g);
}

void qelstg(i64 element, i64& status, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    const i64 e = w[rec + cmw::kElement];
    if (element <= 0 ? e > 0 : e == element) {
      status = w[rec + cmw::kStatus];
      return;
    }
  }
  // Reached only when no component matched; status then still holds the caller's value.
  recount_components(eq, w, g);
}

void qspchk(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kSpecies])) {
    // The species' elements read in place: nothing else of it is needed.
    const SpeciesEntries entries = species_entries(w[rec + spw::kSpecies]);
    // A species counts as entered until one of its elements belongs to a component with status 0.
    // Elements without a component record do not hold it back.
    i64 status = 1;
    for (i64 k = 0; k < entries.n; ++k) {
      i64 component = eq + eqw::kComponents;
      qfirec(component, cmw::kElement, entries.elements[k], w);
      if (component != 0 && w[component + cmw::kStatus] == 0) status = 0;
    }
    // Overwrites a status given earlier through qspsts, because the component statuses alone
    // decide here.
    w[rec + spw::kStatus] = status;
  }
  const i64 bits = w[eq + eqw::kSpeciesBits];
  i64 count = 0;
  for (const i64 rec : chain(w, w[eq + eqw::kSpecies])) {
    const i64 s = w[rec + spw::kSpecies];
    // Without a bit set record nothing is counted, and the number of entered species becomes 0.
    if (s <= 0 || bits == 0) continue;
    if (w[rec + spw::kStatus] > 0) {
      setb(s, w.at(bits + sbw::kBits));
      ++count;
    } else {
      clrb(s, w.at(bits + sbw::kBits));
    }
  }
  w[eq + eqw::kEnteredSpecies] = count;
  (void)g;
}

void qspsts(i64 species, i64 status, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 bits = w[eq + eqw::kSpeciesBits];
  for (const i64 rec : chain(w, w[eq + eqw::kSpecies])) {
    const i64 s = w[rec + spw::kSpecies];
    if (species > 0 && s != species) continue;
    if (w[rec + spw::kStatus] == status) continue;
    w[rec + spw::kStatus] = status;
    if (s <= 0 || bits == 0) continue;
    if (status > 0) {
      setb(s, w.at(bits + sbw::kBits));
    } else {
      clrb(s, w.at(bits + sbw::kBits));
    }
  }
  // Runs even when no species status changed.
  qphchk(w, g);
}

void native_qphsts(i64 phase, i64 set, i64 status, double amount, Ws w, Ws g) {
  (void)g;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    const i64 old = w[rec + zpw::kStatus];
    if (phase > 0) {
      // Phase and set must both match here; for a zero or negative phase number the set is
      // ignored.
      if (w[rec + zpw::kPhase] != phase || w[rec + zpw::kSet] != set) continue;
      if (old == kExcluded) {
        st2err(1608, "QPHSTS", "PHASE CAN NOT BE ENTERED, DUE TO ENTERED SPECIES");
        return;
      }
    } else if (!selected_by(phase, old)) {
      continue;
    }
    // Tested only once a record has been selected, so a negative amount passes unnoticed when
    // nothing matches. It is refused even for statuses that ignore the amount.
    if (amount < 0.0) {
      st2err(1667, "QPHSTS", "VALUE OUT OF RANGE");
      return;
    }
    set_one_status(rec, status, amount, w);
  }
}

void qphchk(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double accuracy = loadr(r3h::kAccuracy, w);
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    check_phase(eq, rec, accuracy, w, g);
    // Records after the one that failed keep their earlier state.
    if (error_pending()) return;
  }
}

void qbzchk(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    // Passes over status -3 and phases suspended by the system.
    if (w[rec + zpw::kStatus] < -2) continue;
    PhaseStructure s;
    if (!load_phase_structure(w[rec + zpw::kPhase], w[rec + zpw::kSet], false, s, g)) return;
    // The smaller of the two counts keeps the loop inside both the loaded structure and the
    // record.
    const i64 n = std::min<i64>(static_cast<i64>(s.fractions.size()), w[rec + zpw::kFractions]);
    bool changed = false;
    for (i64 k = 0; k < n; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const i64 word = rec + zpw::kFirstFraction + k;
      // The record's fractions replace those loaded from REZ, so that gspyf later hands over the
      // record's own constitution. The others are not rescaled: 0.6, 0.3 and 0.1 with the third
      // zeroed stay at 0.6 and 0.3.
      s.fractions[i] = loadr(word, w);
      if (s.fractions[i] != 0.0 && !newqspent(s.species[i], eq, k + 1, rec, w)) {
        s.fractions[i] = 0.0;
        storr(word, w, 0.0);
        changed = true;
      }
    }
    if (!changed) continue;
    i64 set = w[rec + zpw::kSet];
    gspyf(w[rec + zpw::kPhase], set, s.fractions.data(), g);
    if (error_pending()) return;
  }
}

// Does not look at the present status, so a caller must test is_phase_suspended first. Restoring
// brings back the status but not the amount, which is cleared both ways.
void suspend_phase(bool on, i64 loc, Ws w) {
  w[loc + zpw::kStatus] += on ? -kSystemSuspension : kSystemSuspension;
  storr(loc + zpw::kAmount, w, 0.0);
  storr(loc + zpw::kAmountChange, w, 0.0);
}

bool is_phase_suspended(i64 loc, Ws w) { return w[loc + zpw::kStatus] <= kExcluded; }

void getphstat(i64 phase, i64 set, i64& status, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  // Without a matching record the caller's status is left as it was.
  if (loc != 0) status = w[loc + zpw::kStatus];
}

void switchcs(i64 phase, i64 set1, i64 set2, Ws w, Ws g) {
  i64 a = 0;
  i64 b = 0;
  qffind(a, phase, set1, w);
  if (a == 0) return;
  qffind(b, phase, set2, w);
  if (b == 0) return;
  // Both records have been found before anything changes. The reals are exchanged as whole words,
  // without conversion.
  for (const i64 word : {zpw::kStatus, zpw::kAmount, zpw::kDrivingForce}) {
    std::swap(w[a + word], w[b + word]);
  }
  // The sets are exchanged in REZ before the two records are brought up to date below.
  gzswy2(phase, set1, set2, g);
  if (error_pending()) return;
  for (const i64 loc : {a, b}) {
    qtrany(loc, w, g);
    if (error_pending()) return;
    qytran(loc, w, g);
    if (error_pending()) return;
  }
}

void qnewpb(i64 eq, Ws w, Ws g) {
  // The link is word 0 of a record, so this variable can hold either the equilibrium's first link
  // word or the address of a record, and insertion is the same at both places.
  i64 before = eq + eqw::kPhases;  // word linking to the next record
  i64 count = 0;
  i64 phase = 0;
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    i64 set = 0;
    for (ffcs(set, phase, g); set != kMissingInt && set > 0; fncs(set, phase, g)) {
      const i64 next = w[before];
      ++count;
      // Chain and REZ listing are walked in step, which needs both in the same order. With records
      // for sets 1 and 3 only, set 2 meets the record of set 3 and its new record goes in between.
      if (next > 0 && w[next + zpw::kPhase] == phase && w[next + zpw::kSet] == set) {
        before = next;
        continue;
      }
      i64 ndim = 0;
      i64 nsub = 0;
      i64 mdim = 0;
      qphdim(phase, ndim, nsub, mdim, g);
      if (error_pending()) {
        // This one REZ error is replaced by an error of the equilibrium module; others are passed
        // on unchanged.
        if (fel1.code == kTooManySublattices) {
          reserr();
          st2err(1620, "QNEWEQ", "TOO MANY SUBLATTICES");
        }
        return;
      }
      i64 rec = 0;
      wtake(rec, ndim + zpw::kFixedWords, w);
      if (error_pending()) return;
      w[rec] = next;
      w[before] = rec;
      w[rec + zpw::kSize] = ndim + zpw::kFixedWords;
      w[rec + zpw::kPhase] = phase;
      w[rec + zpw::kSet] = set;
      w[rec + zpw::kStatus] = 0;
      w[rec + zpw::kSublattices] = nsub;
      w[rec + zpw::kFractions] = ndim;
      w[rec + zpw::kMatrixDimension] = mdim;
      w[rec + zpw::kFeatures] = 0;
      // A new set takes over the suspended constituents of the preceding set of the same phase.
      // The first comparison rules out the equilibrium's own link word, which is no phase record.
      if (before > eq + eqw::kPhases && w[before + zpw::kPhase] == phase) {
        suspend_constituents::copy_suspended_constituent_data(before, rec, w);
      }
      if (!error_pending()) {
        const bool neutral = phase_is_neutral_zuvo(rec, w, g);
        if (!error_pending()) zuvo_phase_bits::set_have_charge_constraint(!neutral, rec, w);
      }
      if (!error_pending()) qtrany(rec, w, g);
      // A failure in these last steps is dropped: the record is already linked, and the walk goes
      // on to the next set.
      if (error_pending()) reserr();
      before = rec;
    }
  }
  w[eq + eqw::kPhaseCount] = count;
}

void gettotalamount(double& total, Ws w) {
  total = 0.0;
  // Read directly and not through iqpreq, so a missing equilibrium gives a total of 0 without an
  // error.
  const i64 eq = w[r3h::kCurrent];
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (w[rec + zpw::kStatus] >= 1) total += std::fabs(loadr(rec + zpw::kAmount, w));
  }
}

void qsphad(i64 loc, i64 mode, double value, Ws w) {
  if (mode == 0) {
    w[loc + zpw::kAdditionKind] = 0;
    storr(loc + zpw::kAdditionConstant, w, 0.0);
  } else if (mode < 0) {
    w[loc + zpw::kAdditionKind] = -1;
    // Any negative mode is stored as -1; a positive one is stored as it is, being the address of a
    // symbol record.
    storr(loc + zpw::kAdditionConstant, w, value);
  } else {
    w[loc + zpw::kAdditionKind] = mode;
    storr(loc + zpw::kAdditionConstant, w, 0.0);
  }
}

void qcphad(i64 loc, double& value, Ws w, Ws /*g*/) {
  const i64 kind = w[loc + zpw::kAdditionKind];
  if (kind == 0) {
    value = 0.0;
  } else if (kind < 0) {
    value = loadr(loc + zpw::kAdditionConstant, w);
  } else {
    // Takes the value stored in the symbol record without evaluating it, so it is as recent as the
    // symbol's last evaluation.
    value = loadr(kind + 4, w);
  }
}

void qphadw(i64 unit, Ws w, Ws g) {
  constexpr i64 kValueColumn = 25;
  constexpr i64 kRight = 132;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line(100, ' ');
  line.replace(0, 5, "Phase");
  const std::string title = "Gibbs Energy Addition, J/mol formula unit";
  line.replace(kValueColumn - 1, title.size(), title);
  wrice(unit, kRight, trim_blanks(line));
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    const i64 kind = w[rec + zpw::kAdditionKind];
    if (kind == 0) continue;
    std::fill(line.begin(), line.end(), ' ');
    i64 pos = 1;
    qphasw(w[rec + zpw::kPhase], w[rec + zpw::kSet], line, pos, w, g);
    if (error_pending()) return;
    // Columns count from 1. A name that ends early puts the value at column 25; if the next free
    // column is 30, the value starts at 31, leaving one blank.
    pos = std::max(pos + 1, kValueColumn);
    if (kind > 0) {
      qconsw(kind, line, pos, w);
      line[static_cast<std::size_t>(pos - 1)] = '=';
      ++pos;
    }
    double value = 0.0;
    qcphad(rec, value, w, g);
    wrinum(line, pos, 7, 0, value);
    if (error_pending()) return;
    wrice(unit, kRight, trim_blanks(line));
  }
}

}  // namespace vn
