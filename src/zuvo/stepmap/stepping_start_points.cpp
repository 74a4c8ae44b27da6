/*
 * Turns stored initial equilibria into start points for stepping along one axis, then follows the
 * lines from them and stores the calculated points as new initial equilibria. An entry is loaded
 * from list 2, checked against the axis limits, calculated, pushed to list 3 with a direction and
 * removed, until a load returns position 0. The workspaces w and g carry the current equilibrium
 * and its axis record from call to call, so the order load, set axis, calculate, store matters.
 * Failures travel as a pending error, which must be cleared before another entry is tried.
 */
#include "zuvo/stepmap/stepping_start_points.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kStartList = 3;
// Serves position_of in two ways: as an absolute margin beyond the limits, and multiplied by the
// axis increment to decide whether a value sits on a limit.
constexpr double kLimitTolerance = 1e-8;
constexpr i64 kMaxLinePoints = 1000000;
void send(i64 code, std::string_view text) {
  // The explicit length 1 is needed because a view made from "\0" alone would be empty. The size
  // given to the host counts this zero byte, so "...OK" is sent with length 6.
  const std::string host = concat({trim_blanks(text), std::string_view("\0", 1)});
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

void log_line(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// The text followed by an error code, as the log lines of failed
// equilibria show it.
std::string with_code(std::string_view text, i64 code) {
  return concat({text, std::string_view(" "), fmt_i(code, 6)});
}

// A result of 0 is what global_calculation takes as success. Callers read the code before they
// call reserr, or there would be nothing left to report.
i64 pending_code() {
  i64 code = 0;
  sg2err(code);
  return code;
}

// Where an initial equilibrium lies on the first axis.
enum class Position { Outside, AtMinimum, AtMaximum, Inside };

// The value of the first axis's condition in the current equilibrium.
double axis_condition_value(Ws w) {
  // Two indirections: the axis record holds the index of its condition record, whose value word is
  // in turn the index where the real number is stored.
  const i64 lc = w[qispax.record(1) + axw::kCondition];
  return loadr(w[lc + cnw::kValueWord], w);
}

// exact: the limits are matched exactly (as the re-entrant steps need);
// otherwise within 1e-8 of the increment.
Position position_of(double x, bool exact) {
  const double hi = qaspax.maximum(1);
  const double lo = qaspax.minimum(1);
  if (x < lo - kLimitTolerance || x > hi + kLimitTolerance) return Position::Outside;
  // With limits 300 and 2000 and increment 10 the tolerance is 1e-7, so 1999.99999995 counts as
  // AtMaximum; with exact set it is Inside. The maximum is tested first, so a value matching both
  // limits is AtMaximum.
  const double tolerance = kLimitTolerance * qaspax.increment(1);
  if (exact ? x == hi : std::fabs(x - hi) < tolerance) return Position::AtMaximum;
  if (exact ? x == lo : std::fabs(x - lo) < tolerance) return Position::AtMinimum;
  return Position::Inside;
}

// Makes x the value of the first axis while the start point is prepared.
void prepare_axis(double x, Ws w, Ws g) {
  const i64 la = qispax.record(1);
  w[la + axw::kDirection] = -2;
  storr(la + axw::kValue, w, x);
  qaxval(w, g);
}

// Pushes the current equilibrium as one or two start points.
void push_start_points(Position position, Ws w, Ws g) {
  const i64 la = qispax.record(1);
  // The direction is written into the axis record before each store, so that the stored
  // equilibrium carries it. A value inside the limits gives two start points, first -1 and then
  // +1; one at the minimum gives only +1, one at the maximum only -1. The second push is skipped
  // after an error so that the first failure stays pending.
  if (position != Position::AtMinimum) {
    w[la + axw::kDirection] = -1;
    qsseql(kStartList, 0, w, g);
  }
  if (position != Position::AtMaximum && !error_pending()) {
    w[la + axw::kDirection] = 1;
    qsseql(kStartList, 0, w, g);
  }
}

// False means that an error is pending, so callers can return at once. The routine name in the
// error is "QSTSTP" whichever caller asked.
bool one_axis(Ws w, Ws g) {
  qaxnum(w, g);
  if (error_pending()) return false;
  if (qispax.count != 1) {
    st2err(kAxisMissing, "QSTSTP", "ONE AXIS MUST BE DEFINED");
    return false;
  }
  return true;
}

// Global calculation of an initial equilibrium after a failed global test;
// true when the minimiser's result is taken.
bool global_calculation(Ws w, Ws g) {
  ++roptim1.system_changes;
  write_formatted(output_unit(), "(A)", {" Global calculation of initial equilibrium ."});
  send(100, " Global calculation of initial equilibrium");
  NewPhaseList newphl;
  qmjbsv1(0, 0, newphl.words(), w, g);
  const i64 code = pending_code();
  if (code == 0) {
    write_formatted(output_unit(), "(A)", {"...OK"});
    send(100, "...OK");
    return true;
  }
  const bool conditions = code == kGlobalNotPossible || code == kGlobalTurnedOff;
  write_formatted(output_unit(), "(A)", {conditions ? " impossible due to conditions." : " failed."});
  send(199, conditions ? " impossible due to conditions" : " failed");
  // Clearing the error here lets the caller fall back on a local calculation with qequil.
  reserr();
  return false;
}

}  // namespace

void qstste(i64& mode, Ws /*unused*/, Ws w, Ws g) {
  // mode is both input and output, so the request must be read before it is reset.
  const bool global = mode != 1;
  mode = 0;
  if (!one_axis(w, g)) return;
  i64 accepted = 0;
  bool outside = false;
  bool had_entries = false;
  for (;;) {
    i64 number = 0;
    i64 position = 0;
    qstloa(kInitialList, number, position, w, g);
    if (position == 0) {
      // One accepted entry is enough for success, even if others were dropped. With none accepted,
      // an entry outside the limits takes precedence over the other reasons and leads to error
      // 1699.
      if (error_pending() || accepted > 0) return;
      if (outside) break;
      if (testb(rova3_option::kDefaultStartPoints, &w[r3h::kOptions])) {
        st2err(kNoInitialEquilibrium, "QSTSTE", "User default intital equilibrium");
      } else if (had_entries) {
        st2err(kNoStartPoints, "QSTSTE", "NO INTITAL EQUILIBRIUM");
      } else {
        log_line("No initial equilibrium, using default");
        st2err(kNoInitialEquilibrium, "QSTSTE", "Default intital equilibrium");
      }
      return;
    }
    had_entries = true;
    // Removes the entry just loaded; an entry that cannot be removed would
    // be met again and again, so that ends the routine with the error.
    const auto drop = [&]() {
      // The old error has to go first, so that the check after qstdel reports on the removal
      // alone.
      reserr();
      qstdel(kInitialList, 0, w);
      return !error_pending();
    };
    if (error_pending()) {
      write_formatted(error_unit(), "(A)", {"Failed one start equilibrium, trying next"});
      send(199, "Failed one start equilibrium, trying next");
      if (!drop()) return;
      continue;
    }
    const double x = axis_condition_value(w);
    const Position where = position_of(x, false);
    if (where == Position::Outside) {
      const std::string line = list_directed({"Initial equilibrium outside limits", accepted});
      write_formatted(error_unit(), "(A)", {line});
      send(399, line);
      outside = true;
      if (!drop()) return;
      continue;
    }
    prepare_axis(x, w, g);
    bool taken_from_minimiser = false;
    // The minimiser first tests the loaded equilibrium. If that fails, a full global calculation
    // is tried, and its result is used without the local calculation below. In the other cases
    // qequil runs, followed by another global test.
    if (global && !error_pending()) {
      NewPhaseList newphl;
      qmjbsv1(10, 0, newphl.words(), w, g);
      if (error_pending()) {
        reserr();
        taken_from_minimiser = global_calculation(w, g);
      }
    }
    if (!taken_from_minimiser && !error_pending()) {
      i64 result = 0;
      qequil(0, result, w, g);
      if (error_pending()) {
        log_line(with_code("Failed to calculate initial equilibrium", pending_code()));
        reserr();
        if (!drop()) return;
        continue;
      }
      log_line("ZUVO has calculated initial equilibrium");
      if (global) {
        log_line("Global test of initial equilibrium");
        i64 seconds = 0;
        syscpu(-1, seconds);
        NewPhaseList newphl;
        qmjbsv1(10, 0, newphl.words(), w, g);
        if (error_pending()) {
          const i64 code = pending_code();
          reserr();
          log_line(with_code("Failed global test of initial equilibrium", code));
          // A later entry that passes its test overwrites this value, since the loop goes on.
          mode = 100;
          if (!drop()) return;
          continue;
        }
        syscpu(0, seconds);
        mode = seconds;
      }
    }
    // Reached with an error when, for example, prepare_axis failed: both calculation blocks above
    // are then skipped.
    if (error_pending()) {
      write_formatted(error_unit(), "(A)", {"Failed one start equilibrium, trying next"});
      send(199, "Failed one start equilibrium, trying next");
      if (!drop()) return;
      continue;
    }
    push_start_points(where, w, g);
    // A failed push ends the routine with its error and leaves the entry in list 2.
    if (error_pending()) return;
    ++accepted;
    if (!drop()) return;
  }
  st2err(1699, "QSTSTE", "No start points");
}

void qstster(Ws /*unused*/, Ws w, Ws g) {
  if (!one_axis(w, g)) return;
  i64 accepted = 0;
  bool had_entries = false;
  for (;;) {
    i64 number = 0;
    i64 position = 0;
    qstloa(kInitialList, number, position, w, g);
    if (error_pending()) return;
    if (position == 0) {
      if (accepted > 0) return;
      if (testb(rova3_option::kDefaultStartPoints, &w[r3h::kOptions])) {
        st2err(kNoInitialEquilibrium, "QSTSTE", "User default intital equilibrium");
      } else if (had_entries) {
        st2err(kNoStartPoints, "QSTSTE", "NO INTITAL EQUILIBRIUM");
      } else {
        log_line(list_directed({"No initial equilibrium, trying to add one", 0}));
        st2err(kNoInitialEquilibrium, "QSTSTE", "No intital equilibrium");
      }
      return;
    }
    had_entries = true;
    const double x = axis_condition_value(w);
    const Position where = position_of(x, true);
    // An entry outside the limits is reported and removed without being remembered separately, so
    // a list holding nothing else ends with 1674, or 1673 when the default start point option is
    // set. The number printed is the count accepted so far.
    if (where == Position::Outside) {
      write_formatted(error_unit(), "(A)",
                      {list_directed({"INITIAL EQUILIBRIUM OUTSIDE LIMITS", accepted})});
    } else {
      prepare_axis(x, w, g);
      if (error_pending()) return;
      i64 result = 0;
      qequil(1, result, w, g);
      if (error_pending()) return;
      push_start_points(where, w, g);
      if (error_pending()) return;
      ++accepted;
    }
    qstdel(kInitialList, 0, w);
    if (error_pending()) return;
  }
}

void qststp(Ws /*store*/, Ws w, Ws g) {
  // Any value but 1 asks for global minimisation.
  i64 mode = 0;
  qstste(mode, w, w, g);
  // Without an error, qstste has worked through list 2, so the points stored below do not mix with
  // entries still waiting there.
  if (error_pending()) return;
  for (;;) {
    i64 step_mode = 2;
    double step = 0.0;
    qaxstp(step_mode, step, w, g);
    i64 number = 0;
    i64 position = 0;
    qstloa(kStartList, number, position, w, g);
    if (error_pending() || position == 0) return;
    // A line ends at the axis limit; an increment too small to get there
    // ends it with an error instead of running on.
    i64 points = 0;
    for (bool first = true;; first = false) {
      // Point 1000000 is still calculated; the error comes on entering the next round.
      if (++points > kMaxLinePoints) {
        st2err(1780, "QSTSTP", "Too many points on one line");
        return;
      }
      qaxval(w, g);
      if (error_pending()) return;
      i64 result = 0;
      qequil(0, result, w, g);
      if (error_pending()) return;
      qwaxvl(output_unit(), 0, nullptr, w, g);
      qsseql(kInitialList, 0, w, g);
      if (error_pending()) return;
      // step_mode goes in as 0 after the first point of a line and 1 after later ones, and comes
      // back as 1 when the line is finished. It must be set again in each round because qaxstp
      // also uses it for its answer.
      step_mode = first ? 0 : 1;
      qaxstp(step_mode, step, w, g);
      if (error_pending()) return;
      if (step_mode == 1) break;
    }
    // The start point is removed only once its line is complete, so an error part way leaves it in
    // list 3, while the points already stored stay in list 2.
    qstdel(kStartList, 0, w);
    if (error_pending()) return;
  }
}

}  // namespace vn
