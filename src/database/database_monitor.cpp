/*
 * Runs the database command loop, either for a console session or for a command text handed in by
 * a caller. Both ways fill a Call, see to it that a database is open and enter command_loop, which
 * gives run_monitor its functions for reading, matching, running and error handling. What must
 * outlast a call, such as remembered answers and the line buffer, sits in tdbmon_memory, while the
 * state of the open database is in tdb001 and tdb002. Command numbers are positions in
 * tdb_commands, so the table, the handlers and the tdbcmd_no constants have to agree.
 */
#include "database/database_monitor.hpp"

#include <algorithm>

#include "database/database_check.hpp"
#include "database/database_listing.hpp"
#include "database/database_opening.hpp"
#include "database/database_switching.hpp"
#include "database/get_data.hpp"
#include "database/selection_commands.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/engine_state.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/monitor_loop.hpp"
#include "support/questions.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// Receives the error that on_error hands over to a host program.
ApitdbBlock apitdb;

const std::array<std::string, kTdbCommandCount>& tdb_commands() {
  static const std::array<std::string, kTdbCommandCount> table = [] {
    // The position of a name is its command number: GET_DATA, the fifteenth, is command 15. The
    // blank names hold their places, and removing one would shift every later command onto the
    // wrong handler.
    const char* names[] = {"HELP", "EXIT", "BACK", "GOTO_MODULE", "SWITCH_DATABASE",
                           "DATABASE_INFORMATION", "DEFINE_SYSTEM", "INFORMATION", "RESTORE",
                           "REJECT", "LIST_DATABASE", "LIST_SYSTEM", "", "AMEND_SELECTION",
                           "GET_DATA", "DEFINE_ELEMENTS", "DEFINE_SPECIES", "APPEND_DATABASE", "",
                           "AUTO_REJECT_CONSTITUENTS", "SET_AUTO_APPEND_DATABASE", "PATCH",
                           "CHECK_OUT_DATABASE", ""};
    return fixed_width_table(names, 24);
  }();
  return table;
}

TdbMonitorMemory::TdbMonitorMemory() {
  // Default answers by question slot; the listing commands use slots 3 and 4 and replace them with
  // the last accepted answer.
  const char* initial[] = {"SPECIES", "PHASES", "PHASES", "CONSTITUENT", "SPECIES", "", "", ""};
  for (std::size_t k = 0; k < deflt.size(); ++k) deflt[k] = fixed_width(initial[k], 12);
  autapp = fixed_width("NONE", 8);
}

TdbMonitorMemory& tdbmon_memory() {
  // One instance, built on first use and shared by all entries, so defaults and the command line
  // survive from one call to the next.
  static TdbMonitorMemory memory;
  return memory;
}

namespace {

constexpr std::size_t kLineWidth = 256;
constexpr i64 kFullCount = 20;
// nghelp is given only the first 21 names, which leaves PATCH and CHECK_OUT_DATABASE out of it.
constexpr i64 kHelpSlots = 21;

// Commands joined to the answer of their first question.
const std::array<std::string, kFullCount>& full_commands() {
  static const std::array<std::string, kFullCount> table = [] {
    // Only whether a line matches one of these names matters; the number of the match isn't used.
    const char* names[] = {"DEFINE_SYSTEM_ELEMENTS", "DEFINE_SYSTEM_SPECIES", "RESTORE_ELEMENTS",
                           "RESTORE_SPECIES", "RESTORE_PHASES", "RESTORE_CONSTITUENT",
                           "REJECT_ELEMENTS", "REJECT_SPECIES", "REJECT_PHASES",
                           "REJECT_CONSTITUENT", "REJECT_SYSTEM", "", "LIST_DATABASE_ELEMENTS",
                           "LIST_DATABASE_SPECIES", "LIST_DATABASE_PHASES",
                           "LIST_DATABASE_CONSTITUENTS", "LIST_SYSTEM_ELEMENTS",
                           "LIST_SYSTEM_SPECIES", "LIST_SYSTEM_PHASES", "LIST_SYSTEM_CONSTITUENTS"};
    return fixed_width_table(names, 26);
  }();
  return table;
}

// Who calls the monitor. This decides the matcher, the source of the next line, whether text is
// put in capitals and what happens after an error.
enum class Entry { console, line, line_keep_case };

// State of one call of the monitor.
struct Call {
  Entry entry = Entry::console;
  i64 database = 0;
  bool get_data_pending = false;
  Ws rez;
  RetrievalWorkspaces ws;
  // Result for the caller: -1 to end the session, 0 to go back, otherwise the number of the module
  // to enter.
  i64 next_module = 0;
};

TdbCommandCall command_call(Call& c) {
  TdbCommandCall call;
  call.console = c.entry == Entry::console;
  // The pointers lead into the Call, so a command's changes to the database number and the pending
  // flag come back to the monitor. The result must not outlive c.
  call.database = &c.database;
  call.get_data_pending = &c.get_data_pending;
  call.ws = c.ws;
  return call;
}

// The end of a call after BACK, GOTO_MODULE or a reported error.
void end_of_call(const Call& c) {
  // Nothing is said unless a selection still waits for GET_DATA.
  if (!c.get_data_pending) return;
  write_list(output_unit(), {"*** You have not executed the GET_DATA command"});
  write_list(output_unit(), {""});
  unit_flush(output_unit());
}

std::string_view first_word(std::string_view line, std::size_t& end) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    end = line.size();
    return {};
  }
  // A word ends at the first blank or comma. npos is the largest value, so min picks the separator
  // that exists, and the line end is used when there is neither.
  end = std::min(line.find(' ', start), line.find(',', start));
  if (end == std::string_view::npos) end = line.size();
  return line.substr(start, end - start);
}

// A word that abbreviates EXIT, which the console refuses.
bool refused_exit(std::string_view word) {
  const std::string w = to_upper(word);
  // "E", "EX" and "EXI" are refused; the full word EXIT has four letters and passes.
  return !w.empty() && w.size() < 4 && std::string_view("EXIT").starts_with(w);
}

// Matches the command of the line; splits one-word forms such as
// "REJECT_SYSTEM" at their last "-" or "_". Returns the command number, a
// code below 0 when the word is ambiguous, or 0 when the line is to be read
// again; `unknown` tells whether no command has the word.
i64 match_command(std::string& line, i64& pos, const Call& c, bool& unknown) {
  const auto& table = tdb_commands();
  const auto& full = full_commands();
  unknown = false;
  // Every further pass has turned one separator into a blank, so the width of the line bounds the
  // number of passes. "LIST_DATABASE_ELEMENTS" fails in the first pass, becomes "LIST_DATABASE
  // ELEMENTS" and then matches LIST_DATABASE, with ELEMENTS left as the answer to its question.
  for (std::size_t splits = 0; splits <= kLineWidth; ++splits) {
    i64 last = 0;
    const i64 command = c.entry == Entry::console
                            ? ncomp(line, table.data(), kTdbCommandCount, last)
                            : ncomp2(line, table.data(), kTdbCommandCount, last);
    if (command > 0) {
      pos = last;
      return command;
    }
    // Values from -1 down to minus the table size go back to the loop as an ambiguous word;
    // anything lower is handled like no match.
    if (command < 0 && command >= -kTdbCommandCount) return command;
    std::size_t end = 0;
    const std::string_view word = first_word(line, end);
    // No word, or a line that the console's matcher has dealt with already
    // (a shell escape, the history, a refused abbreviation of EXIT).
    if (word.empty()) return 0;
    if (c.entry == Entry::console && command == 0 && (last == 0 || refused_exit(word))) return 0;
    i64 at = 0;
    const i64 joined = ncomp3(line, full.data(), kFullCount, at);
    if (joined > 0 || end >= kLineWidth) {
      const std::size_t sep = word.find_last_of("-_");
      if (sep == std::string_view::npos) return 0;
      // word is a view into line, so the difference of the two pointers gives its offset, and the
      // blank is written into the caller's line.
      line[static_cast<std::size_t>(word.data() - line.data()) + sep] = ' ';
      continue;
    }
    // Lets report_unknown tell a word that no command has from a line that should just be read
    // again, since both return 0.
    unknown = true;
    return 0;
  }
  return 0;
}

// Commands that work on the tables of the current database.
bool needs_current_database(i64 command) {
  // A new command that reads the tables must be added here, or run_command will start it with no
  // database open. SWITCH_DATABASE and APPEND_DATABASE are absent, so they still run then.
  switch (command) {
    case tdbcmd_no::kDatabaseInformation:
    case tdbcmd_no::kDefineSystem:
    case tdbcmd_no::kRestore:
    case tdbcmd_no::kReject:
    case tdbcmd_no::kListDatabase:
    case tdbcmd_no::kListSystem:
    case tdbcmd_no::kAmendSelection:
    case tdbcmd_no::kGetData:
    case tdbcmd_no::kDefineElements:
    case tdbcmd_no::kDefineSpecies:
    case tdbcmd_no::kAutoRejectConstituents:
    case tdbcmd_no::kCheckOutDatabase:
      return true;
    default:
      return false;
  }
}

// Reads the next command line into LINE.
MonitorRead read_command(Call& c, std::string& line, std::string* cmdline, i64* cmdpos) {
  TdbMonitorMemory& m = tdbmon_memory();
  if (c.entry == Entry::console) {
    // Starting at the end of the line leaves no old text to read, so a new command is asked for.
    i64 pos = static_cast<i64>(line.size());
    const std::string prompt = tdb001.prompt.substr(0, static_cast<std::size_t>(std::clamp<i64>(tdb002.prompt_length, 1, 16)));
    copy_to_width(m.cpara, "");
    gparc_command_prompt(prompt, line, pos, 5, m.cpara, ";", tophlp);
    if (error_pending()) return MonitorRead::again;
    const std::size_t first = m.cpara.find_first_not_of(' ');
    // An empty answer, or one that starts with a semicolon, simply brings the prompt back.
    if (first == std::string::npos || m.cpara[first] == ';') return MonitorRead::again;
    return MonitorRead::command;
  }
  std::string item(kLineWidth, ' ');
  // The "!" stands in when the command text has no further item, and an item that starts with it
  // ends the loop below.
  getext(*cmdline, *cmdpos, 4, item, "!");
  if (error_pending()) return MonitorRead::leave;
  copy_to_width(line, item);
  const std::size_t first = line.find_first_not_of(' ');
  return first != std::string::npos && line[first] == '!' ? MonitorRead::leave
                                                          : MonitorRead::command;
}

// A pending error before the next command: a host entry takes it over and
// a one-line entry ends with it; the console reports and clears it, unless
// the debug stop ends the session.
MonitorStep on_error(Call& c) {
  // In the DLL the error is copied to apitdb but not cleared, whichever entry was used.
  if (is_vndll()) {
    apitdb.code = fel1.code;
    apitdb.message = fixed_width(fel2.message, 232);
    apitdb.routine = fixed_width(fel2.name, 6);
    return MonitorStep::leave;
  }
  if (gdebug.stop_on_error != 0) {
    // Has the same effect as EXIT for a console session.
    if (c.entry == Entry::console) c.next_module = -1;
    return MonitorStep::leave;
  }
  if (c.entry != Entry::console) {
    // A one-line entry returns with the error still pending, so its caller can see it.
    end_of_call(c);
    return MonitorStep::leave;
  }
  // Without this the same error would be found again before the next command.
  reserr();
  return MonitorStep::next;
}

// Runs a matched command.
MonitorStep run_command(Call& c, i64 command, std::string& line, i64& pos,
                        const std::string* module_names, i64 module_count) {
  // Switching and appending keep the rest of the line as typed. This matters on the console,
  // because line_entry has already put the whole text of a plain one-line call in capitals.
  if (c.entry != Entry::line_keep_case && command != tdbcmd_no::kSwitchDatabase &&
      command != tdbcmd_no::kAppendDatabase) {
    capson(line);
  }

  if (needs_current_database(command) && !is_true(tdb002.open)) {
    // The scan of the last database chosen failed: there is nothing to
    // select, list or retrieve until a database opens cleanly.
    st1err(1000, "TDBMON", "NO DATABASE IS OPEN, USE SWITCH_DATABASE");
    return MonitorStep::next;
  }

  switch (command) {
    case tdbcmd_no::kHelp:
      nghelp(line, pos, tdb_commands().data(), kHelpSlots);
      break;
    case tdbcmd_no::kExit:
      c.next_module = -1;
      return MonitorStep::leave;
    case tdbcmd_no::kBack:
      c.next_module = 0;
      end_of_call(c);
      return MonitorStep::leave;
    case tdbcmd_no::kGotoModule: {
      // The one-line entries pass no module table, so here GOTO_MODULE only ends the call.
      if (c.entry != Entry::console) {
        end_of_call(c);
        return MonitorStep::leave;
      }
      i64 next = 0;
      nggoto(line, pos, module_count, module_names, next);
      // No module was chosen: the error is dropped and the monitor goes on.
      if (next <= 0) {
        reserr();
        break;
      }
      c.next_module = next;
      end_of_call(c);
      return MonitorStep::leave;
    }
    case tdbcmd_no::kInformation:
      filinf(line, pos);
      break;
    case tdbcmd_no::kPatch:
      wpatch(line);
      break;
    case tdbcmd_no::kDefineSystem:
    case tdbcmd_no::kRestore:
    case tdbcmd_no::kReject:
    case tdbcmd_no::kAmendSelection:
    case tdbcmd_no::kDefineElements:
    case tdbcmd_no::kDefineSpecies:
    case tdbcmd_no::kAutoRejectConstituents:
      tdb_selection_command(command, line, pos, c.get_data_pending, c.rez);
      break;
    case tdbcmd_no::kGetData: {
      TdbCommandCall call = command_call(c);
      tdb_get_data(call);
      break;
    }
    case tdbcmd_no::kSwitchDatabase: {
      TdbCommandCall call = command_call(c);
      tdb_switch_database(call, line, pos);
      break;
    }
    case tdbcmd_no::kAppendDatabase: {
      TdbCommandCall call = command_call(c);
      tdb_append_database(call, line, pos);
      break;
    }
    case tdbcmd_no::kDatabaseInformation:
      tdb_database_information();
      break;
    case tdbcmd_no::kSetAutoAppendDatabase: {
      TdbCommandCall call = command_call(c);
      tdb_set_auto_append_database(call, line, pos);
      break;
    }
    case tdbcmd_no::kListDatabase:
      tdb_list_database(line, pos);
      break;
    case tdbcmd_no::kListSystem:
      tdb_list_system(line, pos);
      break;
    case tdbcmd_no::kCheckOutDatabase:
      tdb_check_out_database(line, c.get_data_pending, c.rez);
      break;
    // Covers the blank table positions, which do nothing.
    default:
      break;
  }
  return MonitorStep::next;
}

// The command loop shared by all entries.
void command_loop(Call& c, const std::string* module_names, i64 module_count, std::string* cmdline,
                  i64* cmdpos) {
  std::array<MonitorHandler, kTdbCommandCount> handlers;
  for (i64 command = 1; command <= kTdbCommandCount; ++command) {
    // command is captured by value because the loop variable changes; all else is captured by
    // reference, so the handlers are valid only while this function runs.
    handlers[static_cast<std::size_t>(command - 1)] = [&, command](std::string& line, i64& pos) {
      return run_command(c, command, line, pos, module_names, module_count);
    };
  }
  // Written by the match function and read by report_unknown, so it must live as long as the loop.
  bool unknown = false;
  MonitorLoop loop;
  loop.commands = tdb_commands();
  loop.handlers = handlers;
  loop.ambiguous_text = " AMBIGUOUS COMMAND, USE HELP";
  loop.unknown_text = " NO SUCH COMMAND, USE HELP";
  loop.on_error = [&](i64) { return on_error(c); };
  loop.read_line = [&](std::string& line) { return read_command(c, line, cmdline, cmdpos); };
  loop.match = [&](std::string& line, i64& last) { return match_command(line, last, c, unknown); };
  loop.report_unknown = [&](const std::string&, i64) { return unknown; };
  // Works on the remembered line buffer, not on a local one.
  run_monitor(loop, tdbmon_memory().line);
}

// The one-line entries: the database named by the caller, then the loop.
void line_entry(Entry entry, bool append, std::string& cmdline, i64& pos, std::string& db_name,
                const RetrievalWorkspaces& ws) {
  const Ws rez = ws.rez;
  if (entry != Entry::line_keep_case) {
    const std::size_t used = static_cast<std::size_t>(lens(cmdline));
    // The caller's text is changed in place. The cast is needed because toupper is undefined for
    // negative char values.
    for (std::size_t k = 0; k < used; ++k) cmdline[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(cmdline[k])));
  }
  Call c;
  c.entry = entry;
  c.rez = rez;
  c.ws = ws;
  std::string text(kLineWidth, ' ');
  i64 p = 0;
  if (!is_true(tdb002.open)) {
    copy_to_width(text, db_name);
    i64 mode = -1;
    // With no database open, db_name is read from the start of text, and the number that sgtbeg
    // leaves in mode is kept.
    sgtbeg(text, p, rez, mode, false);
    c.database = mode;
  } else {
    i64 mode = -3;
    // This call leaves the name of the open database in text, which is then compared with db_name.
    sgtbeg(text, p, rez, mode, append);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lens(db_name)), kLineWidth);
    if (n >= 4 && entry != Entry::line_keep_case && to_upper(text).starts_with("USER")) capson(db_name);
    const std::string wanted = to_upper(std::string_view(db_name).substr(0, n));
    // Only as many characters as db_name has are compared, so "AB" accepts an open "ABC", and a
    // blank name keeps whatever is open.
    const std::string current = to_upper(fixed_width(text, n));
    if (wanted == current) {
      c.database = 0;
    } else {
      // Another database is wanted: gzapp runs on the workspace before the new one is opened, as
      // in tdbmon.
      gzapp(0, rez);
      copy_to_width(text, db_name);
      p = 0;
      mode = -1;
      sgtbeg(text, p, rez, mode, append);
      c.database = mode;
    }
  }
  // A line handed in by a host or another module never reaches a shell.
  const bool shell = set_shell_escape_allowed(false);
  command_loop(c, nullptr, 0, &cmdline, &pos);
  // Puts back the setting that held before the call, so a console session keeps its own.
  set_shell_escape_allowed(shell);
}

}  // namespace

void tdbmon(i64& next_module, const std::string* module_names, i64 module_count, i64& db_index,
            Ws rez, Ws diffusion, Ws rova3, Ws scratch) {
  ngstfi("tdb.hlp");
  Call c;
  c.entry = Entry::console;
  c.rez = rez;
  c.ws = RetrievalWorkspaces{rez, diffusion, rova3, scratch};
  // Coming back with the number of the database that is already open skips the opening, so its
  // tables and the selection stay as they were.
  if (!(is_true(tdb002.open) && db_index == tdb002.current)) {
    gzapp(0, rez);
    std::string text(kLineWidth, ' ');
    // The position is at the end of a blank text, so no name is passed; the choice rests on
    // db_index in mode.
    i64 p = static_cast<i64>(kLineWidth);
    i64 mode = db_index;
    sgtbeg(text, p, rez, mode, false);
    i64 code = 0;
    // If the opening fails, the caller gets module 0 and its db_index is left unchanged.
    if (sg1err(code)) {
      next_module = 0;
      return;
    }
    db_index = mode;
  }
  c.database = db_index;
  command_loop(c, module_names, module_count, nullptr, nullptr);
  next_module = c.next_module;
  // SWITCH_DATABASE may have changed the number during the loop; after EXIT the caller keeps the
  // one set on entry.
  if (next_module != -1) db_index = c.database;
}

void tdbcmd(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  line_entry(Entry::line, false, line, pos, db_name, RetrievalWorkspaces{rez, diffusion, rova3, scratch});
}

void tdbcmd_append(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion,
                   Ws rova3, Ws scratch) {
  // Differs from tdbcmd only in the append flag, which reaches sgtbeg when a database is already
  // open.
  line_entry(Entry::line, true, line, pos, db_name, RetrievalWorkspaces{rez, diffusion, rova3, scratch});
}

void tdbcma(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  // The command text keeps its case here, both on entry and in run_command.
  line_entry(Entry::line_keep_case, false, line, pos, db_name, RetrievalWorkspaces{rez, diffusion, rova3, scratch});
}

}  // namespace vn
