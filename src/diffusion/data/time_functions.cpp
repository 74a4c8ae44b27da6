/*
 * Evaluates piecewise functions by walking a chain of range records until one holds the chosen
 * variable, then running that range's expression tree. The simulation readers find a global
 * function by its first letter, fill a vector ordered T, P, TIME, X, and hand both to the chain
 * walk. A missing function and a failed evaluation both give the default, but only the first sets
 * the return code to 9; the second shows only in the error state, which the next reader call
 * clears.
 */
#include "diffusion/data/time_functions.hpp"

#include <array>
#include <string>

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Writes the notice of a chain that holds no range for the variable.
void no_range(std::string_view routine, double time) {
  write_list(output_unit(), {" ERROR IN " + std::string(routine) + ", NO FUNCTION RECORD "});
  write_list(output_unit(), {" FOR TIME = ", time});
}

// Counts k from 1 as the expression variables do; an index outside the vector reads as 0.0, so a
// short vector selects its range at 0.
double at(std::span<const double> v, i64 k) {
  return k >= 1 && k <= static_cast<i64>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : 0.0;
}

// Evaluates the range chain of global function record f; false with the
// error reported and left set when the evaluation failed.
bool evaluate(i64 f, std::span<const double> vars, double& value, Ws iw) {
  // A local copy, because the walk advances its position argument.
  i64 lpos = f + funcrec::kFirstRange;
  drtmpt(lpos, vars, value, iw);
  i64 code = 0;
  return !sg1err(code);
}

}  // namespace

// Only the first character is compared, so the first record in chain order wins when several names
// share it.
i64 global_function(char letter, Ws iw) {
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    if (packed_char(0, iw.at(f + funcrec::kName)) == letter) return f;
  }
  return 0;
}

void drtmpt(i64& lpos, std::span<const double> vars, double& value, Ws iw) {
  for (;;) {
    const i64 r = iw[lpos];
    if (r <= 0) {
      no_range("DRTMPT", at(vars, 3));
      st1err(1234, "DRTMPT", "NO TIME RECORD");
      return;
    }
    const i64 kind = RangeView(iw, r)[rangerec::kKind];
    double variable = 0.0;
    if (kind == 0) {
      variable = at(vars, 1);
    } else if (kind == 1 || kind == 2 || kind == 5) {
      variable = at(vars, 3);
    } else {
      // Ends the walk without an error and without trying later ranges, so the caller's preset
      // value stands.
      return;
    }
    // Both limits are inclusive: with ranges 0 to 10 and 10 to 20, the value 10 uses whichever
    // comes first in the chain.
    if (RangeView(iw, r)[rangerec::kLow] <= variable &&
        variable <= RangeView(iw, r)[rangerec::kHigh]) {
      // Dropping T and P turns (T, P, TIME, X) into (TIME, X), matching the variable order these
      // kinds were compiled with.
      const std::span<const double> args =
          (kind == 2 || kind == 5) && vars.size() >= 3 ? vars.subspan(2) : vars;
      value = evalf(RangeView(iw, r)[rangerec::kTree], args, iw);
      return;
    }
    // The position is the index of a link word, not of a record; word 1 of a record links to the
    // next.
    lpos = r + 1;
  }
}

void drtmll(i64& lpos, std::span<const double> values, double& value, i64 ivar, Ws iw) {
  const double variable = at(values, ivar);
  for (;;) {
    const i64 r = iw[lpos];
    if (r <= 0) {
      write_list(output_unit(), {" ERROR IN DRTMLL, NO FUNCTION RECORD "});
      st1err(1234, "DRTMLL", "NO FUNCTION RECORD");
      return;
    }
    if (RangeView(iw, r)[rangerec::kLow] <= variable &&
        variable <= RangeView(iw, r)[rangerec::kHigh]) {
      value = evalf(RangeView(iw, r)[rangerec::kTree], values, iw);
      return;
    }
    lpos = r + 1;
  }
}

double dctemp(double time, double x, i64& ierr, Ws iw) {
  // T and P of this vector are never filled: a "T" function sees zeros.
  static std::array<double, 4> rcndvr{};
  reserr();
  constexpr double kDefault = 273.15;
  const i64 main = iw[dws::kMainRecord];
  // With this source the time step record supplies the temperature; time, x and the global
  // function are ignored.
  if (main > 0 && MainView(iw, main)[mainrec::kTemperatureSource] == 1) {
    ierr = 0;
    const i64 step = MainView(iw, main)[mainrec::kCurrentTimeStep];
    if (step <= 0) return kDefault;
    double t = TimeStepView(iw, step)[tsrec::kTemperature];
    // A stored zero counts as not set, and the following time step's value stands in for it.
    if (t == 0.0) {
      const i64 next = TimeStepView(iw, step).next();
      t = next > 0 ? TimeStepView(iw, next)[tsrec::kTemperature] : allbl3.relative_precision;
    }
    return t;
  }
  rcndvr[2] = time;
  rcndvr[3] = x;
  ierr = 9;
  const i64 f = global_function('T', iw);
  if (f == 0) return kDefault;
  ierr = 0;
  double value = kDefault;
  return evaluate(f, rcndvr, value, iw) ? value : kDefault;
}

double dcpres(double time, i64& ierr, Ws iw) {
  static std::array<double, 4> rcndvr{};
  reserr();
  constexpr double kDefault = 100000.0;
  rcndvr[2] = time;
  ierr = 9;
  const i64 f = global_function('P', iw);
  if (f == 0) return kDefault;
  ierr = 0;
  double value = kDefault;
  return evaluate(f, rcndvr, value, iw) ? value : kDefault;
}

double dcdq(double time, double factor, i64& ierr, Ws iw) {
  static std::array<double, 4> rcndvr{};
  reserr();
  ierr = 0;
  i64 unused = 0;
  // Evaluated first so that the heat flux expression can use T and P; if either function is
  // missing, its default goes in and the code is dropped.
  rcndvr[0] = dctemp(time, 0.0, unused, iw);
  rcndvr[1] = dcpres(time, unused, iw);
  rcndvr[2] = time;
  // A failure of the temperature or pressure reader was reported there.
  reserr();
  const i64 f = global_function('Q', iw);
  if (f == 0) {
    ierr = 9;
    return 0.0;
  }
  double value = 0.0;
  return evaluate(f, rcndvr, value, iw) ? value * factor : 0.0;
}

}  // namespace vn
