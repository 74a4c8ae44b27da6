// The state machine of the line tracers of MAP: one line per call, from a
// start point of list 3 to the axis box or a node point, each place a
// function that returns the next. The steps every line tracer takes are
// written here once: the start of a line, the step along it and its
// acceptance tests, step-size control, the axis changes, the node exit,
// the line's end and the end of the MAP. A tracer is a policy P that
// supplies what is its own:
//   State                      the saved state (a LineTracerState)
//   state()                    the one instance of it
//   kAbortName, kRoutine       the names of its cancellation and errors
//   kSlowCountPerLine          the slow-step count starts again with each line
//   kSlowCountClearedAtAbort   the count is cleared when slow progress ends a line
//   kAxisCodeZeroKeepsAxis     an axis answer of 0 keeps the step axis
//   kSwitchCalculatesFirst     a switch at the first point calculates before retrying
//   kStartSaveFailed           the place after a failed save of the start point
//   set_amounts                the phase amounts of a start point
//   before_line                the store and start-point checks before a line
//   phase_gone                 a stable phase left at a step
//   table_error                the composition table failed (at a new phase or a point)
//   axis_limit, limit_node     the axis-limit test and the node there
//   at_node, locate_node       whether the phase set changed, and its node
//   before_limits              checks of a point before the limit tests
//   before_global_test         checks of a point before the global test
//   before_store               checks of a point before it is stored
//   calculate_moved            the calculation after the step axis moved
//   reload_map_start           the ROVA-3 workspace of the MAP's start
//   new_sets, not_global, behind, phase_search   its recovery places
// This header is included only by the tracers' own files.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/line_tracer_nodes.hpp"
#include "zuvo/stepmap/line_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"
#include "zuvo/stepmap/tracer_place_run.hpp"

namespace vn {

namespace line_tracer {

inline constexpr i64 kStartList = kStartPointList;
inline constexpr i64 kMapIterationLimit = 105;
inline constexpr i64 kAttemptsPerCall = 6;
inline constexpr double kFirstFactor = 0.001;
inline constexpr double kSecondFactor = 0.999;
inline constexpr double kRejectFactor = 0.5;
inline constexpr double kFailFactor = 0.0909091;
inline constexpr double kSmallestFactor = 1e-6;
inline constexpr double kBoostFactor = 0.01;
inline constexpr double kLargestChange = 0.025;
inline constexpr double kLargestStep = 1.1;
inline constexpr i64 kRepairInterval = 10;
// Slow steps (factor below 1) in a row after which the progress is judged.
inline constexpr i64 kSlowSteps = 100;
inline constexpr i64 kMostAxisChanges = 8;
inline constexpr i64 kMostGlobalAnswers = 4;
inline constexpr double kSmallestKeptFactor = 1e-5;
// ROVA-3 header word of the global test interval in points.
inline constexpr i64 kGlobalIntervalWord = 8;
// Bounds of one call and of one MAP: passes through the tracer's places,
// and calls.
inline constexpr i64 kMostPasses = 2000000;
inline constexpr i64 kMostCalls = 100000;

inline i64 axis_count() { return qispax.count; }
inline i64 current(Ws w) { return w[r3h::kCurrent]; }
// The axis before k, from 1 round to the last.
inline i64 previous_axis(i64 k) { return k > 1 ? k - 1 : axis_count(); }
// The axis after k, from the last round to 1.
inline i64 next_axis(i64 k) { return k < axis_count() ? k + 1 : 1; }

enum class Reload { Done, None, Error };

template <class P>
class Tracer {
 public:
  using Run = LineRun<typename P::State>;

  // One call: mapkod word 1 in, 0 or negative on the first call of a MAP,
  // else the number of the next line; out, that number, 0 when the MAP is
  // finished. Word 3 out: 1 while the tracer is to be called again.
  static void call(Ws mapkod, Ws store, Ws w, Ws g) {
    typename P::State& s = P::state();
    Run run{s, mapkod, store, w, g};
    if (testb(SgteioBlock::kVerboseBit, sgteio.console_modes()) && s.mdebug == 0) s.mdebug = 1;
    w[r3h::kMaxIterations] = kMapIterationLimit;
    s.interval = w[kGlobalIntervalWord] < 1 ? kTracerLinePoints : w[kGlobalIntervalWord];
    LineLabel at = LineLabel::Attempt;
    if (mapkod[1] <= 0) {
      s.noeq = 0;
      s.line = 1;
      s.calls = 0;
      // Nodes of an earlier MAP, or of another tracer, are never read.
      clear_nodes(w);
      P::start_map(run);
      at = LineLabel::NextStart;
    } else {
      s.line = mapkod[1];
      s.attempts = 0;
      s.lwatch = 0;
      s.iaxold = 0;
      s.last_repair = 0;
      s.iax = 0;
      s.sumf = 0.0;
      if (++s.calls > kMostCalls) {
        st2err(1679, P::kRoutine, "TOO MANY LINES IN ONE MAP");
        at = LineLabel::Finish;
      }
    }
    run_tracer_places(
        at, LineLabel::Return, kMostPasses, [&](LineLabel place) { return dispatch(run, place); },
        [] {
          st2err(1678, P::kRoutine, "LINE COULD NOT BE ENDED");
          return LineLabel::Finish;
        });
  }

  // The composition of the point against the last stored one before a
  // change of the phase set is followed: a label to go to, or none.
  static std::optional<LineLabel> composition_tests(Run& r) {
    auto& s = r.s;
    qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, r.w, r.g);
    if (error_pending()) return P::table_error(true);
    i64 same = 0;
    double change = 0.0;
    qxsame(same, s.x.data(), s.listph.data(), s.nph, r.w, r.g);
    qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, r.w, r.g);
    if ((same != 0 && s.noeq >= 2) || change > kLargestChange) return LineLabel::Rejected;
    return std::nullopt;
  }

 private:
  // Loads the last point of the current line, gives the step axis the
  // direction and every other axis 0, and evaluates the axes into axval.
  static Reload reload_last_point(Run& r) {
    const i64 last = last_region_point(r.store);
    if (last <= 0) return Reload::None;
    qsload(last, r.store, r.w, r.g);
    if (error_pending()) return Reload::Error;
    for (i64 k = 1; k <= axis_count(); ++k) axis_direction(k, r.w) = k == r.s.iax ? r.s.idir : 0;
    return evaluate_axes(r.s.axval.data(), r.w, r.g) ? Reload::Done : Reload::Error;
  }

  static LineLabel attempt(Run& r) {
    auto& s = r.s;
    Ws w = r.w;
    Ws g = r.g;
    if (s.noeq >= 1) {
      log_calculated("Calculated ", s.noeq);
      unit_flush(output_unit());
    }
    if (++s.attempts > kAttemptsPerCall) return LineLabel::DeleteStart;
    s.reset_attempt(P::kSlowCountPerLine);
    s.noeq = 0;
    i64 number = 0;
    i64 position = 0;
    qstloa(kStartList, number, position, w, g);
    if (error_pending()) return LineLabel::Finish;
    s.lstart = number;
    if (position == 0) {
      if (s.mdebug == 1) output_line("NO MORE START POINTS");
      r.mapkod[1] = 0;
      r.mapkod[3] = 0;
      return LineLabel::Finish;
    }
    qbsacs(s.lstart, w, g);
    if (!error_pending()) qaxnum(w, g);
    if (error_pending()) return LineLabel::Finish;
    qmjrph(w);
    if (qbpp.present_phase >= 1 && qbpp.present_set >= 1) {
      i64 found = 0;
      qmjphpresent(found, w);
      if (found == 0) return LineLabel::DeleteStart;
    }
    P::set_amounts(w, g);
    if (error_pending()) return LineLabel::Finish;

    s.iax = start_step_axis(s.lstart, w);
    if (s.iax == 0) return LineLabel::Finish;
    qdwrek(w);
    qcwrec(w, g);
    if (!error_pending()) qiniid(w, g);
    if (error_pending()) return LineLabel::Finish;
    if (const auto go = P::before_line(r)) return *go;
    s.idir = axis_direction(s.iax, w) < 0 ? -1 : 1;
    s.nodest = s.lstart != 0 ? 1 : 0;
    s.lstart = std::max<i64>(s.lstart, 0);
    if (!evaluate_axes(s.axval.data(), w, g)) return LineLabel::Finish;
    s.bxval = s.axval;
    s.cxval = s.axval;
    set_axes(w, g);
    if (error_pending()) return LineLabel::Finish;
    qbsave(output_unit(), s.line, w, g, r.store);
    if (error_pending()) return P::kStartSaveFailed;
    ++s.line;
    return LineLabel::StepLoop;
  }

  // The global test of an accepted point, when it is due; true with the
  // label when its answer sends the tracer elsewhere.
  static bool global_test_of_point(Run& r, LineLabel& go) {
    auto& s = r.s;
    Ws w = r.w;
    bool due = s.noeq + 1 >= s.interval + s.lastgt && s.newph == s.igone;
    bool spinodal = false;
    if (!due && s.spinchk && s.noeq > 0) {
      gstaba(r.g);
      setb(rova3_option::kStabilityCheck, &w[r3h::kOptions]);
      i64 unstable = 0;
      qbstbw(2, unstable, w, r.g);
      if (error_pending()) {
        reserr();
        due = true;
        spinodal = true;
      }
    }
    if (!due || !global_minimisation_allowed(w)) return false;
    s.newphl.clear();
    qmjbsv1(30, 0, s.newphl.words(), w, r.g);
    if (error_pending()) {
      i64 code = 0;
      sg2err(code);
      reserr();
      if (code == node_code::kNewSets) {
        go = LineLabel::NewSets;
        return true;
      }
      if (code == node_code::kNotGlobal) {
        go = LineLabel::NotGlobal;
        return true;
      }
      map_log("Unhandled global return code");
    } else if (spinodal) {
      s.spinchk = false;
    }
    if (s.mdebug == 1) output_line("Global Test: PASSED");
    s.tested = true;
    return false;
  }

  // A phase wants to appear: the new phase on the line, located.
  static std::optional<LineLabel> new_phase(Run& r) {
    auto& s = r.s;
    if (const auto go = composition_tests(r)) return go;
    i64 code = 0;
    qtipnps(s.newph, s.lwatch, s.newyy.data(), s.lstart, code, s.noeq, s.idir, 0, s.step, s.iax,
            s.axval.data(), s.bxval.data(), s.cxval.data(), r.store, r.w, r.g);
    if (error_pending()) return LineLabel::Finish;
    return node_search_answer(code);
  }

  // Slow progress: a run of steps whose factors add up to no more than
  // one whole step first switches the axis, then ends the line.
  static std::optional<LineLabel> progress_check(Run& r) {
    auto& s = r.s;
    if (s.fact >= 1.0) {
      s.sumf = 0.0;
      s.nslow = 0;
      return std::nullopt;
    }
    s.sumf += s.fact;
    if (++s.nslow < kSlowSteps) return std::nullopt;
    if (s.sumf > 1.0) {
      s.sumf = 0.0;
      s.nslow = 0;
      return std::nullopt;
    }
    const bool first = !s.slowseen;
    if (first || P::kSlowCountClearedAtAbort) {
      s.sumf = 0.0;
      s.nslow = 0;
    }
    if (first) {
      s.slowseen = true;
      return LineLabel::Switch;
    }
    map_log("Slow progress last 200 steps, line aborted!");
    return LineLabel::GiveUp;
  }

  static LineLabel step_loop(Run& r) {
    auto& s = r.s;
    Ws w = r.w;
    Ws g = r.g;
    if (kabort(P::kAbortName) == 1) return LineLabel::Finish;
    if (s.lwatch > 0 && s.noeq >= 2 && s.noeq != s.last_imposed) {
      impose_watched(r.s, r.w, r.g);
      s.last_imposed = s.noeq;
    }
    set_axes(w, g);
    w[current(w) + eqw::kIterations] = 0;
    if (error_pending()) return LineLabel::Failed;
    s.newph = 0;
    s.igone = 0;
    if (s.noeq >= 1 && !tracer_calculation(s.newph, s.igone, w, g)) return LineLabel::Failed;
    if (s.igone >= 1 && s.noeq >= 1) {
      if (const auto go = P::phase_gone(r)) return *go;
    } else if (s.newph >= 1 && s.noeq >= 1) {
      if (const auto go = new_phase(r)) return *go;
    }

    // The calculated point.
    if (!evaluate_axes(s.axval.data(), w, g)) return LineLabel::Finish;
    if (s.newph == 0 && s.igone == 0 && s.lwatch == 0 && s.noeq != s.last_repair &&
        std::max<i64>(s.noeq, 1) % kRepairInterval == 0) {
      s.last_repair = s.noeq;
      i64 first = 0;
      i64 second = 0;
      qbrsph1(first, current(w), w, g);
      if (!error_pending()) qbrsph2(second, current(w), w, g);
      if (error_pending()) return LineLabel::Finish;
      if (first != 0 || second != 0) {
        if (s.mdebug == 1 && first != 0) output_line("PHASE ENTERED=0 AGAIN");
        if (s.mdebug == 1 && second != 0) output_line("ENTERED PHASE MOVED!");
        return LineLabel::StepLoop;
      }
    }
    qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
    if (error_pending()) return P::table_error(false);
    double dxmax = 0.0;
    double ratio = 1.0;
    double change = 0.0;
    i64 same = 0;
    i64 newax = 0;
    i64 limax = 0;
    qaxch(s.iaxn, dxmax, s.noeq, s.iax, s.step, s.axval.data(), s.bxval.data(), s.cxval.data(), w, g);
    qaxrad(ratio, newax, s.noeq, s.iax, s.fact, s.axval.data(), s.bxval.data(), s.cxval.data(), w, g);
    qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, w, g);
    qxsame(same, s.x.data(), s.listph.data(), s.nph, w, g);
    P::axis_limit(limax, r);
    if (error_pending()) return LineLabel::Finish;
    if (const auto go = P::before_limits(r)) return *go;
    if (s.iaxn < 0) {
      if (s.newph == 0 && s.igone == 0) return LineLabel::GiveUp;
      s.iaxn = -s.iaxn;
    }
    if (newax != 0 && !s.jumped) {
      s.jumped = true;
      return LineLabel::Switch;
    }
    if (ratio < 1.0 || change > kLargestChange || dxmax > kLargestStep) return LineLabel::Rejected;
    if (same != 0 && s.noeq >= 2) return LineLabel::Rejected;
    if (limax > 0) {
      if (s.noeq < 2) return LineLabel::DeleteStart;
      if (s.newph != 0) return LineLabel::GiveUp;
      log_calculated("Calculated.. ", s.noeq);
      i64 code = 0;
      P::limit_node(limax, code, r);
      if (error_pending()) return LineLabel::Finish;
      if (code == node_code::kNewSets) return LineLabel::NewSets;
      if (code == node_code::kNotGlobal) return LineLabel::NotGlobal;
      if (limax == 0) {
        qbsave(output_unit(), -1, w, g, r.store);
        if (error_pending()) return LineLabel::Finish;
      }
      map_log("Terminating at axis limit.");
      s.noeq = 0;
      return LineLabel::NextStart;
    }
    if (P::at_node(s) && s.noeq > 0) {
      log_calculated("Calculated. ", s.noeq);
      i64 code = 0;
      P::locate_node(code, r);
      if (error_pending()) return LineLabel::Finish;
      if (code == node_code::kUnhandled) return LineLabel::Rejected;
      if (code == node_code::kNewSets) return LineLabel::NewSets;
      if (code == node_code::kNotGlobal) return LineLabel::NotGlobal;
      s.noeq = 0;
      return LineLabel::NextStart;
    }
    if (const auto go = progress_check(r)) return *go;
    if (const auto go = P::before_global_test(r)) return *go;
    s.tested = false;
    LineLabel go = LineLabel::StepLoop;
    if (global_test_of_point(r, go)) return go;
    if (const auto stop = P::before_store(r)) return *stop;
    qbsave(output_unit(), -1, w, g, r.store);
    if (error_pending()) return LineLabel::Finish;
    ++s.noeq;
    if (s.tested) s.lastgt = s.noeq;
    const bool same_axis = s.iaxn == s.iax || (P::kAxisCodeZeroKeepsAxis && s.iaxn == 0);
    return same_axis ? LineLabel::Accept : LineLabel::AxisChange;
  }

  static LineLabel accept(Run& r) {
    auto& s = r.s;
    const i64 n = s.noeq;
    s.jumped = false;
    s.flipped = false;
    s.switched = false;
    s.nnglob = 0;
    s.cxval = s.bxval;
    s.bxval = s.axval;
    if (n >= 1 && n <= kTracerLinePoints) s.eqv[static_cast<std::size_t>(n - 1)] = {s.axval[0], s.axval[1]};
    s.xsave = s.x;
    if (n == 1) {
      s.fact = kFirstFactor;
    } else if (n == 2) {
      s.fact = kSecondFactor;
    } else {
      s.fact = std::min(2.0 * s.fact, 1.0);
    }
    return LineLabel::NextStep;
  }

  static LineLabel axis_change(Run& r) {
    auto& s = r.s;
    Ws w = r.w;
    s.iaxold = s.iax;
    s.iax = s.iaxn;
    axis_direction(s.iaxold, w) = 0;
    i64 code = 0;
    qmjsnd(code, s.iax, s.axval.data(), s.bxval.data(), s.idir, s.fact, s.noeq, w);
    if (code == tracer_code::kNoMove) {
      s.iax = previous_axis(s.iax);
      s.iaxold = 0;
      return LineLabel::GiveUp;
    }
    set_axes(w, r.g);
    if (error_pending()) return LineLabel::Finish;
    w[current(w) + eqw::kIterations] = 0;
    const bool ok = P::calculate_moved(r);
    if (s.noeq == 1) {
      reserr();
      s.iaxold = 0;
      return LineLabel::Rejected;
    }
    if (s.newph != 0 || s.igone != 0 || !ok) return LineLabel::Switch;
    if (++s.naxch > kMostAxisChanges) return LineLabel::GiveUp;
    s.iaxold = 0;
    return LineLabel::Accept;
  }

  static LineLabel next_step(Run& r) {
    auto& s = r.s;
    i64 code = 0;
    qmbtipnav(code, s.step, s.noeq, s.iax, s.fact, s.idir, s.axval.data(), r.w, r.g);
    if (error_pending()) return LineLabel::Failed;
    if (code == tracer_code::kGiveUp && s.noeq >= 2) return LineLabel::Rejected;
    return LineLabel::StepLoop;
  }

  static LineLabel failed(Run& r) {
    auto& s = r.s;
    reserr();
    if (s.noeq != 1) {
      s.fact *= kFailFactor;
      return LineLabel::Retry;
    }
    if (!s.flipped) {
      s.flipped = true;
      s.idir = -s.idir;
      return LineLabel::Retry;
    }
    if (!s.switched) {
      s.switched = true;
      s.flipped = false;
      return LineLabel::Switch;
    }
    if (s.nboost == 0) {
      s.nboost = 1;
      s.fact = kBoostFactor;
      s.flipped = false;
      s.switched = false;
      return LineLabel::Switch;
    }
    return LineLabel::PhaseSearch;
  }

  static LineLabel rejected(Run& r) {
    reserr();
    if (r.s.noeq > 1) {
      r.s.fact *= kRejectFactor;
      return LineLabel::Retry;
    }
    return LineLabel::Failed;
  }

  static LineLabel retry(Run& r) {
    auto& s = r.s;
    if (s.fact <= kSmallestFactor) {
      if (s.noeq < 2 && s.nodest == 1) return LineLabel::PhaseSearch;
      if (s.switched) return LineLabel::GiveUp;
      s.switched = true;
      return LineLabel::Switch;
    }
    switch (reload_last_point(r)) {
      case Reload::None:
        return LineLabel::DeleteStart;
      case Reload::Error:
        return LineLabel::Finish;
      case Reload::Done:
        break;
    }
    if (s.lwatch > 0 && s.noeq > 1) impose_watched(r.s, r.w, r.g);
    return LineLabel::NextStep;
  }

  static LineLabel switch_axis(Run& r) {
    auto& s = r.s;
    Ws w = r.w;
    reserr();
    switch (reload_last_point(r)) {
      case Reload::None:
        return LineLabel::NoPoint;
      case Reload::Error:
        return LineLabel::Finish;
      case Reload::Done:
        break;
    }
    axis_direction(s.iax, w) = 0;
    if (s.iaxold != 0) {
      s.iax = s.iaxold;
      s.iaxold = 0;
    } else {
      s.iax = next_axis(s.iax);
    }
    if (s.noeq < 2) {
      axis_direction(s.iax, w) = s.idir;
    } else {
      i64 code = 0;
      qmjsnd(code, s.iax, s.bxval.data(), s.cxval.data(), s.idir, s.fact, s.noeq, w);
      if (code == tracer_code::kNoMove) {
        s.iax = previous_axis(s.iax);
        return LineLabel::GiveUp;
      }
    }
    set_axes(w, r.g);
    if (error_pending()) return LineLabel::Finish;
    w[current(w) + eqw::kIterations] = 0;
    bool ok = true;
    if (s.noeq != 1 || P::kSwitchCalculatesFirst) ok = P::calculate_moved(r);
    if (s.noeq == 1) {
      reserr();
      return LineLabel::Retry;
    }
    if (s.newph != 0 || s.igone != 0 || !ok) return LineLabel::NoPoint;
    if (++s.naxch > kMostAxisChanges) return LineLabel::GiveUp;
    return LineLabel::Rejected;
  }

  static LineLabel no_point(Run& r) {
    reserr();
    return r.s.noeq > 1 ? LineLabel::GiveUp : LineLabel::Failed;
  }

  static LineLabel give_up(Run& r) {
    auto& s = r.s;
    Ws w = r.w;
    Ws g = r.g;
    // Bounded: a line whose last point keeps failing the global test ends.
    if (s.nnglob > kMostGlobalAnswers) return LineLabel::DeleteStart;
    reserr();
    switch (reload_last_point(r)) {
      case Reload::None:
        return LineLabel::DeleteStart;
      case Reload::Error:
        return LineLabel::Finish;
      case Reload::Done:
        break;
    }
    qaxval(w, g);
    qcomix(w, g);
    qtpini(current(w), w, g);
    qiniid(w, g);
    i64 add = 0;
    qptest(add, w, g);
    w[current(w) + eqw::kIterations] = 0;
    reserr();
    if (global_minimisation_allowed(w) && s.noeq >= 2) {
      s.newphl.clear();
      qmjbsv1(30, 0, s.newphl.words(), w, g);
      if (error_pending()) {
        i64 code = 0;
        sg2err(code);
        reserr();
        s.fact = std::max(s.fact, kSmallestKeptFactor);
        if (code == node_code::kNewSets) return LineLabel::NewSets;
        if (code == node_code::kNotGlobal) return LineLabel::NotGlobal;
      }
      if (s.mdebug == 1) output_line("Global Test: PASSED");
    }
    qbsave(output_unit(), -1, w, g, r.store);
    if (error_pending()) return LineLabel::Finish;
    ++s.noeq;
    return LineLabel::DeleteStart;
  }

  static LineLabel next_start(Run& r) {
    r.mapkod[1] = r.s.line;
    r.mapkod[3] = 1;
    i64 number = 0;
    i64 position = 0;
    qstloa(kStartList, number, position, r.w, r.g);
    if (error_pending()) return LineLabel::Finish;
    if (position != 0) {
      r.s.lstart = number;
      qbsacs(r.s.lstart, r.w, r.g);
    }
    return LineLabel::Return;
  }

  static LineLabel finish(Run& r) {
    Ws w = r.w;
    Ws g = r.g;
    i64 code = 0;
    std::string routine(6, ' ');
    std::string message(80, ' ');
    sg3err(code, routine, message);
    reserr();
    if (istfil.in_use >= 1) {
      if (!append_store_to_file(r.store, w, g, true)) return LineLabel::Return;
      // The ROVA-3 workspace as it was at the start of the MAP.
      if (code == 0 && !P::reload_map_start(w, g)) return LineLabel::Return;
    }
    if (code != 0) {
      for (i64 k = 1; k <= axis_count(); ++k) {
        const i64 la = qispax.record(k);
        w[la + axw::kDirection] = 1;
        double v = 0.0;
        qcncal(v, w[la + axw::kCondition], w, g);
        if (error_pending()) {
          reserr();
        } else {
          storr(la + axw::kValue, w, v);
        }
      }
      qaxval(w, g);
    }
    qtpini(current(w), w, g);
    qcomix(w, g);
    qiniid(w, g);
    reserr();
    if (code >= 1) st2err(code, trim_blanks(routine), trim_blanks(message));
    r.mapkod[1] = 0;
    r.mapkod[3] = 0;
    return LineLabel::Return;
  }

  static LineLabel dispatch(Run& r, LineLabel at) {
    switch (at) {
      case LineLabel::Attempt:
        return attempt(r);
      case LineLabel::StepLoop:
        return step_loop(r);
      case LineLabel::Accept:
        return accept(r);
      case LineLabel::AxisChange:
        return axis_change(r);
      case LineLabel::NextStep:
        return next_step(r);
      case LineLabel::Rejected:
        return rejected(r);
      case LineLabel::Failed:
        return failed(r);
      case LineLabel::Retry:
        return retry(r);
      case LineLabel::Switch:
        return switch_axis(r);
      case LineLabel::NoPoint:
        return no_point(r);
      case LineLabel::GiveUp:
        return give_up(r);
      case LineLabel::DeleteStart:
        qstdel(kStartList, 0, r.w);
        return LineLabel::NextStart;
      case LineLabel::NextStart:
        return next_start(r);
      case LineLabel::Finish:
        return finish(r);
      case LineLabel::NewSets:
        return P::new_sets(r);
      case LineLabel::NotGlobal:
        return P::not_global(r);
      case LineLabel::Behind:
        return P::behind(r);
      case LineLabel::PhaseSearch:
        return P::phase_search(r);
      case LineLabel::Return:
        break;
    }
    return LineLabel::Return;
  }
};

}  // namespace line_tracer

}  // namespace vn
