/*
 * Replaces constitutions of composition sets by trying the default constitutions of their phase
 * one after another. Both entry points walk the phase list of the equilibrium record phase by
 * phase, pass each eligible set to one shared walk, and then hand either the winner or the
 * remembered constitution back to the Gibbs energy system. The walk alters the record while it
 * tries candidates, so that last hand-back is needed even when nothing was chosen. The two differ
 * in which sets they treat, in how candidates are compared and in whether errors reach the caller.
 */
#include "zuvo/stepmap/start_constitution_repair.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/composition_set_comparison.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"

namespace vn {

namespace {

constexpr double kSmallestMoles = 1e-3;
constexpr i64 kMostEndMembers = 100;
// Starting force for a set whose own constitution does not count: a candidate at -500 still beats
// -1e10.
constexpr double kNothingChosen = -1e10;

double driving_force(i64 loc, Ws w) { return loadr(loc + zpw::kDrivingForce, w); }

// One single-phase iteration of the record from a fresh count, its error
// cleared; the driving force it leaves.
double iterate(i64 loc, i64 leq, Ws w, Ws g, bool* failed = nullptr) {
  w[leq + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  i64 add = 0;
  i64 remove = 0;
  qthisss(loc, 1, counter, flag, add, remove, w, g);
  // The failure has to be read here, because the next statement clears it.
  if (failed != nullptr) *failed = error_pending();
  reserr();
  return driving_force(loc, w);
}

// The records of the phase that starts at `first`, in list order.
std::vector<i64> sets_of_phase(i64 first, Ws w) {
  // Relies on the sets of one phase standing next to each other in the list. The first record
  // matches itself, so the result holds at least one address and callers may use back().
  std::vector<i64> sets;
  for (const i64 r : chain(w, first)) {
    if (w[r + zpw::kPhase] != w[first + zpw::kPhase]) break;
    sets.push_back(r);
  }
  return sets;
}

// True when the record's constitution coincides with another set of its
// phase whose status is not negative.
bool coincides(i64 loc, const std::vector<i64>& sets, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  for (const i64 other : sets) {
    if (other == loc || w[other + zpw::kStatus] < 0) continue;
    i64 s = w[loc + zpw::kSet];
    i64 t = w[other + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    // A comparison that fails counts as no coincidence, and the search goes on with the next set.
    if (error_pending()) {
      reserr();
      continue;
    }
    if (result == 2) return true;
  }
  return false;
}

struct Choice {
  bool chosen = false;
  double force = 0.0;
  std::vector<double> fractions;
};

// Which routine walks the default constitutions: the rules of settling a
// constitution and of choosing one differ.
enum class Repair { PutAside, Entered };

// Walks the default constitutions of the record's phase and keeps the best
// one by the rules of `kind`. False with the error set only when the mass
// calculation of qbrsph1 fails.
bool walk_defaults(Repair kind, i64 loc, i64 leq, const std::vector<i64>& sets, Choice& best,
                   Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  const i64 set = w[loc + zpw::kSet];
  const i64 nfrac = w[loc + zpw::kFractions];
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(nfrac, 1)) + kMaxConstituents);
  i64 counter = 0;
  while (true) {
    i64 s = set;
    gsdyfm(phase, s, counter, y.data(), g);
    if (error_pending()) {
      reserr();
      return true;
    }
    if (counter <= 0) return true;
    qtrany_normalize(loc, w, g);
    if (error_pending()) {
      reserr();
      continue;
    }
    bool failed = false;
    double previous = iterate(loc, leq, w, g);
    double force = iterate(loc, leq, w, g, &failed);
    bool dropped = false;
    // A candidate that fails while its force is still climbing is dropped, whereas an entered set
    // keeps the force of its last iteration.
    if (kind == Repair::PutAside) {
      // Iterate while the driving force still rises by more than 0.01.
      for (i64 k = 0; k < 1000 && force > previous + 0.01; ++k) {
        previous = force;
        force = iterate(loc, leq, w, g, &failed);
        if (failed) {
          dropped = true;
          break;
        }
      }
    } else {
      // Runs at most once, so an entered set gets two or three iterations: after forces -0.50 and
      // -0.40 a third follows, after two equal ones it does not.
      for (i64 k = 2; k < 3 && std::fabs(force - previous) > 1e-6 * std::fabs(previous); ++k) {
        previous = force;
        force = iterate(loc, leq, w, g);
      }
    }
    if (dropped) continue;
    PhaseStructure now;
    if (!load_phase_structure(phase, set, false, now, g)) {
      reserr();
      continue;
    }
    if (kind == Repair::Entered && std::fabs(now.sums[0]) < kSmallestMoles) continue;
    if (coincides(loc, sets, w, g)) continue;
    double moles = 0.0;
    qpmass(0, -1, phase, set, moles, w, g);
    if (error_pending()) {
      // The put-aside repair passes this error on with the candidate's constitution still in the
      // record; the other repair just skips the candidate.
      if (kind == Repair::PutAside) return false;
      reserr();
      continue;
    }
    if (std::fabs(moles) < kSmallestMoles) continue;
    // For a set put aside the first acceptable candidate wins whatever its force, later ones must
    // lie below both zero and the best: of 0.2, 0.1, -0.3 the third is kept. For an entered set
    // the force must exceed the best by more than 1e-5.
    const bool better = kind == Repair::PutAside
                            ? !best.chosen || force < std::min(0.0, best.force)
                            : force > best.force + 1e-5;
    if (better) {
      best.chosen = true;
      best.force = force;
      best.fractions = now.fractions;
    }
  }
}

// Hands the constitution to the Gibbs energy system and reloads the record.
void take_constitution(i64 loc, const std::vector<double>& y, Ws w, Ws g) {
  i64 set = w[loc + zpw::kSet];
  gspyf(w[loc + zpw::kPhase], set, y.data(), g);
  qtrany(loc, w, g);
}

}  // namespace

void qbrsph1(i64& flag, i64 leq, Ws w, Ws g) {
  i64 r = w[leq + eqw::kPhases];
  while (r > 0) {
    const std::vector<i64> sets = sets_of_phase(r, w);
    // Word 0 of a record links to the next one, so the link of the phase's last set leads to the
    // next phase.
    i64 next = w[sets.back()];
    for (const i64 loc : sets) {
      if (w[loc + zpw::kStatus] != kStatusPutAside) continue;
      PhaseStructure saved;
      if (!load_phase_structure(w[loc + zpw::kPhase], w[loc + zpw::kSet], false, saved, g)) return;
      Choice best;
      if (!walk_defaults(Repair::PutAside, loc, leq, sets, best, w, g)) return;
      if (best.chosen) {
        w[loc + zpw::kStatus] = 0;
        flag = 1;
      } else {
        w[loc + zpw::kStatus] = kStatusPutAside;
      }
      take_constitution(loc, best.chosen ? best.fractions : saved.fractions, w, g);
      if (error_pending()) return;
      // When no default serves one set, the remaining sets of this phase are left as they are.
      if (!best.chosen) break;
    }
    r = next;
  }
}

void qbrsph2(i64& flag, i64 leq, Ws w, Ws g) {
  // The flag is read before it is reused for the answer: non-zero on entry treats the phases
  // regardless of status, zero restricts the work to phases with a set of status 1 or more.
  const bool every_phase = flag != 0;
  flag = 0;
  i64 r = w[leq + eqw::kPhases];
  while (r > 0) {
    const std::vector<i64> sets = sets_of_phase(r, w);
    const i64 next = w[sets.back()];
    bool treated = every_phase;
    for (const i64 loc : sets) treated = treated || w[loc + zpw::kStatus] >= 1;
    for (const i64 loc : treated ? sets : std::vector<i64>{}) {
      if (w[loc + zpw::kStatus] != 0) continue;
      const double own = iterate(loc, leq, w, g);
      PhaseStructure last;
      if (!load_phase_structure(w[loc + zpw::kPhase], w[loc + zpw::kSet], false, last, g)) {
        reserr();
        continue;
      }
      // Counts one constituent per sublattice in every combination: 5, 5 and 4 constituents give
      // 100 and are tried, 5, 5 and 5 give 125 and are skipped. The loop stops once the limit is
      // passed, so the product cannot grow without bound.
      i64 end_members = 1;
      for (i64 s = 0; s < last.nsub && end_members <= kMostEndMembers; ++s) {
        end_members *= std::max<i64>(last.counts[static_cast<std::size_t>(s)], 1);
      }
      if (end_members > kMostEndMembers) continue;
      i64 checked = loc;
      qbscs(checked, w, g);
      reserr();
      Choice best;
      // If qbscs leaves the address alone, a default must beat the set's present force; if it
      // changes it, the present constitution has no claim.
      best.force = checked == loc ? own : kNothingChosen;
      walk_defaults(Repair::Entered, loc, leq, sets, best, w, g);
      reserr();
      if (best.chosen) {
        // Another calculation is asked for only if the chosen force is positive beyond rounding.
        if (best.force > 1e-6) flag = 1;
        w[loc + zpw::kStatus] = 0;
      }
      take_constitution(loc, best.chosen ? best.fractions : last.fractions, w, g);
      reserr();
      if (!best.chosen) break;
    }
    r = next;
  }
}

}  // namespace vn
