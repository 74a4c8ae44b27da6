// T0 temperature of two phases, once or along the stepping axis. Each
// phase is calculated alone (the other one given a status that keeps it
// out of the calculation) at a trial temperature, and the temperature is
// moved until the two molar Gibbs energies meet.
#include "zuvo/console/tzero_temperature.hpp"

#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr double kFirstStep = -5.0;
constexpr double kLowestT = 1.0;
constexpr double kHighestT = 10000.0;
constexpr double kSmallestStep = 1.0e-3;
constexpr double kEnergyTolerance = 1.0e-2;
constexpr double kShrink = 0.4;
constexpr double kPredictedFactor = 0.5;
constexpr double kLimitOffset = 1.0e-6;
// Statuses that keep a phase out of the calculation: suspended for the
// single calculation, dormant (driving force still computed) while
// stepping.
constexpr i64 kAbsentSingle = -12;
constexpr i64 kAbsentStepping = -2;
constexpr i64 kTemperatureCode = 1;
constexpr i64 kStoppedByTzero = -101;

void out_of_range() { st2err(1687, "QBTZ2", "Too low or too high temperature"); }


class TzeroPoints {
 public:
  TzeroPoints(i64 first, i64 second, i64 absent, Ws w, Ws g)
      : first_(first), second_(second), absent_(absent), w_(w), g_(g) {}

  // The difference of the molar Gibbs energies of the two phases alone.
  bool difference(double t, bool trial, double& diff) {
    if (trial && !set_temperature(t)) return false;
    double g1 = 0.0;
    double g2 = 0.0;
    if (!alone(first_, second_, g1) || !alone(second_, first_, g2)) return false;
    diff = g1 - g2;
    return true;
  }

  double start_temperature() const {
    std::array<double, 2> tp{};
    gettp(tp.data(), g_);
    return tp[0];
  }

 private:
  bool set_temperature(double t) {
    const std::array<i64, 4> indices{};
    const double factor = 1.0;
    qscond(1, kTemperatureCode, indices.data(), &factor, t, 0.0, 0, -1, 0, w_, g_);
    if (error_pending()) return false;
    i64 p = 0;
    qpfind(p, kTemperatureCode, 0, w_);
    if (error_pending()) return false;
    storr(p + ptw::kValue, w_, t);
    qtpini(w_[r3h::kCurrent], w_, g_);
    return !error_pending();
  }

  bool alone(i64 present, i64 absent, double& gm) {
    w_[present + zpw::kStatus] = 1;
    storr(present + zpw::kAmount, w_, 1.0);
    w_[absent + zpw::kStatus] = absent_;
    i64 request = 0;
    qequil(0, request, w_, g_);
    if (error_pending()) return false;
    qgval("GM ", gm, w_, g_);
    return !error_pending();
  }

  i64 first_;
  i64 second_;
  i64 absent_;
  Ws w_;
  Ws g_;
};

// A condition as it was before the command: a loaded copy of the
// equilibrium brings back its potentials and results but not the values
// of its conditions, and the search sets T as a condition and the stepping
// moves the axis condition.
struct KeptCondition {
  i64 record = 0;
  bool active = false;
  double value = 0.0;
};

KeptCondition kept_condition(i64 record, Ws w, Ws g) {
  KeptCondition c;
  c.record = record;
  if (record > 0 && w[record + cnw::kStatus] != 0) {
    c.active = true;
    qcncal(c.value, record, w, g);
  }
  return c;
}

void restore_condition(const KeptCondition& c, Ws w, Ws g) {
  if (c.record <= 0) return;
  if (c.active) {
    qvacon(c.record, c.value, 0.0, 0, -1, 0, w, g);
  } else {
    qvacon(c.record, 0.0, 0.0, -1, -1, 0, w, g);
  }
}

i64 find_temperature_condition(Ws w, Ws g) {
  const std::array<i64, 4> indices{};
  const double factor = 1.0;
  return iqfcon(1, kTemperatureCode, indices.data(), &factor, w, g);
}

// The stepping run along the single axis.
class TzeroStepping {
 public:
  TzeroStepping(i64 first, i64 second, Ws store, Ws w, Ws g)
      : first_(first), second_(second), store_(store), w_(w), g_(g),
        points_(first, second, kAbsentStepping, w, g) {}

  void run() {
    if (set_up()) walk();
    // The axis and its condition as they were before the command, whether
    // the run ended or failed.
    if (la_ > 0) {
      const KeepPendingError keep;
      reserr();
      storr(la_ + axw::kValue, w_, axis_value_);
      w_[la_ + axw::kDirection] = axis_direction_;
      restore_condition(axis_condition_, w_, g_);
    }
  }

 private:
  void walk() {
    direction_ = -1;
    for (;;) {
      if (!one_direction()) return;
      if (finished_) break;
      if (!turn_upward()) return;
    }
    append_store_file(store_);
  }

  bool set_up() {
    i64 lc = 0;
    double start = 0.0;
    if (!set_up_line_axis(kStoppedByTzero, 2, "QBTZ2", la_, lc, start, min_, max_, step_, store_,
                          w_, g_)) {
      la_ = 0;
      return false;
    }
    axis_value_ = loadr(la_ + axw::kValue, w_);
    axis_direction_ = w_[la_ + axw::kDirection];
    axis_condition_ = kept_condition(lc, w_, g_);
    if (error_pending()) return false;
    if (std::llabs(w_[lc + cnw::kCode]) == kTemperatureCode) {
      st2err(1693, "QBTZ2", "Axis variable must not be T");
      return false;
    }
    w_[la_ + axw::kDirection] = -1;
    storr(la_ + axw::kValue, w_, start);
    qaxval(w_, g_);
    if (error_pending()) return false;
    qstdel(3, -1, w_);
    qsseql(3, 0, w_, g_);
    return !error_pending();
  }

  // One direction of the run; false when an error ends the command.
  bool one_direction() {
    mark_other_phases(first_, second_, kAbsentStepping, w_);
    double d0 = kFirstStep;
    i64 count = 0;
    double previous = 0.0;
    double last_t0 = 0.0;
    bool limit = false;
    for (;;) {
      const double x = loadr(la_ + axw::kValue, w_);
      const double started = points_.start_temperature();
      double t0 = 0.0;
      const bool ok = tzero_search(
          started, d0,
          [this](double t, bool trial, double& diff) { return points_.difference(t, trial, diff); },
          t0);
      double next = x;
      if (ok) {
        w_[first_ + zpw::kStatus] = 1;
        w_[second_ + zpw::kStatus] = 1;
        if (count == 0) qssave(output_unit(), 0, w_, g_, store_);
        if (!error_pending()) qssave(output_unit(), 1, w_, g_, store_);
        if (error_pending()) return false;
        unit_write_line(output_unit(), concat({fmt_e(x, 15, 6, 1), fmt_f(t0, 15, 2)}));
        ++count;
        last_t0 = t0;
        next = x + static_cast<double>(direction_) * step_;
      } else {
        reserr();
      }
      if (direction_ < 0) {
        if (ok && next > min_) {
          // on downward
        } else if (ok || limit) {
          if (limit) return true;
          limit = true;
          next = min_ + kLimitOffset * step_;
        } else {
          finished_ = true;
          return true;
        }
      } else if (!ok || next >= max_) {
        if (limit) {
          finished_ = true;
          return true;
        }
        limit = true;
        next = max_ - kLimitOffset * step_;
      }
      storr(la_ + axw::kValue, w_, next);
      qaxval(w_, g_);
      if (error_pending()) return false;
      if (previous != 0.0) {
        d0 = kPredictedFactor * (previous - last_t0);
      }
      previous = started;
    }
  }

  // The start equilibrium back from list 3, the axis at its value there,
  // upward from it. False when the command ends.
  bool turn_upward() { return turn_line_axis_upward(la_, direction_, w_, g_); }

  i64 first_;
  i64 second_;
  Ws store_;
  Ws w_;
  Ws g_;
  TzeroPoints points_;
  i64 la_ = 0;
  double axis_value_ = 0.0;
  i64 axis_direction_ = 1;
  KeptCondition axis_condition_;
  double min_ = 0.0;
  double max_ = 0.0;
  double step_ = 0.0;
  i64 direction_ = -1;
  bool finished_ = false;
};

}  // namespace

// Every other phase of status 0 or 1 is given `absent`.
void mark_other_phases(i64 first, i64 second, i64 absent, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (rec == first || rec == second) continue;
    const i64 s = w[rec + zpw::kStatus];
    if (s == 0 || s == 1) w[rec + zpw::kStatus] = absent;
  }
}

void unmark_phases(i64 absent, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (w[rec + zpw::kStatus] == absent) w[rec + zpw::kStatus] = 0;
  }
}

bool turn_line_axis_upward(i64 axis, i64& direction, Ws w, Ws g) {
  i64 number = 0;
  i64 position = 0;
  qstloa(3, number, position, w, g);
  if (error_pending() || position == 0) return false;
  double next = 0.0;
  qcncal(next, w[axis + axw::kCondition], w, g);
  if (error_pending()) return false;
  direction = 1;
  w[axis + axw::kDirection] = 1;
  qstdel(3, 0, w);
  storr(axis + axw::kValue, w, next);
  qaxval(w, g);
  return !error_pending();
}

bool set_up_line_axis(i64 kind, i64 list, const char* routine, i64& axis, i64& condition,
                      double& start, double& min, double& max, double& step, Ws store, Ws w,
                      Ws g) {
  qdtyp.kind = kind;
  const i64 axes = w[w[r3h::kCurrent] + eqw::kAxes];
  if (axes > 0) w[axes + axl::kDiagramKind] = kind;
  qsseql(list, 1, w, g);
  if (error_pending()) return false;
  qsinit(store[2], store);
  qaxnum(w, g);
  if (error_pending()) return false;
  if (qispax.count != 1) {
    st2err(kAxisMissing, routine, "One axis must be defined");
    return false;
  }
  axis = qispax.record(1);
  condition = w[axis + axw::kCondition];
  qcncal(start, condition, w, g);
  if (error_pending()) return false;
  max = qaspax.maximum(1);
  min = qaspax.minimum(1);
  step = qaspax.increment(1);
  if (start < min || start > max) {
    st2err(1693, routine, "Initial equilibrium outside limits");
    return false;
  }
  return true;
}

bool has_fixed_phase(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (w[rec + zpw::kStatus] == kStatusFixed) return true;
  }
  return false;
}

// The phase record of the current equilibrium that the answer names.
bool ask_phase_record(std::string_view prompt, std::string& line, i64& pos, i64& record,
                      std::string& answer, Ws w, Ws g) {
  answer.assign(24, ' ');
  gparc(prompt, line, pos, 1, answer, "NONE", filhlp);
  if (error_pending()) return false;
  i64 phase = 0;
  i64 set = 0;
  qpname(trim_blanks(answer), phase, set, w, g);
  if (error_pending()) return false;
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (w[rec + zpw::kPhase] == phase && w[rec + zpw::kSet] == set) record = rec;
  }
  return true;
}

void append_store_file(Ws store) {
  const std::string name(trim_blanks(sstfil.current));
  fsopen(istfil.unit, name, istfil.file_type);
  if (!error_pending()) fsaddw(istfil.unit, 3, store);
  unit_close(istfil.unit);
  if (error_pending()) return;
  logtofileandfirelogevent(output_unit(), concat({" *** Buffer savend on file ", name}));
}

bool tzero_search(double start, double first_step, const TzeroDifference& difference,
                  double& t0) {
  double t = start;
  // A first step of (nearly) zero would end the search at its start
  // temperature whatever the difference there.
  double d = std::abs(first_step) < kSmallestStep ? kFirstStep : first_step;
  i64 reversals = 0;
  double before = 0.0;
  if (!difference(t, false, before)) return false;
  t += d;
  if (t < kLowestT) {
    out_of_range();
    return false;
  }
  for (;;) {
    if (t > kHighestT) {
      out_of_range();
      return false;
    }
    double now = 0.0;
    if (!difference(t, true, now)) return false;
    if (std::abs(d) < kSmallestStep || std::abs(now) < kEnergyTolerance) {
      t0 = t;
      return true;
    }
    if (std::abs(now) > std::abs(before)) {
      d = -d;
      if (++reversals >= 2) d *= kShrink;
    }
    before = now;
    t += d;
    if (t < kLowestT) {
      out_of_range();
      return false;
    }
  }
}

void qbtz2(i64 first, i64 second, i64 stepping, double& t0, Ws store, Ws w, Ws g) {
  if (first <= 0 || second <= 0) return;
  if (has_fixed_phase(w)) {
    st2err(1688, "QBTZ2", "No fix phases allowed");
    return;
  }
  if (stepping != 0) {
    TzeroStepping run(first, second, store, w, g);
    run.run();
    return;
  }
  mark_other_phases(first, second, kAbsentSingle, w);
  TzeroPoints points(first, second, kAbsentSingle, w, g);
  tzero_search(
      points.start_temperature(), kFirstStep,
      [&points](double t, bool trial, double& diff) { return points.difference(t, trial, diff); },
      t0);
  const KeepPendingError keep;
  unmark_phases(kAbsentSingle, w);
}

void qbtz1(std::string& line, i64& pos, i64 stepping, Ws store, Ws w, Ws g) {
  const i64 out = output_unit();
  if (stepping == 0) {
    unit_write_line(out, "");
    unit_write_line(out, "This command calculates the temperature when two phases have the same Gibbs");
    unit_write_line(out, "energy.  You must calculate an equilibrium at an estimated temperature first.");
  }
  if (iqfri(w) != 0) {
    if (!error_pending()) st2err(1692, "QBTZ1", "No equilibrium calculated");
    return;
  }
  qsseql(1, 0, w, g);
  if (error_pending()) return;
  const KeptCondition before = kept_condition(find_temperature_condition(w, g), w, g);
  std::string answer;
  i64 first = 0;
  i64 second = 0;
  double t0 = 0.0;
  if (ask_phase_record("Name of first phase:", line, pos, first, answer, w, g) &&
      ask_phase_record("Name of second phase:", line, pos, second, answer, w, g)) {
    qbtz2(first, second, stepping, t0, store, w, g);
    if (!error_pending() && stepping == 0) {
      unit_write_line(out, "");
      unit_write_line(out, concat({" The T0 temperature is", fmt_f(t0, 8, 2), " K"}));
    }
  }
  // The equilibrium as it was at the start, whatever happened: a failed
  // search would otherwise leave T at its last trial value.
  const KeepPendingError keep;
  reserr();
  i64 number = 0;
  i64 position = 0;
  qstloa(1, number, position, w, g);
  if (error_pending()) return;
  if (before.record > 0) {
    restore_condition(before, w, g);
  } else {
    // T was no condition: the one the search set is released again, or
    // the equilibrium would have one condition too many.
    KeptCondition added;
    added.record = find_temperature_condition(w, g);
    restore_condition(added, w, g);
  }
}

}  // namespace vn
