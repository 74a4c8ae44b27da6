#include "zuvo/stepmap/isopleth_tracer.hpp"

#include <algorithm>
#include <cmath>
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
#include "zuvo/stepmap/isopleth_nodes.hpp"
#include "zuvo/stepmap/isopleth_tracer_state.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_run.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

constexpr i64 kStartList = 3;
constexpr i64 kMapIterationLimit = 105;
constexpr i64 kAttemptsPerCall = 6;
constexpr double kFirstFactor = 0.001;
constexpr double kSecondFactor = 0.999;
constexpr double kReduceFactor = 0.5;
constexpr double kFailFactor = 0.0909091;
constexpr double kSmallestFactor = 1e-6;
constexpr double kBoostFactor = 0.01;
constexpr double kLargestChange = 0.025;
constexpr double kLargestStep = 1.1;
constexpr double kTinyAmount = 1e-20;
constexpr i64 kRepairInterval = 10;
constexpr i64 kSlowSteps = 100;
constexpr i64 kMostAxisChanges = 8;
constexpr i64 kMostGlobalAnswers = 4;
constexpr double kSmallestKeptFactor = 1e-5;
constexpr i64 kAmountCode = 141;
constexpr i64 kTraceBit = 2;
constexpr i64 kStabilityCheckBit = 3;
// ROVA-3 header word of the global test interval in points.
constexpr i64 kGlobalIntervalWord = 8;
// Bounds of one call and of one MAP: passes through the tracer's places,
// and calls.
constexpr i64 kMostPasses = 2000000;
constexpr i64 kMostCalls = 100000;
// Error of a ROVA-3 workspace on the store file that is not the live
// workspace's size.
constexpr i64 kWorkspaceMisfit = 1680;
// Error of qxcal when the phases or elements of the system do not fit the
// composition table.
constexpr i64 kTableTooSmall = 99998;

i64 axis_count() { return qispax.count; }
i64 current(Ws w) { return w[r3h::kCurrent]; }
i64 previous_axis(i64 k) { return k > 1 ? k - 1 : axis_count(); }
i64 next_axis(i64 k) { return k < axis_count() ? k + 1 : 1; }
enum class Reload { Done, None, Error };

// Loads the last point of the current line, gives the step axis the
// direction and every other axis 0, and evaluates the axes into axval.
Reload reload_last_point(IsoRun& r) {
  const i64 region = r.store[storeh::kCurrentRegion];
  const i64 last = region > 0 ? rword(r.store, region, region::kLinkPoint) : 0;
  if (last <= 0) return Reload::None;
  qsload(last, r.store, r.w, r.g);
  if (error_pending()) return Reload::Error;
  for (i64 k = 1; k <= axis_count(); ++k) axis_direction(k, r.w) = k == r.s.iax ? r.s.idir : 0;
  return evaluate_axes(r.s.axval.data(), r.w, r.g) ? Reload::Done : Reload::Error;
}

// Single calculations, again while qbscs turns a proposed phase into a
// second set of a stable one.
bool calculate_with_sets(IsoRun& r) {
  bool ok = single_calculation(r.s.newph, r.s.igone, r.w, r.g);
  for (i64 k = 0; ok && r.s.newph != 0 && k < kMostAxisChanges; ++k) {
    i64 checked = r.s.newph;
    qbscs(checked, r.w, r.g);
    if (error_pending() || checked != 0) break;
    ok = single_calculation(r.s.newph, r.s.igone, r.w, r.g);
  }
  return ok;
}

IsoLabel next_line(IsoRun& r) {
  r.mapkod[1] = r.s.line;
  r.mapkod[3] = 1;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartList, number, position, r.w, r.g);
  if (error_pending()) return IsoLabel::Finish;
  if (position != 0) {
    r.s.lstart = number;
    qbsacs(r.s.lstart, r.w, r.g);
  }
  return IsoLabel::Return;
}

IsoLabel attempt(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (s.noeq > 0) {
    log_calculated("Calculated ", s.noeq);
    unit_flush(output_unit());
  }
  if (++s.ntry > kAttemptsPerCall) return IsoLabel::DeleteExit;
  s.reset_attempt();
  s.noeq = 0;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartList, number, position, w, g);
  if (error_pending()) return IsoLabel::Finish;
  s.lstart = number;
  if (position == 0) {
    if (s.mdebug == 1) output_line("NO MORE START POINTS");
    r.mapkod[1] = 0;
    r.mapkod[3] = 0;
    return IsoLabel::Finish;
  }
  qbsacs(s.lstart, w, g);
  if (!error_pending()) qaxnum(w, g);
  if (error_pending()) return IsoLabel::Finish;
  qmjrph(w);
  if (qbpp[1] >= 1 && qbpp[2] >= 1) {
    i64 found = 0;
    qmjphpresent(found, w);
    if (found == 0) return IsoLabel::DeleteExit;
  }
  qsetamount2(w, g);
  if (error_pending()) return IsoLabel::Finish;

  s.iax = start_step_axis(s.lstart, w);
  if (s.iax == 0) return IsoLabel::Finish;
  qdwrek(w);
  qcwrec(w, g);
  if (!error_pending()) qiniid(w, g);
  if (error_pending()) return IsoLabel::Finish;
  if (istfil.in_use >= 1 && s.line > 1) {
    if (!append_store_to_file(r.store, w, g, false)) return IsoLabel::Return;
    qsinit(r.store[2], r.store);
  }
  s.idir = axis_direction(s.iax, w) < 0 ? -1 : 1;
  s.nodest = s.lstart != 0 ? 1 : 0;
  s.lstart = std::max<i64>(s.lstart, 0);
  if (!evaluate_axes(s.axval.data(), w, g)) return IsoLabel::Finish;
  s.bxval = s.axval;
  s.cxval = s.axval;
  set_axes(w, g);
  if (error_pending()) return IsoLabel::Finish;
  qbsave(output_unit(), s.line, w, g, r.store);
  if (error_pending()) return IsoLabel::DeleteExit;
  ++s.line;
  return IsoLabel::StepLoop;
}

// The global test of an accepted point when it is due; true with the label
// when its answer sends the tracer elsewhere.
bool global_test_of_point(IsoRun& r, IsoLabel& go) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  bool due = s.noeq + 1 >= s.gtint + s.lastgt && s.newph == s.igone;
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
      go = IsoLabel::NewSets;
      return true;
    }
    if (code == node_code::kNotGlobal) {
      go = IsoLabel::NotGlobal;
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

// The composition tests before a node is located: the label to go to, or
// StepLoop to go on.
IsoLabel composition_tests(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, r.w, r.g);
  if (error_pending()) return iso_table_error();
  i64 same = 0;
  double change = 0.0;
  qxsame(same, s.x.data(), s.listph.data(), s.nph, r.w, r.g);
  qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, r.w, r.g);
  if ((same != 0 && s.noeq >= 2) || change > kLargestChange) return IsoLabel::Reduce;
  return IsoLabel::StepLoop;
}

IsoLabel step_loop(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (kabort("QMBIPMAP") == 1) return IsoLabel::Finish;
  if (s.lwatch > 0 && s.noeq > 1 && s.noeq != s.lastw) {
    iso_impose_watched(r);
    s.lastw = s.noeq;
  }
  set_axes(w, g);
  w[current(w) + eqw::kIterations] = 0;
  if (error_pending()) return IsoLabel::Failed;
  s.newph = 0;
  s.igone = 0;
  if (s.noeq >= 1 && !tracer_calculation(s.newph, s.igone, w, g)) return IsoLabel::Failed;
  if (s.igone >= 1 && s.noeq >= 1) {
    const IsoLabel tests = composition_tests(r);
    if (tests != IsoLabel::StepLoop) return tests;
    i64 code = 0;
    qtipnps2(s.igone, s.lwatch, s.newyy.empty() ? nullptr : s.newyy.data(), s.lstart, code, s.noeq,
             s.idir, s.step, s.iax, s.axval.data(), s.bxval.data(), s.cxval.data(), r.store, w, g);
    if (error_pending()) return IsoLabel::Finish;
    if (code == tracer_code::kGiveUp) return IsoLabel::Reduce;
    if (code == tracer_code::kBehind) return IsoLabel::TooLate;
    if (code == tracer_code::kStartPhase) return IsoLabel::Failed;
    // The node's own calculation left no phase that wants to appear.
    s.newph = 0;
  } else if (s.newph >= 1 && s.noeq >= 1) {
    const IsoLabel tests = composition_tests(r);
    if (tests != IsoLabel::StepLoop) return tests;
    i64 code = 0;
    qtipnps(s.newph, s.lwatch, s.newyy.data(), s.lstart, code, s.noeq, s.idir, 0, s.step, s.iax,
            s.axval.data(), s.bxval.data(), s.cxval.data(), r.store, w, g);
    if (error_pending()) return IsoLabel::Finish;
    switch (code) {
      case tracer_code::kAgain:
        return IsoLabel::StepLoop;
      case tracer_code::kGiveUp:
        return IsoLabel::Reduce;
      case tracer_code::kBehind:
        return IsoLabel::TooLate;
      case tracer_code::kStartPhase:
        return IsoLabel::Failed;
      default:
        break;
    }
  }

  // D: the calculated point.
  if (!evaluate_axes(s.axval.data(), w, g)) return IsoLabel::Finish;
  if (s.newph == 0 && s.igone == 0 && s.lwatch == 0 && s.noeq != s.lastrs &&
      std::max<i64>(s.noeq, 1) % kRepairInterval == 0) {
    s.lastrs = s.noeq;
    i64 first = 0;
    i64 second = 0;
    qbrsph1(first, current(w), w, g);
    if (!error_pending()) qbrsph2(second, current(w), w, g);
    if (error_pending()) return IsoLabel::Finish;
    if (first != 0 || second != 0) {
      if (s.mdebug == 1 && first != 0) output_line("PHASE ENTERED=0 AGAIN");
      if (s.mdebug == 1 && second != 0) output_line("ENTERED PHASE MOVED!");
      return IsoLabel::StepLoop;
    }
  }
  qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
  if (error_pending()) return iso_table_error();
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
  qaxlim2(limax, w, g);
  if (error_pending()) return IsoLabel::Finish;
  const bool changing = s.newph != 0 || s.igone != 0;
  if (s.iaxn < 0) {
    if (!changing) return IsoLabel::GiveUp;
    s.iaxn = -s.iaxn;
  }
  if (newax != 0 && !s.jumped) {
    s.jumped = true;
    return IsoLabel::Switch;
  }
  if (ratio < 1.0 || change > kLargestChange || dxmax > kLargestStep) return IsoLabel::Reduce;
  if (same != 0 && s.noeq >= 2) return IsoLabel::Reduce;
  if (limax > 0) {
    if (s.noeq < 2) return IsoLabel::DeleteExit;
    if (s.newph != 0) return IsoLabel::GiveUp;
    log_calculated("Calculated.. ", s.noeq);
    i64 code = 0;
    qlnode2(limax, s.nodest, s.idir, s.newphl.data(), code, r.store, w, g);
    if (error_pending()) return IsoLabel::Finish;
    if (code == node_code::kNewSets) return IsoLabel::NewSets;
    if (code == node_code::kNotGlobal) return IsoLabel::NotGlobal;
    if (limax == 0) {
      qbsave(output_unit(), -1, w, g, r.store);
      if (error_pending()) return IsoLabel::Finish;
    }
    map_log("Terminating at axis limit.");
    s.noeq = 0;
    return IsoLabel::NextLine;
  }
  if (changing && s.noeq > 0) {
    log_calculated("Calculated. ", s.noeq);
    i64 code = 0;
    i64 ieq = 0;
    qipnode(s.nodest, s.newph, s.igone, s.iax, s.line, ieq, s.idir, s.newphl.data(), code, r.store,
            w, g);
    if (error_pending()) return IsoLabel::Finish;
    if (code == node_code::kUnhandled) return IsoLabel::Reduce;
    if (code == node_code::kNewSets) return IsoLabel::NewSets;
    if (code == node_code::kNotGlobal) return IsoLabel::NotGlobal;
    s.noeq = 0;
    return IsoLabel::NextLine;
  }
  if (s.fact < 1.0) {
    s.sumf += s.fact;
    if (++s.nslow >= kSlowSteps) {
      if (s.sumf <= 1.0) {
        s.sumf = 0.0;
        s.nslow = 0;
        if (!s.slowseen) {
          s.slowseen = true;
          return IsoLabel::Switch;
        }
        map_log("Slow progress last 200 steps, line aborted!");
        return IsoLabel::GiveUp;
      }
      s.sumf = 0.0;
      s.nslow = 0;
    }
  } else {
    s.sumf = 0.0;
    s.nslow = 0;
  }
  s.tested = false;
  IsoLabel go = IsoLabel::StepLoop;
  if (global_test_of_point(r, go)) return go;
  // The first step must move the start phase in from zero amount.
  if (s.lstart > 0 && s.noeq == 1 && w[s.lstart + zpw::kStatus] == 1) {
    if (loadr(s.lstart + zpw::kAmount, w) == 0.0) storr(s.lstart + zpw::kAmount, w, kTinyAmount);
    double deriv = 0.0;
    qdph(deriv, kAmountCode, s.lstart, s.iax, w, g);
    reserr();
    if (static_cast<double>(s.idir) * deriv < 0.0) {
      if (s.mdebug == 1) {
        std::string name;
        qphname(name, 0, s.lstart, w, g);
        reserr();
        output_line(concat({"WRONG NP(", trim_blanks(name), ") DERIVIATIVE,",
                                            " SWITCHING DIRECTION"}));
      }
      return IsoLabel::Failed;
    }
  }
  qbsave(output_unit(), -1, w, g, r.store);
  if (error_pending()) return IsoLabel::Finish;
  ++s.noeq;
  if (s.tested) s.lastgt = s.noeq;
  return s.iaxn == s.iax || s.iaxn == 0 ? IsoLabel::Accept : IsoLabel::AxisChange;
}

IsoLabel accept(IsoRun& r) {
  IsoplethTracerState& s = r.s;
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
  return IsoLabel::NextStep;
}

IsoLabel axis_change(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  s.iaxold = s.iax;
  axis_direction(s.iaxold, w) = 0;
  s.iax = s.iaxn;
  i64 code = 0;
  qmjsnd(code, s.iax, s.axval.data(), s.bxval.data(), s.idir, s.fact, s.noeq, w);
  if (code == tracer_code::kNoMove) {
    s.iax = previous_axis(s.iax);
    s.iaxold = 0;
    return IsoLabel::GiveUp;
  }
  set_axes(w, r.g);
  if (error_pending()) return IsoLabel::Finish;
  w[current(w) + eqw::kIterations] = 0;
  const bool ok = calculate_with_sets(r);
  if (s.noeq == 1) {
    reserr();
    s.iaxold = 0;
    return IsoLabel::Reduce;
  }
  if (s.newph != 0 || s.igone != 0 || !ok) return IsoLabel::Switch;
  if (++s.naxch > kMostAxisChanges) return IsoLabel::GiveUp;
  s.iaxold = 0;
  return IsoLabel::Accept;
}

IsoLabel next_step(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  i64 code = 0;
  qmbtipnav(code, s.step, s.noeq, s.iax, s.fact, s.idir, s.axval.data(), r.w, r.g);
  if (error_pending()) return IsoLabel::Failed;
  if (code == tracer_code::kGiveUp && s.noeq >= 2) return IsoLabel::Reduce;
  return IsoLabel::StepLoop;
}

IsoLabel reduce(IsoRun& r) {
  reserr();
  if (r.s.noeq > 1) {
    r.s.fact *= kReduceFactor;
    return IsoLabel::Retry;
  }
  return IsoLabel::Failed;
}

IsoLabel failed(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  reserr();
  if (s.noeq != 1) {
    s.fact *= kFailFactor;
    return IsoLabel::Retry;
  }
  if (!s.flipped) {
    s.flipped = true;
    s.idir = -s.idir;
    return IsoLabel::Retry;
  }
  if (!s.switched) {
    s.switched = true;
    s.flipped = false;
    return IsoLabel::Switch;
  }
  if (s.nboost == 0) {
    s.nboost = 1;
    s.fact = kBoostFactor;
    s.flipped = false;
    s.switched = false;
    return IsoLabel::Switch;
  }
  return IsoLabel::PhaseSearch;
}

IsoLabel retry(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  if (s.fact <= kSmallestFactor) {
    if (s.noeq < 2 && s.nodest == 1) return IsoLabel::PhaseSearch;
    if (s.switched) return IsoLabel::GiveUp;
    s.switched = true;
    return IsoLabel::Switch;
  }
  switch (reload_last_point(r)) {
    case Reload::None:
      return IsoLabel::DeleteExit;
    case Reload::Error:
      return IsoLabel::Finish;
    case Reload::Done:
      break;
  }
  if (s.lwatch > 0 && s.noeq > 1) iso_impose_watched(r);
  return IsoLabel::NextStep;
}

IsoLabel switch_axis(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  reserr();
  switch (reload_last_point(r)) {
    case Reload::None:
      return IsoLabel::NoPoint;
    case Reload::Error:
      return IsoLabel::Finish;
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
      return IsoLabel::GiveUp;
    }
  }
  set_axes(w, r.g);
  if (error_pending()) return IsoLabel::Finish;
  w[current(w) + eqw::kIterations] = 0;
  bool ok = true;
  if (s.noeq != 1) {
    ok = calculate_with_sets(r);
  } else {
    reserr();
    return IsoLabel::Retry;
  }
  if (s.newph != 0 || s.igone != 0 || !ok) return IsoLabel::NoPoint;
  if (++s.naxch > kMostAxisChanges) return IsoLabel::GiveUp;
  return IsoLabel::Reduce;
}

IsoLabel no_point(IsoRun& r) {
  reserr();
  return r.s.noeq < 2 ? IsoLabel::Failed : IsoLabel::GiveUp;
}

IsoLabel give_up(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  // Bounded: a line whose last point keeps failing the global test ends.
  if (s.nnglob > kMostGlobalAnswers) return IsoLabel::DeleteExit;
  reserr();
  switch (reload_last_point(r)) {
    case Reload::None:
      return IsoLabel::DeleteExit;
    case Reload::Error:
      return IsoLabel::Finish;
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
    if (error_pending()) {
      i64 code = 0;
      sg2err(code);
      reserr();
      s.fact = std::max(s.fact, kSmallestKeptFactor);
      if (code == node_code::kNewSets) return IsoLabel::NewSets;
      if (code == node_code::kNotGlobal) return IsoLabel::NotGlobal;
    }
    if (s.mdebug == 1) output_line("Global Test: PASSED");
  }
  qbsave(output_unit(), -1, w, g, r.store);
  if (error_pending()) return IsoLabel::Finish;
  ++s.noeq;
  return IsoLabel::DeleteExit;
}

IsoLabel finish(IsoRun& r) {
  Ws w = r.w;
  Ws g = r.g;
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  sg3err(code, routine, message);
  reserr();
  if (istfil.in_use >= 1) {
    if (!append_store_to_file(r.store, w, g, true)) return IsoLabel::Return;
    if (code == 0) {
      // The ROVA-3 workspace as it was at the start of the MAP, read into a
      // scratch copy and taken over only when it is a workspace of the
      // live one's size.
      const i64 unit = istfil.unit;
      std::vector<i64> scratch(&w[1], &w[1] + w[2]);
      fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
      i64 mode = 0;
      i64 entry = 0;
      i64 flag = 0;
      if (!error_pending()) fsread(unit, 1, mode, entry, flag, w[2], Ws(scratch.data()));
      unit_close(unit);
      if (error_pending()) return IsoLabel::Return;
      if (mode < 0 || scratch.size() < 2 || scratch[1] != w[2]) {
        st2err(kWorkspaceMisfit, "QMBIPM", "WORKSPACE ON FILE DOES NOT FIT");
        return IsoLabel::Return;
      }
      std::copy(scratch.begin(), scratch.end(), &w[1]);
    }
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
  return IsoLabel::Return;
}

IsoLabel dispatch(IsoRun& r, IsoLabel at) {
  switch (at) {
    case IsoLabel::Attempt:
      return attempt(r);
    case IsoLabel::StepLoop:
      return step_loop(r);
    case IsoLabel::Accept:
      return accept(r);
    case IsoLabel::AxisChange:
      return axis_change(r);
    case IsoLabel::NextStep:
      return next_step(r);
    case IsoLabel::Reduce:
      return reduce(r);
    case IsoLabel::Failed:
      return failed(r);
    case IsoLabel::Retry:
      return retry(r);
    case IsoLabel::Switch:
      return switch_axis(r);
    case IsoLabel::NoPoint:
      return no_point(r);
    case IsoLabel::GiveUp:
      return give_up(r);
    case IsoLabel::DeleteExit:
      qstdel(kStartList, 0, r.w);
      return IsoLabel::NextLine;
    case IsoLabel::NextLine:
      return next_line(r);
    case IsoLabel::Finish:
      return finish(r);
    case IsoLabel::NewSets:
      return iso_new_sets(r);
    case IsoLabel::NotGlobal:
      return iso_not_global(r);
    case IsoLabel::TooLate:
      return iso_too_late(r);
    case IsoLabel::PhaseSearch:
      return iso_phase_search(r);
    case IsoLabel::Return:
      break;
  }
  return IsoLabel::Return;
}

}  // namespace

IsoplethTracerState& isopleth_tracer_state() {
  static IsoplethTracerState state;
  return state;
}

IsoLabel iso_table_error() {
  i64 code = 0;
  sg2err(code);
  if (code == kTableTooSmall) return IsoLabel::Finish;
  reserr();
  return IsoLabel::DeleteExit;
}

void iso_impose_watched(IsoRun& r) {
  const i64 p = r.s.lwatch;
  if (p <= 0 || r.s.newyy.empty()) return;
  i64 set = r.w[p + zpw::kSet];
  gspyf(r.w[p + zpw::kPhase], set, r.s.newyy.data(), r.g);
  if (!error_pending()) qtrany(p, r.w, r.g);
  r.w[p + zpw::kStatus] = std::max<i64>(r.w[p + zpw::kStatus], 0);
}

void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  IsoplethTracerState& s = isopleth_tracer_state();
  IsoRun run{s, mapkod, store, w, g};
  if (testb(kTraceBit, &sgteio[13]) && s.mdebug == 0) s.mdebug = 1;
  w[r3h::kMaxIterations] = kMapIterationLimit;
  IsoLabel at = IsoLabel::Attempt;
  if (mapkod[1] < 1) {
    s.noeq = 0;
    s.line = 1;
    s.calls = 0;
    // Nodes of an earlier MAP, or of another tracer, are never read.
    clear_nodes(w);
    at = IsoLabel::NextLine;
  } else {
    s.line = mapkod[1];
    s.ntry = 0;
    s.iaxold = 0;
    s.lwatch = 0;
    s.lastrs = 0;
    s.iax = 0;
    s.sumf = 0.0;
    s.gtint = w[kGlobalIntervalWord] < 1 ? kTracerLinePoints : w[kGlobalIntervalWord];
    if (++s.calls > kMostCalls) {
      st2err(1679, "QMBIPM", "TOO MANY LINES IN ONE MAP");
      at = IsoLabel::Finish;
    }
  }
  for (i64 pass = 0; at != IsoLabel::Return; ++pass) {
    if (pass == kMostPasses) {
      st2err(1678, "QMBIPM", "LINE COULD NOT BE ENDED");
      at = IsoLabel::Finish;
    }
    at = dispatch(run, at);
  }
}

}  // namespace vn
