// Where the stable phase set changes on a stepped line, the return to the
// last checked point when a check finds a phase the line missed, and the
// recovery from calculations that fail: sections of the stepping loop's
// state machine.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_loop_state.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_phase_change.hpp"

namespace vn {

using namespace stepping;

namespace {

// The point has not moved from the line's start (the tolerance is signed,
// 1e-6 times the value itself).
bool at_line_start(const SteppingLoopState& s) { return std::fabs(s.alast - s.line_start) < 1e-6 * s.alast; }

i64 phase_of(const SteppingLoopState& s, i64 loc) { return s.w[loc + zpw::kPhase]; }

// Restores the saved direction and applies the axes.
void restore_direction(SteppingLoopState& s, i64 d) {
  s.w[qispax.record(1) + axw::kDirection] = d;
  qaxval(s.w, s.g);
}

// The search of qbsfnp at the point of the start step.
StepAction search_phase_at_start_step(SteppingLoopState& s) {
  i64 lnew = s.lokphny;
  qbsfnp(s.noeq, lnew, 1, s.modst, s.alast, s.store, s.w, s.g);
  if (lnew <= 0) {
    reserr();
    s.place = 20;
    return StepAction::kSorry;
  }
  s.irema = lnew;
  s.iremd = 0;
  return StepAction::kAfterCalculation;
}

// The check of a located boundary; the next action when it found a
// missed phase, kAfterCalculation as "no finding".
StepAction check_boundary(SteppingLoopState& s, std::string_view what, double x, i64 d, bool appearing) {
  if (s.modst == 0) {
    const std::string text = concat({what, fmt_e(x, 12, 5, 1)});
    output_line(text);
    send(300, text);
    i64 phase = 0;
    if (global_test(s, phase)) return StepAction::kAfterCalculation;
    reserr();
    if (phase <= 0) return StepAction::kRecover;
    if (appearing && phase == s.lastiremd && s.noeq == 2) {
      set_status(s.w, s.irema, 0);
      restore_direction(s, d);
      return search_phase_at_start_step(s);
    }
    read_fractions(s, phase);
    s.yfra_from_search = false;
    s.phase_to_find = phase;
    s.found_last = phase;
    if (appearing) set_status(s.w, s.irema, 0);
    s.irema = phase;
    restore_direction(s, d);
    return StepAction::kReturnToCheckedPoint;
  }
  i64 lnew = 0;
  qbsucs(lnew, s.yfra.data(), s.w, s.g);
  reserr();
  if (lnew <= 0) return StepAction::kAfterCalculation;
  s.yfra_known = true;
  s.yfra_from_search = true;
  s.phase_to_find = 0;
  s.found_last = lnew;
  s.lokphny = lnew;
  if (appearing) set_status(s.w, s.irema, 0);
  restore_direction(s, d);
  return StepAction::kReturnToCheckedPoint;
}

// Stores the boundary point as the line's last point; false on error.
bool store_boundary(SteppingLoopState& s) { return store_point(s); }

// At an invariant point: the axis released, record r held at zero and the
// phase that appeared (irema) given a trace of amount, the calculation
// from the last stored point converges at the invariant's axis value
// without a phase to leave. x receives that axis value.
bool leaves_at_invariant(SteppingLoopState& s, i64 r, double& x, bool& no_point) {
  Ws w = s.w;
  no_point = false;
  const i64 last = last_stored_point(s);
  if (last <= 0 || !load_point(s, last)) {
    no_point = true;
    return false;
  }
  release_axis(s);
  hold_at_zero(w, r);
  storr(s.irema + zpw::kAmount, w, 1e-6);
  i64 add = 0;
  i64 remove = 0;
  const bool ok = iterate_once(s, add, remove);
  x = ok ? axis_value(s) : 0.0;
  return ok && remove <= 0 && std::fabs(x - s.alast) <= 1e-5 * std::fabs(s.alast);
}

// The set left when record r has left at the invariant point (the state
// leaves_at_invariant made) goes on a start step beyond it in direction d
// without a phase to add or remove. Where phases have zero amounts at the
// invariant (at a compound's own composition), holding any one of them at
// zero converges at the invariant's axis value, but only one choice is a
// set that exists beyond it.
bool set_goes_on(SteppingLoopState& s, i64 r, double x, i64 d) {
  Ws w = s.w;
  set_status(w, r, 0);
  set_amounts(w, r, 0.0, 0.0);
  const double h = s.step01;
  const double beyond = s.logax ? (h > 1.0 ? x * std::pow(h, 1e-4 * static_cast<double>(d)) : x)
                                : x + 1e-4 * h * static_cast<double>(d);
  set_axis(s, beyond, d);
  qtpini(s.lokce, w, s.g);
  qiniid(w, s.g);
  qcomix(w, s.g);
  i64 add = 0;
  i64 remove = 0;
  const bool ok = iterate_once(s, add, remove);
  reserr();
  return ok && add <= 0 && remove <= 0;
}

// Step 13 of an appearance: the phase that leaves at an invariant point.
// Of the records that qualify, the first whose remaining set goes on
// beyond the invariant is taken; when none does, the first that qualifies.
StepAction invariant_point(SteppingLoopState& s, i64 d) {
  Ws w = s.w;
  if (s.noeq > 0) write_count(s.noeq, false);
  s.noeq = 0;
  if (!open_line(s) || !store_point(s)) return StepAction::kEndCall;
  i64 first = 0;
  i64 chosen = 0;
  for (const i64 r : chain(w, w[s.lokce + eqw::kPhases])) {
    if (r == s.irema || w[r + zpw::kStatus] != 1) continue;
    double x = 0.0;
    bool no_point = false;
    const bool qualifies = leaves_at_invariant(s, r, x, no_point);
    if (no_point) {
      reserr();
      st2err(99999, "QSTEPL", "No equilibrium to load");
      return StepAction::kEndCall;
    }
    const bool goes_on = qualifies && set_goes_on(s, r, x, d);
    reserr();
    set_status(w, r, 1);
    restore_direction(s, d);
    if (!qualifies) continue;
    if (first == 0) first = r;
    if (goes_on) {
      chosen = r;
      break;
    }
  }
  if (chosen == 0) chosen = first;
  if (chosen > 0) {
    double x = 0.0;
    bool no_point = false;
    if (leaves_at_invariant(s, chosen, x, no_point)) {
      set_status(w, chosen, 1);
      storr(qispax.record(1) + axw::kValue, w, x);
      restore_direction(s, d);
      if (s.mcsphsave < 50 && inospace.estimate <= s.mcsphsave) inospace.estimate = 1;
      if (!store_point(s)) return StepAction::kEndCall;
      s.noeq = 2;
      set_status(w, chosen, 0);
      if (!push_start_point(s, chosen)) return StepAction::kEndCall;
      return StepAction::kStartLineAfterChange;
    }
    reserr();
    set_status(w, chosen, 1);
    restore_direction(s, d);
  }
  s.place = 5;
  return StepAction::kSorry;
}

// A stable phase of the last stored point that leaves between that point
// and AXNEW with no passage of its amount through zero: where a region
// has zero width (a compound melting at its own composition), the amount
// of the compound goes to 0 and another phase's to the whole at one axis
// value, and no calculation with the old set exists beyond it. Each phase
// with an amount is held at zero from the last stored point with the axis
// released; the first whose calculation converges, wants no change and
// lies strictly between the two axis values is returned (0 none), with
// the last stored point loaded again.
i64 phase_left_at_once(SteppingLoopState& s) {
  Ws w = s.w;
  const i64 last = last_stored_point(s);
  if (last <= 0 || !load_point(s, last)) {
    reserr();
    return 0;
  }
  const double a = loadr(qispax.record(1) + axw::kValue, w);
  const double span = s.axnew - a;
  std::vector<i64> candidates;
  for (const i64 r : chain(w, w[s.lokce + eqw::kPhases])) {
    if (w[r + zpw::kStatus] == 1 && loadr(r + zpw::kAmount, w) > 0.0) candidates.push_back(r);
  }
  i64 found = 0;
  for (const i64 r : candidates) {
    if (!load_point(s, last)) break;
    const i64 d = release_axis(s);
    qcomix(w, s.g);
    hold_at_zero(w, r);
    i64 add = 0;
    i64 remove = 0;
    const bool ok = iterate_once(s, add, remove);
    const double x = ok ? axis_value(s) : a;
    reserr();
    restore_direction(s, d);
    if (ok && add <= 0 && remove <= 0 && (x - a) * span > 0.0 && std::fabs(x - a) < std::fabs(span)) {
      found = r;
      break;
    }
  }
  if (!load_point(s, last)) {
    reserr();
    return 0;
  }
  s.alast = a;
  qaxval(w, s.g);
  return found;
}

}  // namespace

StepAction stepping_proposals(SteppingLoopState& s) {
  Ws w = s.w;
  if (s.iremd > 0) {
    if (at_line_start(s)) {
      if (s.llokphys == s.iremd && s.llokphys > 0) {
        i64 phase = 0;
        if (global_test(s, phase)) {
          s.iremd = s.llokphys = 0;
          return StepAction::kRecalculatePoint;
        }
        const i64 code = pending_code();
        reserr();
        if (code == kNotGlobal) {
          s.irema = phase;
          s.phase_to_find = phase;
          return StepAction::kReturnToCheckedPoint;
        }
        unit_write_line(6, std::string(28, '-'));
        impose_fractions(s, s.llokphys);
        storr(s.llokphys + zpw::kAmount, w, 1e-6);
        s.llokphys = 0;
        return StepAction::kRecalculatePoint;
      }
      if (++s.stall > 4) {
        s.stall = 0;
        return StepAction::kRecover;
      }
    }
    if (s.irema > 0) {
      if (phase_of(s, s.irema) == phase_of(s, s.iremd)) {
        s.backtracking = true;
        set_status(w, s.irema, kStatusPutAside);
        s.irema = s.iremd = 0;
        return StepAction::kRecalculatePoint;
      }
      s.irema = 0;
    }
    return StepAction::kLocateDisappearance;
  }
  if (at_line_start(s) && ++s.stall > 4) {
    s.stall = 0;
    return StepAction::kRecover;
  }
  return StepAction::kLocateAppearance;
}

StepAction stepping_locate_appearance(SteppingLoopState& s) {
  Ws w = s.w;
  qbscs(s.irema, w, s.g);
  if (s.irema <= 0) {
    s.irema = 0;
    return StepAction::kRecalculatePoint;
  }
  const double v0 = axis_value(s);
  const i64 d0 = release_axis(s);
  if (error_pending()) return StepAction::kEndCall;
  qcomix(w, s.g);
  i64 switches = 0;
  i64 reloads = 0;
  for (i64 guard = 0;; ++guard) {
    if (guard > 50) return StepAction::kRecover;
    hold_at_zero(w, s.irema);
    if (s.noeq == 2 && s.irema == s.lastiremd) {
      set_status(w, s.irema, 0);
      restore_direction(s, d0);
      return search_phase_at_start_step(s);
    }
    if (switches > 0 && d0 != 0) {
      const double x = axis_value(s);
      const double lo = std::min(s.axcheck, v0);
      const double hi = std::max(s.axcheck, v0);
      if (x < lo || x > hi) {
        if (++reloads > 2) return StepAction::kRecover;
        const i64 last = last_stored_point(s);
        if (last <= 0 || !load_point(s, last)) return StepAction::kRecover;
        hold_at_zero(w, s.irema);
        if (s.yfra_known) impose_fractions(s, s.irema);
        storr(qispax.record(1) + axw::kValue, w, s.alast);
        w[qispax.record(1) + axw::kDirection] = d0;
        qaxval(w, s.g);
        release_axis(s);
      }
    }
    i64 add = 0;
    i64 remove = 0;
    if (!calculate_point(s, add, remove)) {
      restore_direction(s, d0);
      return StepAction::kRecover;
    }
    if (add > 0) {
      i64 candidate = add;
      qbscs(candidate, w, s.g);
      if (candidate > 0 && phase_of(s, candidate) != phase_of(s, s.irema)) {
        ++switches;
        set_status(w, s.irema, 0);
        s.irema = candidate;
        read_fractions(s, candidate);
        if (switches > 3) {
          restore_direction(s, d0);
          return StepAction::kRecover;
        }
        continue;
      }
      if (candidate > 0) set_status(w, candidate, kStatusPutAside);
      continue;
    }
    if (remove > 0) {
      if (switches < 3) {
        ++switches;
        storr(remove + zpw::kAmount, w, 0.0);
        continue;
      }
      s.iremd = remove;
      set_status(w, s.irema, 0);
      s.irema = 0;
      restore_direction(s, d0);
      if (++s.retry > 2) return StepAction::kRecover;
      return StepAction::kLocateDisappearance;
    }
    const double x = axis_value(s);
    if (beyond_one_step(s, x)) {
      const bool behind = !s.logax && (x - s.alast) * static_cast<double>(d0) < 0.0;
      restore_direction(s, d0);
      if (behind) {
        s.phase_to_find = s.irema;
        read_fractions(s, s.irema);
        set_status(w, s.irema, 0);
        return StepAction::kReturnToCheckedPoint;
      }
      if (s.retry == 0) {
        set_status(w, s.irema, 0);
        set_amounts(w, s.irema, 0.0, 0.0);
        storr(qispax.record(1) + axw::kValue, w, v0);
        qaxval(w, s.g);
        s.retry = 1;
        s.irema = 0;
        return StepAction::kComputePoint;
      }
      return StepAction::kRecover;
    }
    const StepAction checked = check_boundary(s, " Global check of adding phase at ", x, d0, true);
    if (checked != StepAction::kAfterCalculation) return checked;
    // The boundary is accepted.
    s.llokphys = s.lokphys;
    s.lokphys = 0;
    storr(qispax.record(1) + axw::kValue, w, x);
    restore_direction(s, d0);
    set_status(w, s.irema, 0);
    s.alast = x;
    if (s.mcsph < 50 && inospace.estimate <= s.mcsph) inospace.estimate = 1;
    if (!store_boundary(s)) return StepAction::kEndCall;
    qaspax.increment(1) = s.step01;
    s.mcsph = s.mcsphsave;
    s.ignore2 = 0;
    if (outside_range(s.alast)) {
      s.lastirema = s.lastiremd = 0;
      return StepAction::kStartLine;
    }
    s.lastirema = s.irema;
    set_status(w, s.irema, 1);
    iqfri(w);
    if (qkod.free_potentials - qkod.potential_conditions - qkod.phases_in_set < 0)
      return invariant_point(s, d0);
    if (!push_start_point(s, 0)) return StepAction::kEndCall;
    s.last_appearance = x;
    return StepAction::kStartLineAfterChange;
  }
}

StepAction stepping_locate_disappearance(SteppingLoopState& s) {
  Ws w = s.w;
  for (i64 restarts = 0;; ++restarts) {
    if (restarts > 3) return StepAction::kRecover;
    const i64 d0 = release_axis(s);
    if (error_pending()) return StepAction::kEndCall;
    qcomix(w, s.g);
    double amount = loadr(s.iremd + zpw::kAmount, w);
    double change = loadr(s.iremd + zpw::kAmountChange, w);
    hold_at_zero(w, s.iremd);
    bool accepted = false;
    for (i64 calculations = 1;; ++calculations) {
      if (calculations > 20) {
        restore_direction(s, d0);
        return StepAction::kRecover;
      }
      i64 add = 0;
      i64 remove = 0;
      if (!calculate_point(s, add, remove)) {
        restore_direction(s, d0);
        return StepAction::kRecover;
      }
      if (remove > 0) {
        set_status(w, s.iremd, 1);
        storr(s.iremd + zpw::kAmount, w, amount);
        if (calculations >= 3) {
          restore_direction(s, d0);
          return StepAction::kRecover;
        }
        s.iremd = remove;
        amount = loadr(s.iremd + zpw::kAmount, w);
        change = loadr(s.iremd + zpw::kAmountChange, w);
        hold_at_zero(w, s.iremd);
        continue;
      }
      if (add > 0) {
        i64 candidate = add;
        qbscs(candidate, w, s.g);
        if (candidate <= 0) continue;
        set_status(w, s.iremd, 1);
        set_amounts(w, s.iremd, amount, change);
        restore_direction(s, d0);
        if (++s.retry > 2) return StepAction::kRecover;
        s.irema = candidate;
        s.iremd = 0;
        return StepAction::kLocateAppearance;
      }
      accepted = true;
      break;
    }
    if (!accepted) return StepAction::kRecover;
    const double x = axis_value(s);
    if (beyond_one_step(s, x)) {
      set_status(w, s.iremd, 1);
      set_amounts(w, s.iremd, amount, change);
      restore_direction(s, d0);
      return StepAction::kRecover;
    }
    if (s.modst == 0) {
      const std::string text = concat({" Global check of removing phase at ", fmt_e(x, 12, 5, 1)});
      output_line(text);
      send(300, text);
      i64 phase = 0;
      if (!global_test(s, phase)) {
        reserr();
        set_status(w, s.iremd, 1);
        set_amounts(w, s.iremd, amount, change);
        restore_direction(s, d0);
        if (phase <= 0) return StepAction::kRecover;
        read_fractions(s, phase);
        s.yfra_from_search = false;
        s.irema = phase;
        s.phase_to_find = phase;
        s.found_last = phase;
        return StepAction::kReturnToCheckedPoint;
      }
    } else {
      i64 lnew = 0;
      qbsucs(lnew, s.yfra.data(), w, s.g);
      reserr();
      if (lnew > 0) {
        set_status(w, s.iremd, 1);
        set_amounts(w, s.iremd, amount, change);
        restore_direction(s, d0);
        s.yfra_known = true;
        s.yfra_from_search = true;
        s.phase_to_find = 0;
        s.found_last = lnew;
        s.lokphny = lnew;
        return StepAction::kReturnToCheckedPoint;
      }
    }
    // The boundary is accepted.
    s.llokphys = s.lokphys;
    s.lokphys = 0;
    s.backtracking = false;
    s.alast = x;
    storr(qispax.record(1) + axw::kValue, w, x);
    restore_direction(s, d0);
    set_status(w, s.iremd, 1);
    if (!store_boundary(s)) return StepAction::kEndCall;
    s.mcsph = s.mcsphsave;
    s.reduced_step = false;
    qaspax.increment(1) = s.step01;
    s.ignore2 = 0;
    if (outside_range(s.alast)) {
      s.lastirema = s.lastiremd = 0;
      return StepAction::kStartLine;
    }
    if (s.iremd == s.lastirema && std::fabs(s.alast - s.last_appearance) <= 1e-6) {
      i64 partner = s.iremd;
      qbssst(partner, w, s.g);
      if (!error_pending() && partner != s.iremd) {
        s.iremd = partner;
        continue;
      }
      reserr();
    }
    s.iremd2 = s.lastiremd = s.iremd;
    set_status(w, s.iremd, 0);
    if (!push_start_point(s, s.iremd)) return StepAction::kEndCall;
    return StepAction::kStartLineAfterChange;
  }
}

StepAction stepping_return_to_checked_point(SteppingLoopState& s) {
  Ws w = s.w;
  reserr();
  if (s.lokaxcheck <= 0) return StepAction::kRecover;
  if (!s.yfra_from_search && s.phase_to_find > 0) read_fractions(s, s.phase_to_find);
  // The checked point must still be a point of the current line.
  const i64 region = s.store[storeh::kCurrentRegion];
  bool on_line = false;
  const i64 first = region > 0 ? rword(s.store, region, region::kFirstPoint) : 0;
  for (const i64 p : chain<StoredEquilibriumRecord>(s.store, first)) {
    if (p == s.lokaxcheck) {
      on_line = true;
      break;
    }
  }
  if (!on_line || !load_point(s, s.lokaxcheck)) {
    log_line(concat({"Cannot restore last checked equilibrium", fmt_i(pending_code(), 6)}));
    reserr();
    s.lastirema = s.lastiremd = s.llokphys = 0;
    return StepAction::kStartLine;
  }
  storr(qispax.record(1) + axw::kValue, w, s.axcheck);
  s.alast = s.axcheck;
  if (!s.backtracking) s.mcsphsave = s.mcsph;
  if (!s.reduced_step) s.mcsph = std::max<i64>(s.mcsph / 5, 1);
  if (s.retry > 0) return StepAction::kRecover;
  s.retry = 1;
  while (s.store[s.lokaxcheck] > 0) {
    qsdele(s.lokaxcheck, s.store);
    if (error_pending()) {
      log_line("ERROR because buffer saved without new global check");
      reserr();
      s.lastirema = s.lastiremd = s.llokphys = 0;
      return StepAction::kStartLine;
    }
    --s.noeq;
    --rword(s.store, region, region::kPointCount);
  }
  rword(s.store, region, region::kLastPoint) = s.lokaxcheck;
  rword(s.store, region, region::kLinkPoint) = s.lokaxcheck;
  std::string name = "UNKNOWN PHASE";
  if (s.phase_to_find > 0) {
    std::string text(40, ' ');
    qbphn1(w[s.phase_to_find + zpw::kPhase], w[s.phase_to_find + zpw::kSet], text, s.g);
    reserr();
    name = std::string(trim_blanks(text));
  }
  log_line(concat({"Backtracking to find phase change for ", name}));
  const i64 target = s.phase_to_find > 0 ? s.phase_to_find : s.found_last;
  if (s.phase_to_find > 0) set_status(w, s.phase_to_find, 0);
  s.axnew = s.axcheck;
  if (target > 0) {
    impose_fractions(s, target);
    s.lokphys = target;
  }
  if (!s.backtracking) {
    s.backtracking = true;
    return StepAction::kComputePoint;
  }
  if (s.phase_to_find > 0) {
    s.irema = s.phase_to_find;
    return StepAction::kLocateAppearance;
  }
  return StepAction::kComputePoint;
}

bool phase_below_plane_since_check(SteppingLoopState& s) {
  if (s.backtracking) return false;
  const i64 last = last_stored_point(s);
  if (last <= 0 || last == s.lokaxcheck || !load_point(s, last)) {
    reserr();
    return false;
  }
  s.alast = loadr(qispax.record(1) + axw::kValue, s.w);
  i64 phase = 0;
  if (global_test(s, phase) || phase <= 0) {
    reserr();
    return false;
  }
  reserr();
  read_fractions(s, phase);
  s.yfra_from_search = false;
  s.irema = phase;
  s.phase_to_find = phase;
  s.found_last = phase;
  return true;
}

namespace {

// The (phase, set) pairs of the current equilibrium that have an amount.
std::vector<std::pair<i64, i64>> sets_with_amount(Ws w) {
  std::vector<std::pair<i64, i64>> sets;
  const i64 eq = iqpreq(w);
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] > 0 && loadr(loc + zpw::kAmount, w) > 0.0)
      sets.emplace_back(w[loc + zpw::kPhase], w[loc + zpw::kSet]);
  }
  return sets;
}

// The forced search failed at the new axis value, where the step's start
// values may be what fails rather than the phase set: the point is
// calculated there by global minimisation from the conditions, and when it
// has the set of the last accepted point it is taken as the next regular
// point. Otherwise the forced search's error stands and false is returned.
bool same_set_found_globally(SteppingLoopState& s, i64 d) {
  if (s.modst != 0 || roptim2.mode < 0) return false;
  i64 code = 0;
  std::string routine, message;
  sg3err(code, routine, message);
  const auto fail = [&]() {
    reserr();
    st2err(code, trim_blanks(routine), trim_blanks(message));
    return false;
  };
  reserr();
  const i64 last = last_stored_point(s);
  if (last <= 0 || !load_point(s, last)) return fail();
  const std::vector<std::pair<i64, i64>> before = sets_with_amount(s.w);
  const i64 la = qispax.record(1);
  storr(la + axw::kValue, s.w, s.axnew);
  s.w[la + axw::kDirection] = d;
  qaxval(s.w, s.g);
  NewPhaseList list;
  qmjbsv1(0, 0, list.words(), s.w, s.g);
  if (error_pending() || sets_with_amount(s.w) != before) {
    if (load_point(s, last)) s.alast = loadr(la + axw::kValue, s.w);
    return fail();
  }
  storr(la + axw::kValue, s.w, s.axnew);
  return true;
}

}  // namespace

StepAction stepping_recover(SteppingLoopState& s) {
  Ws w = s.w;
  reserr();
  const i64 la = qispax.record(1);
  for (i64 round = 0; round < 4; ++round) {
    const i64 last = last_stored_point(s);
    if (!s.reduced_step && last > 0) {
      if (load_point(s, last)) {
        const double a = loadr(la + axw::kValue, w);
        w[la + axw::kDirection] = s.direction;
        const double big = s.step01;
        if (!s.logax) {
          qaspax.increment(1) = 0.2 * std::min(big, std::max(0.05 * big, std::fabs(a - s.axnew)));
        } else if (big > 1.0) {
          const double f = (a == 0.0 || s.axnew == 0.0)
                               ? big
                               : std::min(big, std::max(std::fabs(a / s.axnew), std::fabs(s.axnew / a)));
          qaspax.increment(1) = std::pow(f, 0.2);
        }
        s.alast = a;
        qaxval(w, s.g);
        if (s.backtracking) impose_fractions(s, s.lokphys);
        s.reduced_step = true;
        return StepAction::kNextStep;
      }
      reserr();
    }
    if (!s.zero_width_tried) {
      s.zero_width_tried = true;
      const i64 leaving = phase_left_at_once(s);
      if (leaving > 0) {
        s.iremd = leaving;
        s.irema = 0;
        return StepAction::kLocateDisappearance;
      }
    }
    // Steps beyond the last accepted point fail even when shortened: its
    // set may be metastable there already (a phase of another composition
    // set appeared between two global tests, and the set's extrapolation
    // has run into its limit of stability).
    if (!s.failed_step_checked && s.modst == 0) {
      s.failed_step_checked = true;
      if (phase_below_plane_since_check(s)) return StepAction::kReturnToCheckedPoint;
    }
    s.mcsph = s.mcsphsave;
    qaspax.increment(1) = s.step01;
    const i64 d = s.direction != 0 ? s.direction : w[la + axw::kDirection];
    bool call_forced = !s.forced_tried;
    if (s.forced_tried) {
      const auto move_on = [&]() {
        s.axnew = s.logax ? (d > 0 ? s.axnew * s.step01 : s.axnew / s.step01)
                          : s.axnew + static_cast<double>(d) * s.step01;
        return !outside_range(s.axnew);
      };
      if (std::fabs(s.axnew - s.xq) < 1e-6 * s.xq) {
        if (!move_on()) {
          s.lastirema = s.lastiremd = s.llokphys = 0;
          return StepAction::kStartLine;
        }
      }
      if (std::fabs(s.h1 - s.h3) >= 1e-6 * s.h3) {
        s.h3 = s.h2;
        s.h2 = s.h1;
        s.h1 = s.axnew;
        call_forced = true;
      } else {
        if (!move_on()) {
          s.lastirema = s.lastiremd = s.llokphys = 0;
          return StepAction::kStartLine;
        }
        s.step01 *= 2.0;
        s.h3 = s.h2;
        s.h2 = s.h1;
        s.h1 = s.axnew;
        s.lokphys = s.found_last;
        s.reduced_step = false;
        s.xq = s.axnew;
        continue;
      }
    }
    if (call_forced) {
      s.forced_tried = true;
      s.xq = s.axnew;
      i64 iflag = 0;
      qbsmer(iflag, d, 1, s.alast, s.axnew, s.modst, s.noliq, s.store, w, s.g);
      if (error_pending()) {
        if (same_set_found_globally(s, d)) {
          s.retry = 0;
          s.irema = s.iremd = 0;
          return StepAction::kRegularPoint;
        }
        s.place = 55;
        return StepAction::kSorry;
      }
      s.retry = 0;
      if (iflag == 1) {
        s.lastirema = s.lastiremd = 0;
        return StepAction::kStartLineAfterChange;
      }
      storr(la + axw::kValue, w, s.axnew);
      w[la + axw::kDirection] = d;
      s.irema = s.iremd = 0;
      return StepAction::kRegularPoint;
    }
  }
  s.place = 55;
  return StepAction::kSorry;
}

}  // namespace vn
