/*
 * Evaluates a stored expression by finding a number for each of its variables and passing them to
 * evalf in stored order. fvalue sorts each name to one of three sources: the current equilibrium,
 * asked through a monitor command in shown_value, the size-class record, or the class-state
 * record. The first variable that fails ends the call with 0, so only the printed line tells a
 * failure from a true zero.
 */
#include "precipitation/core/stored_function_value.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "precipitation/core/precipitation_records.hpp"
#include "support/common_text.hpp"
#include "support/units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn {
namespace {

constexpr std::size_t kLineWidth = 80;

// The value ROVA-3 shows for the state variable; false after a message.
bool shown_value(const std::string& name, double& value, Ws rova3, Ws rez, Ws scratch) {
  std::string line = fixed_width(concat({"SHOW-VALUE ", name, ";!"}), kLineWidth);
  i64 pos = 0;
  // Takes scratch before rez, the reverse of shown_value's own parameters; all are Ws, so the
  // compiler would accept a swap.
  qequic(line, pos, rova3, scratch, rez, static_cast<i64>(kLineWidth));
  if (error_pending()) {
    // Clearing the error keeps a failed evaluation from staying pending for the caller.
    reserr();
    write_list(output_unit(), {"ERROR IN FVALUE, COULD NO EVALUATE VARIABLE", name});
    return false;
  }
  const std::string& text = qtext().text;
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) {
    write_list(output_unit(), {"ERROR IN FVALUE, VARIABLE COULD NOT BE EVALUATED"});
    return false;
  }
  i64 at = static_cast<i64>(equals) + 2;
  getrel(text, at, value);
  if (error_pending()) {
    reserr();
    write_list(output_unit(), {"ERROR IN FVALUE, VARIABLE COULD NOT BE EVALUATED"});
    return false;
  }
  return true;
}

}  // namespace

double fvalue(i64 /*unused*/, i64 state, i64 size_class, i64 function, Ws rova3, Ws rez, Ws w,
              Ws scratch) {
  const StoredFunctionView f(w, function);
  // The clamp keeps a stored count from overrunning the array values; a count of 0 or less hands
  // evalf an empty span.
  const i64 n = std::clamp<i64>(f[pfunc::kVariableCount], 0, pfunc::kMaxVariables);
  std::array<double, pfunc::kMaxVariables> values{};
  for (i64 j = 1; j <= n; ++j) {
    std::string name = std::string(trim_blanks(f.text(pfunc::variable_name(j))));
    capson(name);
    double& value = values[static_cast<std::size_t>(j - 1)];
    if (name == "T" || name == "P" || name == "X" || name == "W") {
      if (!shown_value(name, value, rova3, rez, scratch)) return 0.0;
    } else if (name == "R" || name == "V") {
      if (size_class == 0) {
        write_list(output_unit(), {"ERROR IN FVALUE, LPT POINTER ZERO"});
        return 0.0;
      }
      const SizeClassView y(w, size_class);
      if (name == "V") {
        value = y[psize::kRate];
      } else {
        // The middle of the size class's radius interval.
        const i64 cell = y[psize::kCell];
        // A size class without a companion record falls back on its own radius; with one, bounds
        // of 2e-9 and 4e-9 give 3e-9.
        value = cell > 0 ? 0.5 * (double(CompanionView(w, cell)[pgrid::kLowerRadius]) +
                                  double(CompanionView(w, cell)[pgrid::kUpperRadius]))
                         : double(y[psize::kRadius]);
      }
    } else if (name == "RM" || name == "RC" || name == "TIME") {
      if (state == 0) {
        write_list(output_unit(), {"ERROR IN FVALUE, LPL POINTER ZERO"});
        return 0.0;
      }
      const StateView s(w, state);
      // TIME is the incubation clock of the class-state record, not a word of a time record.
      value = name == "RM"   ? double(s[pstate::kMeanRadius])
              : name == "RC" ? double(s[pstate::kCriticalRadius])
                             : double(s[pstate::kIncubationClock]);
    } else {
      write_list(output_unit(), {"ERROR IN FVALUE, COULD NO EVALUATE VARIABLE", name});
      return 0.0;
    }
  }
  return evalf(f[pfunc::kTree], std::span<const double>(values.data(), static_cast<std::size_t>(n)), w);
}

}  // namespace vn
