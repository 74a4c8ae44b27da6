/*
 * Traces the lines of a map as a chain of places: each step function does its part and returns the
 * place to go to next, and dispatch is called until that place is Return. A line runs from
 * load_start through point_loop, calculate, judge, accept and step, and leaves this cycle when a
 * phase appears or vanishes, a calculation fails or a limit is reached. With a positive return
 * code qormal hands control back after lines and nodes and is called again to go on, so lasting
 * state is kept in ClassicTracerState and the state of one call in ClRun. The pending error is
 * shared by all steps; a step that goes on after a failure must clear it first.
 */
#include "zuvo/stepmap/classic_tracer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tracer_place_run.hpp"

namespace vn {

// Carries the axis values and the last step to qbnps; node reads the axis values again afterwards.
QaucuBlock qaucu;
QmgxBlock qmgx;
RoptixBlock roptix;
Qormal1Block qormal1;

namespace {

constexpr i64 kGlobalIntervalWord = 8;
constexpr i64 kLongestLine = 1100;
// Number of times in a row that unfulfilled conditions are let pass before the point counts as
// failed.
constexpr i64 kIgnored1614 = 5;
// Amounts and driving forces up to this size count as zero when the zero phase is looked for.
constexpr double kZeroAmount = 1e-6;
// An absent phase with a driving force below this gets its default constitution at the start of a
// line.
constexpr double kGtry = -2.0;
// The classic tracer says that its buffer is the last, and its end mark
// on the point dump has no leading blank.
constexpr StoreFileLines kClassicStoreFileLines{"*** LAST BUFFER SAVED ON FILE: ", "CODE FINIS NO MORE"};
// Bound of the passes through the tracer's places in one call: the classic
// tracer may trace every line of a map in one call.
constexpr i64 kMostPasses = 5000000;

// A reference into the shared map block, so assignments through it change the counter itself;
// qbxstp writes to it as well.
i64& nstep() { return mapmod.equilibria_count; }
i64 diagram_type() { return qdtyp.kind; }

void log_calculated(i64 n, const char* tail) {
  output_line(concat({" CALCULATED ", fmt_i(n, 5), tail}));
  unit_flush(output_unit());
}

// NPR and LPR: the records of positive status in chain order.
void rebuild_npr(ClRun& r) {
  i64 n = 0;
  for (const i64 l : chain(r.w, r.w[r.s.lokce + eqw::kPhases])) {
    if (r.w[l + zpw::kStatus] <= 0) continue;
    // Place 0 holds the count, so at most kPhaseListWords - 1 records fit.
    if (n + 1 >= kPhaseListWords) break;
    ++n;
    // Phase and set are packed in one number: phase 12, set 2 gives 121.
    r.npr[n] = 10 * r.w[l + zpw::kPhase] + r.w[l + zpw::kSet] - 1;
    r.s.lpr[static_cast<std::size_t>(n)] = l;
  }
  r.npr[0] = n;
}

// Appends one group of values to CAV when all of it fits.
void append_group(ClRun& r, const double* values, i64 n) {
  if (r.irc <= 0 || r.s.ncav > r.s.mda) return;
  // mda is the buffer size less 10, so this bound is the real end of cav. With size 1000, ten
  // values still fit at 990, and a group that would pass 1000 is left out whole.
  if (r.s.ncav + n > r.s.mda + 10) return;
  for (i64 i = 0; i < n; ++i) r.cav[r.s.ncav++] = values[i];
}

void append_axes(ClRun& r) {
  double v[axl::kMaxAxes];
  for (i64 i = 1; i <= cl_axes(); ++i) v[i - 1] = cl_value(i, r.w);
  append_group(r, v, cl_axes());
}

// In a tie-line diagram the axis quantities in each phase of NPR, in
// other diagrams the axis values.
void append_cav(ClRun& r, bool phases) {
  if (r.irc <= 0) return;
  if (!phases || diagram_type() != 0) {
    append_axes(r);
    return;
  }
  double v[kPhaseListWords * axl::kMaxAxes];
  i64 n = 0;
  for (i64 p = 1; p <= r.npr[0]; ++p) {
    for (i64 i = 1; i <= cl_axes(); ++i) {
      double x = 0.0;
      qbbpcc(r.s.lpr[static_cast<std::size_t>(p)], r.w[cl_axis(i) + axw::kCondition], x, r.w, r.g);
      // A quantity that cannot be evaluated still takes its place, so the group keeps one value
      // for each phase and axis.
      reserr();
      v[n++] = x;
    }
  }
  append_group(r, v, n);
}

// The line's start point is deleted once the line is under way (or at its
// first node); false with the error of the deletion set.
bool drop_start_point(ClRun& r) {
  // kvar is 0 while the loaded start point is still in the list and -1 once it is gone, so
  // repeated calls delete it once.
  if (r.s.kvar != 0) return true;
  qstdel(kStartPointList, 0, r.w);
  r.s.kvar = -1;
  return !error_pending();
}

// Start: steps 1.1 to 1.7; Return or NextLine.
Cl start(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  // The conditions kept here are given back in finish.
  keep_map_session_conditions(s.session, w);
  s.stability_check = testb(rova3_option::kStabilityCheck, &w[r3h::kOptions]);
  // Interval of the stability and gap checks: a negative setting gives 1000, zero gives 5, and 7
  // means points 7, 14, 21 and so on.
  s.mcsph = w[kGlobalIntervalWord] < 0 ? 1000 : (w[kGlobalIntervalWord] == 0 ? 5 : w[kGlobalIntervalWord]);
  mapmod.line_code = 0;
  qaxnum(w, r.g);
  if (error_pending()) {
    i64 n = 0;
    sg2err(n);
    if (r.irc > 0) r.irc = -n;
    return Cl::Return;
  }
  if (cl_axes() < 2) {
    st2err(kAxisMissing, "QORMAL", "TWO AXIS MUST BE DEFINED");
    r.irc = -1599;
    return Cl::Return;
  }
  // Both iteration limits are saved because finish writes them back.
  s.maxit = w[r3h::kMaxIterations];
  s.minit = w[r3h::kPatience];
  // lokce2 is the reference copy from which point_loop repairs lokce.
  s.lokce = s.lokce2 = iqpreq(w);
  // Every map starts with an empty node list.
  clear_nodes(w);
  qstdel(kStartPointList, -1, w);
  // Each step runs only if the ones before it succeeded, so the first error is the one that
  // remains.
  if (!error_pending()) qsinit(r.store[2], r.store);
  if (!error_pending()) qdwrek(w);
  if (!error_pending()) qcwrec(w, r.g);
  if (error_pending()) return Cl::Finish;
  if (testb(rova3_option::kGlobalOff, &w[r3h::kOptions])) {
    qmpsteq(r.store, w, r.g);
  } else {
    qmpste(r.store, w, r.g);
  }
  if (!error_pending()) {
    s.nomore = 0;
    mapmod.start_points_made = 0;
    s.kvar = -1;
    return Cl::NextLine;
  }
  if (s.nomore != 0) {
    // No start point again: the cause is written once before the map ends
    // with its fatal code, which by itself does not say why.
    i64 failed = 0;
    sg1err(failed);
    reserr();
    s.nomore = 0;
    return Cl::Finish;
  }
  // Remembers that no start point was made; a second failure in a row ends the map.
  s.nomore = 1;
  if (r.irc < 0) return Cl::Return;
  i64 n = 0;
  sg2err(n);
  if (n == kNoInitialEquilibrium) {
    map_log("NO INITIAL EQUILIBRIUM ADDED, TRYING TO FIX ONE");
    r.irc = kNoInitialEquilibrium;
  } else {
    reserr();
    r.irc = -n;
  }
  return Cl::Return;
}

// Step 2, the next line; LoadStart, Finish or Return.
Cl next_line(ClRun& r) {
  // An error left by the line just ended must not stop the next one.
  reserr();
  while (kabort("QORMAL") == 1) set_cancellation_in_progress(false);
  if (!drop_start_point(r)) return Cl::Finish;
  if (r.irc > 0) {
    // 99 marks the first call of a map, which goes straight on to its first line. Later the end of
    // a line returns 1 to the caller, while a negative code traces line after line without
    // returning.
    if (r.irc == 99) {
      r.irc = 98;
    } else {
      r.irc = 1;
      return Cl::Return;
    }
  }
  return Cl::LoadStart;
}

// Steps 3 and 4: the start point and the line start.
Cl load_start(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartPointList, number, position, w, r.g);
  if (error_pending()) return Cl::Finish;
  if (position == 0) {
    // An empty list is the normal end: 0 passes through finish unchanged, where a positive code
    // would become -17.
    if (r.irc > 0) r.irc = 0;
    return Cl::Finish;
  }
  r.p0 = number;
  s.kvar = 0;
  s.k = 0;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    // One axis may be stepped at a time; if several have a direction, the last one keeps it and
    // the others are cleared.
    if (axis_direction(i, w) == 0) continue;
    if (s.k > 0) axis_direction(s.k, w) = 0;
    s.k = i;
  }
  if (s.k == 0) {
    map_log(" *** NO STEPPING AXIS");
    // The start point is deleted already here, and the line is tried upwards along axis 1.
    qstdel(kStartPointList, 0, w);
    if (error_pending()) return Cl::Finish;
    s.kvar = -1;
    s.k = 1;
    axis_direction(1, w) = 1;
  }
  s.d = axis_direction(s.k, w);
  // The line start: the zero phase Z, the held phase H.
  r.z = -1;
  s.h = -1;
  r.srec = -1;
  i64 stable = 0;
  // The sign of present_phase selects the rule. Positive: lines where the given set is neither
  // stable nor held are skipped. Negative: lines with more than one stable phase are skipped when
  // that phase is in the chain.
  const i64 present = std::llabs(qbpp.present_phase);
  std::string skip;
  for (const i64 l : chain(w, w[s.lokce + eqw::kPhases])) {
    const i64 status = w[l + zpw::kStatus];
    if (present > 0 && w[l + zpw::kPhase] == present && w[l + zpw::kSet] == qbpp.present_set &&
        status < 1) {
      skip = cl_phase_name(l, w, r.g);
      break;
    }
    bool zero_case = false;
    if (status == 0) {
      const double dg = loadr(l + zpw::kDrivingForce, w);
      // An absent phase with almost no driving force is about to become stable and so may be the
      // zero phase of the line.
      if (std::fabs(dg) > kZeroAmount) {
        if (dg < kGtry) qgdyf(l, w, r.g);
        reserr();
      } else {
        zero_case = true;
      }
    } else if (status == 1) {
      ++stable;
      // In diagrams of type 1 the zero phase may also be a stable record whose amount is zero.
      if (diagram_type() == 1 && std::fabs(loadr(l + zpw::kAmount, w)) <= kZeroAmount) {
        zero_case = true;
      } else if (diagram_type() != 1) {
        r.srec = l;
      }
    } else if (status == 3) {
      s.h = l;
    }
    if (zero_case) {
      // A copy of a set that is already stable is put aside and not taken as the zero phase.
      const bool duplicate = qbspm(l, w, r.g);
      reserr();
      if (!duplicate) r.z = l;
    }
  }
  if (skip.empty() && qbpp.present_phase < 0 && stable > 1) {
    for (const i64 l : chain(w, w[s.lokce + eqw::kPhases])) {
      if (w[l + zpw::kPhase] == present) skip = cl_phase_name(l, w, r.g);
    }
  }
  if (!skip.empty()) {
    map_log(concat({"SKIPPING LINE WITHOUT ", skip}));
    // The start point is still in the list; next_line deletes it.
    return Cl::NextLine;
  }
  // Without a zero phase in the chain, the number stored with the start point is used.
  if (r.z < 0 && r.p0 > 0) r.z = r.p0;
  if (r.irc > 0) rebuild_npr(r);
  if (r.nsteplast >= 3) log_calculated(r.nsteplast, " EQUILIBRIA");
  // Line marks count down from -1 and are saved ahead of the points, which are saved with 1.
  --mapmod.line_code;
  qssave(output_unit(), mapmod.line_code, w, r.g, r.store);
  if (error_pending()) {
    cl_report(6, true);
    return Cl::NextLine;
  }
  if (!evaluate_axes(s.cxval.data(), w, r.g)) {
    cl_report(13, true);
    return Cl::NextLine;
  }
  qaxval(w, r.g);
  if (!error_pending()) qssave(output_unit(), 1, w, r.g, r.store);
  if (error_pending()) {
    cl_report(7, true);
    return Cl::NextLine;
  }
  append_cav(r, true);
  // Every line starts with a step factor of 0.3 in mode 1; the factor grows as points succeed.
  r.f = 0.3;
  r.m = 1;
  nstep() = 1;
  r.nsteplast = 1;
  r.dx = 0.0;
  s.nphsus = 0;
  r.retraced = false;
  r.node_sign = 1;
  r.clear_recovery();
  return Cl::PointLoop;
}

// Step 5.1: the axes applied and the iteration prepared.
Cl point_loop(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  r.r = 0.1;
  qaxval(w, r.g);
  if (error_pending()) {
    cl_report(21, true);
    return Cl::NextLine;
  }
  if (s.lokce2 != s.lokce) {
    map_log(concat({"CURRENT EQUILIBRIUM ERROR FIXED ", fmt_i(s.lokce, 10), fmt_i(s.lokce2, 10)}));
    s.lokce = s.lokce2;
  }
  struct Stage {
    i64 code;
    void (*run)(ClRun&);
  };
  const Stage stages[] = {
      {22, [](ClRun& q) { qtpini(q.s.lokce, q.w, q.g); }},
      {23, [](ClRun& q) {
         i64 count = 0;
         i64 apply = 0;
         qnewva(count, apply, 0.0, q.w, q.g);
       }},
      {25, [](ClRun& q) { qiniid(q.w, q.g); }},
      {26, [](ClRun& q) { qcomix(q.w, q.g); }},
  };
  // The preparations run in this order, and the first one to fail ends the line with its own
  // report number.
  for (const Stage& stage : stages) {
    stage.run(r);
    if (error_pending()) {
      cl_report(stage.code, true);
      return Cl::NextLine;
    }
  }
  for (i64 i = 1; i <= cl_axes(); ++i) {
    double v = 0.0;
    qcncal(v, w[cl_axis(i) + axw::kCondition], w, r.g);
    if (error_pending()) {
      cl_report(13, true);
      return Cl::NextLine;
    }
    // Axis values before the calculation; node passes them on as the values the step started from.
    s.cxval[static_cast<std::size_t>(i - 1)] = v;
  }
  return Cl::Calculate;
}

// Steps 5.2 to 5.6.
Cl calculate(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  r.stab_this = s.stability_check && nstep() % s.mcsph == 0;
  // gstaba must be matched by gstabb on every way out, including a cancelled run; otherwise the
  // setting would stay on for later calculations.
  if (r.stab_this) gstaba(r.g);
  if (kabort("QORMAL") == 1) {
    if (r.stab_this) gstabb(r.g);
    return Cl::Finish;
  }
  const bool ok = cl_calculate(r);
  if (r.stab_this) gstabb(r.g);
  if (!ok) {
    i64 code = 0;
    sg2err(code);
    // Five such failures in a row are taken as usable points; the sixth goes to Failed, and one
    // success restarts the count.
    if (code == kConditionsNotFulfilled && r.n1614 < kIgnored1614) {
      ++r.n1614;
      reserr();
    } else {
      r.n1614 = 0;
      return Cl::Failed;
    }
  } else {
    r.n1614 = 0;
  }
  if (r.stab_this) {
    // Absent ordered phases are reset first, so that the check does not start from an old
    // constitution.
    qbmopd(w, r.g);
    reserr();
    qbstbw(2, qmgx.record, w, r.g);
    if (error_pending()) {
      reserr();
      gstaba(r.g);
      // Repeats the calculation with the stability check on. The point counts as spinodal only
      // when the second check fails on the same record.
      cl_calculate(r);
      gstabb(r.g);
      reserr();
      i64 again = 0;
      qbstbw(2, again, w, r.g);
      const bool inside = error_pending() && again == qmgx.record && again > 0;
      reserr();
      if (inside) {
        r.sp = again;
        return Cl::Spinodal;
      }
    }
    reserr();
  }
  if (nstep() % 5 == 0) {
    i64 flag = 0;
    qbrtph(s.lokce, flag, w, r.g);
    reserr();
  }
  // At the first point no phase change is acted on.
  if (nstep() == 1) r.nw = r.gone = 0;
  // The zero phase may come back as a copy of a stable set; qbsusx then puts it aside and clears
  // nw, and the point is judged as if nothing had appeared.
  if (r.nw == r.z && r.nw > 0) {
    qbsusx(s.lokce, r.nw, w, r.g);
    reserr();
  } else if (r.gone == r.z && r.gone > 0) {
    qbsusx(s.lokce, r.gone, w, r.g);
    reserr();
  }
  if (r.zero_flag) {
    // The flag works once: it hides one new phase and is cleared.
    r.zero_flag = false;
    r.nw = 0;
  }
  return Cl::Judge;
}

// Step 6: accept the point.
Cl accept(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  // Point 2 is only about 1e-5 increments from point 1 and is not stored; after a swap of ends
  // storing begins at point 3.
  const bool stored = (r.m == 1 && nstep() != 2) || (r.m == 2 && nstep() >= 3);
  if (stored) {
    for (i64 i = 1; i <= cl_axes(); ++i) {
      const std::size_t j = static_cast<std::size_t>(i - 1);
      double v = 0.0;
      qcncal(v, w[cl_axis(i) + axw::kCondition], w, r.g);
      reserr();
      cl_set_value(i, v, w);
      // cxval takes the previous accepted values and dxval the present ones, so the order of these
      // two lines matters.
      s.cxval[j] = s.dxval[j];
      s.dxval[j] = v;
      // After point 7 a linear axis may not jump more than a tenth of its range between points: on
      // an axis from 0 to 100, a move of 12 ends the line and the last stored point is loaded
      // again.
      if (nstep() > 7 && r.m == 1 && cl_linear(i, w) &&
          std::fabs(v - s.bxval[j]) > 0.1 * (qaspax.maximum(i) - qaspax.minimum(i))) {
        map_log("MAPPING TERMINATED 1");
        cl_reload_last(r);
        reserr();
        return Cl::NextLine;
      }
      s.bxval[j] = v;
    }
    if (nstep() > 1) append_cav(r, true);
    qaxval(w, r.g);
    // Point 1 was already saved when the line was loaded.
    if (nstep() != 1 && !error_pending()) qssave(output_unit(), 1, w, r.g, r.store);
    if (error_pending()) {
      cl_report(12, true);
      return Cl::NextLine;
    }
  }
  if (nstep() % s.mcsph == 0) {
    i64 ng = 0;
    qbmgap(s.lokce, ng, w, r.g);
    reserr();
    // The retrace is done once per line; without the flag a gap that stays would send the same
    // point round for ever.
    if (ng >= 1 && !r.retraced) {
      r.retraced = true;
      map_log("METASTABLE EXTRAPOLATION, RETRACE");
      return Cl::Calculate;
    }
  }
  // Counted before the step, so qbxstp sees 2 for the first step of a line and restarts its
  // memory.
  ++nstep();
  r.nsteplast = nstep();
  if (nstep() > 2 && !drop_start_point(r)) return Cl::Finish;
  // While nf is above 2 it falls by one at every second accepted point.
  if (r.nf > 2) {
    r.toggle = !r.toggle;
    if (!r.toggle) --r.nf;
  }
  return Cl::Step;
}

// Steps 6.8 to 6.10.
Cl step(ClRun& r) {
  ClassicTracerState& s = r.s;
  // qbxstp sets the counter to 0 at a limit, so the number of points is kept for the log.
  const i64 before = nstep();
  const i64 k0 = s.k;
  qbxstp(nstep(), s.k, r.dx, r.f, r.m, r.w, r.g);
  if (error_pending()) {
    cl_report(11, true);
    return Cl::NextLine;
  }
  if (s.k != k0) {
    // The first change of axis after node code 4 is expected and only clears the flag.
    if (r.code4) {
      r.code4 = false;
    } else {
      r.a = 1;
    }
  }
  qextra(r.dx, r.w, r.g);
  if (nstep() == 0) {
    map_log("Terminating at diagram limit");
    if (before >= 2) {
      log_calculated(before, " EQUILIBRIA");
      map_event(300, concat({" CALCULATED ", fmt_i(before, 5), " EQUILIBRIA"}));
    }
    // Keeps load_start from logging the same line a second time.
    r.nsteplast = 0;
    return Cl::NextLine;
  }
  r.nsteplast = nstep();
  if (nstep() % 100 == 0) {
    log_calculated(nstep(), " EQUILIBRA, CONTINUING");
    // Tested at multiples of 100 only; kLongestLine is one of them, so the bound is met exactly.
    if (nstep() >= kLongestLine) return Cl::NextLine;
  }
  return Cl::PointLoop;
}

// Step 7: by NSTEP.
Cl phase_change(ClRun& r) {
  const i64 n = nstep();
  // A change of the line's own zero or held phase so early is handled as a start in the wrong
  // direction. At points 5 and 6 the zero phase leads to a shorter step instead, and later it is
  // treated like any other phase.
  const bool zero = (r.nw == r.z || r.gone == r.z) && r.z > 0;
  const bool held = r.gone == r.s.h && r.s.h > 0;
  if (n == 2) return Cl::Reverse;
  if (n <= 4) return zero || held ? Cl::Reverse : Cl::NodeDecision;
  if (n <= 6) {
    if (held) return Cl::Reverse;
    return zero ? Cl::Reduce : Cl::NodeDecision;
  }
  return held ? Cl::Reverse : Cl::NodeDecision;
}

// The qbscs check of the node decision.
Cl qbscs_check(ClRun& r) {
  // qbscs works on a copy; nw keeps its value unless the new phase is dropped below.
  i64 checked = r.nw;
  qbscs(checked, r.w, r.g);
  reserr();
  if (checked != 0) return Cl::Node;
  ++r.qbscs_times;
  // The first refusal repeats the calculation; after that the new phase is dropped and the point
  // is judged again.
  if (r.qbscs_times == 1) return Cl::Calculate;
  r.nw = 0;
  return Cl::Judge;
}

// A phase that only vanishes goes straight to the node. In tie-line diagrams the phase test is
// repeated first: if nothing appears or vanishes any more the point is accepted, and if a phase
// vanishes the node gets both results.
Cl node_decision(ClRun& r) {
  if (r.nw < 1) return Cl::Node;
  if (diagram_type() != 0) return qbscs_check(r);
  i64 add = r.nw;
  i64 remove = r.gone;
  r.w[r.s.lokce + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  qthiss(1, counter, flag, add, remove, r.w, r.g);
  reserr();
  if (add == 0 && remove <= 0) return Cl::Accept;
  if (remove > 0) {
    r.nw = add;
    r.gone = remove;
    return Cl::Node;
  }
  return qbscs_check(r);
}

// Step 8: the node-point routine.
Cl node(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  if (!drop_start_point(r)) return Cl::Finish;
  const i64 n = cl_axes();
  // Cleared first, so that last_steps is zero for all axes except the stepped one.
  qaucu = QaucuBlock{};
  for (i64 i = 1; i <= n; ++i) qaucu.axis_values[i] = s.cxval[static_cast<std::size_t>(i - 1)];
  qaucu.last_steps[s.k] = r.dx;
  // j goes in as the signed axis number and comes back as the result code.
  i64 j = r.node_sign * s.k;
  r.node_sign = 1;
  qbnps(j, r.dx, r.nw, r.gone, r.store, w, r.g);
  if (error_pending()) return Cl::Finish;
  i64 code = j;
  if (j > 10) {
    // A result above 10 also carries a new axis: 23 means axis 2, code 3.
    s.k = j / 10;
    code = j % 10;
  }
  const auto dxval_rule = [&]() {
    for (i64 i = 1; i <= n; ++i) {
      const std::size_t q = static_cast<std::size_t>(i - 1);
      // An axis that moved at the node takes the value now in qaucu as its previous point.
      if (std::fabs(cl_value(i, w) - s.cxval[q]) > 1e-6) s.dxval[q] = qaucu.axis_values[i];
    }
  };
  if (r.irc <= 0) {
    dxval_rule();
    if (code == 4) r.code4 = true;
  } else {
    if ((code == 2 || code == 4) && diagram_type() == 0) append_cav(r, true);
    append_axes(r);
    dxval_rule();
    if (code == 2) return Cl::NextLine;
    if (code == 4) {
      // Tells the caller to call again with 2, which resumes at Continue.
      r.irc = 2;
      return Cl::Return;
    }
  }
  switch (code) {
    case 1:
      return Cl::Judge;
    case 2:
      return Cl::NextLine;
    case 3:
      return cl_node_code3(r);
    case 4:
      return Cl::Continue;
    case 5:
      qmgx.record = 0;
      return Cl::NewSet;
    default:
      // The node may have changed which phases are present, so the list handed to the caller is
      // built again.
      if (r.irc > 0) rebuild_npr(r);
      return Cl::Continue;
  }
}

// Step 9: continue from a node.
Cl continue_from_node(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  // If the node left the axis without a direction, the line goes on the way it went before.
  if (axis_direction(s.k, w) == 0) axis_direction(s.k, w) = s.d;
  s.d = axis_direction(s.k, w);
  r.f = 0.3;
  r.m = 1;
  r.dx = 0.0;
  r.clear_recovery();
  r.z = -1;
  for (const i64 l : chain(w, w[s.lokce + eqw::kPhases])) {
    const i64 status = w[l + zpw::kStatus];
    if (status == 3) s.h = l;
    // The first stable record with zero amount becomes the zero phase of the continued line.
    if (status == 1 && std::fabs(loadr(l + zpw::kAmount, w)) <= kZeroAmount) {
      r.z = l;
      break;
    }
  }
  // Counter 2 makes qbxstp restart, so the line leaves the node with the tiny first step.
  nstep() = 2;
  r.nsteplast = 2;
  return Cl::Step;
}

// Step 10.
Cl finish(ClRun& r) {
  Ws w = r.w;
  i64 code = 0;
  // The error that ended the map is taken and cleared before saving, so it cannot stop the output.
  sg1err(code);
  reserr();
  if (istfil.in_use >= 1) {
    append_store_to_file(r.store, w, r.g, true, kClassicStoreFileLines);
    sg1err(code);
    reserr();
  }
  if (w[kGlobalIntervalWord] > 0) {
    unit_write_line(output_unit(), concat({"MISCIBILITY GAPS WERE CHECKED EVERY ",
                                           fmt_i(w[kGlobalIntervalWord], 5), " CALCULATION"}));
    unit_flush(output_unit());
  }
  w[r3h::kMaxIterations] = r.s.maxit;
  w[r3h::kPatience] = r.s.minit;
  restore_map_session_conditions(r.s.session, w, r.g);
  sg1err(code);
  reserr();
  // A positive code would ask the caller to go on with a map that has ended.
  if (r.irc > 0) r.irc = -17;
  return Cl::Return;
}

// A point where nothing appears or vanishes is accepted.
Cl judge(ClRun& r) { return r.nw < 1 && r.gone < 1 ? Cl::Accept : Cl::PhaseChange; }

Cl dispatch(Cl at, ClRun& r) {
  switch (at) {
    case Cl::NextLine: return next_line(r);
    case Cl::LoadStart: return load_start(r);
    case Cl::PointLoop: return point_loop(r);
    case Cl::Calculate: return calculate(r);
    case Cl::Judge: return judge(r);
    case Cl::Accept: return accept(r);
    case Cl::Step: return step(r);
    case Cl::PhaseChange: return phase_change(r);
    case Cl::NodeDecision: return node_decision(r);
    case Cl::Node: return node(r);
    case Cl::Continue: return continue_from_node(r);
    case Cl::Failed: return cl_failed(r);
    case Cl::Ladder: return cl_ladder(r);
    case Cl::Reverse: return cl_reverse(r);
    case Cl::Switch: return cl_switch(r);
    case Cl::Reduce: return cl_reduce(r);
    case Cl::FinalSearch: return cl_final_search(r);
    case Cl::Spinodal: return cl_spinodal(r);
    case Cl::NewSet: return cl_new_set(r);
    case Cl::Finish: return finish(r);
    case Cl::Return: return Cl::Return;
  }
  return Cl::Return;
}

}  // namespace

ClassicTracerState& classic_tracer_state() {
  // Lives as long as the process, so that a map can go on over several calls of qormal.
  static ClassicTracerState state;
  return state;
}

i64 cl_axes() { return qispax.count; }
i64 cl_axis(i64 i) { return qispax.record(i); }
double cl_value(i64 i, Ws w) { return loadr(cl_axis(i) + axw::kValue, w); }
void cl_set_value(i64 i, double v, Ws w) { storr(cl_axis(i) + axw::kValue, w, v); }
bool cl_linear(i64 i, Ws w) { return w[cl_axis(i) + axw::kStepType] != axw::kLogarithmic; }

std::string cl_phase_name(i64 rec, Ws w, Ws g) {
  std::string name;
  qbphn1(w[rec + zpw::kPhase], 1, name, g);
  return std::string(trim_blanks(name));
}

void cl_report(i64 code, bool report_error) {
  i64 pending = 0;
  // The error must be reported before reserr clears it.
  if (report_error) sg1err(pending);
  reserr();
  const std::string line = concat({" *** SORRY CANNOT CONTINUE *** ", fmt_i(code, 4)});
  output_line(line);
  output_line("");
  unit_flush(output_unit());
  map_event(400, line);
}

bool cl_calculate(ClRun& r) { return full_iteration(r.s.lokce, r.nw, r.gone, r.w, r.g); }

void qormal(i64& code, i64 size, double* cav, i64* npr, Ws store, Ws w, Ws g) {
  ClassicTracerState& s = classic_tracer_state();
  ClRun r{s, code, cav, npr, store, w, g};
  Cl at = Cl::Return;
  if (code <= 0) {
    if (code == 0) {
      // The size is read in the call that starts with code 0; calls with 1 or 2 rely on that
      // value, so the buffer must not become smaller during a map.
      s.mda = size - 10;
      code = 99;
    }
    s.ncav = 0;
    at = start(r);
  } else if (code == 1 || code == 2) {
    // A resumed call reads the axes and the current equilibrium again, since the caller had
    // control in between.
    qaxnum(w, g);
    s.lokce = iqpreq(w);
    // Without a map started in this library the record at hand is the
    // record of the map.
    if (s.lokce2 == 0) s.lokce2 = s.lokce;
    // Each call fills cav from the beginning, so the caller must take the values before calling
    // again.
    s.ncav = 0;
    if (code == 1) {
      at = Cl::LoadStart;
    } else {
      // The phase list belongs to the caller and is rebuilt before the line goes on.
      rebuild_npr(r);
      at = Cl::Continue;
    }
  } else {
    st2err(99999, "QORMAL", "ILLEGAL RETURN CODE TO QORMAL");
    code = -17;
    i64 e = 0;
    sg1err(e);
    reserr();
    return;
  }
  // When the bound on passes is reached the tracer goes to Finish, so the saved limits and
  // conditions are still restored.
  run_tracer_places(
      at, Cl::Return, kMostPasses, [&](Cl place) { return dispatch(place, r); },
      [] {
        st2err(99999, "QORMAL", "TOO MANY STEPS IN ONE CALL");
        return Cl::Finish;
      });
}

void reset_classic_tracer() {
  // Clears the tracer state together with the node, start point and shared blocks, so that nothing
  // from an earlier map remains in them.
  classic_tracer_state().reset();
  reset_classic_nodes();
  reset_classic_start_points();
  qaucu = QaucuBlock{};
  qmgx = QmgxBlock{};
  roptix = RoptixBlock{};
  qormal1 = Qormal1Block{};
}

}  // namespace vn
