/*
 * Runs the commands of the REZ monitor, either prompted at the console or taken from a line handed
 * in by a caller. gsmon, gscmnd and gscmnd2 each fill a Call and pass it to command_loop, which
 * hooks reading, matching, running and error reporting into the general run_monitor. A command
 * leaves its failure in the shared error state, and report_pending writes and clears it at the
 * next turn. The line being worked on lives in one static memory shared by the three entries,
 * which enter_monitor prepares before the loop starts.
 */
#include "rez/console/rez_monitor.hpp"

#include <algorithm>
#include <optional>

#include "bridge/bridge.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/engine_state.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/java_side_hooks.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

StrmonBlock strmon;

RezMonitorMemory& rez_monitor_memory() {
  static RezMonitorMemory memory;
  return memory;
}

// The place in this table is the command's number: AMEND_SYMBOL stands 23rd and is slot 23. The
// empty names hold their places, so removing one would shift the slots after it away from the
// cases in run_command.
const std::array<std::string, kRezCommandCount>& rez_commands() {
  static const std::array<std::string, kRezCommandCount> table = [] {
    const char* names[] = {"HELP", "EXIT", "BACK", "GOTO_MODULE", "ENTER_ELEMENT",
                           "ENTER_SPECIES", "ENTER_PHASE", "REINITIATE", "LIST_PARAMETER",
                           "AMEND_PARAMETER", "ENTER_PARAMETER", "LIST_PHASE_DATA",
                           "LIST_STATUS", "CHANGE_STATUS", "READ_REZ_WORKSPACE",
                           "SAVE_REZ_WORKSPACE", "LIST_DATA", "AMEND_ELEMENT_DATA",
                           "LIST_SYMBOLS", "ENTER_SYMBOL", "LIST_CONSTITUTION", "",
                           "AMEND_SYMBOL", "SET_INTERACTIVE", "", "INFORMATION",
                           "AMEND_PHASE_DESCRIPTION", "ADD_COMMENT", "", ""};
    return fixed_width_table(names, 24);
  }();
  return table;
}

namespace {

constexpr std::string_view kRoutine = "GSMON";
// HELP lists the first 29 slots.
constexpr i64 kHelpSlots = 29;

// pieces and whole differ in one thing, the mode that read_command gives to getext; the other
// tests ask just whether the entry is the console.
enum class Entry { console, pieces, whole };

struct Call {
  Entry entry = Entry::console;
  // Borrowed from the caller and null for the console, so they may be used only after the entry
  // has been tested.
  std::string* cmdline = nullptr;
  i64* cmdpos = nullptr;
  Ws rez;
  Ws diffusion;
  // Where to go afterwards: 0 after BACK, -1 after EXIT or a stop on error, above 0 the module
  // chosen by GOTO_MODULE.
  i64 module = 0;
  i64 module_count = 0;
  const std::string* module_names = nullptr;
  // The first error of a handed-in line, put back when the call returns.
  std::optional<Fel1Block> first_code;
  // Meaningful only once first_code is set; the three blocks are saved and put back together.
  Fel2Block first_text;
  Fel3Block first_written;
};

// The state that every entry starts from.
void enter_monitor() {
  rez503.console_word = 0;
  std::fill(dslask[1].begin(), dslask[1].end(), ' ');
  RezMonitorMemory& m = rez_monitor_memory();
  std::fill(m.kint.begin(), m.kint.end(), ' ');
  std::fill(strmon.text.begin(), strmon.text.end(), ' ');
}

// REINITIATE: an empty workspace over the whole size, with new default
// temperature limits and reference-state symbol.
void reinitiate(std::string& line, i64& pos, const Call& c) {
  const Ws w = c.rez;
  std::string answer(8, ' ');
  gparcd("UPPER CASE ONLY ", line, pos, 1, answer, gs5elb.mode == 3 ? "N" : "Y", filhlp);
  if (error_pending()) return;
  gs5elb.mode = yeschk(answer) ? 1 : 3;
  // The old limits and symbol are read before gsini overwrites the workspace; they become the
  // defaults of the questions below.
  const double old_low = loadr(rezh::kLowTDefault, w);
  const double old_high = loadr(rezh::kHighTDefault, w);
  // The header holds the symbol number one lower than the user sees it: a stored 0 is offered as
  // 1.
  const i64 old_symbol = w[rezh::kDefaultRefSymbol] + 1;
  rez507.initialised = kFalse;
  gsini(w[2], w);
  if (error_pending()) return;
  // The diffusion data read from a database hang from the REZ header.
  if (rez_data_hooks.tdbdin) rez_data_hooks.tdbdin(w);
  if (error_pending()) return;
  // From here on the workspace is already new. A failed answer returns at once and leaves the
  // remaining settings as gsini made them.
  double low = old_low;
  gparrd("LOWER TEMPERATURE LIMIT ", line, pos, low, old_low, filhlp);
  if (error_pending()) return;
  // Unusable limits are moved, not refused: a lower limit of -5 becomes 1, and with a lower limit
  // of 300 an upper one of 200 becomes 301.
  if (low <= 0.0) low = 1.0;
  storr(rezh::kLowTDefault, w, low);
  double high = old_high;
  gparrd("UPPER TEMPERATURE LIMIT ", line, pos, high, old_high, filhlp);
  if (error_pending()) return;
  if (high <= low) high = low + 1.0;
  storr(rezh::kHighTDefault, w, high);
  i64 symbol = old_symbol;
  gparid("Default element reference state symbol index", line, pos, symbol, old_symbol,
         [](std::string_view, std::string&) { grshlp(); });
  if (error_pending()) return;
  gsrdef(symbol, w);
  // Reached when all answers were read without error, so the hook gets the limits as stored.
  java_side_hooks.java_rez_reinitiate(low, high);
}

MonitorRead read_command(Call& c, std::string& line) {
  RezMonitorMemory& m = rez_monitor_memory();
  if (c.entry == Entry::console) {
    // The position is at the end of the input, so nothing is left there to answer from and the
    // prompt is shown.
    i64 pos = static_cast<i64>(m.input.size());
    gparc_command_prompt("REZ: ", m.input, pos, 5, line, " ", tophlp);
    return MonitorRead::command;
  }
  const std::string_view text(*c.cmdline);
  // The clamp keeps a caller's position outside the text from reaching find_first_not_of; with
  // nothing but blanks left, the line is done.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(*c.cmdpos, 0, static_cast<i64>(text.size())));
  if (text.find_first_not_of(' ', from) == std::string_view::npos) return MonitorRead::leave;
  // Moves the caller's position on, so the next turn continues behind this command. "!" is the
  // answer when nothing is found, and it ends the line below.
  getext(text, *c.cmdpos, c.entry == Entry::pieces ? 4 : 5, line, "!");
  if (error_pending()) return MonitorRead::leave;
  const std::size_t first = line.find_first_not_of(' ');
  return first != std::string::npos && line[first] == '!' ? MonitorRead::leave
                                                          : MonitorRead::command;
}

// The slot of the command word, a code below 0 when it is ambiguous, or 0
// when nothing matched; last is left behind the word.
i64 match_command(std::string& line, i64& last) {
  const i64 slot = ncomp(line, rez_commands().data(), kRezCommandCount, last);
  // Codes below minus the table size mean no match and become 0: with 30 slots, -31 gives 0 while
  // -5 stays negative and is reported as ambiguous.
  return slot < -kRezCommandCount ? 0 : slot;
}

// Whether an unmatched line is told that no command has its word: not
// without a word, nor for a shell escape that the console has run.
bool report_unknown(const Call& c, const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  // In a handed-in line the shell is shut off, so a line starting with "@" is reported as unknown
  // like any other.
  return !(line[first] == '@' && c.entry == Entry::console);
}

enum class End { loop, leave };

// Runs one matched command on the shared line, the same string that run_monitor fills. Success or
// failure is not returned: End tells just whether to leave, and errors wait for report_pending.
End run_command(Call& c, i64 slot, i64& pos) {
  RezMonitorMemory& m = rez_monitor_memory();
  std::string& line = m.line;
  const bool console = c.entry == Entry::console;
  switch (slot) {
    case rezcmd::kHelp:
      nghelp(line, pos, rez_commands().data(), kHelpSlots);
      return End::loop;
    case rezcmd::kExit:
      // A handed-in line has no module to leave to: the call ends.
      c.module = -1;
      return End::leave;
    case rezcmd::kBack:
      c.module = 0;
      return End::leave;
    case rezcmd::kGotoModule: {
      // A handed-in line has no module list, so the command is passed over without a message.
      if (!console) return End::loop;
      i64 next = 0;
      nggoto(line, pos, c.module_count, c.module_names, next);
      if (next > 0) {
        c.module = next;
        return End::leave;
      }
      // No module was chosen: the error of nggoto is dropped and the monitor stays.
      reserr();
      return End::loop;
    }
    case rezcmd::kEnterElement:
      enter_element_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kEnterSpecies:
      enter_species_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kEnterPhase:
      enter_phase_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kReinitiate:
      reinitiate(line, pos, c);
      return End::loop;
    case rezcmd::kListParameter:
      parameter_command(0, line, pos, c.rez);
      return End::loop;
    case rezcmd::kAmendParameter:
      parameter_command(1, line, pos, c.rez);
      return End::loop;
    case rezcmd::kEnterParameter:
      parameter_command(2, line, pos, c.rez);
      return End::loop;
    case rezcmd::kListPhaseData:
      list_phase_data_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kListConstitution:
      list_constitution_command(c.rez);
      return End::loop;
    case rezcmd::kListData:
      list_data_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kReadRezWorkspace:
      read_rez_workspace_command(line, pos, c.rez, c.diffusion);
      return End::loop;
    case rezcmd::kSaveRezWorkspace:
      save_rez_workspace_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kListStatus:
      list_status_command(c.rez);
      return End::loop;
    case rezcmd::kChangeStatus:
      change_status_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kListSymbols:
      list_symbols_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kAmendElementData:
      amend_element_data_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kSetInteractive: {
      i64 more = 0;
      macend(line, pos, more);
      return End::loop;
    }
    case rezcmd::kEnterSymbol:
      enter_symbol_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kAmendSymbol:
      amend_symbol_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kAddComment:
      add_comment_command(line, pos, c.rez);
      return End::loop;
    case rezcmd::kAmendPhaseDescription:
      amend_phase_description_command(line, pos, console ? 1 : 2, c.rez);
      return End::loop;
    case rezcmd::kInformation:
      filinf(line, pos);
      return End::loop;
    default:
      break;
  }
  // Slots without a case end here. Slots count from 1 and the table from 0, hence the subtraction.
  st2err(1000, kRoutine, concat({trim_blanks(rez_commands()[static_cast<std::size_t>(slot - 1)]),
                                 " IS NOT AVAILABLE YET"}));
  return End::loop;
}

// Top of the loop: a pending error is written once and followed by
// " ERROR ", code, " RESET". True when the stop-on-error flag ends the call.
bool report_pending(Call& c) {
  if (!error_pending()) return false;
  i64 code = 0;
  sg1err(code);
  // Tested before the copy and the reset, so the error stays pending for the caller after the loop
  // ends.
  if (is_true(gdebug.stop_on_error)) {
    c.module = -1;
    return true;
  }
  if (c.entry != Entry::console && !c.first_code) {
    // Copied after sg1err has written the error and before reserr clears it. With two failing
    // commands both are written, but the first is the one kept.
    c.first_code = fel1;
    c.first_text = fel2;
    c.first_written = fel3;
  }
  write_list(output_unit(), {" ERROR ", code, " RESET"});
  unit_flush(output_unit());
  reserr();
  return false;
}

void command_loop(Call& c) {
  std::array<MonitorHandler, kRezCommandCount> handlers;
  for (i64 slot = 1; slot <= kRezCommandCount; ++slot) {
    // slot is captured by value, as it changes with the loop, and c by reference, so that module
    // and the first error reach the caller's Call.
    handlers[static_cast<std::size_t>(slot - 1)] = [&c, slot](std::string&, i64& pos) {
      return run_command(c, slot, pos) == End::leave ? MonitorStep::leave : MonitorStep::next;
    };
  }
  bool line_ended = false;
  MonitorLoop loop;
  loop.commands = rez_commands();
  loop.handlers = handlers;
  loop.ambiguous_text = " AMBIGUOUS COMMAND, USE HELP";
  loop.unknown_text = " NO SUCH COMMAND, USE HELP";
  loop.on_error = [&c](i64) { return report_pending(c) ? MonitorStep::leave : MonitorStep::next; };
  loop.read_line = [&](std::string& line) {
    const MonitorRead read = read_command(c, line);
    // Tells a line that ran out from a command that left. After a stop on error the last read was
    // a command, so the error already written is not reported a second time.
    line_ended = read == MonitorRead::leave;
    return read;
  };
  loop.match = match_command;
  loop.report_unknown = [&c](const std::string& line, i64) { return report_unknown(c, line); };
  run_monitor(loop, rez_monitor_memory().line);
  // The end of a handed-in line: an error of its last command is reported
  // like the others.
  if (line_ended) report_pending(c);
}

// A handed-in line: no shell, no questions beyond the line. The caller
// sees the line's first error, already written.
void line_entry(Entry entry, std::string& line, i64& pos, Ws rez, Ws diffusion) {
  Call c;
  c.entry = entry;
  c.cmdline = &line;
  c.cmdpos = &pos;
  c.rez = rez;
  c.diffusion = diffusion;
  // The former permission is kept and put back after the loop, so a console that allows shell
  // escapes does so again afterwards.
  const bool shell = set_shell_escape_allowed(false);
  {
    AnswersFromLineOnly line_only;
    enter_monitor();
    command_loop(c);
  }
  set_shell_escape_allowed(shell);
  // An error still pending, as after a stop on error, takes precedence over the saved one.
  if (c.first_code && !error_pending()) {
    fel1 = *c.first_code;
    fel2 = c.first_text;
    fel3 = c.first_written;
  }
}

}  // namespace

void gsmon(i64& module, i64 module_count, const std::string* module_names, Ws rez,
           Ws diffusion) {
  output_line(" GIBBS ENERGY SYSTEM ");
  ngstfi("duz5.hlp");
  idup1.always_new = 0;
  // Comes before the loop, as it blanks the text buffers left by an earlier entry.
  enter_monitor();
  if (running_vez6_with_no_database_loaded()) java_side_hooks.java_rez_reinitiate(298.15, 6000.0);
  Call c;
  c.entry = Entry::console;
  c.rez = rez;
  c.diffusion = diffusion;
  c.module_count = module_count;
  c.module_names = module_names;
  RezMonitorMemory& m = rez_monitor_memory();
  std::fill(m.input.begin(), m.input.end(), ' ');
  command_loop(c);
  // The caller reads the next step from this: 0, -1 or the number of a module.
  module = c.module;
}

// pos ends behind what was read. EXIT and BACK just end the line, since no module number is handed
// back.
void gscmnd(std::string& line, i64& pos, Ws rez, Ws diffusion) {
  line_entry(Entry::pieces, line, pos, rez, diffusion);
}

void gscmnd2(std::string& line, i64& pos, Ws rez, Ws diffusion) {
  line_entry(Entry::whole, line, pos, rez, diffusion);
}

}  // namespace vn
