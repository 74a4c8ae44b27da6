/*
 * Changes which phases are stable when a stepped line cannot go on with its present set. The
 * searches try phases by writing status and amount into the phase records of the workspace, and an
 * iteration pass then names a phase that wants to appear or to leave. The forced change calculates
 * with the old set at the new axis value, adds phases, settles the result, and stores the point
 * with the old set before it queues the new one. The other two entry points only name a phase
 * record. Expected failures are cleared with reserr before the next attempt, because the success
 * tests read the shared error state.
 */
#include "zuvo/stepmap/stepping_phase_change.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kLargeGrid = 20000;
// Marks a phase that the search itself has taken out, so that it can be told from an ordinary
// phase of status 0 and released later.
constexpr i64 kSuspended = -12;
// Used with modst 1 only: phases in this status are the ones whose driving forces choose_phase
// compares.
constexpr i64 kCandidate = -2;
// Passes of the choice of a phase to add before the search gives up.
constexpr i64 kMaxPasses = 3;

void log_line(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// The length handed to the host counts the zero byte appended here.
void send(i64 code, std::string_view text) {
  const std::string host = concat({trim_blanks(text), std::string_view("\0", 1)});
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

i64 status(Ws w, i64 loc) { return w[loc + zpw::kStatus]; }

void set_phase(Ws w, i64 loc, i64 st, double amount) {
  w[loc + zpw::kStatus] = st;
  storr(loc + zpw::kAmount, w, amount);
}

// One iteration pass from a zero counter; false on error.
bool iterate(i64 eq, i64& add, i64& remove, Ws w, Ws g) {
  w[eq + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  add = 0;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  return !error_pending();
}

// The three calculations of a stepped point; errors of the first two
// cleared.
bool calculate_three(i64 eq, i64& add, i64& remove, Ws w, Ws g) {
  // The results of the first two passes are ignored; they only improve the start values, and the
  // third alone decides.
  iterate(eq, add, remove, w, g);
  reserr();
  const bool mark = w[r3h::kDrivingForces] >= 0;
  // A word that is already negative is left alone, so the reset after the second pass touches only
  // what was changed here.
  if (mark) w[r3h::kDrivingForces] = -1;
  iterate(eq, add, remove, w, g);
  if (mark) w[r3h::kDrivingForces] = 0;
  reserr();
  return iterate(eq, add, remove, w, g);
}

void release_suspended(i64 eq, Ws w) {
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (status(w, loc) == kSuspended) w[loc + zpw::kStatus] = 0;
  }
}

bool any_suspended(i64 eq, Ws w) {
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (status(w, loc) == kSuspended) return true;
  }
  return false;
}

// The records with status 1 (or 3) of the current equilibrium; false when
// there are more than the list holds.
bool stable_set(i64 eq, std::vector<i64>& set, Ws w) {
  // Records are collected in chain order, so two lists of the same phases can be compared with a
  // plain ==.
  set.clear();
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (status(w, loc) != 1 && status(w, loc) != 3) continue;
    if (static_cast<i64>(set.size()) >= kForcedChangeSetSize) return false;
    set.push_back(loc);
  }
  return true;
}

// Puts the grid size and the keep-set-numbers bit back on every exit.
struct QbsmerSettings {
  Ws w;
  i64 grid;
  bool bit14;
  ~QbsmerSettings() {
    roptim1.grid_points = grid;
    // A bit that was clear needs no action, since qbsmer only clears it after this copy is taken.
    if (bit14) setb(rova3_option::kKeepSetNumbers, w.at(r3h::kOptions));
  }
};

void fail(i64 code, std::string_view message) { st2err(code, "QBSMER", message); }

// Step 5: a calculation of the present set, phases that want to leave
// suspended; false with the error set.
bool calculate_present_set(i64 eq, i64 mode, i64& iflag, Ws w, Ws g) {
  // Every suspension and every global calculation uses up an attempt. With phases leaving in
  // attempts 1 and 2, attempt 3 must come out without a change; a third departure leads to error
  // 1719.
  for (i64 attempt = 1;; ++attempt) {
    if (attempt > 3) {
      release_suspended(eq, w);
      fail(1719, "Failed to find equilibrium");
      return false;
    }
    i64 add = 0;
    i64 remove = 0;
    // A phase that wants to appear counts as a failure here, because the present set then does not
    // hold. The full calculation is tried next, and global minimisation only if that fails too; a
    // minimised result goes round the loop again to be confirmed by an iteration.
    if (!iterate(eq, add, remove, w, g) || add > 0) {
      reserr();
      i64 result = 0;
      qequil(0, result, w, g);
      if (error_pending()) {
        reserr();
        gsfc(g);
        NewPhaseList newphl;
        qmjbsv1(mode, 0, newphl.words(), w, g);
        if (error_pending()) {
          reserr();
          release_suspended(eq, w);
          log_line("QBSMER: Second global calculation");
          qmjbsv1(mode, 0, newphl.words(), w, g);
          if (error_pending()) {
            reserr();
            fail(1717, "Failed to find equilibrium");
            return false;
          }
        }
        continue;
      }
      // The request came from the iteration that qequil has replaced, so it must not suspend a
      // phase of the new result.
      remove = 0;
    }
    if (remove > 0) {
      set_phase(w, remove, kSuspended, 0.0);
      iflag = 1;
      continue;
    }
    return true;
  }
}

// Step 7: the phase record to add, 0 none; false with the error set.
bool choose_phase(i64 eq, i64 mode, i64 modst, i64& iflag, i64& chosen, Ws w, Ws g) {
  chosen = 0;
  i64 add = 0;
  i64 remove = 0;
  if (modst == 1) {
    if (!calculate_three(eq, add, remove, w, g)) {
      release_suspended(eq, w);
      return false;
    }
    // The set has to be in balance before driving forces are compared; a request to add or remove
    // that is still open after three passes ends the search.
    if (add > 0 || remove > 0) {
      fail(1777, "Phase set change impossible!");
      return false;
    }
    double best = 0.0;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (status(w, loc) != kCandidate) continue;
      const double force = loadr(loc + zpw::kDrivingForce, w);
      // Since best starts at zero, only a positive driving force qualifies, and a tie keeps the
      // earlier record: 0.02, 0.05, 0.05 chooses the second.
      if (force <= best) continue;
      i64 candidate = loc;
      // qbscs gets a copy because it may change its argument to 0. Such a phase goes back to
      // candidate status without raising best, so a phase with a smaller force can still be
      // chosen.
      qbscs(candidate, w, g);
      reserr();
      if (candidate == 0) {
        w[loc + zpw::kStatus] = kCandidate;
        continue;
      }
      best = force;
      chosen = loc;
    }
    return true;
  }
  gsfc(g);
  NewPhaseList newphl;
  qmjbsv1(mode + 10, 0, newphl.words(), w, g);
  if (!error_pending()) {
    iterate(eq, add, remove, w, g);
    reserr();
    // After a successful minimisation, the phase to add is whatever one further iteration asks
    // for.
    chosen = std::max<i64>(add, 0);
    return true;
  }
  i64 code = 0;
  sg2err(code);
  reserr();
  // The minimiser has named the missing phase itself, so it is made stable at once. chosen stays
  // 0, and the caller learns of the change through iflag alone.
  if (code == kNotGlobal && newphl.record() > 0) {
    w[newphl.record() + zpw::kStatus] = 1;
    iflag = 1;
    i64 result = 0;
    qequil(0, result, w, g);
    return !error_pending();
  }
  fail(1717, "Failed to find equilibrium");
  return false;
}

// Step 8: makes the chosen record stable; true to choose again, false
// with the error set.
bool add_chosen(i64 eq, i64 chosen, Ws w, Ws g) {
  set_phase(w, chosen, 1, 0.0);
  // Each round takes out at most one phase, so the bound on the set size also bounds the rounds.
  for (i64 tries = 0; tries <= kForcedChangeSetSize; ++tries) {
    i64 add = 0;
    i64 remove = 0;
    if (iterate(eq, add, remove, w, g) && add <= 0 && remove <= 0) return true;
    reserr();
    // The second pass starts from the values the first one left, and its verdict counts. If the
    // phase just added is the one that wants to leave, the addition has failed.
    if (!iterate(eq, add, remove, w, g) || add > 0 || remove == chosen) {
      reserr();
      fail(1717, "Failed to find equilibrium");
      return false;
    }
    if (remove <= 0) return true;
    set_phase(w, remove, kSuspended, 0.0);
  }
  fail(1717, "Failed to find equilibrium");
  return false;
}

// Step 9 at the new point: the phases that still want to appear are
// added, at most three changes.
bool settle_new_point(i64 eq, Ws w, Ws g) {
  i64 last_added = 0;
  for (i64 changes = 0;; ++changes) {
    i64 add = 0;
    i64 remove = 0;
    // Before anything has been added, a phase that wants to leave means that the set brought here
    // does not hold.
    if (!iterate(eq, add, remove, w, g) || (remove > 0 && last_added == 0)) {
      reserr();
      fail(1717, "Failed to find equilibrium");
      return false;
    }
    if (add <= 0 && remove <= 0) return true;
    if (changes >= 3) {
      fail(1717, "Failed to find equilibrium");
      return false;
    }
    if (add > 0) {
      set_phase(w, add, 1, 0.0);
      last_added = add;
    } else {
      set_phase(w, remove, 0, 0.0);
      // Adding and removing the same phase could go on for ever, so the set without it is
      // accepted.
      if (remove == last_added) return true;
    }
  }
}

}  // namespace

void qbsmer(i64& iflag, i64 idir, i64 iax, double alast, double axnew, i64 modst, i64& noliq, Ws store,
            Ws w, Ws g) {
  // The settings are copied before the bit is cleared and the grid enlarged; the destructor then
  // restores them on every return below.
  QbsmerSettings settings{w, roptim1.grid_points, testb(rova3_option::kKeepSetNumbers, w.at(r3h::kOptions))};
  clrb(rova3_option::kKeepSetNumbers, w.at(r3h::kOptions));
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 dof = iqfri(w);
  if (dof == 1 && idir == 0) {
    log_line(list_directed({"Entering QBSMER with degrees of freedom", dof}));
    fail(1717, "Failed to find equilibrium");
    return;
  }
  i64 mode = 0;
  if (roptim1.grid_points < kLargeGrid) {
    roptim1.grid_points = kLargeGrid;
    mode = 3;
  }
  const std::string text = concat({" QBSMER trying to find equilibrium at ", fmt_e(axnew, 15, 7, 1)});
  output_line(text);
  send(300, text);

  const i64 region = store[storeh::kCurrentRegion];
  // A region without points gives 0, which ends the call, as the search needs a stored equilibrium
  // to start from.
  const i64 last = region > 0 && rword(store, region, region::kPointCount) > 0
                       ? rword(store, region, region::kLastPoint)
                       : 0;
  if (last <= 0) {
    fail(1717, "Failed to find equilibrium");
    return;
  }
  qsload(last, store, w, g);
  if (error_pending()) {
    reserr();
    fail(1717, "Failed to find equilibrium");
    return;
  }
  const i64 la = qispax.record(std::clamp<i64>(iax, 1, 5));
  // Written after the load, so that the target value and direction replace those that came with
  // the stored point.
  w[la + axw::kDirection] = idir;
  storr(la + axw::kValue, w, axnew);
  qaxval(w, g);
  qtpini(eq, w, g);
  qiniid(w, g);
  qcomix(w, g);
  reserr();

  iflag = 0;
  std::vector<i64> old_set;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // Phases outside the old set are suspended, so that the first calculation is made with the old
    // set alone.
    if (status(w, loc) == 0) set_phase(w, loc, kSuspended, 0.0);
    if (status(w, loc) == 3) w[loc + zpw::kStatus] = 1;
  }
  if (!stable_set(eq, old_set, w)) {
    fail(1717, "Failed to find equilibrium");
    return;
  }
  if (!calculate_present_set(eq, mode, iflag, w, g)) return;
  // The full calculation of step 5 changes the set on its own: a set that
  // differs from the old one is a change found, not "the same set".
  {
    std::vector<i64> now;
    if (iflag == 0 && stable_set(eq, now, w) && now != old_set) iflag = 1;
  }

  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // From here on the phases left out may compete again, including those suspended during the
    // calculation of the present set.
    if (status(w, loc) == kSuspended) w[loc + zpw::kStatus] = modst == 1 ? kCandidate : 0;
  }
  // With modst 1 the first pass that finds nothing to add is repeated once before the result is
  // believed.
  bool chose_again = true;
  std::vector<i64> new_set;
  double x = axnew;
  for (i64 pass = 0;; ++pass) {
    // Repeats count as passes. With modst 1, pass 0 may add a phase, pass 1 find none and repeat,
    // and pass 2 find none and go on; a second addition would use up the limit.
    if (pass >= kMaxPasses) {
      release_suspended(eq, w);
      fail(1717, "Failed to find equilibrium");
      return;
    }
    i64 chosen = 0;
    if (!choose_phase(eq, mode, modst, iflag, chosen, w, g)) return;
    if (chosen > 0) {
      iflag = 1;
      if (!add_chosen(eq, chosen, w, g)) return;
      continue;
    }
    if (chose_again) {
      chose_again = false;
      if (modst == 1) continue;
    }
    if (any_suspended(eq, w)) continue;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (status(w, loc) == 3) w[loc + zpw::kStatus] = 1;
      if (status(w, loc) == kCandidate) w[loc + zpw::kStatus] = 0;
    }
    // The old set holds at axnew, so there is no change to store.
    if (iflag == 0) return;
    if (w[la + axw::kDirection] == 0) {
      qcncal(x, w[la + axw::kCondition], w, g);
      // The new point must lie on the same side of alast as axnew. For alast 1000 and axnew 1010,
      // x = 1004 gives 40 and passes, while 998 gives -20 and fails; x equal to alast fails too.
      if ((x - alast) * (axnew - alast) <= 0.0) {
        fail(1777, "Wrong direction");
        return;
      }
      w[la + axw::kDirection] = idir;
      qaxval(w, g);
    } else {
      x = axnew;
    }
    if (!settle_new_point(eq, w, g)) return;
    if (any_suspended(eq, w)) continue;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (status(w, loc) == kCandidate) w[loc + zpw::kStatus] = 0;
      if (status(w, loc) == 3) w[loc + zpw::kStatus] = 1;
    }
    if (!stable_set(eq, new_set, w)) {
      fail(1717, "Failed to find equilibrium");
      return;
    }
    break;
  }

  if (new_set == old_set) {
    log_line("QBSMER found same stable phase set");
    iflag = 0;
    return;
  }
  // The point keeps the old set's statuses in the store.
  for (const i64 loc : new_set) w[loc + zpw::kStatus] = 0;
  // The new set is cleared first, so that a phase belonging to both sets ends with status 1.
  for (const i64 loc : old_set) w[loc + zpw::kStatus] = 1;
  if (noliq == 0) qzhsol(noliq, qhliq.molar_enthalpy, qhliq.mass_enthalpy, w, g);
  qbcqf(w, g);
  if (!error_pending()) qssave(output_unit(), 1, w, g, store);
  if (error_pending()) return;
  for (const i64 loc : old_set) w[loc + zpw::kStatus] = 0;
  // The new statuses must stand before qsseql, which queues the start point from the workspace.
  for (const i64 loc : new_set) w[loc + zpw::kStatus] = 1;
  log_line(concat({"QBSMER forced phase set change at ", fmt_e(x, 15, 7, 1)}));
  qsseql(3, 0, w, g);
}

void qbsfnp(i64 /*noeq*/, i64& lnew, i64 /*one*/, i64 modst, double /*alast*/, Ws store, Ws w, Ws g) {
  reserr();
  const i64 lex = lnew;
  lnew = 0;
  const i64 eq = iqpreq(w);
  const i64 region = store[storeh::kCurrentRegion];
  const i64 last = region > 0 && rword(store, region, region::kPointCount) > 0
                       ? rword(store, region, region::kLastPoint)
                       : 0;
  if (eq == 0 || last <= 0) {
    st1err(1848, "QBSFNP", "No stored equilibrium");
    return;
  }
  qsload(last, store, w, g);
  if (error_pending()) return;
  // Shared by all trials, though each phase gets at least one pass. If the first phase uses all
  // five, every later one has a single pass.
  i64 budget = 5;
  std::vector<double> y(static_cast<std::size_t>(kMaxIdealConstituents), 0.0);
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (r == lex || status(w, r) > 0 || status(w, r) <= kStatusSuspended) continue;
    const i64 before = status(w, r);
    // The trial phase starts with a trace amount, not zero.
    set_phase(w, r, 1, 1e-6);
    i64 set = w[r + zpw::kSet];
    gsdyf(w[r + zpw::kPhase], set, y.data(), g);
    qtrany_normalize(r, w, g);
    for (bool first = true; !error_pending(); first = false) {
      if (!first && budget <= 0) break;
      --budget;
      i64 add = 0;
      i64 remove = 0;
      if (!iterate(eq, add, remove, w, g)) break;
      if (add <= 0 && remove <= 0) {
        // The workspace is left as calculated, with the trial phase still stable.
        lnew = r;
        return;
      }
      if (budget <= 0) break;
    }
    reserr();
    // Loading the point again undoes the trial, so each phase is tried from the same state.
    qsload(last, store, w, g);
    if (error_pending()) return;
    set_phase(w, r, before == kStatusDormant ? before : 0, 0.0);
  }
  if (modst != 0) return;
  std::vector<i64> before;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (status(w, r) > 0) before.push_back(r);
  }
  NewPhaseList newphl;
  qmjbsv1(0, 0, newphl.words(), w, g);
  if (error_pending()) {
    reserr();
    return;
  }
  // Only the first of the phases stable before is passed over. With A and B before and A and C
  // after, the answer is C.
  const i64 skip = before.empty() ? 0 : before.front();
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (status(w, r) > 0 && r != skip) {
      lnew = r;
      return;
    }
  }
  st2err(1789, "QBSFNP", "No stable phase found");
}

void qbssst(i64& lrec, Ws w, Ws g) {
  // A matrix dimension of 0 is what marks a phase of fixed composition here.
  if (w[lrec + zpw::kMatrixDimension] != 0) {
    st2err(1688, "QBSSST", "Phase is not stoichimetric");
    return;
  }
  struct Structure {
    i64 nsub = 0;
    std::vector<i64> counts = std::vector<i64>(kWorkStructurePlaces, 0);
    std::vector<i64> species = std::vector<i64>(kWorkStructurePlaces, 0);
    std::vector<double> fractions = std::vector<double>(kWorkStructurePlaces, 0.0);
    double sites[kMaxPhaseSublattices] = {};
    double sums[3] = {};
  };
  const auto structure = [&](i64 phase, Structure& s) {
    i64 set = 1;
    gsphs(phase, set, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites, s.sums, g);
    return !error_pending();
  };
  Structure own;
  if (!structure(w[lrec + zpw::kPhase], own)) return;
  const i64 eq = iqpreq(w);
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (r == lrec || status(w, r) != 1 || w[r + zpw::kMatrixDimension] != 0) continue;
    Structure other;
    if (!structure(w[r + zpw::kPhase], other)) return;
    if (other.nsub != own.nsub) continue;
    bool same = true;
    // Species are listed flat over the sublattices, so k runs on: with counts 1 and 1, the second
    // sublattice is compared at k = 1. The counts are compared first, which keeps k valid for both
    // phases.
    i64 k = 0;
    for (i64 l = 0; l < own.nsub && same; ++l) {
      const auto ul = static_cast<std::size_t>(l);
      same = own.counts[ul] == other.counts[ul] && std::fabs(own.sites[ul] - other.sites[ul]) <= 1e-10;
      for (i64 c = 0; same && c < own.counts[ul]; ++c, ++k) {
        same = own.species[static_cast<std::size_t>(k)] == other.species[static_cast<std::size_t>(k)];
      }
    }
    if (same) {
      // lrec changes only on a match; after an error it still names the record passed in.
      lrec = r;
      return;
    }
  }
  st2err(1689, "QBSSST", "No other stable phase with same stoi");
}

}  // namespace vn
