// Console commands on the symbols of the ROVA-3 workspace: ENTER_SYMBOL,
// DELETE_SYMBOL, LIST_SYMBOLS, EVALUATE_FUNCTIONS and TABULATE.
#include <string>

#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_answers.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/console/symbol_lines.hpp"
#include "zuvo/console/tabulate_command.hpp"

namespace vn {

namespace {
constexpr std::size_t kSymbolNameLength = 8;
constexpr std::size_t kNameItemLength = 24;
constexpr std::size_t kAnswerLength = 80;
}  // namespace

// The mode is handed on as a plain number and compared in qbensy with that file's own mode
// constants, so the values of MonitorMode have to stay in step with them.
CommandEnd enter_symbol(Rova3Call& c, i64& pos) {
  qbensy(rova3_console_state().line, pos, static_cast<i64>(c.mode), c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd tabulate(Rova3Call& c, i64& pos) {
  qbtble(rova3_console_state().line, pos, c.rova3, c.rez, c.store);
  return CommandEnd::loop;
}

// The name is put in upper case and freed of its padding before the look-up; when ask_or_none
// returns false, nothing is deleted.
CommandEnd delete_symbol(Rova3Call& c, i64& pos) {
  std::string name(kSymbolNameLength, ' ');
  if (!ask_or_none("Name: ", rova3_console_state().line, pos, 1, name)) return CommandEnd::check;
  capson(name);
  qdlsym(trim_blanks(name), c.rova3);
  return CommandEnd::loop;
}

CommandEnd list_symbols(Rova3Call& c, i64&) {
  qwcofu(output_unit(), c.rova3, c.rez);
  return CommandEnd::loop;
}

// The symbols are evaluated before the first name is looked at, and the one error test behind that
// covers the question as well.
CommandEnd evaluate_functions(Rova3Call& c, i64& pos) {
  std::string answer(kAnswerLength, ' ');
  gparcd("Name(s): ", rova3_console_state().line, pos, 5, answer, "*", filhlp);
  evaluate_all_symbols(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  capson(answer);
  const Ws w = c.rova3;
  i64 at = 0;
  for (;;) {
    std::string name(kNameItemLength, ' ');
    getext(answer, at, 1, name, " ");
    if (error_pending()) return CommandEnd::check;
    const std::string_view item = trim_blanks(name);
    // An answer of "A B" takes three rounds: A, B, and then a blank item, which ends the command.
    if (item.empty()) return CommandEnd::check;
    if (c.mode == MonitorMode::compile) {
      // The symbol is tied to the equilibrium being compiled.
      const i64 s = iqcons(item, w);
      if (s <= 0) {
        st2err(1664, "QCOMPM", "NO SUCH VARIABLE");
        return CommandEnd::check;
      }
      qeval(s, w, c.rez);
      if (!error_pending()) qcrevl(s, w);
      if (error_pending()) return CommandEnd::check;
      continue;
    }
    if (item == "*") {
      for (const i64 s : chain(w, w[r3h::kSymbols])) {
        // The last two digits of a kind hold the type, so a table is passed over whatever stands
        // in the hundreds.
        if (w[s + syw::kKind] % 100 == syw::kTable) continue;
        write_symbol_line(output_unit(), s, w);
      }
      return CommandEnd::check;
    }
    const i64 s = iqcons(item, w);
    if (s <= 0) {
      st2err(1665, "QEQUIM", "NO SUCH CONSTANT/FUNCTION DEFINED");
      return CommandEnd::check;
    }
    // Each named symbol is evaluated again just before its line is written, so a failing one ends
    // the command with the lines of the earlier names already out.
    qeval(s, w, c.rez);
    if (error_pending()) return CommandEnd::check;
    write_symbol_line(output_unit(), s, w);
  }
}

}  // namespace vn
