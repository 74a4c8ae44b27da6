/*
 * Calculates an equilibrium and, when that fails, builds a phase set step by step and calculates
 * again. The search keeps its state in the status words of the phase records: negative codes mark
 * the phases put aside and the level of each candidate. Once these codes are written, each way out
 * of qbquild passes through finish, which turns them back into ordinary statuses. Trial
 * calculations are expected to fail, so their errors are cleared before the next trial.
 */
#include "zuvo/equilibrium/phase_set_search.hpp"

#include <string>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/standard_iteration.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

// Statuses while the search runs: the user's suspended and dormant phases,
// and the first level of candidates (deeper levels one lower each).
constexpr i64 kWasSuspended = -31;
constexpr i64 kWasDormant = -30;
constexpr i64 kFirstLevel = -21;
// The passes stop once the level reaches -28, and a phase that fails after that is marked -29, so
// candidate codes never meet the -30 of a dormant phase.
constexpr i64 kLastLevel = -28;
// Starting value of both minima; only a total G below it can be picked.
constexpr double kNoEnergy = 100000.0;

void put(Ws w, i64 p, i64 status, double amount) {
  w[p + zpw::kStatus] = status;
  storr(p + zpw::kAmount, w, amount);
}

bool calculate(i64& kph, Ws w, Ws g) {
  qequil(0, kph, w, g);
  return !error_pending();
}

// A calculation from forced automatic start values.
bool calculate_forced(i64& kph, Ws w, Ws g) {
  qbstrt(-1, w, g);
  if (error_pending()) return false;
  return calculate(kph, w, g);
}

// A record number of 0 marks the end of the chain and matches nothing, so its words are not read.
bool same_phase(Ws w, i64 a, i64 b) {
  return a > 0 && b > 0 && w[a + zpw::kPhase] == w[b + zpw::kPhase];
}

// The record's default constitution copied into it.
void default_constitution(Ws w, Ws g, i64 p) {
  // gsdys sets the constitution in the Gibbs energy system; qtrany then copies it into the record.
  i64 set = w[p + zpw::kSet];
  gsdys(w[p + zpw::kPhase], set, g);
  if (!error_pending()) qtrany(p, w, g);
}

void report_and_clear() {
  i64 code = 0;
  sg1err(code);
  reserr();
}

void message_line(std::string_view text) {
  if (error_unit() > 0) unit_write_line(error_unit(), text);
}

}  // namespace

void qbquild(i64 /*mode*/, i64& kph, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 first = w[eq + eqw::kPhases];
  for (const i64 p : chain(w, first)) {
    const i64 s = w[p + zpw::kStatus];
    // Phases with status 2 or more keep status and amount throughout the search. Of the others, -3
    // becomes -31, -1 and -2 become -30, and 0 and 1 become -21.
    if (s >= 2) continue;
    put(w, p, s < -2 ? kWasSuspended : s < 0 ? kWasDormant : kFirstLevel, 0.0);
  }
  i64 code = kFirstLevel;
  // Steps 2 and 3 end here with their error set.
  auto finish = [&]() {
    bool left = false;
    for (const i64 p : chain(w, first)) {
      const i64 s = w[p + zpw::kStatus];
      if (s <= kWasSuspended) {
        w[p + zpw::kStatus] = kStatusSuspended;
      } else if (s == kWasDormant) {
        w[p + zpw::kStatus] = kStatusDormant;
      } else if (s == code || s == code - 1) {
        w[p + zpw::kStatus] = 0;
        left = true;
      }
    }
    // An error already set, such as 1777, is kept and not replaced by 1778.
    if (left && !error_pending()) st2err(1778, "QBQUILD", "Failed to find equilibrium");
  };
  auto no_single_phase = [&]() {
    st2err(1777, "QBQUILD", "Please check your conditions and phases: no single phase stable");
    finish();
  };
  if (first <= 0) return no_single_phase();

  // Every phase alone (its first composition set only); with a set inside
  // its spinodal, together with the next set of the phase.
  double gmin = kNoEnergy;
  double gmin2 = kNoEnergy;
  i64 best = 0;
  i64 partner = 0;
  i64 second = 0;
  i64 before = 0;
  for (const i64 p : chain(w, first)) {
    // This relies on the composition sets of one phase following each other in the chain.
    const bool later_set = same_phase(w, p, before);
    before = p;
    if (later_set || w[p + zpw::kStatus] != kFirstLevel) continue;
    put(w, p, 0, 1.0);
    if (!calculate_forced(kph, w, g)) {
      reserr();
      put(w, p, kFirstLevel, 0.0);
      continue;
    }
    i64 tried = p;
    i64 with = 0;
    // A negative stability value means that the phase alone would split, so its G is comparable
    // only with a second composition set beside it; without one the phase is passed over.
    if (loadr(p + zpw::kStability, w) < 0.0) {
      const i64 next = w[p];
      if (!same_phase(w, p, next)) {
        put(w, p, kFirstLevel, 0.0);
        continue;
      }
      put(w, next, 0, 1.0);
      if (!calculate_forced(kph, w, g)) {
        reserr();
        put(w, p, kFirstLevel, 0.0);
        put(w, next, kFirstLevel, 0.0);
        continue;
      }
      tried = next;
      with = p;
    }
    double total = 0.0;
    qgval("G  ", total, w, g);
    if (error_pending()) return finish();
    // Totals of -50, -80 and -60 for A, B and C end with B as best and C as second.
    if (total < gmin) {
      second = best;
      gmin2 = gmin;
      best = tried;
      partner = with;
      gmin = total;
    } else if (total < gmin2) {
      second = tried;
      gmin2 = total;
    }
    // Back to candidate status, so that the next phase is again tried alone.
    put(w, tried, kFirstLevel, 0.0);
    if (with != 0) put(w, with, kFirstLevel, 0.0);
  }
  if (best == 0) return no_single_phase();
  // A partner goes before the second-best phase, because the best one was only calculated together
  // with it.
  const i64 other = partner != 0 ? partner : second;
  put(w, best, 1, 1.0);
  if (other != 0) put(w, other, 1, 1.0);
  if (!calculate_forced(kph, w, g)) {
    reserr();
    // The pair failed, so the best phase is tried once more on its own.
    if (other != 0) put(w, other, kFirstLevel, 0.0);
    if (!calculate_forced(kph, w, g)) {
      reserr();
      return no_single_phase();
    }
  }

  // Additions: each pass measures the driving force of every candidate of
  // the level as a dormant phase and enters the largest positive one.
  // Candidates that fail, or lie inside their spinodal, go one level down;
  // the levels end at -28.
  i64 nset = 0;
  // Each turn with a candidate takes at least one record off the current level, by entering it or
  // by lowering it, so the passes come to an end.
  for (;;) {
    i64 candidate = 0;
    i64 runner_up = 0;
    double dgb = 0.0;
    for (const i64 p : chain(w, first)) {
      if (w[p + zpw::kStatus] != code) continue;
      // As a dormant phase it gets a driving force without joining the phase set.
      w[p + zpw::kStatus] = kStatusDormant;
      default_constitution(w, g, p);
      if (!error_pending()) calculate(kph, w, g);
      if (error_pending()) {
        reserr();
        ++nset;
        w[p + zpw::kStatus] = code - 1;
        continue;
      }
      if (loadr(p + zpw::kStability, w) < 0.0) {
        ++nset;
        w[p + zpw::kStatus] = code - 1;
        continue;
      }
      const double dg = loadr(p + zpw::kDrivingForce, w);
      // Starting from 0.0, only a positive force makes a candidate. The displaced leader becomes
      // the runner-up, which is tried only if the candidate's calculation fails.
      if (dg > dgb) {
        runner_up = candidate;
        candidate = p;
        dgb = dg;
      }
      w[p + zpw::kStatus] = code;
    }
    if (error_pending()) report_and_clear();
    if (candidate != 0) {
      for (const i64 p : {candidate, runner_up}) {
        if (p == 0) break;
        w[p + zpw::kStatus] = 0;
        default_constitution(w, g, p);
        if (error_pending()) report_and_clear();
        if (calculate(kph, w, g)) break;
        reserr();
        w[p + zpw::kStatus] = code - 1;
      }
      continue;
    }
    if (nset > 0) {
      // Phases set aside on this level get another chance on the next, against the phase set as it
      // then stands.
      --code;
      nset = 0;
      if (code > kLastLevel) continue;
    }
    break;
  }
  // Whatever is left is entered, one phase at a time.
  for (const i64 p : chain(w, first)) {
    const i64 s = w[p + zpw::kStatus];
    // Takes the codes -29 to -1: phases already entered and those the user had suspended or
    // dormant are left out.
    if (s < -29 || s > -1) continue;
    w[p + zpw::kStatus] = 0;
    default_constitution(w, g, p);
    if (!error_pending()) calculate(kph, w, g);
    if (error_pending()) {
      reserr();
      // This mark makes finish raise 1778 while still giving the phase status 0.
      w[p + zpw::kStatus] = code - 1;
    }
  }
  finish();
}

void qbquil(i64 /*mode*/, i64& kph, Ws w, Ws g) {
  if (calculate(kph, w, g)) return;
  // An error left standing would be counted against the first phase tried in the search.
  reserr();
  qbquild(0, kph, w, g);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    if (code == 1777) {
      for (const char* hint :
           {" The calculation may converge if you simplify your conditions, some hints are:",
            " - Avoid phases set FIXED initially",
            " - Ensure X and W conditions are fractions, not percent",
            " - Ensure you have a single phase (like liquid or gas)",
            "       covering whole composition space",
            " - Replace activity conditions with X or W conditions",
            " - Use overall X and W conditions, not phase specific", " - Use elements as components"}) {
        message_line(hint);
      }
    }
    return;
  }
  // Repeated because finish has since given the phases their ordinary statuses back.
  if (calculate(kph, w, g)) return;
  if (fel1.code == kConditionsNotFulfilled)
    message_line("Please check conditions carefully and try again");
  if (fel1.code == kFreedomNotEqualZero)
    message_line("You have something wrong with your conditions");
}

}  // namespace vn
