// The last resort of the classic tracer when a point cannot be calculated:
// a three-phase equilibrium next to the start point, a search for a phase
// that ends the line, and at the edge of a composition axis an
// extrapolation along the activity of that component.
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

// Bound of the repeated calculations of the three-phase attempt and of the
// invariant search: each repeat takes another phase, so a few suffice.
constexpr i64 kMostRepeats = 100;
// State-variable code of the natural logarithm of an activity.
constexpr i64 kLnActivity = 7;
constexpr double kLowActivity = -100.0;

i64& nstep() { return mapmod.equilibria_count; }
void hold(i64 l, Ws w) {
  cl_set_status(l, 3, w);
  cl_set_amount(l, 0.0, w);
}

bool in_chain(i64 rec, ClRun& r) {
  for (const i64 l : chain(r.w, cl_first_phase(r))) {
    if (l == rec) return true;
  }
  return false;
}

void clear_marks(ClRun& r) {
  for (const i64 l : chain(r.w, cl_first_phase(r))) {
    if (cl_status(l, r.w) == -13) cl_set_status(l, 0, r.w);
  }
}

// The three-phase equilibrium next to the start point just reloaded: P0
// (the record stored with the start point) held at zero amount with both
// axes released gives the phases around it; the axes then move between
// the line's held and stable phases, away from P0, and the phase that
// wants to appear there is followed to an invariant. Answers the record
// of a new stable phase, or 0 to go on with the search.
i64 three_phase(ClRun& r, i64 d0) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  const i64 k = s.k;
  const i64 o = k == 1 ? 2 : 1;
  const i64 p0 = r.p0;
  const i64 h = s.h;
  if (!in_chain(p0, r)) return 0;
  axis_direction(k, w) = 0;
  const i64 p0_status = cl_status(p0, w);
  const double p0_amount = loadr(p0 + zpw::kAmount, w);
  hold(p0, w);
  const auto give_up = [&]() -> i64 {
    axis_direction(o, w) = 0;
    axis_direction(k, w) = d0;
    cl_set_status(p0, p0_status, w);
    storr(p0 + zpw::kAmount, w, p0_amount);
    if (h > 0) storr(h + zpw::kAmount, w, 0.0);
    clear_marks(r);
    return 0;
  };
  if (!cl_prepare(r, false) || !cl_calculate(r) || r.nw > 0 || r.gone > 0) {
    reserr();
    return give_up();
  }
  i64 t = 0;
  double most = kLowActivity;
  for (const i64 l : chain(w, cl_first_phase(r))) {
    if (cl_status(l, w) != 0) continue;
    const double dg = loadr(l + zpw::kDrivingForce, w);
    if (dg < 0.0 && dg > kLowActivity && (t == 0 || dg > most)) {
      t = l;
      most = dg;
    }
  }
  // The middle of the line's two phases needs both of them.
  if (t == 0 || !in_chain(h, r) || !in_chain(r.srec, r)) return give_up();
  for (const i64 a : {i64{1}, i64{2}}) {
    const i64 cond = w[cl_axis(a) + axw::kCondition];
    double hv = 0.0;
    double sv = 0.0;
    double pv = 0.0;
    qbbpcc(h, cond, hv, w, r.g);
    if (!error_pending()) qbbpcc(r.srec, cond, sv, w, r.g);
    if (!error_pending()) qbbpcc(p0, cond, pv, w, r.g);
    if (error_pending()) {
      reserr();
      return give_up();
    }
    const double m = 0.5 * (hv + sv);
    cl_set_value(a, m + (m - pv) * 0.01, w);
  }
  axis_direction(k, w) = d0;
  axis_direction(o, w) = 1;
  cl_set_status(p0, p0_status, w);
  storr(p0 + zpw::kAmount, w, p0_amount);
  for (const i64 l : {h, t}) {
    cl_set_status(l, 1, w);
    cl_set_amount(l, 1.0, w);
  }
  if (!cl_prepare(r, false)) {
    reserr();
    return give_up();
  }
  i64 appeared = t;
  i64 suspended = 0;
  i64 y = 0;
  for (i64 pass = 0; y == 0; ++pass) {
    if (pass >= kMostRepeats) return give_up();
    bool ok = cl_calculate(r);
    if (!ok && r.gone < 1 && suspended > 0) {
      reserr();
      ok = true;
    }
    if (ok && r.gone < 1) {
      if (r.nw < 1) {
        y = appeared;
        continue;
      }
      if (t > 0) cl_set_status(t, 0, w);
      cl_set_status(r.nw, 1, w);
      t = appeared = r.nw;
      if (suspended > 0) {
        cl_set_status(suspended, 0, w);
        return give_up();
      }
      continue;
    }
    reserr();
    if (t > 0 && r.gone == t) {
      cl_set_status(t, kStatusPutAside, w);
      suspended = t;
      t = 0;
      continue;
    }
    axis_direction(o, w) = 0;
    hold(h, w);
    clear_marks(r);
    return 0;
  }
  // The invariant: both axes released, Y held beside H.
  for (i64 pass = 0;; ++pass) {
    if (pass >= kMostRepeats) {
      cl_set_status(y, 0, w);
      return give_up();
    }
    axis_direction(1, w) = 0;
    axis_direction(2, w) = 0;
    hold(y, w);
    hold(h, w);
    qaxval(w, r.g);
    const bool ok = !error_pending() && cl_calculate(r);
    if (ok && r.gone < 1 && r.nw >= 1) {
      cl_set_status(y, 0, w);
      y = r.nw;
      continue;
    }
    if (ok && r.gone < 1) {
      clear_marks(r);
      return y;
    }
    reserr();
    cl_set_status(y, 0, w);
    return give_up();
  }
}

// The index words of the single term of condition c, when it names no
// phase; false otherwise.
bool single_term_without_phase(i64 c, i64* indices, Ws w) {
  const i64 term = w[c + cnw::kTerms];
  if (term <= 0 || w[term] != 0) return false;
  for (i64 j = 0; j < 4; ++j) indices[j] = w[term + 1 + j];
  return indices[1] == 0;
}

// At the minimum of a composition axis: the activity of its component set
// very low instead of the axis condition; a result close to the axis value
// is stored as a point of the line. Answers Finish after an error of the
// value routine, NextLine after a store error, else Return to give up.
Cl extrapolate_activity(ClRun& r, i64 a) {
  Ws w = r.w;
  const i64 la = cl_axis(a);
  const i64 code = w[la + axw::kCode];
  i64 indices[4] = {};
  if (code < 100 || code > 139 || !single_term_without_phase(w[la + axw::kCondition], indices, w)) {
    return Cl::Return;
  }
  const double xa = cl_value(a, w);
  const double h = qaspax.increment(a);
  map_log("ATTEMPT TO EXTRAPOLATE ACTIVITY");
  const double one = 1.0;
  qscond(1, kLnActivity, indices, &one, kLowActivity, 0.0, 0, -1, 0, w, r.g);
  const i64 da = axis_direction(a, w);
  axis_direction(a, w) = 0;
  Cl after = Cl::Return;
  i64 failed = 0;
  if (!error_pending()) {
    qaxval(w, r.g);
    i64 count = 0;
    i64 apply = 0;
    if (!error_pending()) qnewva(count, apply, 0.0, w, r.g);
    if (!error_pending()) qcomix(w, r.g);
    if (!error_pending() && cl_calculate(r)) {
      double v = 0.0;
      qvacal(0, code, indices, v, w, r.g);
      if (error_pending()) {
        sg2err(failed);
      } else if (std::fabs(v - xa) <= 2.0 * h) {
        cl_set_value(a, v, w);
        qaxval(w, r.g);
        if (!error_pending()) qssave(output_unit(), 1, w, r.g, r.store);
        if (error_pending()) {
          cl_report(10, true);
          after = Cl::NextLine;
        }
      }
    }
  }
  reserr();
  // The added condition made inactive again and the axis given back.
  qscond(1, kLnActivity, indices, &one, kLowActivity, 0.0, -1, -1, 0, w, r.g);
  reserr();
  axis_direction(a, w) = da == 0 ? 1 : da;
  qcomix(w, r.g);
  reserr();
  if (failed != 0) {
    st2err(99999, "QORMAL", "QVACAL Error");
    return Cl::Finish;
  }
  return after;
}

}  // namespace

Cl cl_final_search(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  const i64 k = s.k;
  const double x0 = cl_value(k, w);
  const i64 d0 = axis_direction(k, w);
  axis_direction(k, w) = 0;
  qaxval(w, r.g);
  const auto reload = [&]() {
    if (s.kvar == 0 && nstep() < 3) {
      axis_direction(k, w) = 0;
      cl_reload_start(r);
    } else if (nstep() > 1) {
      cl_reload_last(r);
    }
    axis_direction(k, w) = 0;
  };
  const bool from_start = s.kvar == 0 && nstep() < 3;
  reload();
  if (error_pending()) return Cl::Finish;
  i64 found = 0;
  if (from_start && r.p0 > 0 && cl_axes() == 2) found = three_phase(r, d0);
  if (found == 0) {
    clear_marks(r);
    if (cl_value(k, w) == 0.0) {
      const i64 s1 =
          find_in_chain(w, cl_first_phase(r), [&](i64 l) { return cl_status(l, w) == 1; });
      if (s1 > 0 && in_chain(s.h, r) && s1 != s.h) {
        hold(s1, w);
        cl_set_status(s.h, 1, w);
        cl_set_amount(s.h, 1.0, w);
        cl_evaluate_axis(k, r);
        reserr();
      }
    }
    double q0 = 0.0;
    if (r.z >= 1) {
      qbbpcc(r.z, w[cl_axis(k) + axw::kCondition], q0, w, r.g);
      reserr();
    }
    for (const i64 l : chain(w, cl_first_phase(r))) {
      if (found != 0) break;
      if (cl_status(l, w) != 0) continue;
      reload();
      reserr();
      cl_set_status(l, 1, w);
      cl_set_amount(l, 0.0, w);
      qgdyf(l, w, r.g);
      reserr();
      if (!cl_prepare(r, false)) {
        reserr();
        cl_set_status(l, 0, w);
        continue;
      }
      if (kabort("DUMMY") == 1) {
        cl_set_status(l, 0, w);
        axis_direction(k, w) = d0;
        return Cl::NextLine;
      }
      const bool ok = cl_calculate(r);
      if (ok && r.gone == 0 && r.nw <= 0) {
        cl_set_status(l, 0, w);
        bool same = false;
        if (l == r.z) {
          double q = 0.0;
          qbbpcc(r.z, w[cl_axis(k) + axw::kCondition], q, w, r.g);
          reserr();
          same = std::fabs(q - q0) < 0.01 * std::fabs(q0);
        }
        if (!same) found = l;
      } else if (ok && r.nw >= 1) {
        cl_set_status(r.nw, 1, w);
        cl_set_status(l, 0, w);
      } else {
        reserr();
        cl_set_status(l, 0, w);
      }
    }
  }
  cl_set_value(k, x0, w);
  axis_direction(k, w) = d0;
  if (found > 0) {
    qaxval(w, r.g);
    if (!error_pending()) qtpini(s.lokce, w, r.g);
    map_log(concat({"FOUND A NEW STABLE PHASE ", cl_phase_name(found, w, r.g)}));
    r.nw = found;
    return Cl::NodeDecision;
  }
  if (cl_axes() == 2 && std::fabs(cl_value(k, w) - qaspax.minimum(k)) <= 1e-9) {
    i64 a = k;
    if (w[cl_axis(k) + axw::kCode] < 101) {
      const i64 o = k == 1 ? 2 : 1;
      if (w[cl_axis(o) + axw::kCode] >= 101) {
        a = o;
        s.k = o;
        axis_direction(o, w) = 1;
      } else {
        a = 0;
      }
    }
    if (a > 0) {
      const Cl after = extrapolate_activity(r, a);
      if (after != Cl::Return) return after;
    }
  }
  const i64 pending = r.e;
  reserr();
  cl_report(pending == 0 ? 17 : 9, false);
  return Cl::NextLine;
}

}  // namespace vn
