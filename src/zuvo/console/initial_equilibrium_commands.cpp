// The commands that keep the initial equilibria of the current equilibrium
// (list 2 of its store), the start points of a map: ADD, LIST, LOAD and
// DELETE. Bit 10 of the option word asks the map for its default
// directions.
#include <string>
#include <string_view>

#include "support/packed_text.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/initial_equilibrium_listing.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Positions at and beyond this one hold no continuation letter.
constexpr i64 kLineEnd = 512;

constexpr i64 kInitialList = 2;
constexpr i64 kScratchList = 3;
constexpr i64 kBeyond = 1000;
constexpr i64 kNoMember = 1000;
// The error of a question that met the end of the input.
constexpr i64 kEndOfInput = 1040;

bool console_mode(const Rova3Call& c) { return c.mode == MonitorMode::console; }

}  // namespace

CommandEnd add_initial_equilibrium(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  i64 direction = 0;
  gpari("Direction /Default/: ", st.line, pos, direction, 0, filhlp);
  // The end of the input is no answer: the command changes nothing.
  if (error_pending() && fel1.code == kEndOfInput) return CommandEnd::check;
  if (error_pending()) {
    reserr();
    direction = 0;
  }
  if (direction == 0) {
    set_rova3_option(c.rova3, rova3_option::kDefaultStartPoints, true);
    return CommandEnd::loop;
  }
  if (char_at(st.line, pos) == '>') direction += direction > 0 ? kBeyond : -kBeyond;
  if (!store_start_point(c, direction)) return CommandEnd::check;
  // A letter two places on hands the new start point on: M to MAP, S, E
  // and Z to the stepping of STEP_WITH_OPTIONS NORMAL, EVALUATE and
  // SEPARATE_PHASES; anything else ends the command.
  if (pos >= kLineEnd) return CommandEnd::check;
  pos += 2;
  const char letter = char_at(st.line, pos);
  if (letter == 'M') return map_command(c, pos);
  const char* option = letter == 'S'   ? " NORMAL"
                       : letter == 'E' ? " EVALUATE"
                       : letter == 'Z' ? " SEPARATE_PHASES"
                                       : nullptr;
  if (option == nullptr) return CommandEnd::check;
  // The option is read where the letter stood; what follows on the line
  // answers the option's own questions.
  const std::size_t width = st.line.size();
  std::string next = concat({option, std::string_view(st.line).substr(static_cast<std::size_t>(pos))});
  next.resize(width, ' ');
  st.line = next;
  pos = 1;
  return step_with_options(c, pos);
}

CommandEnd list_initial_equilibria(Rova3Call& c, i64& /*pos*/) {
  Ws w = c.rova3;
  Ws g = c.rez;
  const bool console = console_mode(c);
  if (console) {
    qstdel(kScratchList, -1, w);
    if (!error_pending()) qsseql(kScratchList, 0, w, g);
    if (error_pending()) return CommandEnd::check;
  }
  qwsteq(output_unit(), kInitialList, w, g);
  if (rova3_option_set(w, rova3_option::kDefaultStartPoints)) {
    console_message(list_directed({"ADD_INITIAL_EQUILIBRIUM Default done"}));
  }
  if (console) {
    const KeepPendingError keep;
    i64 number = 0;
    i64 position = 0;
    qstloa(kScratchList, number, position, w, g);
  }
  return CommandEnd::check;
}

CommandEnd load_initial_equilibrium(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  i64 number = kNoMember;
  gpari("Number: ", st.line, pos, number, kNoMember, filhlp);
  if (error_pending()) return CommandEnd::check;
  i64 position = 0;
  qstloa(kInitialList, number, position, c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd delete_initial_equilibrium(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  Ws w = c.rova3;
  std::string answer(24, ' ');
  gparc("Number /ALL/: ", st.line, pos, 1, answer, "*", filhlp);
  const char first = answer.empty() ? ' ' : answer[0];
  if (first == '*') {
    set_rova3_option(w, rova3_option::kDefaultStartPoints, false);
    qstdel(kInitialList, -1, w);
    return CommandEnd::check;
  }
  if (first == 'd' || first == 'D') {
    set_rova3_option(w, rova3_option::kDefaultStartPoints, false);
    return CommandEnd::check;
  }
  i64 at = 1;
  i64 number = 0;
  getint(answer, at, number);
  if (error_pending()) return CommandEnd::check;
  qstdel(kInitialList, number, w);
  return CommandEnd::check;
}

}  // namespace vn
