/*
 * Steps one axis variable and stores the equilibria line by line. A state machine in qstepl drives
 * it: a start point is loaded, a line opened, a point calculated, checked and stored, and the axis
 * advanced until its limit, a phase change or an error picks another action. Actions share one
 * state object, which also outlives a return to the caller so that a re-entrant run can resume.
 * Phase changes are handled by functions that take this state and return the next action; they may
 * push new start points, and the run ends when none is left.
 */
#include "zuvo/stepmap/stepping_loop.hpp"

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
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/break_conditions.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_loop_state.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_phase_change.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

// The gap test also parks a copy of the equilibrium on this list, so its pushes and deletions must
// balance.
constexpr i64 kStartList = 3;
// A fraction that moves by more than this between two points sends the loop back to the last
// stored point with a smaller step.
constexpr double kLargestFractionChange = 0.05;
constexpr double kLargestTemperatureStep = 10.0;
// Bounds of the loop: sections taken in one call, and lines started one
// after another at one axis value.
constexpr i64 kMaxActions = 20'000'000;
constexpr i64 kMaxLinesAtOneValue = 200;
// Global tests at the axis end of one line: a phase located after one is
// tested again at the end, a few times at most.
constexpr i64 kMostEndChecks = 3;

// One instance serves all calls, so two stepping runs cannot be interleaved: a fresh call of
// qstepl overwrites a paused one.
SteppingLoopState loop_state;

}  // namespace

SteppingLoopState& stepping_loop_state() { return loop_state; }

void reset_stepping_loop() { loop_state = SteppingLoopState{}; }

namespace stepping {

i64 pending_code() {
  i64 code = 0;
  sg2err(code);
  return code;
}

void log_line(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

void send(i64 code, std::string_view text) {
  // The null is given with an explicit length because a plain "\0" literal would convert to an
  // empty view. It is counted in the size sent: "OK" goes out with length 3.
  const std::string host = concat({trim_blanks(text), std::string_view("\0", 1)});
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

void write_count(i64 count, bool send_host) {
  const std::string line = concat({" Calculated ", fmt_i(count, 5), " equilibria"});
  output_line(line);
  if (send_host) send(303, line);
}

// Takes the pending error down first, because the file work below tests for errors itself, and
// sets it again at the end. For a re-entrant run the two codes for missing start equilibria are
// returned as they are and any other error negated, so 1780 becomes -1780; without an error
// reenter is left alone.
void end_step_run(bool write_file, bool reentrant, i64 points, i64& reenter, Ws store, Ws w, Ws g) {
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  sg3err(code, routine, message);
  if (code != 0) {
    output_line(concat({" *** Error ", fmt_i(code, 5), " in ", trim_blanks(routine), ":"}));
    output_line(trim_blanks(message));
    reserr();
  }
  if (write_file && istfil.in_use == 1) {
    const std::string name(trim_blanks(sstfil.current));
    fsopen(istfil.unit, name, istfil.file_type);
    if (!error_pending()) fsaddw(istfil.unit, 3, store);
    unit_close(istfil.unit);
    if (!error_pending()) {
      if (points > 2) write_count(points, true);
      log_line(concat({"*** Buffer saved on file: ", name}));
      i64 dump = -1;
      qb1dmp(dump, w, w, g);
      if (dump > 0) {
        unit_write_line(dump, " CODE FINIS NO MORE");
        if (dump != output_unit()) unit_close(dump);
      }
    }
  }
  // An error raised while saving takes precedence; the first one then survives only in the lines
  // printed above.
  if (code != 0 && !error_pending()) st2err(code, routine, trim_blanks(message));
  if (reentrant) {
    const i64 c = pending_code();
    if (c == kNoInitialEquilibrium || c == kNoStartPoints) {
      reenter = c;
    } else if (c != 0) {
      reenter = -c;
    }
  }
}

i64 axis_record_of_step(const SteppingLoopState& /*s*/) { return qispax.record(1); }

// Evaluates the axis condition from the equilibrium itself, so it also gives the value that
// results while the axis is released.
double axis_value(SteppingLoopState& s) {
  const i64 la = qispax.record(1);
  double x = 0.0;
  qcncal(x, s.w[la + axw::kCondition], s.w, s.g);
  return x;
}

void set_axis(SteppingLoopState& s, double value, i64 direction) {
  const i64 la = qispax.record(1);
  storr(la + axw::kValue, s.w, value);
  s.w[la + axw::kDirection] = direction;
  qaxval(s.w, s.g);
}

// Direction 0 takes the axis out of the conditions, so that its value can follow from the
// equilibrium. The caller must put the returned direction back, or the line has no way to go.
i64 release_axis(SteppingLoopState& s) {
  const i64 la = qispax.record(1);
  const i64 d = s.w[la + axw::kDirection];
  s.w[la + axw::kDirection] = 0;
  qaxval(s.w, s.g);
  return d;
}

void set_status(Ws w, i64 loc, i64 status) { w[loc + zpw::kStatus] = status; }

void set_amounts(Ws w, i64 loc, double amount, double change) {
  storr(loc + zpw::kAmount, w, amount);
  storr(loc + zpw::kAmountChange, w, change);
}

// Keeps the phase in the equilibrium with amount zero. Together with a released axis this finds
// the axis value at which the phase just appears or vanishes.
void hold_at_zero(Ws w, i64 loc) {
  set_status(w, loc, 3);
  set_amounts(w, loc, 0.0, 0.0);
}

bool iterate_once(SteppingLoopState& s, i64& add, i64& remove) {
  s.w[s.lokce + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  add = 0;
  remove = 0;
  qthiss(1, counter, flag, add, remove, s.w, s.g);
  return !error_pending();
}

// Runs the equilibrium three times: in full, briefly, and in full again. The last run decides the
// error and the proposals handed back. An addition proposed by the first run but not by the last
// is noted in vanished_addition, which later triggers an extra stability or global test.
bool calculate_point(SteppingLoopState& s, i64& add, i64& remove) {
  Ws w = s.w;
  w[s.lokce + eqw::kIterations] = 0;
  i64 counter = 0;
  add = 0;
  remove = 0;
  qthiss(1, counter, s.ncode, add, remove, w, s.g);
  if (error_pending()) return false;
  const i64 first_add = add;
  // A short second run that may only confirm the first.
  w[s.lokce + eqw::kIterations] = w[r3h::kMaxIterations] - 50;
  const bool mark = w[r3h::kDrivingForces] >= 0;
  if (mark) w[r3h::kDrivingForces] = -1;
  counter = 0;
  add = 0;
  remove = 0;
  qthiss(1, counter, s.ncode, add, remove, w, s.g);
  if (mark) w[r3h::kDrivingForces] = 0;
  reserr();
  w[s.lokce + eqw::kIterations] = 0;
  counter = 0;
  add = 0;
  remove = 0;
  qthiss(1, counter, s.ncode, add, remove, w, s.g);
  if (error_pending()) return false;
  s.vanished_addition = first_add > 0 && add <= 0;
  return true;
}

i64 last_stored_point(const SteppingLoopState& s) {
  const i64 r = s.store[storeh::kCurrentRegion];
  if (r <= 0) return 0;
  if (rword(s.store, r, region::kPointCount) <= 0) return 0;
  return std::max<i64>(rword(s.store, r, region::kLastPoint), 0);
}

bool load_point(SteppingLoopState& s, i64 record) {
  if (record <= 0) return false;
  qsload(record, s.store, s.w, s.g);
  if (error_pending()) return false;
  const double x = axis_value(s);
  if (error_pending()) return false;
  // Brings the axis record into line with the reloaded point, since the next step is counted from
  // it.
  storr(qispax.record(1) + axw::kValue, s.w, x);
  return true;
}

bool store_point(SteppingLoopState& s) {
  // Repeated at each point until noliq is no longer zero.
  if (s.noliq == 0) qzhsol(s.noliq, qhliq.molar_enthalpy, qhliq.mass_enthalpy, s.w, s.g);
  qbcqf(s.w, s.g);
  if (error_pending()) return false;
  qssave(output_unit(), 1, s.w, s.g, s.store);
  return !error_pending();
}

bool open_line(SteppingLoopState& s) {
  qssave(output_unit(), 0, s.w, s.g, s.store);
  return !error_pending();
}

bool push_start_point(SteppingLoopState& s, i64 code) {
  qsseql(kStartList, code, s.w, s.g);
  return !error_pending();
}

// Does nothing for address 0 or while no fractions are known; a failure is dropped, and the
// calculation then goes on from what the record holds.
void impose_fractions(SteppingLoopState& s, i64 loc) {
  if (loc <= 0 || !s.yfra_known) return;
  i64 set = s.w[loc + zpw::kSet];
  gspyf(s.w[loc + zpw::kPhase], set, s.yfra.data(), s.g);
  qtrany(loc, s.w, s.g);
  reserr();
}

void read_fractions(SteppingLoopState& s, i64 loc) {
  if (loc <= 0) return;
  const i64 n = s.w[loc + zpw::kFractions];
  // The array cannot hold more, so the fractions are marked unknown, which turns impose_fractions
  // into a no-op for this phase.
  if (n > kSteppingFractions) {
    s.yfra_known = false;
    return;
  }
  i64 count = 0;
  gsphgy(s.w[loc + zpw::kPhase], s.w[loc + zpw::kSet], count, s.yfra.data(), s.g);
  s.yfra_known = !error_pending();
  if (error_pending()) output_line(fmt_i(pending_code(), 6));
  reserr();
}

// False leaves the error pending, yet phase can still name the phase that was found; callers
// therefore look at it after a failed test.
bool global_test(SteppingLoopState& s, i64& phase) {
  NewPhaseList newphl;
  qmjbsv1(10, 0, newphl.words(), s.w, s.g);
  phase = newphl.record();
  return !error_pending();
}

// On a linear axis at 100 with increment 10, 111 is beyond and 110 is not. On a logarithmic axis
// the increment is a factor: with 2, both 50 and 200 already count as beyond. A factor of 1 or
// less gives no usable interval and answers false.
bool beyond_one_step(const SteppingLoopState& s, double x) {
  const double h = qaspax.increment(1);
  if (!s.logax) return std::fabs(x - s.alast) > h;
  if (h <= 1.0) return false;
  return x <= s.alast / h || x >= s.alast * h;
}

bool outside_range(double x) { return x > qaspax.maximum(1) || x < qaspax.minimum(1); }

// The listed variable: its symbol index, or its syntax checked as a state
// variable; 1777 for a table or a derivative.
bool prepare_listed_variable(SteppingLoopState& s, std::string_view yaxel, i64& ncav, double* cav) {
  const std::string name(trim_blanks(yaxel));
  s.iwv = name.empty() ? 0 : iqcons(name, s.w);
  reserr();
  if (s.iwv < 0 || name.find('.') != std::string::npos) {
    st2err(1777, "QSTEPL", "ILLEGAL DEPENDENT AXIS");
    return false;
  }
  if (s.iwv > 0) {
    i64 flag = 0;
    qteval(flag, s.w, s.g);
    if (error_pending()) return false;
    // mda is ten less than the capacity the caller gave, so this asks whether cav has any room at
    // all.
    if (s.mda + 10 > 0 && cav != nullptr) {
      cav[0] = loadr(s.iwv + 4, s.w);
      ncav = 1;
    }
  }
  return true;
}

// The phase codes of the stable phases into npr; false with an error when
// they do not fit.
bool fill_phase_codes(SteppingLoopState& s, i64* npr) {
  if (npr == nullptr) return true;
  i64 n = 0;
  for (const i64 loc : chain(s.w, s.w[s.lokce + eqw::kPhases])) {
    if (s.w[loc + zpw::kStatus] <= 0) continue;
    // Element 0 is kept for the count, so one phase fewer than the array size fits.
    if (n + 1 >= kSteppingPhaseCodes) {
      st2err(1782, "QSTEPL", "Too many stable phases for the phase list");
      return false;
    }
    ++n;
    // Phase 12 with set 3 gives 122.
    npr[n] = 10 * s.w[loc + zpw::kPhase] + s.w[loc + zpw::kSet] - 1;
  }
  npr[0] = n;
  return true;
}

// Appends the axis value and the listed variable's values to cav.
bool append_values(SteppingLoopState& s, std::string_view yaxel, i64& ncav, double* cav, i64& nyv) {
  // A full array is no error: the point is already in the result store, and stepping goes on
  // without listing it.
  if (ncav > s.mda) {
    log_line(" *** Warning,too small array for axis values");
    return true;
  }
  const i64 room = s.mda + 10;
  const auto append = [&](double v) {
    if (ncav < room) cav[ncav++] = v;
  };
  append(s.alast);
  if (s.iwv > 0) {
    i64 flag = 0;
    qteval(flag, s.w, s.g);
    if (error_pending()) return false;
    append(loadr(s.iwv + 4, s.w));
    if (nyv == 0) nyv = 2;
    return true;
  }
  i64 pos = 1;
  i64 code = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  i64 term_indices[80] = {};
  double factors[20] = {};
  const std::string name = concat({trim_blanks(yaxel), " "});
  qfvarn(name, pos, code, indices, terms, term_code, term_indices, factors, s.w, s.g);
  if (error_pending()) return false;
  std::string text(2000, ' ');
  i64 at = 1;
  i64 count = -1;
  qwastv(text, at, count, 0, 0, 0, code, indices, s.w, s.g);
  if (error_pending()) return false;
  // The text is a row of name=value pairs. k counts from 0 and getrel from 1, hence the 2: in
  // "NP(A)=1.5" the sign is at 5 and reading starts at position 7. Zero values are left out, and
  // an unreadable one ends the scan without an error.
  for (std::size_t k = text.find('='); k != std::string::npos; k = text.find('=', k + 1)) {
    i64 p = static_cast<i64>(k) + 2;
    double v = 0.0;
    getrel(text, p, v);
    if (error_pending()) {
      reserr();
      break;
    }
    if (v != 0.0) append(v);
  }
  // The first point listed fixes the column count; later points leave it alone.
  if (nyv == 0) nyv = ncav;
  return true;
}

}  // namespace stepping

namespace {

using namespace stepping;

// The miscibility-gap test of a check point. The test iterates the
// equilibrium with trial constitutions and puts back only the
// constitutions and statuses, so amounts and potentials would be those of
// its last trial: unless it proposes a set to add, the equilibrium as it
// was before the test is put back (kept meanwhile on top of the start
// points), with the mark of a set the test found coinciding. A set that
// takes part in the equilibrium is never put aside (the test can take the
// stable set as its trial set when the other has the larger driving
// force). False with an error of the store.
bool gap_test(SteppingLoopState& s, i64& change) {
  change = 0;
  if (!push_start_point(s, 0)) return false;
  qbmgap(s.lokce, change, s.w, s.g);
  reserr();
  if (change <= 0) {
    i64 number = 0;
    i64 position = 0;
    qstloa(kStartList, number, position, s.w, s.g);
    if (error_pending()) return false;
    // A negative change is the negated address of the coinciding set. The mark has to follow the
    // reload, which would otherwise overwrite the status.
    if (change < 0 && s.w[-change + zpw::kStatus] <= 0) set_status(s.w, -change, kStatusPutAside);
  }
  qstdel(kStartList, 0, s.w);
  return !error_pending();
}

// The bit set of the ROVA-3 header's option words.
i64* options(Ws w) { return w.at(r3h::kOptions); }

// Ends the call: the pending error reported and set again, the store
// written to the store file, the settings of the call put back.
void end_call(SteppingLoopState& s, bool write_file) {
  end_step_run(write_file, s.reentrant, s.noeq, s.icode, s.store, s.w, s.g);
  s.mcsph = s.mcsphsave;
  qaspax.increment(1) = s.increment_before;
  s.active = false;
}

// The option is cleared for the duration of a call, so each return after that point has to pass
// through here.
void restore_bit14(SteppingLoopState& s) {
  if (s.bit14) setb(rova3_option::kKeepSetNumbers, options(s.w));
}

// Counts lines begun one after another at one axis value.
struct SameValueGuard {
  double value = kMissingReal;
  i64 count = 0;
  bool again(double x) {
    // The tolerance is relative above 1 and absolute below: at 1000 it is 1e-6. The reference
    // value is not moved on a match, so small drifts cannot add up unnoticed. The 201st repetition
    // answers true.
    if (value != kMissingReal && std::fabs(x - value) <= 1e-9 * std::max(1.0, std::fabs(x))) {
      return ++count > kMaxLinesAtOneValue;
    }
    value = x;
    count = 0;
    return false;
  }
};
SameValueGuard same_value_guard;

}  // namespace

// On entry icode -1 asks for a run without pauses, 1 or 2 resumes a paused one, and other values
// below 1 begin a re-entrant run. A re-entrant call returns 1 when a new line is about to open
// after a phase change, 2 when a line met the axis limit, 0 when the run is finished and a
// negative number for most errors. ncav brings the capacity of cav in and takes the number of
// values out.
void qstepl(i64& icode, i64& ncav, double* cav, i64* npr, std::string_view yaxel, i64& nyv,
            Ws store, Ws w, Ws g) {
  SteppingLoopState& s = loop_state;
  StepAction action = StepAction::kStartLine;
  if (icode >= 1) {
    if ((icode != 1 && icode != 2) || !s.active || !s.reentrant) {
      st1err(1789, "QSTEPL", "Illegal reenter code");
      return;
    }
    s.store = store;
    s.w = w;
    s.g = g;
    s.bit14 = testb(rova3_option::kKeepSetNumbers, options(w));
    clrb(rova3_option::kKeepSetNumbers, options(w));
    // The capacity is not read again on resuming, so the caller must pass an array at least as
    // large as on the first call.
    ncav = 0;
    nyv = 0;
    s.noeq = 0;
    // After 1 the start point has already been loaded and just needs its line opened; after 2 the
    // next one must be fetched.
    action = icode == 1 ? StepAction::kOpenLine : StepAction::kStartLine;
    s.icode = 99;
  } else {
    s = SteppingLoopState{};
    s.store = store;
    s.w = w;
    s.g = g;
    s.reentrant = icode != -1;
    s.icode = s.reentrant ? 99 : -1;
    s.bit14 = testb(rova3_option::kKeepSetNumbers, options(w));
    clrb(rova3_option::kKeepSetNumbers, options(w));
    s.ncode = 1;
    s.iremd2 = 0;
    s.mda = ncav - 10;
    ncav = 0;
    // Both flags are inverted: 0 means that the stability check, or the global minimisation, is in
    // use.
    s.nostbck = testb(rova3_option::kStabilityCheck, options(w)) ? 0 : 1;
    s.modst = global_minimisation_allowed(w) ? 0 : 1;
    nyv = 0;
    if (!prepare_listed_variable(s, yaxel, ncav, cav)) {
      restore_bit14(s);
      if (s.reentrant) icode = -pending_code();
      return;
    }
    s.lokce = iqpreq(w);
    qstdel(kStartList, -1, w);
    qaxnum(w, g);
    if (!error_pending() && qispax.count == 0) st2err(kNoStepAxis, "QSTEPL", "NO STEP AXIS");
    if (!error_pending()) step_axis_sound(w, "QSTEPL");
    if (error_pending()) {
      restore_bit14(s);
      if (s.reentrant) icode = -pending_code();
      return;
    }
    i64 mode = s.modst;
    qstste(mode, w, w, g);
    s.increment_before = qaspax.increment(1);
    if (error_pending()) {
      // end_call copies the saved check interval back, so it must hold something meaningful even
      // though the set-up stopped early.
      s.mcsphsave = s.mcsph;
      end_call(s, false);
      restore_bit14(s);
      icode = s.icode;
      return;
    }
    const i64 la = qispax.record(1);
    // Caps an increment of 25 at 10, for instance; the uncapped value was saved above and returns
    // in end_call.
    if (std::llabs(qispax.condition(1)) == 1)
      qaspax.increment(1) = std::min(qaspax.increment(1), kLargestTemperatureStep);
    s.step01 = qaspax.increment(1);
    // Checks fall on points whose number is a multiple of this interval, 10 when the header gives
    // none.
    s.mcsph = w[8] < 1 ? 10 : w[8];
    s.mcsphsave = s.mcsph;
    s.logax = w[la + axw::kStepType] == axw::kLogarithmic;
    s.ignore2 = 0;
    qsinit(store[2], store);
    qdwrek(w);
    qcwrec(w, g);
    qdtyp.kind = -1;
    qdtyp.potential_axes = 100;
    s.noliq = 0;
    s.lastirema = s.lastiremd = s.llokphys = 0;
    s.active = true;
    same_value_guard = SameValueGuard{};
  }
  const double call_step = qaspax.increment(1);
  const i64 la = qispax.record(1);
  // Keeps the start point from being stored twice when its calculation is repeated.
  bool stored_at_start = false;

  for (i64 actions = 0;; ++actions) {
    if (actions > kMaxActions) {
      st2err(1780, "QSTEPL", "Too many steps in one STEP");
      action = StepAction::kEndCall;
    }
    switch (action) {
      case StepAction::kStartLine:
        // A count of 0 marks a line that does not continue another. The action after a phase
        // change keeps the count, and that is how loading recognises that a re-entrant caller must
        // get control first.
        s.noeq = 0;
        s.ncode = 1;
        s.first_step = false;
        s.step01 = call_step;
        action = StepAction::kLoadStartPoint;
        break;

      case StepAction::kStartLineAfterChange:
        write_count(s.noeq, true);
        s.step01 = call_step;
        action = StepAction::kLoadStartPoint;
        break;

      case StepAction::kLoadStartPoint: {
        i64 number = 0;
        i64 position = 0;
        qstloa(kStartList, number, position, w, g);
        if (error_pending()) {
          action = StepAction::kEndCall;
          break;
        }
        // An empty list is the regular end of the run.
        if (position == 0) {
          if (s.reentrant) s.icode = 0;
          action = StepAction::kEndCall;
          break;
        }
        if (s.reentrant && s.noeq > 0) {
          s.resume = StepAction::kOpenLine;
          icode = 1;
          restore_bit14(s);
          return;
        }
        action = StepAction::kOpenLine;
        break;
      }

      case StepAction::kOpenLine: {
        // The start point leaves the list here and not on loading, because a re-entrant run may
        // return to its caller in between.
        qstdel(kStartList, 0, w);
        s.noeq = 0;
        if (error_pending() || !open_line(s)) {
          action = StepAction::kEndCall;
          break;
        }
        stored_at_start = false;
        // The line begins where a phase vanished. The phase is held at zero with the axis
        // released, which places the first point exactly on the boundary; then it becomes an
        // ordinary unstable phase and the direction is put back for the next set-up. The -1 says
        // that this is done.
        if (s.iremd2 > 0) {
          const i64 d = release_axis(s);
          hold_at_zero(w, s.iremd2);
          i64 add = 0;
          i64 remove = 0;
          const bool ok = iterate_once(s, add, remove);
          set_status(w, s.iremd2, 0);
          if (ok) {
            s.alast = axis_value(s);
            stored_at_start = store_point(s);
          }
          reserr();
          s.iremd2 = -1;
          w[la + axw::kDirection] = d;
        } else {
          s.alast = loadr(la + axw::kValue, w);
        }
        if (same_value_guard.again(s.alast)) {
          st2err(1781, "QSTEPL", "Too many lines start at one axis value");
          action = StepAction::kEndCall;
          break;
        }
        s.check_pending = true;
        s.direction = w[la + axw::kDirection];
        s.line_start = s.alast;
        s.axcheck = s.axnew = s.alast;
        s.backtracking = s.reduced_step = s.zero_width_tried = s.failed_step_checked = false;
        s.end_checks = 0;
        s.lokphys = 0;
        s.lokaxcheck = 0;
        action = StepAction::kComputePoint;
        if (s.reentrant && !fill_phase_codes(s, npr)) {
          s.place = 0;
          action = StepAction::kSorry;
        }
        break;
      }

      case StepAction::kComputePoint:
        // Needed whenever the axis value has changed; repeating a point at the same value enters
        // at the next action and skips this set-up.
        qaxval(w, g);
        qtpini(s.lokce, w, g);
        qiniid(w, g);
        qcomix(w, g);
        if (error_pending()) {
          action = StepAction::kEndCall;
          break;
        }
        if (s.noliq == 0) qzhsol(s.noliq, qhliq.molar_enthalpy, qhliq.mass_enthalpy, w, g);
        action = StepAction::kRecalculatePoint;
        break;

      case StepAction::kRecalculatePoint: {
        w[s.lokce + eqw::kIterations] = 0;
        // With an interval of 10 the check is on at 0, 10, 20 and so on, and at each point while
        // backtracking. The flag is read again after the calculation.
        s.stability_on = s.backtracking || (s.nostbck == 0 && s.noeq % s.mcsph == 0);
        if (s.stability_on) gstaba(g);
        // Notes the fractions before the calculation so that the change can be measured after it;
        // nx = 0 switches the comparison off.
        if (s.noeq > 0) {
          s.nph = 0;
          qxcal(s.xa0.data(), s.nx, s.listph.data(), s.nph, 0, w, g);
          if (error_pending()) {
            reserr();
            s.nx = 0;
          }
        }
        if (s.backtracking) impose_fractions(s, s.lokphys);
        if (kabort("QSTEPL") == 1) {
          action = StepAction::kEndCall;
          break;
        }
        // The start point is stored as loaded, before it is recalculated.
        if (s.noeq == 0 && !stored_at_start) {
          qssave(output_unit(), 1, w, g, store);
          if (error_pending()) {
            action = StepAction::kEndCall;
            break;
          }
          stored_at_start = true;
        }
        s.vanished_addition = false;
        bool ok = calculate_point(s, s.irema, s.iremd);
        if (s.stability_on) gstabb(g);
        if (ok && s.noeq > 0 && s.nx > 0) {
          i64 nph = s.nph;
          qxcal(s.xb0.data(), s.nx, s.listph.data(), nph, 1, w, g);
          double dx = 0.0;
          if (error_pending()) {
            reserr();
          } else {
            qxch(dx, s.xa0.data(), s.xb0.data(), s.nx, s.noeq, w, g);
          }
          const i64 last = last_stored_point(s);
          // Cuts the step just once, since a reduced increment no longer equals step01. A linear
          // 10 becomes 2; a factor of 2 becomes 2 to the power 0.2, about 1.149, so that five
          // small steps again make one full step.
          if (dx > kLargestFractionChange && qaspax.increment(1) == s.step01 && last > 0) {
            if (load_point(s, last)) {
              s.alast = loadr(la + axw::kValue, w);
              qaspax.increment(1) =
                  s.logax ? (s.step01 > 1.0 ? std::pow(s.step01, 0.2) : s.step01) : 0.2 * s.step01;
              qaxval(w, g);
              if (s.backtracking) impose_fractions(s, s.lokphys);
              action = StepAction::kNextStep;
              break;
            }
            reserr();
          }
        }
        if (!ok) {
          for (int again = 0; again < 2 && !ok; ++again) {
            reserr();
            ok = iterate_once(s, s.irema, s.iremd);
          }
        }
        if (ok) {
          action = StepAction::kAfterCalculation;
          break;
        }
        // Failure on the first step away from the start suggests that another phase belongs there,
        // so one is searched for and, if found, treated as appearing.
        if (s.noeq == 2) {
          i64 lnew = s.lokphny;
          reserr();
          qbsfnp(s.noeq, lnew, 1, s.modst, s.alast, store, w, g);
          if (lnew <= 0) {
            reserr();
            s.place = 20;
            action = StepAction::kSorry;
          } else {
            s.irema = lnew;
            s.iremd = 0;
            action = StepAction::kAfterCalculation;
          }
        } else if (s.noeq == 0) {
          if (s.modst == 0) {
            reserr();
            output_line(concat({"Global calculation at ", fmt_e(s.axnew, 12, 5, 1)}));
            i64 phase = 0;
            if (global_test(s, phase)) {
              s.irema = s.iremd = 0;
              action = StepAction::kAfterCalculation;
            } else {
              s.place = 21;
              action = StepAction::kSorry;
            }
          } else if (s.retry == 0) {
            log_line(concat({"Error calculating start point, impossible!! ", fmt_i(pending_code(), 6)}));
            reserr();
            qwacnd(6, w, g);
            log_line("Global check at error");
            i64 phase = 0;
            if (!global_test(s, phase)) {
              reserr();
              action = StepAction::kStartLine;
            } else {
              log_line("Global check OK");
              s.retry = 1;
              action = StepAction::kComputePoint;
            }
          } else {
            action = StepAction::kRecover;
          }
        } else {
          action = StepAction::kRecover;
        }
        break;
      }

      case StepAction::kAfterCalculation:
        if (s.noeq == 0) {
          s.irema = s.iremd = 0;
          action = StepAction::kRegularPoint;
          break;
        }
        // On the first step after a phase change the phase that just vanished may be proposed
        // again, and the one that just appeared may be proposed for removal. Both are ignored
        // once, or the loop would go back and forth between two lines.
        if (s.noeq == 2) {
          if (s.irema == s.lastiremd) s.irema = 0;
          if (s.iremd == s.lastirema) s.iremd = 0;
          s.ignore2 = 1;
        } else if (s.noeq == 3 && s.iremd > 0 && s.ignore2 == 1) {
          s.ignore2 = 0;
          if (s.iremd == s.lastiremd) {
            iqfri(w);
            // If the removal is proposed again, the line is given up when more potentials are free
            // than there are phases: 4 free less 1 set by conditions leaves 3, too many for 2
            // phases.
            const i64 k = qkod.free_potentials - qkod.potential_conditions;
            if (k > qkod.phases_in_set || s.lastiremd == s.lastirema) {
              s.place = 189;
              action = StepAction::kSorry;
              break;
            }
          }
        }
        action = (s.iremd > 0 || s.irema > 0) ? StepAction::kProposals : StepAction::kRegularPoint;
        break;

      case StepAction::kRegularPoint: {
        s.alast = axis_value(s);
        // The count runs 0, 2, 3, 4: 0 is the start point, 2 a trial step that is not stored, and
        // from 3 on points are stored.
        if (s.noeq < 3) {
          i64 mode = 1;
          if (s.noeq == 0) {
            if (s.noliq == 0) qzhsol(s.noliq, qhliq.molar_enthalpy, qhliq.mass_enthalpy, w, g);
            qbcqf(w, g);
            if (inospace.estimate < s.mcsph + 2) inospace.estimate = 0;
            if (s.iremd2 == -1) s.iremd2 = 0;
            // -1 tells qaxstp that the line is fresh, 0 that it follows a phase change, where
            // first_step is still set.
            mode = s.first_step ? 0 : -1;
            s.first_step = true;
            s.lokaxcheck = last_stored_point(s);
            s.axcheck = s.alast;
            s.check_pending = false;
          }
          storr(la + axw::kValue, w, s.alast);
          qaxstp(mode, s.steg, w, g);
          if (error_pending()) {
            action = StepAction::kEndCall;
            break;
          }
          if (mode == 1) {
            // The limit is met at once: the line ends there.
            s.steg = 0.0;
            s.axnew = s.alast;
            action = StepAction::kAxisLimit;
            break;
          }
          // On a logarithmic axis steg is a factor: from 100, a steg of 2 leads to 200 and not to
          // 102.
          s.axnew = s.logax ? s.alast * s.steg : s.alast + s.steg;
          qextra(s.steg, w, g);
          s.noeq = s.noeq == 0 ? 2 : 3;
          action = StepAction::kComputePoint;
          break;
        }
        if (s.noeq > 3) {
          s.stall = 0;
          s.llokphys = 0;
        }
        // Without global minimisation this search stands in at check points. A phase found while
        // backtracking is entered right here; otherwise the loop returns to the last checked point
        // to find where it appeared.
        if (s.modst == 1 && (s.backtracking || s.noeq % s.mcsph == 0)) {
          i64 lnew = 0;
          qbsucs(lnew, s.yfra.data(), w, g);
          if (error_pending()) {
            s.place = 300;
            action = StepAction::kSorry;
            break;
          }
          if (lnew > 0) {
            s.yfra_known = true;
            s.yfra_from_search = true;
            s.found_last = lnew;
            s.phase_to_find = 0;
            s.lokphny = lnew;
            action = s.backtracking ? StepAction::kRecalculatePoint : StepAction::kReturnToCheckedPoint;
            break;
          }
          s.axcheck = s.alast;
          s.check_pending = true;
        }
        if (s.stability_on && (s.modst == 1 || s.vanished_addition)) {
          i64 unstable = 0;
          qbstbw(2, unstable, w, g);
          if (error_pending() && unstable > 0) {
            reserr();
            i64 set = 0;
            // The order matters: the new set must exist before the phase list is rebuilt, and its
            // record can be looked up only after that.
            newcs(w[unstable + zpw::kPhase], set, g);
            if (!error_pending()) qnewpb(s.lokce, w, g);
            if (error_pending()) {
              s.place = 300;
              action = StepAction::kSorry;
              break;
            }
            i64 loc = 0;
            qffind(loc, w[unstable + zpw::kPhase], set, w);
            s.phase_to_find = loc;
            s.irema = loc;
            s.yfra_from_search = false;
            read_fractions(s, loc);
            action = StepAction::kReturnToCheckedPoint;
            break;
          }
          reserr();
        } else if (roptim2.mode >= 0 &&
                   ((s.noeq % s.mcsph == 0 && s.modst == 0) ||
                    (s.mcsph < 100 && inospace.estimate < s.mcsph - 5) || s.vanished_addition)) {
          const std::string text = concat({" Global test at ", fmt_e(s.axnew, 12, 5, 1), " .."});
          send(300, concat({" Global test at ", fmt_e(s.axnew, 12, 5, 1)}));
          i64 phase = 0;
          if (!global_test(s, phase)) {
            output_line(text);
            reserr();
            // A failure that names a phase means the equilibrium is not the stable one; without a
            // phase it is an ordinary calculation error.
            if (phase > 0) {
              read_fractions(s, phase);
              s.yfra_from_search = false;
              s.irema = phase;
              s.phase_to_find = phase;
              s.found_last = phase;
              action = StepAction::kReturnToCheckedPoint;
            } else {
              action = StepAction::kRecover;
            }
            break;
          }
          output_line(concat({text, ".. OK"}));
          s.check_pending = true;
        }
        if (s.backtracking) impose_fractions(s, s.lokphys);
        if (s.noeq % s.mcsph == 0) {
          i64 change = 0;
          if (!gap_test(s, change)) {
            action = StepAction::kEndCall;
            break;
          }
          if (change > 0) {
            s.irema = change;
            // qbscs may clear the address, in which case the proposal is dropped and the point is
            // stored normally.
            qbscs(s.irema, w, g);
            if (s.irema > 0) {
              action = StepAction::kLocateAppearance;
              break;
            }
          }
          s.irema = 0;
        }
        if (s.check_pending && s.mcsph < 50 && inospace.estimate <= s.mcsph + 2) inospace.estimate = 0;
        if (!store_point(s)) {
          action = StepAction::kEndCall;
          break;
        }
        // The check point can be noted only after storing, since its record address does not exist
        // before.
        if (s.check_pending) {
          s.lokaxcheck = last_stored_point(s);
          s.axcheck = s.alast;
          s.check_pending = false;
        }
        s.retry = 0;
        s.zero_width_tried = s.failed_step_checked = false;
        if (s.reentrant && cav != nullptr && !append_values(s, yaxel, ncav, cav, nyv)) {
          action = StepAction::kEndCall;
          break;
        }
        ++s.noeq;
        if (s.noeq > 3) s.lastiremd = 0;
        qaeval(w, g);
        // A failing function evaluation costs a message, not the line.
        if (error_pending()) {
          unit_write_line(output_unit(),
                          concat({" *** ERROR ", fmt_i(pending_code(), 4), "when evaluating function, continuing"}));
          reserr();
        }
        action = StepAction::kNextStep;
        break;
      }

      case StepAction::kNextStep: {
        // The mode goes in as the point count and comes back as 1 when the axis limit is met.
        i64 mode = s.noeq;
        storr(la + axw::kValue, w, s.alast);
        qaxstp(mode, s.steg, w, g);
        if (error_pending()) {
          action = StepAction::kEndCall;
          break;
        }
        s.axnew = s.logax ? s.alast * s.steg : s.alast + s.steg;
        qextra(s.steg, w, g);
        if (break_condition_met(w, g)) {
          // A break condition ends the whole run, including start points not yet followed.
          s.icode = 0;
          action = StepAction::kEndCall;
          break;
        }
        action = mode == 1 ? StepAction::kAxisLimit : StepAction::kComputePoint;
        break;
      }

      case StepAction::kAxisLimit: {
        // The points since the last global test are tested at the axis end,
        // so that a phase that appeared after that test is not missed.
        if (s.modst == 0 && roptim2.mode >= 0 && s.end_checks < kMostEndChecks) {
          ++s.end_checks;
          if (phase_below_plane_since_check(s)) {
            action = StepAction::kReturnToCheckedPoint;
            break;
          }
        }
        if (s.reentrant) {
          s.icode = 2;
          icode = 2;
          s.resume = StepAction::kStartLine;
          restore_bit14(s);
          return;
        }
        {
          const std::string line = concat({" Terminating at ", fmt_f(s.alast, 15, 6)});
          output_line(line);
          send(400, line);
        }
        if (s.noeq > 0) write_count(s.noeq, false);
        // Forgets the last phase change, so that the next line does not ignore proposals on
        // account of this one.
        s.lastirema = s.lastiremd = s.llokphys = 0;
        action = StepAction::kStartLine;
        break;
      }

      case StepAction::kProposals:
        action = stepping_proposals(s);
        break;
      case StepAction::kLocateAppearance:
        action = stepping_locate_appearance(s);
        break;
      case StepAction::kLocateDisappearance:
        action = stepping_locate_disappearance(s);
        break;
      case StepAction::kReturnToCheckedPoint:
        action = stepping_return_to_checked_point(s);
        break;
      case StepAction::kRecover:
        action = stepping_recover(s);
        break;

      case StepAction::kSorry: {
        // Gives up this line but not the run: the code is read for the message before it is
        // cleared, and place tells which branch gave up.
        const i64 code = pending_code();
        if (s.noeq > 0) write_count(s.noeq, false);
        output_line(concat({" Sorry cannot continue ", fmt_i(code, 5), fmt_i(s.place, 4),
                                           fmt_i(1, 2), fmt_e(s.alast, 17, 7, 1)}));
        reserr();
        s.lastirema = s.lastiremd = s.llokphys = 0;
        action = StepAction::kStartLine;
        break;
      }

      case StepAction::kEndCall:
        // The store is written even after an error, so points calculated so far are kept.
        end_call(s, true);
        restore_bit14(s);
        if (s.reentrant) {
          icode = s.icode;
        } else if (s.icode == 0) {
          icode = 0;
        }
        return;
    }
  }
}

}  // namespace vn
