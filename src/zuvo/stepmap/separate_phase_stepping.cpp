#include "zuvo/stepmap/separate_phase_stepping.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kStartList = 3;
constexpr i64 kOutside = -7;          // takes part, not computed at the moment
constexpr i64 kDormantOutside = -8;   // was dormant before
constexpr i64 kIterationLimit = 10;
// A line of one phase never holds more points than this (an increment far
// too small for the axis range ends the phase instead of running on).
constexpr i64 kMaxPointsOfPhase = 1'000'000;

void log_line(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

void set_phase(Ws w, i64 loc, i64 status, double amount) {
  w[loc + zpw::kStatus] = status;
  storr(loc + zpw::kAmount, w, amount);
}

// " Calculated n equilibria" on the output unit and to the host (code 303).
void write_count(i64 count) {
  const std::string line = concat({" Calculated ", fmt_i(count, 5), " equilibria"});
  output_line(line);
  const std::string host = concat({trim_blanks(line), std::string_view("\0", 1)});
  const i64 code = 303;
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

// The axis list of the current equilibrium marked for the post-processor,
// and the diagram kind of a STEP.
void mark_kind(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq > 0 && w[eq + eqw::kAxes] > 0) w[w[eq + eqw::kAxes] + axl::kDiagramKind] = 2;
  qdtyp.kind = -1;
}

// The store appended to the store file when the store uses one; a pending
// error of the run stays for the caller and is set again afterwards.
void write_store(Ws store, Ws w, Ws g, i64 count) {
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  sg3err(code, routine, message);
  reserr();
  if (istfil.in_use == 1) {
    const std::string name(trim_blanks(sstfil.current));
    fsopen(istfil.unit, name, istfil.file_type);
    if (!error_pending()) fsaddw(istfil.unit, 3, store);
    unit_close(istfil.unit);
    if (!error_pending()) {
      if (count > 2) write_count(count);
      log_line(concat({"*** Buffer saved on file *** ", name}));
    }
  }
  i64 dump = -1;
  qb1dmp(dump, w, w, g);
  if (dump > 0) unit_write_line(dump, " CODE FINIS NO MORE");
  if (code != 0 && !error_pending()) st2err(code, routine, trim_blanks(message));
}

// The current equilibrium with one phase computed alone; its amount from
// the calculation (0 when it failed, the error cleared). The phase returns
// to kOutside with amount 0.
bool compute_alone(Ws w, Ws g, i64 eq, i64 loc, double& amount) {
  set_phase(w, loc, 1, 1.0);
  w[eq + eqw::kIterations] = 0;
  i64 result = 0;
  qequil(0, result, w, g);
  const bool ok = !error_pending();
  amount = ok ? loadr(loc + zpw::kAmount, w) : 0.0;
  reserr();
  set_phase(w, loc, kOutside, 0.0);
  return ok;
}

bool store_point(Ws store, Ws w, Ws g) {
  qbcqf(w, g);
  if (error_pending()) return false;
  qssave(output_unit(), 1, w, g, store);
  return !error_pending();
}

bool open_line(Ws store, Ws w, Ws g) {
  qssave(output_unit(), 0, w, g, store);
  return !error_pending();
}

void renew_start_values(Ws w, Ws g, i64 eq) {
  std::string answer = "F";
  i64 pos = 1;
  bqtstv(answer, pos, eq, -1, w, g);
}

// Every phase that takes part gets kOutside (a dormant one kDormantOutside)
// with amount 0; and back.
void hold_all_outside(Ws w, i64 eq) {
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (status >= 0) set_phase(w, loc, kOutside, 0.0);
    if (status == -1) set_phase(w, loc, kDormantOutside, 0.0);
  }
}

void release_all(Ws w, i64 eq) {
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (status == kOutside) set_phase(w, loc, 0, 0.0);
    if (status == kDormantOutside) set_phase(w, loc, -1, 0.0);
  }
}

// One axis set, or error 1599.
bool one_axis(Ws w, Ws g) {
  qaxnum(w, g);
  if (error_pending()) return false;
  if (qispax.count != 1) {
    st2err(kAxisMissing, "QSTSTP", "ONE AXIS MUST BE DEFINED");
    return false;
  }
  return true;
}

// The axis variable evaluated for one phase: the phase's own value of a
// composition variable (its phase index replaced by this phase).
double phase_axis_value(Ws w, Ws g, i64 condition, i64 loc) {
  const i64 code = std::llabs(w[condition + cnw::kCode]);
  double value = 0.0;
  for (const i64 t : chain(w, w[condition + cnw::kTerms])) {
    i64 indices[4] = {w[t + cnw::kTermIndices], w[t + cnw::kTermIndices + 1],
                      w[t + cnw::kTermIndices + 2], w[t + cnw::kTermIndices + 3]};
    indices[0] = w[loc + zpw::kPhase];
    indices[1] = w[loc + zpw::kSet];
    const i64 phase_code = code % 10 <= 4 ? code + 5 : code;
    double v = 0.0;
    qvacal(0, phase_code, indices, v, w, g);
    if (error_pending()) return value;
    value += loadr(t + cnw::kTermFactor, w) * v;
  }
  return value;
}

// Steps one phase alone along the only axis: from its start value up to
// the maximum, then from the start value down to the minimum, each
// direction a new line. others (when set) computes the other phases at
// each point of the phase and marks the phases to store. Returns the
// points stored; false in ok when the Newton data could not be renewed
// (the error stays set).
struct PhaseRun {
  Ws store, w, g;
  i64 eq = 0;
  i64 la = 0;
  bool composition = false;
  double v0 = 0.0;
};

using OthersHook = void (*)(PhaseRun& run, i64 loc, void* data);

i64 step_phase(PhaseRun& run, i64 loc, OthersHook others, void* data, bool& ok) {
  Ws w = run.w;
  Ws g = run.g;
  const double lo = loadr(run.la + axw::kMinimum, w);
  const double hi = loadr(run.la + axw::kMaximum, w);
  const double h = loadr(run.la + axw::kIncrement, w);
  const i64 condition = w[run.la + axw::kCondition];
  set_phase(w, loc, 1, 1.0);
  double start = run.v0;
  if (run.composition) {
    start = phase_axis_value(w, g, condition, loc);
    reserr();
  }
  w[run.la + axw::kDirection] = 1;
  i64 state = 1;
  double value = start;
  bool first_of_direction = true;
  const bool fixed_composition = w[loc + zpw::kSublattices] == w[loc + zpw::kFractions];
  i64 stored = 0;
  for (i64 n = 0; n < kMaxPointsOfPhase; ++n) {
    storr(run.la + axw::kValue, w, value);
    qaxval(w, g);
    i64 count = 0;
    i64 apply = 0;
    if (!error_pending()) qnewva(count, apply, 0.0, w, g);
    if (!error_pending()) qcomix(w, g);
    if (error_pending()) {
      ok = false;
      return stored;
    }
    w[run.eq + eqw::kIterations] = 0;
    i64 result = 0;
    qequil(0, result, w, g);
    if (error_pending()) {
      reserr();
      state = state < 0 ? 2 : 0;
    } else {
      if (others != nullptr) others(run, loc, data);
      if (first_of_direction) {
        if (!open_line(run.store, w, g)) return stored;
        first_of_direction = false;
      }
      if (!store_point(run.store, w, g)) return stored;
      ++stored;
      if (others != nullptr) {
        // Only the stepped phase goes on to the next calculation.
        for (const i64 other : chain(w, w[run.eq + eqw::kPhases])) {
          if (other != loc && w[other + zpw::kStatus] == 1) set_phase(w, other, kOutside, 0.0);
        }
      }
      double gm = 0.0;
      qgvalf("GM ", gm, w, g);
      reserr();
      // A phase of fixed composition has one point per direction.
      if (fixed_composition) state = state < 0 ? 2 : 0;
    }
    if (state == 1) {
      value += h;
      if (value >= hi) {
        state = 0;
        value = hi - 0.01 * h;
      }
    } else if (state == 0) {
      renew_start_values(w, g, run.eq);
      reserr();
      set_phase(w, loc, 1, 1.0);
      value = start;
      state = -1;
      first_of_direction = true;
    } else if (state == -1) {
      value -= h;
      if (value <= lo) {
        state = -2;
        value = lo + 0.01 * h;
      }
    } else {
      break;
    }
  }
  set_phase(w, loc, kOutside, 0.0);
  return stored;
}

// The phases of the current equilibrium with status -7 in list order.
std::vector<i64> outside_phases(Ws w, i64 eq) {
  std::vector<i64> list;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == kOutside) list.push_back(loc);
  }
  return list;
}

// The end of the one-phase runs: statuses and the axis value back.
void restore_after_phases(PhaseRun& run) {
  release_all(run.w, run.eq);
  storr(run.la + axw::kValue, run.w, run.v0);
  run.w[run.la + axw::kDirection] = 1;
  const KeepPendingError keep;
  qaxval(run.w, run.g);
  reserr();
}

// What qstsph3 computes beside the stepped phase at each of its points.
struct CompositionRun {
  std::vector<i64> phases;
  std::vector<bool> failed;
  bool stepped_failed = false;
};

void compute_others(PhaseRun& run, i64 stepped, void* data) {
  auto& c = *static_cast<CompositionRun*>(data);
  Ws w = run.w;
  std::vector<double> amounts(c.phases.size(), 0.0);
  // The stepped phase's own result is kept in its record; the others are
  // computed alone and return to their constitutions of that calculation.
  for (std::size_t i = 0; i < c.phases.size(); ++i) {
    const i64 loc = c.phases[i];
    if (loc == stepped) continue;
    set_phase(w, stepped, kOutside, 0.0);
    renew_start_values(w, run.g, run.eq);
    reserr();
    double amount = 0.0;
    compute_alone(w, run.g, run.eq, loc, amount);
  }
  for (std::size_t i = 0; i < c.phases.size(); ++i) {
    const i64 loc = c.phases[i];
    const bool mark = loc == stepped || (!c.stepped_failed && !c.failed[i]);
    set_phase(w, loc, mark ? 1 : kOutside, mark ? 1.0 : 0.0);
  }
}

}  // namespace

void qstsph(Ws store, Ws w, Ws g) {
  qaxnum(w, g);
  if (error_pending()) return;
  const i64 code = std::llabs(qispax.condition(1));
  if (qispax.count > 0 && code >= 100 && code <= 139) {
    qstsph3(store, w, g);
    return;
  }
  const i64 limit_before = w[r3h::kMaxIterations];
  w[r3h::kMaxIterations] = kIterationLimit;
  qsinit(store[2], store);
  qstster(w, w, g);
  if (error_pending()) {
    w[r3h::kMaxIterations] = limit_before;
    return;
  }
  mark_kind(w);
  const i64 eq = iqpreq(w);
  // KPHLIS: 1 computable, -2 just became uncomputable, 2 just became
  // computable again, -1 uncomputable (from the first point on, or since
  // it was lost on the way).
  std::vector<i64> lphlis;
  std::vector<i64> kphlis;
  // Not computable at the first point of the start point: left out of
  // every point of it, even where it could be computed later.
  std::vector<bool> out_from_start;
  std::vector<double> apn;
  i64 points = 0;
  for (;;) {
    i64 mode = 2;
    double step = 0.0;
    qaxstp(mode, step, w, g);
    i64 number = 0;
    i64 position = 0;
    qstloa(kStartList, number, position, w, g);
    if (error_pending() || position == 0) break;
    lphlis.clear();
    kphlis.clear();
    out_from_start.clear();
    apn.clear();
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (w[loc + zpw::kStatus] < -1) continue;
      if (static_cast<i64>(lphlis.size()) >= kSeparatePhasesMax) {
        st2err(1663, "QSTSPH", "TOO MANY PHASES");
        break;
      }
      set_phase(w, loc, kOutside, 0.0);
      lphlis.push_back(loc);
      kphlis.push_back(1);
      out_from_start.push_back(false);
      apn.push_back(1.0);
    }
    if (error_pending()) break;
    const std::size_t n = lphlis.size();
    for (bool first = true;; first = false) {
      // The step's value into the axis condition first, so that every phase
      // is computed at the value the point is stored with.
      qaxval(w, g);
      if (error_pending()) break;
      bool changed = false;
      for (std::size_t i = 0; i < n; ++i) {
        double amount = 0.0;
        if (compute_alone(w, g, eq, lphlis[i], amount)) {
          if (kphlis[i] < 0 && !out_from_start[i]) {
            kphlis[i] = 2;
            changed = true;
          }
        } else if (kphlis[i] > 0) {
          kphlis[i] = -2;
          changed = true;
        }
        apn[i] = amount;
      }
      qaxval(w, g);
      if (error_pending()) break;
      std::size_t changed_phase = n;
      for (std::size_t i = 0; i < n; ++i) {
        if (kphlis[i] == -2 && first) {
          kphlis[i] = -1;
          out_from_start[i] = true;
        } else if (kphlis[i] == 1 || kphlis[i] == -2) {
          set_phase(w, lphlis[i], 1, apn[i]);
        }
        if (std::llabs(kphlis[i]) == 2) changed_phase = i;
      }
      if (changed && !first && !store_point(store, w, g)) break;
      if (changed_phase < n) {
        const bool lost = kphlis[changed_phase] < 0;
        kphlis[changed_phase] = lost ? -1 : 1;
        w[lphlis[changed_phase] + zpw::kStatus] = lost ? 0 : 1;
      }
      if (first || changed) {
        if (points > 0) write_count(points);
        if (!open_line(store, w, g)) break;
      }
      for (std::size_t i = 0; i < n; ++i) {
        if (kphlis[i] >= 0) set_phase(w, lphlis[i], 1, apn[i]);
      }
      if (!store_point(store, w, g)) break;
      for (std::size_t i = 1; i < n; ++i) set_phase(w, lphlis[i], kOutside, 0.0);
      ++points;
      mode = first ? 0 : 1;
      qaxstp(mode, step, w, g);
      if (n > 0) set_phase(w, lphlis[0], kOutside, 0.0);
      if (error_pending()) break;
      if (mode == 1) {
        qstdel(kStartList, 0, w);
        break;
      }
    }
    if (error_pending()) break;
  }
  w[r3h::kMaxIterations] = limit_before;
  write_store(store, w, g, points);
  {
    const KeepPendingError keep;
    for (const i64 loc : lphlis) w[loc + zpw::kStatus] = 0;
  }
}

void qstsphq(Ws store, Ws w, Ws g) {
  if (!one_axis(w, g)) return;
  qsinit(store[2], store);
  mark_kind(w);
  PhaseRun run{store, w, g};
  run.eq = iqpreq(w);
  run.la = qispax.record(1);
  const i64 condition = w[run.la + axw::kCondition];
  run.composition = std::llabs(w[condition + cnw::kCode]) > 99;
  hold_all_outside(w, run.eq);
  qcncal(run.v0, condition, w, g);
  if (error_pending()) {
    release_all(w, run.eq);
    return;
  }
  for (const i64 loc : outside_phases(w, run.eq)) {
    set_phase(w, loc, 1, 0.0);
    renew_start_values(w, g, run.eq);
    if (error_pending()) {
      log_line("Cannot set start values for phase");
      reserr();
      set_phase(w, loc, kOutside, 0.0);
      continue;
    }
    bool ok = true;
    step_phase(run, loc, nullptr, nullptr, ok);
    if (!ok) break;
  }
  restore_after_phases(run);
  write_store(store, w, g, 0);
}

void qstsph3(Ws store, Ws w, Ws g) {
  const i64 limit_before = w[r3h::kMaxIterations];
  qsinit(store[2], store);
  if (!one_axis(w, g)) return;
  const bool bit5 = rova3_option_set(w, rova3_option::kPositiveHessian);
  const bool bit9 = rova3_option_set(w, rova3_option::kStepControl);
  set_rova3_option(w, rova3_option::kPositiveHessian, false);
  set_rova3_option(w, rova3_option::kStepControl, false);
  const auto restore_bits = [&] {
    if (bit5) set_rova3_option(w, rova3_option::kPositiveHessian, true);
    if (bit9) set_rova3_option(w, rova3_option::kStepControl, true);
  };
  mark_kind(w);
  PhaseRun run{store, w, g};
  run.eq = iqpreq(w);
  run.la = qispax.record(1);
  run.composition = true;
  const i64 condition = w[run.la + axw::kCondition];
  hold_all_outside(w, run.eq);
  CompositionRun c;
  c.phases = outside_phases(w, run.eq);
  if (static_cast<i64>(c.phases.size()) > kSeparatePhasesOnCompositionMax) {
    release_all(w, run.eq);
    restore_bits();
    st2err(1663, "QSTSPH", "TOO MANY PHASES");
    return;
  }
  qcncal(run.v0, condition, w, g);
  if (error_pending()) {
    release_all(w, run.eq);
    restore_bits();
    return;
  }
  // Which phases cannot be computed at one of 11 sample values.
  const double lo = loadr(run.la + axw::kMinimum, w);
  const double hi = loadr(run.la + axw::kMaximum, w);
  c.failed.assign(c.phases.size(), false);
  for (std::size_t i = 0; i < c.phases.size(); ++i) {
    for (int k = 0; k <= 10 && !c.failed[i]; ++k) {
      storr(run.la + axw::kValue, w, lo + k * (hi - lo) / 10.0);
      qaxval(w, g);
      reserr();
      double amount = 0.0;
      if (!compute_alone(w, g, run.eq, c.phases[i], amount)) c.failed[i] = true;
    }
  }
  const i64 code = std::llabs(w[condition + cnw::kCode]);
  const i64 terms = w[condition + cnw::kTerms];
  if (code < 100 || code > 139 || terms <= 0 || w[terms] > 0 || w[terms + cnw::kTermIndices] != 0) {
    if (code < 100 || code > 139) {
      unit_write_line(error_unit(), "Use STEP SEPARATE only when axis is composition,");
      unit_write_line(error_unit(), " in other cases use STEP NORMAL");
    }
    restore_after_phases(run);
    restore_bits();
    st2err(1632, "QSTSPH2", "WRONG TYPE OF AXIS VARIABLE");
    return;
  }
  w[r3h::kMaxIterations] = kIterationLimit;
  bool first_sound_done = false;
  for (std::size_t i = 0; i < c.phases.size(); ++i) {
    if (!c.failed[i]) {
      if (first_sound_done) continue;
      first_sound_done = true;
    }
    const i64 loc = c.phases[i];
    renew_start_values(w, g, run.eq);
    reserr();
    c.stepped_failed = c.failed[i];
    bool ok = true;
    step_phase(run, loc, compute_others, &c, ok);
    if (!ok) break;
  }
  restore_after_phases(run);
  w[r3h::kMaxIterations] = limit_before;
  write_store(store, w, g, 0);
  restore_bits();
}

}  // namespace vn
