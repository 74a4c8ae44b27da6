// The paths of the tie-line tracer that repair a line rather than step it:
// the answers of the global test that the point is not the global
// equilibrium, the restart with a watched phase, a new phase found behind
// the line, and the search over all phases when a line cannot start.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/line_tracer_recovery.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_state.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

constexpr double kSmallestMoles = 1e-3;
constexpr double kSearchAmount = 0.001;
constexpr i64 kMostTrialRounds = 20;

i64 current(Ws w) { return w[r3h::kCurrent]; }

// Loads the start point of the attempt anew; false without one or with an
// error set.
bool reload_start(TipRun& r) {
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartPointList, number, position, r.w, r.g);
  if (error_pending() || position == 0) return false;
  r.s.lstart = std::max<i64>(number, 0);
  qbsacs(r.s.lstart, r.w, r.g);
  return !error_pending();
}

// What one phase of the search came to.
enum class Trial { Skip, EndWalk, Go };

// The calculations of a trial phase: the confirmed calculation, and once
// more from the phase's default constitution when that failed or proposed
// a change; a proposed phase that duplicates a stable set is dropped and
// the calculation repeated.
bool trial_calculation(TipRun& r, i64 p) {
  for (i64 round = 0; round < kMostTrialRounds; ++round) {
    i64 add = 0;
    i64 remove = 0;
    bool ok = tracer_calculation(add, remove, r.w, r.g);
    if (!ok || add != 0 || remove != 0) {
      reserr();
      qgdyf(p, r.w, r.g);
      reserr();
      ok = tracer_calculation(add, remove, r.w, r.g);
    }
    if (ok && add == 0 && remove == 0) return true;
    if (ok && add > 0 && remove == 0) {
      i64 checked = add;
      qbscs(checked, r.w, r.g);
      if (!error_pending() && checked == 0) continue;
    }
    reserr();
    return false;
  }
  return false;
}

}  // namespace

LineLabel tip_new_sets(TipRun& r) { return tip_restart(r, create_new_sets(r.s, r.w, r.g)); }

LineLabel tip_not_global(TipRun& r) {
  // After an exchange of sets one answer fewer is taken.
  if (const auto go = not_global_step(r.s, kMostNotGlobalAnswers - 1, r.store, r.w, r.g)) return *go;
  return tip_restart(r, r.s.newphl.record());
}

// The watched phase is forgotten when the line restarts without one.
LineLabel tip_restart(TipRun& r, i64 f) { return restart_line(r.s, f, true, r.store, r.w, r.g); }

LineLabel tip_behind(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  const NearestLinePoint p = nearest_line_point(s, w);
  if (p.k < 2 || p.k >= s.noeq || !p.nearer_than_a_neighbour() || (s.lwatch != 0 && s.lwatch != s.newph)) {
    return LineLabel::Rejected;
  }
  const double m = phase_moles(s.newph, w, r.g);
  if (error_pending()) return LineLabel::Return;
  // Fewer than 0.001 moles of atoms, or a negative count, reject the new phase.
  if (m < kSmallestMoles) return LineLabel::Rejected;
  // A restart writes no note.
  return take_node_behind(s, "", r.store, w, r.g);
}

LineLabel tip_phase_search(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (!reload_start(r)) return error_pending() ? LineLabel::Finish : LineLabel::DeleteStart;
  const i64 components = nelnova(g);
  std::vector<double> chpot;
  start_point_activities(chpot, components, s.lstart, w, g);
  s.fact = kFirstSearchFactor;
  SearchWalks walks;
  i64 progress = 0;
  map_log("");
  unit_flush(output_unit());
  for (i64 walk = 0;; ++walk) {
    // Each walk starts from the marks of the start point: the phase tried
    // last in the walk before still carries the mark its trial gave it and
    // would be passed over in every later direction, axis and factor.
    if (walk > 0 && !reload_start(r)) return error_pending() ? LineLabel::Finish : LineLabel::DeleteStart;
    const i64 eq = current(w);
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (kabort("QMBTIPMAP") == 1) return LineLabel::Finish;
      waitline(++progress);
      if (w[p + zpw::kStatus] != 0) continue;
      Trial trial = Trial::Go;
      if (!reload_start(r)) trial = Trial::EndWalk;
      if (trial == Trial::Go) {
        qmjrph(w);
        qsetamount(w, g);
        if (evaluate_axes(s.axval.data(), w, g) && !search_walk_step(s, w, g)) trial = Trial::EndWalk;
        if (error_pending()) trial = Trial::EndWalk;
      }
      if (trial == Trial::EndWalk) {
        reserr();
        break;
      }
      w[p + zpw::kStatus] = 1;
      storr(p + zpw::kAmount, w, kSearchAmount);
      set_axes(w, g);
      iqfri(w);
      i64 dependent = 0;
      i64 inconsistent = 0;
      if (!error_pending()) qdepeq(dependent, inconsistent, 1, 1, w, g);
      if (error_pending() || dependent != 0) {
        reserr();
        continue;
      }
      i64 nsrch = 0;
      for (;;) {
        if (!trial_calculation(r, p)) {
          trial = Trial::Skip;
          break;
        }
        if (!hold_trial_phase(s, p, w, g)) return LineLabel::Return;
        i64 add = 0;
        i64 remove = 0;
        const bool ok = single_calculation(add, remove, w, g);
        if (!ok || add != 0 || remove != 0) {
          reserr();
          trial = Trial::Skip;
          break;
        }
        if (!evaluate_axes(s.axval.data(), w, g)) return LineLabel::Finish;
        set_axes(w, g);
        if (error_pending()) return LineLabel::Finish;
        // Potentials: huge ones, or none moved, say nothing new was found.
        if (!activities_moved(chpot, components, w, g)) {
          trial = Trial::Skip;
          break;
        }
        qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
        if (error_pending()) return LineLabel::Finish;
        if (!trial_point_near(s, w, g)) {
          trial = Trial::Skip;
          break;
        }
        waitline(0);
        if (error_pending()) return LineLabel::Finish;
        if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
        s.newph = p;
        i64 code = 0;
        qtipnode(s.nodest, s.newph, s.iax, s.line, s.idir, s.newphl.words(), code, r.store, w, g);
        const TrialAnswer answer = trial_node_answer(s, code, nsrch, w, g);
        if (answer == TrialAnswer::NewSets) return tip_new_sets(r);
        if (answer == TrialAnswer::Finish) return LineLabel::Finish;
        if (answer == TrialAnswer::NextLine) return LineLabel::NextStart;
        if (answer == TrialAnswer::Skip) {
          trial = Trial::Skip;
          break;
        }
      }
    }
    // The other axis is the one before the step axis.
    if (!next_search_walk(s, walks, true)) {
      waitline(0);
      return LineLabel::DeleteStart;
    }
  }
}

}  // namespace vn
