// What the classic tracer does when a point cannot be calculated: the
// ladder of retries, reversal, another axis or the other side of the
// tie-line, shorter steps, a scan of composition sets, a last calculation
// with released axes, and the stop for a new composition set when a phase
// sits inside a spinodal (the final search has a file of its own).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer_nodes.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

// The ninth failure counted for a point ends the line. So does a sum of iterations over its
// failures that exceeds three times the iteration limit, whichever comes first.
constexpr i64 kMostFailures = 8;
constexpr double kSmallestFactor = 1e-5;
constexpr double kReverseFraction = 1e-5;

i64& nstep() { return mapmod.equilibria_count; }
i64 diagram_type() { return qdtyp.kind; }

// The composition-set scan: true when something was put aside.
bool scan_sets(ClRun& r) {
  // Each record is compared only with the one before it in the chain, records of status -3 being
  // stepped over, so two sets of a phase are weighed against each other only when they are
  // neighbours.
  Ws w = r.w;
  bool any = false;
  i64 l = 0;
  for (const i64 m : chain(w, cl_first_phase(r))) {
    if (cl_status(m, w) == -3) continue;
    if (l > 0 && w[l + zpw::kPhase] == w[m + zpw::kPhase]) {
      const double dl = loadr(l + zpw::kDrivingForce, w);
      const double dm = loadr(m + zpw::kDrivingForce, w);
      // Only a record of status 0 or -1 may be put aside. One of any other status stays, even when
      // its driving force is the lower of the two.
      const auto absent = [&](i64 x) { return cl_status(x, w) == 0 || cl_status(x, w) == -1; };
      i64 target = 0;
      // Equal driving forces mean that both sets are equally good, so either may go and the later
      // one is preferred. Otherwise only the lower one is a candidate: with -0.2 for l and -0.5
      // for m, m is put aside if absent, and nothing happens if it is not.
      if (std::fabs(dm - dl) < 1e-9) {
        target = absent(m) ? m : (absent(l) ? l : 0);
      } else if (dl > dm) {
        target = absent(m) ? m : 0;
      } else if (absent(l)) {
        target = l;
      }
      if (target > 0) {
        cl_put_aside(r, target);
        any = true;
      }
    }
    l = m;
  }
  return any;
}

// Step 8: release the axes for one last calculation.
Cl last_calculation(ClRun& r) {
  Ws w = r.w;
  bool marked = false;
  i64 released = 0;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (!cl_evaluate_axis(i, r)) {
      cl_report(3, false);
      return Cl::NextLine;
    }
    // The first axis without a direction whose code exceeds 99 is marked with -2. Axes that have a
    // direction lose it, as does a directionless axis met after the marked one, and the last of
    // these is remembered as the released axis.
    if (!marked && axis_direction(i, w) == 0) {
      if (w[cl_axis(i) + axw::kCode] > 99) {
        axis_direction(i, w) = -2;
        marked = true;
      }
    } else if (axis_direction(i, w) > -2) {
      axis_direction(i, w) = 0;
      released = i;
    }
  }
  // Without an axis to mark there is nothing new to try, so the point goes back to the ordinary
  // loop, where the failure count still bounds the attempts.
  if (!marked) return Cl::PointLoop;
  const std::string line = concat({" ERROR=", fmt_i(r.e, 5), ", ATTEMPTING ONE LAST CALCULATION"});
  output_line(line);
  unit_flush(output_unit());
  map_event(400, line);
  if (!cl_prepare(r, false) || !cl_calculate(r)) {
    if (nstep() != 1) {
      cl_report(1, false);
      return Cl::NextLine;
    }
    reserr();
  }
  if (released < 1) {
    cl_report(1, false);
    return Cl::NextLine;
  }
  // The released axis has no prescribed value any more, so its value is read back from the
  // equilibrium before the point is saved. The line ends here whether or not the save takes place.
  cl_evaluate_axis(released, r);
  qaxval(w, r.g);
  if (!error_pending()) qssave(output_unit(), 1, w, r.g, r.store);
  reserr();
  return Cl::NextLine;
}

}  // namespace

// The axis record is written only after a successful evaluation, so on failure it keeps its former
// value and the error stays pending for the caller.
bool cl_evaluate_axis(i64 i, Ws w, Ws g) {
  double v = 0.0;
  qcncal(v, w[cl_axis(i) + axw::kCondition], w, g);
  if (error_pending()) return false;
  cl_set_value(i, v, w);
  return true;
}

bool cl_evaluate_axis(i64 i, ClRun& r) { return cl_evaluate_axis(i, r.w, r.g); }

// Loading a stored point can bring back the statuses it was saved with, so the put-aside records
// have to be marked again afterwards. An error from the load is left pending, which is why the
// callers here clear it.
bool cl_reload_last(ClRun& r) {
  const i64 last = last_region_point(r.store);
  if (last > 0) qsload(last, r.store, r.w, r.g);
  qbsfs(r.s.nphsus, r.s.iphsus.data(), r.w);
  for (i64 i = 0; i < r.s.nphsus; ++i) {
    const i64 l = r.s.iphsus[static_cast<std::size_t>(i)];
    if (l > 0 && l <= r.w[2]) cl_set_status(l, kStatusPutAside, r.w);
  }
  return last > 0;
}

void cl_find_axis(ClRun& r) {
  i64 found = 0;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    // The loop does not stop at the first hit: with directions 0, -1, 1 the stepping axis becomes
    // 3.
    if (axis_direction(i, r.w) != 0) found = i;
  }
  if (found > 0) {
    r.s.k = found;
  } else {
    axis_direction(r.s.k, r.w) = 1;
  }
}

bool cl_reload_start(ClRun& r) {
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartPointList, number, position, r.w, r.g);
  if (error_pending()) return false;
  r.p0 = number;
  cl_find_axis(r);
  return true;
}

// Each step runs only if no error is pending, so the first failure skips the rest. An error left
// over from before the call would also skip everything after qaxval, so callers must clear it
// first.
bool cl_prepare(i64 leq, bool with_iniid, Ws w, Ws g) {
  qaxval(w, g);
  if (!error_pending()) qtpini(leq, w, g);
  i64 count = 0;
  i64 apply = 0;
  if (!error_pending()) qnewva(count, apply, 0.0, w, g);
  if (with_iniid && !error_pending()) qiniid(w, g);
  if (!error_pending()) qcomix(w, g);
  return !error_pending();
}

bool cl_prepare(ClRun& r, bool with_iniid) { return cl_prepare(r.s.lokce, with_iniid, r.w, r.g); }

void cl_put_aside(ClRun& r, i64 rec) {
  cl_set_status(rec, kStatusPutAside, r.w);
  qbsfs(r.s.nphsus, r.s.iphsus.data(), r.w);
  // When the list is full the record still gets its status but is not listed, so cl_reload_last
  // will not mark it again after a load.
  if (r.s.nphsus < kPutAsideRecords) r.s.iphsus[static_cast<std::size_t>(r.s.nphsus++)] = rec;
}

Cl cl_failed(ClRun& r) {
  i64 code = 0;
  sg2err(code);
  reserr();
  r.e = code;
  if (kabort("QORMAL") == 1) return Cl::NextLine;
  // With this code at the second point, a diagram of type 0 goes straight to the final search and
  // uses up none of the ladder's retries.
  if (nstep() == 2 && code == kNoVariableAmount)
    return diagram_type() == 0 ? Cl::FinalSearch : Cl::Ladder;
  if (code == kIllConditioned) {
    i64 change = 0;
    qbmgap(r.s.lokce, change, r.w, r.g);
    reserr();
    // A negative answer from qbmgap leads to a new calculation at the same axis values. This retry
    // bypasses the ladder, so it does not count as a failure.
    if (change < 0) return Cl::Calculate;
  }
  return Cl::Ladder;
}

Cl cl_ladder(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  ++r.nf;
  // The iteration sum restarts with the first failure of a point, so earlier trouble on the line
  // does not shorten this point's budget.
  if (r.nf == 1) r.it = 0;
  r.it += w[s.lokce + eqw::kIterations];
  if (r.nf > kMostFailures || r.it > 3 * w[r3h::kMaxIterations]) {
    cl_report(4, false);
    return Cl::NextLine;
  }
  if (nstep() <= 2) {
    if (s.kvar == 0) {
      axis_direction(s.k, w) = 0;
      i64 number = 0;
      i64 position = 0;
      qstloa(kStartPointList, number, position, w, r.g);
      if (error_pending()) return Cl::Finish;
      // At the very first point the start is tried along the next axis, wrapping round to axis 1
      // after the last. All directions are cleared first, because cl_find_axis would otherwise
      // pick a later axis that still had one.
      if (nstep() == 1) {
        for (i64 i = 1; i <= cl_axes(); ++i) axis_direction(i, w) = 0;
        s.k = s.k < cl_axes() ? s.k + 1 : 1;
        axis_direction(s.k, w) = 1;
      }
      cl_find_axis(r);
    }
    if (nstep() == 1 && r.nf == 1) return Cl::PointLoop;
    // Near the line start the fields a and v order the attempts. From a = 0, v = 1 a failure
    // reverses (v = -1), the next switches axis (a = 1, v = -2), the next reverses on the new axis
    // (a = 2), and the one after enters cl_switch with a set, which skips the axis change.
    if (r.a == 1) {
      r.a = 2;
      return Cl::Reverse;
    }
    return r.v >= 0 ? Cl::Reverse : Cl::Switch;
  }
  cl_reload_last(r);
  reserr();
  // Returning Ladder re-enters this function and counts one more failure, so a scan that puts
  // nothing aside moves directly to the measures for failure 4.
  if (r.nf == 3) {
    if (r.scanned) return Cl::Ladder;
    if (scan_sets(r)) {
      r.scanned = true;
      return Cl::PointLoop;
    }
    return Cl::Ladder;
  }
  if (diagram_type() == 0) return r.nf < 6 ? Cl::Reduce : Cl::FinalSearch;
  if (r.nf == 4) return Cl::Switch;
  if (r.nf < 6) return Cl::Reduce;
  if (diagram_type() == 1) {
    cl_report(7, false);
    return Cl::NextLine;
  }
  // A record held at zero amount is given a small one for a single extra calculation. If that
  // fails too, the zero is restored before the axes are released.
  const i64 held = find_in_chain(w, cl_first_phase(r), [&](i64 l) { return cl_status(l, w) == 3; });
  if (held > 0 && loadr(held + zpw::kAmount, w) == 0.0) {
    storr(held + zpw::kAmount, w, r.r);
    if (cl_calculate(r)) return Cl::Judge;
    reserr();
    storr(held + zpw::kAmount, w, 0.0);
  }
  return last_calculation(r);
}

Cl cl_reverse(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  const i64 k = s.k;
  r.v = -1;
  axis_direction(k, w) = -axis_direction(k, w);
  s.d = axis_direction(k, w);
  const std::size_t j = static_cast<std::size_t>(k - 1);
  // The sign of c follows the last step, so the new point lies on its opposite side. On a linear
  // axis with increment 10, base 1000 and a positive step, x becomes 1000 - 2 * 1e-5 * 10 =
  // 999.9998 and the step -0.0001.
  const double c = r.dx > 0.0 ? kReverseFraction : -kReverseFraction;
  const double h = qaspax.increment(k);
  double x = 0.0;
  if (cl_linear(k, w)) {
    // Up to the fifth point the base is the value kept in dxval. Later it is the current value
    // with the last step undone.
    const double base = nstep() <= 5 ? s.dxval[j] : cl_value(k, w) - r.dx;
    x = base - 2.0 * c * h;
    r.dx = -c * h;
  } else {
    // On a logarithmic axis DX is the factor of the last step.
    const double step = r.dx > 0.0 ? r.dx : 1.0;
    const double base = nstep() <= 5 ? s.dxval[j] : cl_value(k, w) / step;
    const double factor = std::pow(h, -c);
    x = base * factor * factor;
    r.dx = factor;
  }
  if (r.nw == r.z && r.z > 0 && diagram_type() == 0) r.zero_flag = true;
  if (nstep() == 3) nstep() = 2;
  cl_set_value(k, x, w);
  return Cl::PointLoop;
}

Cl cl_switch(ClRun& r) {
  ClassicTracerState& s = r.s;
  Ws w = r.w;
  if (s.kvar == 0 && nstep() < 3) {
    axis_direction(s.k, w) = 0;
    if (!cl_reload_start(r)) return Cl::Finish;
  } else if (nstep() >= 2 || s.kvar == 0) {
    cl_reload_last(r);
    reserr();
  }
  // The axis change is tried once per side of the tie-line, as a stays nonzero until the swap
  // below clears it.
  if (r.a == 0) {
    r.a = 1;
    if (r.v > -2) {
      r.v = -2;
      if (nstep() < 4) {
        axis_direction(s.k, w) = 0;
        s.k = s.k < cl_axes() ? s.k + 1 : s.k - 1;
        double x = 0.0;
        if (r.swap == 0) {
          if (!cl_evaluate_axis(s.k, r)) return Cl::NextLine;
          x = cl_value(s.k, w);
        } else {
          // After a tie-line swap the two ends are first put back, z as the entered phase with
          // amount 1 and srec as the held one with amount 0. The axis then starts from the value
          // kept in exval and the count returns to the first point.
          for (const i64 l : chain(w, cl_first_phase(r))) {
            if (l == r.z) {
              cl_set_status(l, 1, w);
              cl_set_amount(l, 1.0, w);
            } else if (l == r.srec) {
              cl_set_status(l, 3, w);
              cl_set_amount(l, 0.0, w);
            }
          }
          x = s.exval[static_cast<std::size_t>(s.k - 1)];
          if (nstep() > 1) nstep() = 1;
          r.v = 1;
        }
        axis_direction(s.k, w) = 1;
        if (nstep() == 3) nstep() = 2;
        cl_set_value(s.k, x, w);
        return Cl::PointLoop;
      }
    }
  }
  if (diagram_type() != 0) {
    if ((nstep() < 5 && r.nw == r.z) || (r.nw < 1 && r.gone < 1)) return Cl::Reduce;
    return Cl::NodeDecision;
  }
  // The swap sets both m and swap, so a second arrival here goes to the final search and cannot
  // exchange the ends back and forth.
  if (r.m != 1 || r.swap != 0) return Cl::FinalSearch;
  // The tie-line swap: walk along the other side of the two-phase field.
  r.swap = 1;
  r.v = 1;
  r.a = 0;
  i64 l1 = 0;
  i64 l3 = 0;
  for (const i64 l : chain(w, cl_first_phase(r))) {
    if (cl_status(l, w) == 1) l1 = l;
    if (cl_status(l, w) == 3) l3 = l;
  }
  if (l1 == 0 || l3 == 0) {
    cl_report(5, false);
    return Cl::NextLine;
  }
  cl_set_status(l1, 3, w);
  cl_set_amount(l1, nstep() == 1 ? 0.1 : 0.0, w);
  cl_set_status(l3, 1, w);
  cl_set_amount(l3, 1.0, w);
  for (i64 i = 1; i <= cl_axes(); ++i) {
    double x = 0.0;
    qbbpcc(l3, w[cl_axis(i) + axw::kCondition], x, w, r.g);
    if (error_pending()) {
      cl_report(5, false);
      return Cl::NextLine;
    }
    // The axis values of the phase that was held until now are kept for all axes, because a later
    // axis change on this side starts from them.
    s.exval[static_cast<std::size_t>(i - 1)] = x;
  }
  cl_set_value(s.k, s.exval[static_cast<std::size_t>(s.k - 1)], w);
  r.m = 2;
  if (nstep() > 1) --nstep();
  return Cl::PointLoop;
}

Cl cl_reduce(ClRun& r) {
  const i64 k = r.s.k;
  Ws w = r.w;
  if (r.f < kSmallestFactor) return Cl::NextLine;
  // The new factor also becomes the next multiplier, so the steps shrink faster and faster: from r
  // = 0.1 and f = 0.3 the factors are 0.03, 0.0009 and 8.1e-7, and the following call ends the
  // line.
  r.r *= r.f;
  r.f = r.r;
  const double x = cl_value(k, w);
  if (cl_linear(k, w)) {
    cl_set_value(k, x + r.dx * r.r, w);
  } else if (r.dx > 0.0) {
    // On a logarithmic axis the step is a factor, so it is shortened by taking a power: a factor
    // of 2 with r = 0.03 multiplies the value by about 1.021.
    cl_set_value(k, x * std::pow(r.dx, r.r), w);
  }
  if (kabort("DUMMY") == 1) return Cl::NextLine;
  return Cl::PointLoop;
}

Cl cl_spinodal(ClRun& r) {
  Ws w = r.w;
  const i64 sp = r.sp;
  const std::string name = cl_phase_name(sp, w, r.g);
  const i64 phase = w[sp + zpw::kPhase];
  i64 free = 0;
  // If the record is composition set 1 the whole chain is searched for a free set. For a higher
  // set only the records after it are considered.
  bool from = w[sp + zpw::kSet] == 1;
  for (const i64 l : chain(w, cl_first_phase(r))) {
    if (free != 0) break;
    if (l == sp) from = true;
    if (!from || w[l + zpw::kPhase] != phase || l == sp) continue;
    if (cl_status(l, w) < 1) free = l;
  }
  if (free > 0) {
    output_line("");
    output_line(concat({" FOUND THAT ", name, " IS INSIDE A SPINODAL."}));
    output_line(" TRYING TO FIND THE NODE POINT.");
    cl_set_status(free, 0, w);
    NewPhaseList newphl;
    qmjbsv1(30, 0, newphl.words(), w, r.g);
    reserr();
    // The node is pursued only when the search names the very set that was freed. Any other result
    // ends the line.
    if (newphl.record() == free) {
      qmjbsv1(10, 0, newphl.words(), w, r.g);
      reserr();
      r.nw = free;
      r.gone = 0;
      r.node_sign = -1;
      return Cl::PhaseChange;
    }
    map_log("TERMINATING");
    return Cl::NextLine;
  }
  if (testb(1, &roptim2.classic_map_bits)) {
    output_line("");
    output_line(concat({" *** TERMINATING LINE AS ", name, " IS INSIDE A SPINODAL"}));
    output_line(" AND THERE ARE NO COMPOSITION SETS TO USE.");
    output_line(" MAPPING CONTINUES  BUT THE DIAGRAM MAY PARTIALLY BE METASTABLE.");
    output_line("");
    return Cl::NextLine;
  }
  output_line(
      concat({" *** TERMINATING MAPPING AS ", name, " IS INSIDE A SPINODAL AND THERE ARE"}));
  output_line(" NO FREE COMPOSITION SETS.  WILL TRY TO CREATE ONE AND RESTART MAPPING.");
  output_line("");
  // The element count is capped at 40, the size of the mole-fraction block, so the loop below
  // cannot write past its end.
  qmgx.elements = std::min<i64>(nelnova(r.g), 40);
  qmgx.record = sp;
  for (i64 e = 1; e <= qmgx.elements; ++e) {
    const i64 indices[4] = {phase, w[sp + zpw::kSet], e, 0};
    double x = 0.0;
    qvacal(0, 106, indices, x, w, r.g);
    reserr();
    qmgx.x[e] = x;
  }
  return Cl::NewSet;
}

Cl cl_new_set(ClRun& r) {
  Ws w = r.w;
  reserr();
  for (i64 i = 1; i <= cl_axes(); ++i) {
    axis_direction(i, w) = 1;
    cl_evaluate_axis(i, r);
    reserr();
  }
  qaxval(w, r.g);
  qbrps(w);
  i64 code = 0;
  sg1err(code);
  reserr();
  // The error is raised after the last reserr, since an earlier one would be wiped. It is
  // therefore still set when the call returns with the same number, negated, as its code.
  st2err(1686, "QORMAL", "NEW COMPOSITION SET NEEDED");
  r.irc = -1686;
  // The iteration limits are put back here because this path leaves the call directly.
  w[r3h::kMaxIterations] = r.s.maxit;
  w[r3h::kPatience] = r.s.minit;
  return Cl::Return;
}

Cl cl_node_code3(ClRun& r) {
  Ws w = r.w;
  if (r.nw == 0) return Cl::Ladder;
  const i64 phase = w[r.nw + zpw::kPhase];
  for (const i64 l : chain(w, cl_first_phase(r))) {
    // If another set of the same phase is already present with positive status, the new record is
    // taken for a duplicate, put aside, and the point calculated again without it. Otherwise the
    // ladder takes over.
    if (l != r.nw && w[l + zpw::kPhase] == phase && cl_status(l, w) > 0) {
      cl_put_aside(r, r.nw);
      return Cl::Calculate;
    }
  }
  return Cl::Ladder;
}

}  // namespace vn
