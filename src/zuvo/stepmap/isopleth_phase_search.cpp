// The isopleth tracer's search at a start point it cannot leave: every
// entered phase that is not stable is tried as a phase that comes in along
// the stepping direction; the first that gives a consistent neighbouring
// equilibrium makes the node of the line.
#include <algorithm>
#include <vector>

#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/isopleth_nodes.hpp"
#include "zuvo/stepmap/isopleth_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer_recovery.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

constexpr double kSearchAmount = 0.001;
// Calculations of one candidate before it is given up (each repeats after
// a new composition set or a not-global answer).
constexpr i64 kMostRounds = 20;

i64& status(i64 p, Ws w) { return w[p + zpw::kStatus]; }

// Loads the start point of the attempt anew; false without one or with an
// error set.
bool reload_start(IsoRun& r) {
  r.s.lstart = 0;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartPointList, number, position, r.w, r.g);
  if (error_pending() || position == 0) return false;
  r.s.lstart = number;
  qbsacs(r.s.lstart, r.w, r.g);
  return !error_pending();
}

// The confirmed calculation of a candidate; on failure or a proposed
// change once more from the candidate's default constitution.
bool candidate_calculation(i64 p, i64& add, i64& remove, Ws w, Ws g) {
  bool ok = confirmed_calculation(true, true, add, remove, w, g);
  if (ok && add == 0 && remove == 0) return true;
  reserr();
  qgdyf(p, w, g);
  reserr();
  return confirmed_calculation(true, true, add, remove, w, g);
}

// After a proposed change: true when the proposed phase is a second set of
// a stable one (the calculation is to be repeated); the error cleared.
bool resolved_as_set(bool ok, i64 add, i64 remove, Ws w, Ws g) {
  bool again = false;
  if (ok && add > 0 && remove == 0) {
    i64 copy = add;
    qbscs(copy, w, g);
    again = !error_pending() && copy == 0;
  }
  reserr();
  return again;
}

enum class Outcome { NextRecord, EndWalk, Leave };

}  // namespace

LineLabel iso_phase_search(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (!reload_start(r)) return error_pending() ? LineLabel::Finish : LineLabel::DeleteStart;
  // Reference activities, one per element of the system: its components,
  // not the element count of the data model, which also holds the electron
  // of real database files (no activity of its own; a value that cannot
  // be read would make every candidate look as if it moved the point).
  const i64 elements = system_elements(w);
  start_point_activities(s.chpot, elements, s.lstart, w, g);
  s.igone = 0;
  i64 progress = 0;
  SearchWalks walks;
  s.fact = kFirstSearchFactor;
  map_log("");
  unit_flush(output_unit());
  LineLabel leave = LineLabel::Return;
  for (i64 walk = 0;; ++walk) {
    // Each walk judges the records by their statuses at the start point:
    // a phase tried in the walk before still carries the status its trial
    // gave it and would otherwise never be tried again.
    if (walk > 0 && !reload_start(r)) return error_pending() ? LineLabel::Finish : LineLabel::DeleteStart;
    bool walk_ended = false;
    for (const i64 p : chain(w, w[w[r3h::kCurrent] + eqw::kPhases])) {
      if (walk_ended) break;
      if (kabort("QMBIPMAP") == 1) return LineLabel::Finish;
      waitline(++progress);
      if (status(p, w) != 0) continue;
      // a: the start point again, the step axis alone moving.
      if (!reload_start(r)) {
        if (error_pending()) return LineLabel::Finish;
        return LineLabel::DeleteStart;
      }
      qmjrph(w);
      qsetamount2(w, g);
      // b: one step.
      if (!error_pending() && evaluate_axes(s.axval.data(), w, g) && !search_walk_step(s, w, g)) walk_ended = true;
      if (error_pending()) {
        reserr();
        walk_ended = true;
      }
      if (walk_ended) break;
      // c: the candidate in the phase set.
      status(p, w) = 1;
      storr(p + zpw::kAmount, w, kSearchAmount);
      set_axes(w, g);
      i64 dependent = 0;
      i64 inconsistent = 0;
      if (!error_pending()) {
        iqfri(w);
        qdepeq(dependent, inconsistent, 1, 1, w, g);
      }
      if (error_pending() || dependent != 0) {
        reserr();
        continue;
      }
      i64 nsrch = 0;
      Outcome outcome = Outcome::NextRecord;
      for (i64 round = 0; round < kMostRounds; ++round) {
        // d: the candidate stable.
        i64 add = 0;
        i64 remove = 0;
        bool ok = candidate_calculation(p, add, remove, w, g);
        if (!ok || add != 0 || remove != 0) {
          if (resolved_as_set(ok, add, remove, w, g)) continue;
          break;
        }
        // e: the candidate at zero amount, the step axis free.
        if (!hold_trial_phase(s, p, w, g)) {
          outcome = Outcome::Leave;
          leave = LineLabel::Return;
          break;
        }
        ok = single_calculation(add, remove, w, g);
        if (!ok || add != 0 || remove != 0) {
          if (resolved_as_set(ok, add, remove, w, g)) continue;
          break;
        }
        if (!evaluate_axes(s.axval.data(), w, g)) {
          reserr();
          break;
        }
        set_axes(w, g);
        if (error_pending()) {
          reserr();
          break;
        }
        // g: did the candidate change anything, and is the point near?
        if (!activities_moved(s.chpot, elements, w, g)) break;
        qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
        if (error_pending()) {
          outcome = Outcome::Leave;
          leave = iso_table_error();
          break;
        }
        if (!trial_point_near(s, w, g)) break;
        // h: the node where the candidate comes in.
        waitline(0);
        if (error_pending()) return LineLabel::Finish;
        if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
        s.newph = p;
        s.igone = 0;
        i64 code = 0;
        i64 ieq = 0;
        qipnode(s.nodest, s.newph, s.igone, s.iax, s.line, ieq, s.idir, s.newphl.words(), code,
                r.store, w, g);
        const TrialAnswer answer = trial_node_answer(s, code, nsrch, w, g);
        if (answer == TrialAnswer::NewSets) return iso_new_sets(r);
        if (answer == TrialAnswer::Finish) return LineLabel::Finish;
        if (answer == TrialAnswer::NextLine) return LineLabel::NextStart;
        if (answer == TrialAnswer::Skip) break;
      }
      if (outcome == Outcome::Leave) return leave;
    }
    // 5: the next walk, reversed, on the next axis, with a larger factor.
    // The other axis is the one after the step axis.
    if (!next_search_walk(s, walks, false)) {
      waitline(0);
      reserr();
      return LineLabel::DeleteStart;
    }
  }
}

}  // namespace vn
