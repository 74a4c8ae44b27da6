#include "zuvo/stepmap/tie_line_tracer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_run.hpp"
#include "zuvo/stepmap/traced_lines.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

constexpr i64 kStartList = 3;
constexpr i64 kMapIterationLimit = 105;
constexpr i64 kAttemptsPerCall = 6;
constexpr double kFirstFactor = 0.001;
constexpr double kSecondFactor = 0.999;
constexpr double kRejectFactor = 0.5;
constexpr double kFailFactor = 0.0909091;
constexpr double kSmallestFactor = 1e-6;
constexpr double kBoostFactor = 0.01;
constexpr double kLargestChange = 0.025;
constexpr double kLargestStep = 1.1;
constexpr i64 kRepairInterval = 10;
constexpr i64 kSlowSteps = 99;
constexpr i64 kMostAxisChanges = 8;
constexpr i64 kMostGlobalAnswers = 4;
constexpr double kSmallestKeptFactor = 1e-5;
// Step factor below which a line that runs into a pure element's
// transition ends at its last stored point: the transition is then
// bracketed within this fraction of an axis increment.
constexpr double kFractionEndFactor = 1e-4;
// A point that moved less than this fraction of every axis increment from
// the last stored point is no progress: the line has stalled in front of a
// point it cannot pass and ends at its last stored point.
constexpr double kStalledStep = 1e-4;
constexpr i64 kTraceBit = 2;
constexpr i64 kStabilityCheckBit = 3;
// ROVA-3 header word of the global test interval in points.
constexpr i64 kGlobalIntervalWord = 8;
// Bounds of one call and of one MAP: passes through the tracer's places,
// and calls.
constexpr i64 kMostPasses = 2000000;
constexpr i64 kMostCalls = 100000;

i64 axis_count() { return qispax.count; }
i64 current(Ws w) { return w[r3h::kCurrent]; }

// The axis before k, from 1 round to the last.
i64 previous_axis(i64 k) { return k > 1 ? k - 1 : axis_count(); }
// The axis after k, from the last round to 1.
i64 next_axis(i64 k) { return k < axis_count() ? k + 1 : 1; }

enum class Reload { Done, None, Error };

// Loads the last point of the current line, gives the step axis the
// direction and every other axis 0, and evaluates the axes into axval.
Reload reload_last_point(TipRun& r) {
  const i64 region = r.store[storeh::kCurrentRegion];
  const i64 last = region > 0 ? rword(r.store, region, region::kLinkPoint) : 0;
  if (last <= 0) return Reload::None;
  qsload(last, r.store, r.w, r.g);
  if (error_pending()) return Reload::Error;
  for (i64 k = 1; k <= axis_count(); ++k) axis_direction(k, r.w) = k == r.s.iax ? r.s.idir : 0;
  return evaluate_axes(r.s.axval.data(), r.w, r.g) ? Reload::Done : Reload::Error;
}

// qbscs turned the proposed phase into 0: calculate once more.
void recalculate_when_duplicate(TipRun& r, bool& ok) {
  if (r.s.newph == 0) return;
  i64 checked = r.s.newph;
  qbscs(checked, r.w, r.g);
  if (checked == 0) ok = single_calculation(r.s.newph, r.s.igone, r.w, r.g);
}

TipLabel attempt(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (s.noeq >= 1) {
    log_calculated("Calculated ", s.noeq);
    unit_flush(output_unit());
  }
  if (++s.attempts > kAttemptsPerCall) return TipLabel::DeleteStart;
  s.reset_attempt();
  s.noeq = 0;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartList, number, position, w, g);
  if (error_pending()) return TipLabel::Finish;
  s.lstart = number;
  if (position == 0) {
    if (s.mdebug == 1) output_line("NO MORE START POINTS");
    r.mapkod[1] = 0;
    r.mapkod[3] = 0;
    return TipLabel::Finish;
  }
  qbsacs(s.lstart, w, g);
  if (!error_pending()) qaxnum(w, g);
  if (error_pending()) return TipLabel::Finish;
  qmjrph(w);
  if (qbpp[1] >= 1 && qbpp[2] >= 1) {
    i64 found = 0;
    qmjphpresent(found, w);
    if (found == 0) return TipLabel::DeleteStart;
  }
  qsetamount(w, g);
  if (error_pending()) return TipLabel::Finish;

  s.iax = start_step_axis(s.lstart, w);
  if (s.iax == 0) return TipLabel::Finish;
  qdwrek(w);
  qcwrec(w, g);
  if (!error_pending()) qiniid(w, g);
  if (error_pending()) return TipLabel::Finish;
  const bool written = istfil.in_use >= 1;
  note_traced_lines(s.traced, r.store, w, written);
  if (written) {
    if (!append_store_to_file(r.store, r.w, r.g, false)) return TipLabel::Return;
    qsinit(r.store[2], r.store);
  }
  // A start point of the start-point routines that lies inside a line
  // already stored would only trace that line again: it is dropped and
  // the next one taken in this call.
  if (s.lstart == 0 && on_traced_line(s.traced, w)) {
    qstdel(kStartList, 0, w);
    s.attempts = 0;
    return TipLabel::AttemptAgain;
  }
  s.idir = axis_direction(s.iax, w) < 0 ? -1 : 1;
  s.nodest = s.lstart != 0 ? 1 : 0;
  s.lstart = std::max<i64>(s.lstart, 0);
  if (!evaluate_axes(s.axval.data(), w, g)) return TipLabel::Finish;
  s.bxval = s.axval;
  s.cxval = s.axval;
  set_axes(w, g);
  if (!error_pending()) qbsave(output_unit(), s.line, w, g, r.store);
  if (error_pending()) return TipLabel::Finish;
  ++s.line;
  return TipLabel::StepLoop;
}

// The global test of an accepted point, when it is due; a label when its
// answer sends the tracer elsewhere.
bool global_test_of_point(TipRun& r, TipLabel& go) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  bool due = s.noeq + 1 >= s.interval + s.lastgt && s.newph == s.igone;
  bool spinodal = false;
  if (!due && s.spinchk && s.noeq > 0) {
    gstaba(r.g);
    setb(kStabilityCheckBit, &w[r3h::kOptions]);
    i64 unstable = 0;
    qbstbw(2, unstable, w, r.g);
    if (error_pending()) {
      reserr();
      due = true;
      spinodal = true;
    }
  }
  if (!due || !map_global_test_on(w)) return false;
  s.newphl[0] = 0;
  qmjbsv1(30, 0, s.newphl.data(), w, r.g);
  if (error_pending()) {
    i64 code = 0;
    sg2err(code);
    reserr();
    if (code == node_code::kNewSets) {
      go = TipLabel::NewSets;
      return true;
    }
    if (code == node_code::kNotGlobal) {
      go = TipLabel::NotGlobal;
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

// A tie-line whose phases all sit at one end of a fraction axis has run
// past the transition of the pure element there: such a point is no
// equilibrium of the system and is never stored. The step is taken again
// shorter until the transition is bracketed, and the line ends at its last
// stored point, like a line that cannot go on: its start point is deleted,
// no node is made and nothing is traced back from there. StepLoop when the
// point is not at a fraction end.
TipLabel pure_element_end(TipRun& r) {
  TieLineTracerState& s = r.s;
  const i64 end_axis = tie_line_at_fraction_end(r.w, r.g);
  if (error_pending()) return TipLabel::Finish;
  if (end_axis == 0) return TipLabel::StepLoop;
  if (s.noeq < 2 || s.fact > kFractionEndFactor) return TipLabel::Rejected;
  log_calculated("Calculated.. ", s.noeq);
  s.noeq = 0;
  return TipLabel::DeleteStart;
}

// True when the current point lies within kStalledStep increments of the
// last stored point on every axis (a logarithmic axis measured by the ratio).
bool stalled(const TieLineTracerState& s, Ws w) {
  for (i64 k = 1; k <= axis_count(); ++k) {
    const i64 la = qispax.record(k);
    const double a = s.axval[static_cast<std::size_t>(k - 1)];
    const double b = s.bxval[static_cast<std::size_t>(k - 1)];
    const double inc = loadr(la + axw::kIncrement, w);
    double moved = std::fabs(a - b);
    double unit = std::fabs(inc);
    if (w[la + axw::kStepType] == axw::kLogarithmic) {
      if (a <= 0.0 || b <= 0.0 || inc <= 0.0) return false;
      moved = std::fabs(std::log(a / b));
      unit = std::fabs(std::log(inc));
    }
    if (moved > kStalledStep * unit) return false;
  }
  return true;
}

TipLabel step_loop(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (kabort("QMBTIPMAP") == 1) return TipLabel::Finish;
  if (s.lwatch > 0 && s.noeq >= 2 && s.noeq != s.last_imposed) {
    impose_watched(r);
    s.last_imposed = s.noeq;
  }
  set_axes(w, g);
  w[current(w) + eqw::kIterations] = 0;
  if (error_pending()) return TipLabel::Failed;
  s.newph = 0;
  s.igone = 0;
  if (s.noeq >= 1 && !tracer_calculation(s.newph, s.igone, w, g)) return TipLabel::Failed;
  if (s.igone >= 1) {
    if (s.mdebug == 1) {
      output_line("IMPOSSIBLE A PHASE WANT TO DISSAPEAR WHEN TIE-LINES IN PLANE");
    }
    return TipLabel::Failed;
  }
  i64 same = 0;
  double change = 0.0;
  if (s.newph >= 1 && s.noeq >= 1) {
    qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
    if (error_pending()) {
      reserr();
      return TipLabel::DeleteStart;
    }
    qxsame(same, s.x.data(), s.listph.data(), s.nph, w, g);
    qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, w, g);
    if (same != 0 && s.noeq >= 2) return TipLabel::Rejected;
    if (change > kLargestChange) return TipLabel::Rejected;
    i64 code = 0;
    qtipnps(s.newph, s.lwatch, s.newyy.data(), s.lstart, code, s.noeq, s.idir, 0, s.step, s.iax,
            s.axval.data(), s.bxval.data(), s.cxval.data(), r.store, w, g);
    if (error_pending()) return TipLabel::Finish;
    switch (code) {
      case tracer_code::kAgain:
        return TipLabel::StepLoop;
      case tracer_code::kGiveUp:
        return TipLabel::Rejected;
      case tracer_code::kBehind:
        return TipLabel::Behind;
      case tracer_code::kStartPhase:
        return TipLabel::Failed;
      default:
        break;
    }
  }

  // Acceptance tests.
  if (!evaluate_axes(s.axval.data(), w, g)) return TipLabel::Finish;
  if (s.newph == 0 && s.igone == 0 && s.lwatch == 0 && s.noeq != s.last_repair &&
      std::max<i64>(s.noeq, 1) % kRepairInterval == 0) {
    s.last_repair = s.noeq;
    i64 first = 0;
    i64 second = 0;
    qbrsph1(first, current(w), w, g);
    if (!error_pending()) qbrsph2(second, current(w), w, g);
    if (error_pending()) return TipLabel::Finish;
    if (first != 0 || second != 0) {
      if (s.mdebug == 1 && first != 0) output_line("PHASE ENTERED=0 AGAIN");
      if (s.mdebug == 1 && second != 0) output_line("ENTERED PHASE MOVED!");
      return TipLabel::StepLoop;
    }
  }
  qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
  if (error_pending()) return TipLabel::Finish;
  double dxmax = 0.0;
  double ratio = 1.0;
  i64 newax = 0;
  i64 iaxl = 0;
  qaxch(s.iaxn, dxmax, s.noeq, s.iax, s.step, s.axval.data(), s.bxval.data(), s.cxval.data(), w, g);
  qaxrad(ratio, newax, s.noeq, s.iax, s.fact, s.axval.data(), s.bxval.data(), s.cxval.data(), w, g);
  qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, w, g);
  qxsame(same, s.x.data(), s.listph.data(), s.nph, w, g);
  qaxlim(iaxl, w, g);
  if (error_pending()) return TipLabel::Finish;
  if (s.noeq >= 1 && s.newph == 0) {
    const TipLabel end = pure_element_end(r);
    if (end != TipLabel::StepLoop) return end;
  }
  if (s.iaxn < 0) {
    if (s.newph == 0 && s.igone == 0) return TipLabel::GiveUp;
    s.iaxn = -s.iaxn;
  }
  if (newax != 0 && !s.jumped) {
    s.jumped = true;
    return TipLabel::Switch;
  }
  if (ratio < 1.0 || change > kLargestChange || dxmax > kLargestStep) return TipLabel::Rejected;
  if (same != 0 && s.noeq >= 2) return TipLabel::Rejected;
  if (iaxl > 0) {
    if (s.noeq < 2) return TipLabel::DeleteStart;
    if (s.newph != 0) return TipLabel::GiveUp;
    log_calculated("Calculated.. ", s.noeq);
    i64 code = 0;
    qlnode(iaxl, s.nodest, s.idir, s.newphl.data(), code, r.store, w, g);
    if (error_pending()) return TipLabel::Finish;
    if (code == node_code::kNewSets) return TipLabel::NewSets;
    if (code == node_code::kNotGlobal) return TipLabel::NotGlobal;
    if (iaxl == 0) {
      qbsave(output_unit(), -1, w, g, r.store);
      if (error_pending()) return TipLabel::Finish;
    }
    map_log("Terminating at axis limit.");
    s.noeq = 0;
    return TipLabel::NextStart;
  }
  if (s.newph > 0 && s.noeq > 0) {
    log_calculated("Calculated. ", s.noeq);
    i64 code = 0;
    qtipnode(s.nodest, s.newph, s.iax, s.line, s.idir, s.newphl.data(), code, r.store, w, g);
    if (error_pending()) return TipLabel::Finish;
    if (code == node_code::kUnhandled) return TipLabel::Rejected;
    if (code == node_code::kNewSets) return TipLabel::NewSets;
    if (code == node_code::kNotGlobal) return TipLabel::NotGlobal;
    s.noeq = 0;
    return TipLabel::NextStart;
  }
  if (s.fact < 1.0) {
    s.sumf += s.fact;
    if (++s.nslow > kSlowSteps) {
      if (s.sumf <= 1.0) {
        if (!s.slowseen) {
          s.slowseen = true;
          s.sumf = 0.0;
          s.nslow = 0;
          return TipLabel::Switch;
        }
        map_log("Slow progress last 200 steps, line aborted!");
        return TipLabel::GiveUp;
      }
      s.sumf = 0.0;
      s.nslow = 0;
    }
  } else {
    s.sumf = 0.0;
    s.nslow = 0;
  }
  if (s.noeq >= 2 && stalled(s, w)) return TipLabel::GiveUp;
  s.tested = false;
  TipLabel go = TipLabel::StepLoop;
  if (global_test_of_point(r, go)) return go;
  qbsave(output_unit(), -1, w, g, r.store);
  if (error_pending()) return TipLabel::Finish;
  ++s.noeq;
  if (s.tested) s.lastgt = s.noeq;
  return s.iaxn == s.iax ? TipLabel::Accept : TipLabel::AxisChange;
}

TipLabel accept(TipRun& r) {
  TieLineTracerState& s = r.s;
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
    s.fact = s.fact >= 1.0 ? 1.0 : std::min(2.0 * s.fact, 1.0);
  }
  return TipLabel::NextStep;
}

TipLabel axis_change(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  s.iaxold = s.iax;
  s.iax = s.iaxn;
  axis_direction(s.iaxold, w) = 0;
  i64 code = 0;
  qmjsnd(code, s.iax, s.axval.data(), s.bxval.data(), s.idir, s.fact, s.noeq, w);
  if (code == tracer_code::kNoMove) {
    s.iax = previous_axis(s.iax);
    s.iaxold = 0;
    return TipLabel::GiveUp;
  }
  set_axes(w, r.g);
  if (error_pending()) return TipLabel::Finish;
  w[current(w) + eqw::kIterations] = 0;
  bool ok = single_calculation(s.newph, s.igone, w, r.g);
  if (s.noeq == 1) {
    reserr();
    s.iaxold = 0;
    return TipLabel::Rejected;
  }
  if (ok) recalculate_when_duplicate(r, ok);
  if (s.newph != 0 || s.igone != 0 || !ok) return TipLabel::Switch;
  if (++s.naxch > kMostAxisChanges) return TipLabel::GiveUp;
  s.iaxold = 0;
  return TipLabel::Accept;
}

TipLabel next_step(TipRun& r) {
  TieLineTracerState& s = r.s;
  i64 code = 0;
  qmbtipnav(code, s.step, s.noeq, s.iax, s.fact, s.idir, s.axval.data(), r.w, r.g);
  if (error_pending()) return TipLabel::Failed;
  if (code == tracer_code::kGiveUp && s.noeq >= 2) return TipLabel::Rejected;
  return TipLabel::StepLoop;
}

TipLabel failed(TipRun& r) {
  TieLineTracerState& s = r.s;
  reserr();
  if (s.noeq != 1) {
    s.fact *= kFailFactor;
    return TipLabel::Retry;
  }
  if (!s.flipped) {
    s.flipped = true;
    s.idir = -s.idir;
    return TipLabel::Retry;
  }
  if (!s.switched) {
    s.switched = true;
    s.flipped = false;
    return TipLabel::Switch;
  }
  if (s.nboost == 0) {
    s.nboost = 1;
    s.fact = kBoostFactor;
    s.flipped = false;
    s.switched = false;
    return TipLabel::Switch;
  }
  return TipLabel::PhaseSearch;
}

TipLabel rejected(TipRun& r) {
  reserr();
  if (r.s.noeq > 1) {
    r.s.fact *= kRejectFactor;
    return TipLabel::Retry;
  }
  return TipLabel::Failed;
}

TipLabel retry(TipRun& r) {
  TieLineTracerState& s = r.s;
  if (s.fact <= kSmallestFactor) {
    if (s.noeq < 2 && s.nodest == 1) return TipLabel::PhaseSearch;
    if (s.switched) return TipLabel::GiveUp;
    s.switched = true;
    return TipLabel::Switch;
  }
  switch (reload_last_point(r)) {
    case Reload::None:
      return TipLabel::DeleteStart;
    case Reload::Error:
      return TipLabel::Finish;
    case Reload::Done:
      break;
  }
  if (s.lwatch > 0 && s.noeq > 1) impose_watched(r);
  return TipLabel::NextStep;
}

TipLabel switch_axis(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  reserr();
  switch (reload_last_point(r)) {
    case Reload::None:
      return TipLabel::NoPoint;
    case Reload::Error:
      return TipLabel::Finish;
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
      return TipLabel::GiveUp;
    }
  }
  set_axes(w, r.g);
  if (error_pending()) return TipLabel::Finish;
  w[current(w) + eqw::kIterations] = 0;
  bool ok = single_calculation(s.newph, s.igone, w, r.g);
  if (s.noeq == 1) {
    reserr();
    return TipLabel::Retry;
  }
  if (ok) recalculate_when_duplicate(r, ok);
  if (s.newph != 0 || s.igone != 0 || !ok) return TipLabel::NoPoint;
  if (++s.naxch > kMostAxisChanges) return TipLabel::GiveUp;
  return TipLabel::Rejected;
}

TipLabel no_point(TipRun& r) {
  reserr();
  return r.s.noeq > 1 ? TipLabel::GiveUp : TipLabel::Failed;
}

TipLabel give_up(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (s.nnglob > kMostGlobalAnswers) return TipLabel::DeleteStart;
  reserr();
  switch (reload_last_point(r)) {
    case Reload::None:
      return TipLabel::DeleteStart;
    case Reload::Error:
      return TipLabel::Finish;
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
  if (map_global_test_on(w) && s.noeq >= 2) {
    s.newphl[0] = 0;
    qmjbsv1(30, 0, s.newphl.data(), w, g);
    i64 code = 0;
    if (error_pending()) {
      sg2err(code);
      reserr();
      s.fact = std::max(s.fact, kSmallestKeptFactor);
      if (code == node_code::kNewSets) return TipLabel::NewSets;
      if (code == node_code::kNotGlobal) return TipLabel::NotGlobal;
    }
    if (s.mdebug == 1) output_line("Global Test: PASSED");
  }
  qbsave(output_unit(), -1, w, g, r.store);
  if (error_pending()) return TipLabel::Finish;
  ++s.noeq;
  return TipLabel::DeleteStart;
}

TipLabel next_start(TipRun& r) {
  r.mapkod[1] = r.s.line;
  r.mapkod[3] = 1;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartList, number, position, r.w, r.g);
  if (error_pending()) return TipLabel::Finish;
  if (position != 0) {
    r.s.lstart = number;
    qbsacs(r.s.lstart, r.w, r.g);
  }
  return TipLabel::Return;
}

TipLabel finish(TipRun& r) {
  Ws w = r.w;
  Ws g = r.g;
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  sg3err(code, routine, message);
  reserr();
  if (istfil.in_use >= 1) {
    if (!append_store_to_file(r.store, r.w, r.g, true)) return TipLabel::Return;
    // The ROVA-3 workspace as it was at the start of the MAP.
    if (code == 0 && !reload_workspace_from_store_file(w, g)) return TipLabel::Return;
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
  return TipLabel::Return;
}

TipLabel dispatch(TipRun& r, TipLabel at) {
  switch (at) {
    case TipLabel::Attempt:
    case TipLabel::AttemptAgain:
      return attempt(r);
    case TipLabel::StepLoop:
      return step_loop(r);
    case TipLabel::Accept:
      return accept(r);
    case TipLabel::AxisChange:
      return axis_change(r);
    case TipLabel::NextStep:
      return next_step(r);
    case TipLabel::Rejected:
      return rejected(r);
    case TipLabel::Failed:
      return failed(r);
    case TipLabel::Retry:
      return retry(r);
    case TipLabel::Switch:
      return switch_axis(r);
    case TipLabel::NoPoint:
      return no_point(r);
    case TipLabel::GiveUp:
      return give_up(r);
    case TipLabel::DeleteStart:
      qstdel(kStartList, 0, r.w);
      return TipLabel::NextStart;
    case TipLabel::NextStart:
      return next_start(r);
    case TipLabel::Finish:
      return finish(r);
    case TipLabel::NewSets:
      return tip_new_sets(r);
    case TipLabel::NotGlobal:
      return tip_not_global(r);
    case TipLabel::Behind:
      return tip_behind(r);
    case TipLabel::PhaseSearch:
      return tip_phase_search(r);
    case TipLabel::Return:
      break;
  }
  return TipLabel::Return;
}

}  // namespace

TieLineTracerState& tie_line_tracer_state() {
  static TieLineTracerState state;
  return state;
}

bool append_store_to_file(Ws store, Ws w, Ws g, bool log) {
  const i64 unit = istfil.unit;
  const std::string name(trim_blanks(sstfil.current));
  fsopen(unit, name, istfil.file_type);
  if (!error_pending()) fsaddw(unit, kStartList, store);
  unit_close(unit);
  if (error_pending()) return false;
  if (log) {
    map_log(concat({"*** BUFFER SAVED ON FILE: ", name}));
    unit_flush(output_unit());
  }
  i64 dump = -1;
  qb1dmp(dump, w, w, g);
  if (dump > 0) {
    unit_write_line(dump, " CODE FINIS NO MORE");
    unit_flush(output_unit());
  }
  return true;
}

void log_calculated(std::string_view prefix, i64 noeq) {
  map_log(list_directed({prefix, noeq, " equilibria"}));
}

void impose_watched(TipRun& r) {
  const i64 p = r.s.lwatch;
  if (p <= 0 || r.s.newyy.empty()) return;
  i64 set = r.w[p + zpw::kSet];
  gspyf(r.w[p + zpw::kPhase], set, r.s.newyy.data(), r.g);
  if (!error_pending()) qtrany(p, r.w, r.g);
  r.w[p + zpw::kStatus] = std::max<i64>(r.w[p + zpw::kStatus], 0);
}

void qmbtipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  TieLineTracerState& s = tie_line_tracer_state();
  TipRun run{s, mapkod, store, w, g};
  if (testb(kTraceBit, &sgteio[13]) && s.mdebug == 0) s.mdebug = 1;
  w[r3h::kMaxIterations] = kMapIterationLimit;
  s.interval = w[kGlobalIntervalWord] < 1 ? kTracerLinePoints : w[kGlobalIntervalWord];
  TipLabel at = TipLabel::Attempt;
  if (mapkod[1] <= 0) {
    s.noeq = 0;
    s.line = 1;
    s.calls = 0;
    // Nodes of an earlier MAP, or of another tracer, are never read.
    clear_nodes(w);
    start_traced_lines(s.traced, store);
    at = TipLabel::NextStart;
  } else {
    s.line = mapkod[1];
    s.attempts = 0;
    s.lwatch = 0;
    s.iaxold = 0;
    s.last_repair = 0;
    if (++s.calls > kMostCalls) {
      st2err(1679, "QMBTIP", "TOO MANY LINES IN ONE MAP");
      at = TipLabel::Finish;
    }
  }
  for (i64 pass = 0; at != TipLabel::Return; ++pass) {
    if (pass == kMostPasses) {
      st2err(1678, "QMBTIP", "LINE COULD NOT BE ENDED");
      at = TipLabel::Finish;
    }
    at = dispatch(run, at);
  }
}

}  // namespace vn
