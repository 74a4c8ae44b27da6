#include "zuvo/console/rova3_monitor.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "rez/gibbs/hkf_standard_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/console/experiment_tables.hpp"
#include "numerics/numerics.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/inert_entries.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Lines that the user did not type never reach a shell: the "@" escape is
// off while a handed-in line or an experiment file is read.
class ShellEscapeOff {
 public:
  explicit ShellEscapeOff(bool off) : active_(off) {
    if (active_) before_ = set_shell_escape_allowed(false);
  }
  ~ShellEscapeOff() {
    if (active_) set_shell_escape_allowed(before_);
  }
  ShellEscapeOff(const ShellEscapeOff&) = delete;
  ShellEscapeOff& operator=(const ShellEscapeOff&) = delete;

 private:
  bool active_;
  bool before_ = true;
};

const ConsoleTable& table_of(const Rova3Call& c) {
  return c.experiment() ? rova3_xkey_table() : rova3_key_table();
}

// Top of the loop: a pending error is reported once and noted in vokdbg;
// a handed-in line keeps it set, every other mode clears it.
void report_pending() {
  i64 code = 0;
  sg1err(code);
  if (vokdbg.failure_code == 0) vokdbg.failure_code = fel1.code;
  if (error_pending()) reserr();
}

// True when the call ends because of the error left by a command.
bool end_of_command(const Rova3Call& c) {
  if (!error_pending() || c.mode == MonitorMode::console) return false;
  vokdbg.failure_code = fel1.code;
  return c.mode == MonitorMode::line || c.mode == MonitorMode::compile;
}

// The end of every call; a compilation gives the input unit back and
// reports and clears what went wrong.
void finish(const Rova3Call& c) {
  if (c.mode != MonitorMode::compile) return;
  sgteio.input() = c.saved_input;
  i64 code = 0;
  sg1err(code);
  reserr();
}

// The next command text into LINE.
MonitorRead read_command(Rova3Call& c, std::string& line) {
  Rova3ConsoleState& st = rova3_console_state();
  switch (c.mode) {
    case MonitorMode::console:
    case MonitorMode::edit: {
      if (error_pending()) reserr();
      i64 pos = static_cast<i64>(st.line2.size());
      std::string answer(line.size(), ' ');
      gparc_command_prompt(c.mode == MonitorMode::console ? "ZUVO: " : "ED_EXP: ", st.line2, pos,
                           5, answer, " ", tophlp);
      const std::size_t first = std::min(answer.find_first_not_of(' '), answer.size());
      copy_to_width(line, std::string_view(answer).substr(first));
      return MonitorRead::command;
    }
    case MonitorMode::line: {
      const std::string_view text =
          std::string_view(*c.cmdline).substr(0, static_cast<std::size_t>(c.cmdlength));
      getext(text, *c.cmdpos, 6, line, "!");
      const std::size_t first = line.find_first_not_of(' ');
      return first != std::string::npos && line[first] == '!' ? MonitorRead::leave
                                                              : MonitorRead::command;
    }
    case MonitorMode::compile:
      break;
  }
  const ExperimentLine got = next_experiment_line(c);
  if (got == ExperimentLine::end_of_file) return MonitorRead::leave;
  if (got == ExperimentLine::failed) {
    vokdbg.failure_code = fel1.code;
    return MonitorRead::leave;
  }
  return MonitorRead::command;
}

// Matches LINE's first word: the slot to run, -1 when the word is
// ambiguous, 0 when nothing matched; last: behind the word. A deprecated
// command is run with a warning; the hidden ones are never abbreviated
// ambiguously with the table's.
i64 match_command(const Rova3Call& c, std::string& line, i64& last) {
  const ConsoleTable& table = table_of(c);
  const i64 slot = ncomp(line, table.data(), kConsoleSlots, last, true);
  if (slot > 0) return slot;
  if (slot < 0) return -1;
  const auto& deprecated = rova3_deprecated_table();
  const i64 old = ncomp2(line, deprecated.data(), static_cast<i64>(deprecated.size()), last);
  if (old > 0 && old <= static_cast<i64>(deprecated.size())) {
    console_message(" This command is DEPRECATED and to be removed in the future!");
    return kDeprecatedSlots[static_cast<std::size_t>(old - 1)];
  }
  const auto& hidden = rova3_hidden_table();
  const i64 secret = ncomp2(line, hidden.data(), static_cast<i64>(hidden.size()), last);
  if (secret > 0 && secret <= static_cast<i64>(hidden.size())) {
    return kHiddenSlots[static_cast<std::size_t>(secret - 1)];
  }
  return secret < 0 ? -1 : 0;
}

// An unmatched line: an empty line, a macro directive or a word that fills
// the whole text pass silently; any other gets the message that names it,
// written here as it holds the line, and a handed-in line notes its first
// unknown command.
void tell_unknown(Rova3Call& c, const std::string& line) {
  const std::size_t blank = line.find(' ');
  const i64 at = blank == std::string::npos ? 0 : static_cast<i64>(blank) + 1;
  if (at < 2 || at > 511 || line[0] == '@') return;
  console_message(concat({" No such command: ", trim_blanks(line),
                          ". Use ? for list of available commands"}));
  // The command text without the ";" that ended it; an empty command (a
  // lone ";") names nothing.
  std::string_view text = trim_blanks(line);
  if (text.ends_with(';')) text = trim_blanks(text.substr(0, text.size() - 1));
  if (c.mode == MonitorMode::line && c.unknown_command.empty() && !text.empty()) {
    c.unknown_command = std::string(text);
  }
}

// The module switch of the console: the host's module names are offered;
// true when one was chosen.
bool goto_module(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  i64 chosen = 0;
  nggoto(st.line, pos, c.module_count, c.module_names, chosen);
  *c.module = chosen;
  if (chosen <= 0) return false;
  set_rova3_option(c.rova3, rova3_option::kKeepSetNumbers, false);
  return true;
}

CommandEnd run_slot(Rova3Call& c, i64 slot, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  const bool console = c.mode == MonitorMode::console;
  if (c.experiment()) {
    if (const std::optional<CommandEnd> end = run_experiment_slot(c, slot, pos)) return *end;
  }
  switch (slot) {
    case rova3_slot::kReinitiateModule:
      return reinitiate_module(c);
    case rova3_slot::kInformation:
      filinf(st.line, pos);
      return CommandEnd::loop;
    case rova3_slot::kHelp:
      nghelp(st.line, pos, table_of(c).data(), kConsoleSlots);
      return CommandEnd::loop;
    case rova3_slot::kBack:
      if (console) {
        *c.module = 0;
        set_rova3_option(c.rova3, rova3_option::kKeepSetNumbers, false);
      }
      return CommandEnd::leave;
    case rova3_slot::kExit:
      if (c.mode == MonitorMode::edit) {
        i64 seconds = 0;
        syscpu(1, seconds);
        console_message(list_directed({"CPU time ", seconds, " seconds"}));
        unit_flush(output_unit());
        die();
      }
      if (console) *c.module = -1;
      return CommandEnd::leave;
    case rova3_slot::kGotoModule:
      if (c.experiment()) break;
      // A handed-in line has no modules to choose from: on to its next
      // command.
      if (console && goto_module(c, pos)) return CommandEnd::leave;
      return CommandEnd::loop;
    case rova3_slot::kSetInteractive: {
      if (c.experiment()) break;
      i64 more = 0;
      macend(st.line, pos, more);
      if (more != 0 && console && goto_module(c, pos)) return CommandEnd::leave;
      return CommandEnd::loop;
    }
    case rova3_slot::kMacroFileOpen: {
      if (c.experiment()) break;
      unit_flush(output_unit());
      i64 started = 0;
      macbeg(st.line, pos, started);
      return CommandEnd::loop;
    }
    case rova3_slot::kTableHead:
      if (!c.experiment()) return compute_transition(c, pos);
      qstabh(c.units, st.line, st.line_counter, st.table_switch);
      return CommandEnd::loop;
    case 2: return select_equilibrium(c, pos);
    case 3: return create_new_equilibrium(c, pos);
    case 5: return change_status(c, pos);
    case 6: return set_numerical_limits(c, pos);
    case 7: return set_input_amounts(c, pos);
    case 8: return set_condition(c, pos);
    case 9: return list_conditions(c, pos);
    case rova3_slot::kListSymbols: return list_symbols(c, pos);
    case 11: return list_status(c, pos);
    case 12: return show_value(c, pos);
    case 13: return set_all_start_values(c, pos);
    case 14:
      if (c.experiment()) break;
      return add_initial_equilibrium(c, pos);
    case 15: return compute_equilibrium(c, pos);
    case 16: return enter_symbol(c, pos);
    case 18: return delete_symbol(c, pos);
    case 19: return evaluate_functions(c, pos);
    case 20: return set_start_value(c, pos);
    case 21: return define_components(c, pos);
    case 25: return list_equilibrium(c, pos);
    case rova3_slot::kSaveWorkspaces: return save_workspaces(c, pos);
    case rova3_slot::kReadWorkspaces: return read_workspaces(c, pos);
    case rova3_slot::kSetAxisVariable: return set_axis_variable(c, pos);
    case rova3_slot::kListAxisVariable: return list_axis_variable(c, pos);
    case rova3_slot::kVodizaz: return vodizaz(c, pos);
    case rova3_slot::kPatch: return patch(c);
    case 31: return recover_start_values(c, pos);
    case 32: return set_reference_state(c, pos);
    case 33:
      if (c.experiment()) break;
      return delete_initial_equilibrium(c, pos);
    case 34:
      if (c.experiment()) break;
      return list_initial_equilibria(c, pos);
    case 35:
      if (c.experiment()) break;
      return load_initial_equilibrium(c, pos);
    case rova3_slot::kStepWithOptions:
      if (c.experiment()) break;
      return step_with_options(c, pos);
    case rova3_slot::kAmendStoredEquilibria:
      if (c.experiment()) break;
      return amend_stored_equilibria(c, pos);
    case 38: return set_start_constitution(c, pos);
    case rova3_slot::kTabulate:
      if (c.experiment()) break;
      return tabulate(c, pos);
    case 40:
      if (c.experiment()) break;
      return diri(c, pos);
    case 44:
      if (c.experiment()) break;
      return define_material(c, pos);
    case 45:
      if (c.experiment()) break;
      return define_diagram(c, pos);
    case rova3_slot::kMap:
      if (c.experiment()) break;
      return map_command(c, pos);
    case 30: return special_options(c, pos);
    case 48: return set_minimization_options(c, pos);
    case 49: return advanced_options(c, pos);
    case 53: return make_component_suspended(c, pos);
    case 54: return make_component_entered(c, pos);
    default:
      break;
  }
  return command_not_available(c, slot);
}

}  // namespace

// A command whose turn has not come in this build.
CommandEnd command_not_available(const Rova3Call& c, i64 slot) {
  if (error_pending()) return CommandEnd::check;
  const std::string name = rova3_slot_name(slot, c.experiment());
  st2err(1000, c.mode == MonitorMode::compile ? "QCOMPM" : "QBQUIM",
         concat({name, " IS NOT AVAILABLE YET"}));
  return CommandEnd::check;
}

namespace {

// The command loop shared by every entry.
// The call whose commands the slot handlers run: each call's loop names
// itself for its lifetime, and the call it is nested in (a command that
// hands a line on) comes back after it.
class RunningCall {
 public:
  explicit RunningCall(Rova3Call& c) : outer_(running()) { running() = &c; }
  ~RunningCall() { running() = outer_; }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
  static Rova3Call& call() { return *running(); }

 private:
  static Rova3Call*& running() {
    static Rova3Call* c = nullptr;
    return c;
  }
  Rova3Call* outer_;
};

// One handler for each command slot, made once: a handed-in line would
// otherwise build the whole table again for every line.
const std::array<MonitorHandler, kConsoleSlots>& slot_handlers() {
  static const std::array<MonitorHandler, kConsoleSlots> handlers = [] {
    std::array<MonitorHandler, kConsoleSlots> h;
    for (i64 slot = 1; slot <= kConsoleSlots; ++slot) {
      h[static_cast<std::size_t>(slot - 1)] = [slot](std::string&, i64& pos) {
        Rova3Call& c = RunningCall::call();
        CommandEnd end = CommandEnd::loop;
        {
          // One command is one calculation for the model warnings it may
          // give.
          GFunctionCalculation calculation;
          end = run_slot(c, slot, pos);
        }
        if (end == CommandEnd::leave) return MonitorStep::leave;
        if (end == CommandEnd::check && end_of_command(c)) return MonitorStep::leave;
        return MonitorStep::next;
      };
    }
    return h;
  }();
  return handlers;
}

// The loop on one command table. Its hooks act on the running call, so that
// it is made once for each table rather than for every line handed in.
MonitorLoop loop_on(const ConsoleTable& table) {
  MonitorLoop loop;
  loop.commands = table;
  loop.handlers = slot_handlers();
  loop.ambiguous_text = " Ambiguous command, use ?";
  loop.write_message = console_message;
  // A pending error is noted in vokdbg; a handed-in line keeps it set, every
  // other mode clears it.
  loop.on_error = [](i64) {
    if (RunningCall::call().mode == MonitorMode::line) {
      if (vokdbg.failure_code == 0) vokdbg.failure_code = fel1.code;
    } else {
      report_pending();
    }
    return MonitorStep::next;
  };
  loop.read_line = [](std::string& line) { return read_command(RunningCall::call(), line); };
  loop.match = [](std::string& line, i64& last) {
    return match_command(RunningCall::call(), line, last);
  };
  loop.report_unknown = [](const std::string& line, i64) {
    tell_unknown(RunningCall::call(), line);
    return false;
  };
  return loop;
}

// The loop on the call's table, made at its first use.
const MonitorLoop& loop_of(const Rova3Call& c) {
  if (c.experiment()) {
    static const MonitorLoop experiment_loop = loop_on(rova3_xkey_table());
    return experiment_loop;
  }
  static const MonitorLoop console_loop = loop_on(rova3_key_table());
  return console_loop;
}

void command_loop(Rova3Call& c) {
  const RunningCall running(c);
  run_monitor(loop_of(c), rova3_console_state().line);
}

// Start-up, loop and end of a call. An error that the caller left pending
// is kept aside while the start-up runs and then handled as one that a
// command left behind.
void run_call(Rova3Call& c, bool start_up) {
  ShellEscapeOff shell(c.mode == MonitorMode::line || c.mode == MonitorMode::compile);
  // A handed-in line holds every answer its commands need: a missing one
  // ends the command with its error instead of reading the host's input.
  std::optional<AnswersFromLineOnly> line_only;
  if (c.mode == MonitorMode::line) line_only.emplace();
  if (start_up) {
    const bool caller_error = error_pending();
    bool ready = true;
    {
      KeepPendingError keep;
      ready = rova3_start_up(c);
      if (!ready && caller_error) {
        i64 code = 0;
        sg1err(code);
      }
    }
    if (!ready && end_of_command(c)) {
      finish(c);
      return;
    }
  }
  command_loop(c);
  finish(c);
}

// The handed-in line of qequic and qequics, echoed when vokdbg asks so.
Rova3Call line_call(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length) {
  Rova3Call c;
  c.mode = MonitorMode::line;
  c.cmdline = &line;
  c.cmdlength = length < 0 ? static_cast<i64>(line.size())
                           : std::min<i64>(length, static_cast<i64>(line.size()));
  c.cmdpos = &pos;
  c.rova3 = rova3;
  c.store = store;
  c.rez = rez;
  vokdbg.failure_code = 0;
  if (vokdbg.level == 1) {
    const std::string_view text = std::string_view(line).substr(0, static_cast<std::size_t>(c.cmdlength));
    const i64 from = std::max<i64>(pos, 1);
    const i64 to = lens(text);
    const std::string_view shown =
        from <= to ? text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1))
                   : std::string_view();
    unit_write_line(output_unit(), concat({" ROVA-3 received line: ", shown}));
  }
  return c;
}

// The experiment modes: the assessment workspace takes the result store's
// place.
Rova3Call experiment_call(MonitorMode mode, Ws units, Ws rova3, Ws assessment, Ws rez) {
  Rova3Call c;
  c.mode = mode;
  c.units = units;
  c.rova3 = rova3;
  c.store = assessment;
  c.rez = rez;
  return c;
}

}  // namespace

void qbquim(i64& module, i64 count, const std::string* names, Ws rova3, Ws store, Ws rez,
            Ws post, Ws post2) {
  Rova3ConsoleState& st = rova3_console_state();
  Rova3Call c;
  c.mode = MonitorMode::console;
  c.module = &module;
  c.module_count = count;
  c.module_names = names;
  c.rova3 = rova3;
  c.store = store;
  c.rez = rez;
  c.post = post;
  c.post2 = post2;
  std::fill(st.line2.begin(), st.line2.end(), ' ');
  set_rova3_option(rova3, rova3_option::kKeepSetNumbers, true);
  run_call(c, true);
}

namespace {

// The unknown command of the line that ended last (a line handed in by a
// command of an outer line ends before that one).
std::string& last_line_unknown_command() {
  static std::string text;
  return text;
}

}  // namespace

void qequic(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length) {
  Rova3Call c = line_call(line, pos, rova3, store, rez, length);
  run_call(c, true);
  last_line_unknown_command() = c.unknown_command;
}

const std::string& unknown_command_of_last_line() { return last_line_unknown_command(); }

void qequics(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length) {
  Rova3ConsoleState& st = rova3_console_state();
  Rova3Call c = line_call(line, pos, rova3, store, rez, length);
  p3dtl.flag = 4711;
  st.last_global_error = -1;
  st.note_shown = 0;
  run_call(c, false);
  last_line_unknown_command() = c.unknown_command;
}

void qcompm(Ws units, Ws rova3, Ws assessment, Ws rez) {
  Rova3ConsoleState& st = rova3_console_state();
  Rova3Call c = experiment_call(MonitorMode::compile, units, rova3, assessment, rez);
  c.saved_input = sgteio.input();
  sgteio.input() = units[1];
  st.line_counter = 0;
  st.processing = true;
  run_call(c, true);
}

void qeditm(Ws units, Ws rova3, Ws assessment, Ws rez) {
  Rova3Call c = experiment_call(MonitorMode::edit, units, rova3, assessment, rez);
  rova3_console_state().jexpbl = 0;
  rova3_console_state().kblock = 0;
  run_call(c, true);
}

}  // namespace vn
