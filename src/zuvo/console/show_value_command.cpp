// SHOW_VALUE: values of state variables, symbols and tables of the current
// equilibrium, and lines of free text.
#include <algorithm>
#include <string>

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_answers.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/show_value_step.hpp"
#include "zuvo/console/symbol_lines.hpp"
#include "zuvo/console/value_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kAnswerLength = 80;
constexpr std::size_t kTextLength = 25000;
constexpr i64 kRightMargin = 79;
constexpr i64 kTableDigits = 6;
constexpr i64 kTemperatureDigits = 12;
constexpr i64 kSyntaxError = 1659;

// The units an item is shown on: the show-value unit, then the output
// unit when that is another one.
template <class Show>
void on_each_unit(Show show) {
  const i64 shown = rova3_console_state().noshf;
  show(shown);
  if (!error_pending() && shown != output_unit()) show(output_unit());
}

// A state variable, its wildcards expanded, as name=value pairs broken
// between the pairs. False with the error set.
bool show_state_variable(std::string_view item, Ws w, Ws g) {
  i64 pos = 1;
  i64 code = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  qfvarn(item, pos, code, indices, terms, term_code, qconi.w, qconr.r, w, g);
  if (error_pending()) return false;
  i64 condition = 0;
  if (terms != 0) {
    condition = iqfcon(terms, term_code, qconi.w, qconr.r, w, g);
    if (error_pending()) return false;
    if (condition == 0 || w[condition + cnw::kStatus] == 0) {
      st2err(1616, "QBQUIM", "NO SUCH CONDITION");
      return false;
    }
  }
  static std::string text;
  text.assign(kTextLength, ' ');
  i64 at = 1;
  i64 count = -1;
  qwastv(text, at, count, 0, 0, condition, code, indices, w, g);
  if (error_pending()) return false;
  // The last pair's separator and break mark go.
  for (i64 k = at - 2; k <= at; ++k) {
    if (k >= 1 && k <= static_cast<i64>(text.size())) text[static_cast<std::size_t>(k - 1)] = ' ';
  }
  // Nothing matched: nothing to show.
  if (lens(text) == 0) return true;
  on_each_unit([&](i64 unit) {
    std::string copy = text;
    bwrice(unit, 0, 3, kRightMargin, '@', copy);
  });
  return !error_pending();
}

}  // namespace

CommandEnd show_value_step(Rova3Call& c, std::string_view answer, const double* kept_temperature) {
  Rova3ConsoleState& st = rova3_console_state();
  // The answer is the rest of the command line, however long: an item is
  // read wherever it starts.
  std::string locstr = fixed_width(answer, std::max(answer.size(), kAnswerLength));
  if (locstr[0] == '"') {
    unit_write_line(st.noshf, concat({" ", fixed_width(answer, kAnswerLength)}));
    return CommandEnd::loop;
  }
  const Ws w = c.rova3;
  i64 at = 0;
  for (;;) {
    // One item: a question without a prompt never asks; parentheses keep
    // their blanks and commas.
    std::string item(locstr.size(), ' ');
    gparc(" ", locstr, at, 7, item, kMissingText, nohelp);
    if (error_pending()) {
      // An item whose parentheses do not close is no state variable: the
      // same syntax error as SET_CONDITION gives for it, reported.
      const bool unclosed = trim_blanks(fel2.name) == "FDMTP";
      reserr();
      if (!unclosed) return CommandEnd::loop;
      st2err(kSyntaxError, "QVFIND", "SYNTAX ERROR IN VARIABLE SPECIFICATION");
      return CommandEnd::check;
    }
    capson(item);
    const std::string_view name = trim_blanks(item);
    if (name == kMissingText) return CommandEnd::loop;
    // After a failed calculation the values are those of no equilibrium.
    if (!current_results_calculated("QBQUIM", w)) return CommandEnd::check;
    const i64 s = iqcons(name, w);
    if (s > 0) {
      evaluate_all_symbols(w, c.rez);
      if (error_pending()) return CommandEnd::check;
      on_each_unit([&](i64 unit) { write_symbol_line(unit, s, w); });
    } else if (s < 0) {
      on_each_unit([&](i64 unit) {
        i64 columns = 0;
        qwthed(unit, s, 0, 0, columns, kTableDigits, w, c.rez);
        if (!error_pending()) qwthed(unit, s, 1, 0, columns, kTableDigits, w, c.rez);
      });
      if (error_pending()) return CommandEnd::check;
    } else if (!show_state_variable(name, w, c.rez)) {
      return CommandEnd::check;
    }
    i64 rest = at + 1;
    if (!eolch(locstr, rest)) continue;
    if (kept_temperature != nullptr) {
      std::string text = fixed_width(" T=", 40);
      i64 p = 4;
      wrinum(text, p, kTemperatureDigits, 0, *kept_temperature);
      i64 from = 0;
      qbsetc(text, from, static_cast<i64>(c.mode), w, c.rez);
    }
    return CommandEnd::check;
  }
}

CommandEnd show_value(Rova3Call& c, i64& pos) {
  std::string answer(rova3_console_state().line.size(), ' ');
  if (!ask_or_none("State variable or symbol:", rova3_console_state().line, pos, 4, answer)) {
    return CommandEnd::check;
  }
  return show_value_step(c, answer, nullptr);
}

}  // namespace vn
