// The TAB monitor, its small commands and the output-file dialogue of the
// table commands.
#include <array>
#include <string>
#include <vector>

#include "database/database_tables.hpp"
#include "database/get_data.hpp"
#include "database/record_items.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species_formulae.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/engine_state.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// The database name kept here is set only after a successful switch, and list_substances passes it
// on when nothing has been read yet.
Vntab1Block vntab1;

namespace {

constexpr std::size_t kLineWidth = 256;
constexpr std::size_t kCommandWidth = 24;
// Counts the blank entries too: the name table and the handler array both have this length, and
// command n uses index n - 1 in each.
constexpr i64 kCommandCount = 20;
constexpr std::size_t kFunctionTextWidth = 500;
// Element names of one LIST_SUBSTANCES selection.
constexpr std::size_t kMaxSelectedElements = 10;

// The values are one-based positions in the name table, so the numbering jumps over 10 and 14,
// whose names are empty. TABULATE_DERIVATIVES, for example, is 11 and stands at index 10. Moving a
// name means changing its value here as well.
enum Command : i64 {
  kHelp = 1,
  kExit,
  kBack,
  kGotoModule,
  kTabulateReaction,
  kSetPlotFormat,
  kSwitchDatabase,
  kEnterReaction,
  kListSubstances,
  kTabulateDerivatives = 11,
  kTabulateSubstance,
  kSetEnergyUnit,
  kEnterFunction = 15,
  kSetInteractive,
  kMacroFileOpen,
  kPatch,
};

const std::array<std::string, kCommandCount>& commands() {
  static const std::array<std::string, kCommandCount> table = [] {
    const char* names[kCommandCount] = {
        "HELP",          "EXIT",           "BACK",           "GOTO_MODULE",
        "TABULATE_REACTION", "SET_PLOT_FORMAT", "SWITCH_DATABASE", "ENTER_REACTION",
        "LIST_SUBSTANCES", "",             "TABULATE_DERIVATIVES", "TABULATE_SUBSTANCE",
        "SET_ENERGY_UNIT", "",             "ENTER_FUNCTION", "SET_INTERACTIVE",
        "MACRO_FILE_OPEN", "PATCH",        "",               ""};
    return fixed_width_table(names, kCommandWidth);
  }();
  return table;
}

// Closes a table file left open and makes the terminal the table unit.
void close_table_file(TabState& s) {
  // The terminal unit must stay open, and unit 0 is the state before chemon has set one, so
  // neither is closed.
  if (s.table_unit != output_unit() && s.table_unit > 0 && unit_is_open(s.table_unit)) {
    unit_close(s.table_unit);
  }
  s.table_unit = output_unit();
}

std::string text_answer(std::size_t width) { return std::string(width, ' '); }

void set_plot_format(std::string& line, i64& pos) {
  // The question fills a local copy, so a failed answer leaves the stored default device as it
  // was.
  i64 device = postck.default_device;
  gparid("Graphical output: ", line, pos, device, postck.default_device, nohelp);
  if (!error_pending()) postck.default_device = device;
}

void switch_database(std::string& line, i64& pos, Ws database, Ws rez) {
  TabState& s = tab_state();
  std::string name = text_answer(8);
  gparcd("Database ", line, pos, 1, name, trim_blanks(vntab1.database), nohelp);
  if (error_pending()) return;
  name = fixed_width(to_upper(trim_blanks(name)), 8);
  tdbgsp({"VA"}, std::string(trim_blanks(name)), 0, rez, database);
  if (error_pending()) return;
  // Name and flag change only after tdbgsp has succeeded, so a refused database leaves the old
  // name in force. Clearing the flag keeps list_substances from loading again.
  vntab1.database = name;
  s.database_unread = false;
}

void set_energy_unit(std::string& line, i64& pos) {
  // An answer that names neither unit is told and asked once more.
  for (i64 asked = 1;; ++asked) {
    std::string answer = text_answer(24);
    gparcd("Energy unit (C=Cal, J=Joule): ", line, pos, 1, answer, "J", nohelp);
    if (!error_pending()) {
      answer = to_upper(trim_blanks(answer));
      // Only the first letter counts, after upper-casing: "joule" sets J and "cal" sets C.
      if (answer.starts_with('J') || answer.starts_with('C')) {
        tab_state().unit = answer.front();
        return;
      }
      // Raising an error sends a wrong unit down the same path as a failed question, where
      // ask_once_more decides from the attempt number whether the loop goes on.
      st2err(1000, "CHEMON", "ENERGY UNIT MUST BE C OR J");
    }
    if (!ask_once_more(asked, line, pos)) return;
  }
}

void enter_function(std::string& line, i64& pos, Ws tab) {
  TabState& s = tab_state();
  std::string name = text_answer(8);
  gparc("Name: ", line, pos, 1, name, kMissingText, nohelp);
  if (error_pending()) return;
  s.function_name = fixed_width(to_upper(trim_blanks(name)), 8);
  std::string text(kFunctionTextWidth, ' ');
  gzrfun("Function: ", line, pos, text, nohelp);
  if (error_pending()) return;
  std::array<std::string, kTabVariables> names = tab_variables();
  std::array<i64, kTabVariables> addresses{};
  i64 root = 0;
  i64 used = 0;
  i64 at = 1;
  putfun(to_upper(text), at, kTabVariables, names, addresses, root, used, tab);
  // A text that gives no function returns here, before the stored one is touched.
  if (error_pending() || root == 0) return;
  // The workspace holds one function, whose root is in this word. The old tree is released only
  // now that the new one has been parsed, and its root must be read before the word is
  // overwritten.
  i64 old = tab[kTabFunctionWord];
  if (old != 0) delfun(old, tab);
  tab[kTabFunctionWord] = root;
}

// Asks for the element selection of LIST_SUBSTANCES until every item is an
// element name; false on an error of the question.
bool ask_elements(std::string& line, i64& pos, std::vector<std::string>& elements, bool& all) {
  for (;;) {
    std::string answer = text_answer(70);
    gparcd("With elements ", line, pos, 5, answer, "*", nohelp);
    if (error_pending()) return false;
    answer = to_upper(answer);
    const std::string_view given = trim_blanks(answer);
    // A blank answer, or one that begins with "*", selects everything; the element list is then
    // returned empty.
    all = given.empty() || given.front() == '*';
    elements.clear();
    if (all) return true;
    bool legal = true;
    std::size_t k = 0;
    // Blanks and commas both separate, in runs of any length: "FE, CR" gives FE and CR. Separators
    // at the end give an empty item, which ends the scan.
    while (k < given.size()) {
      while (k < given.size() && (given[k] == ' ' || given[k] == ',')) ++k;
      std::size_t end = k;
      while (end < given.size() && given[end] != ' ' && given[end] != ',') ++end;
      const std::string item(given.substr(k, end - k));
      k = end;
      if (item.empty()) break;
      // One item longer than two characters rejects the whole answer. The question is put again,
      // and the items already taken are dropped by the clear at the top of the loop.
      if (item.size() > 2) {
        output_line("Illegal element " + item);
        legal = false;
        break;
      }
      if (elements.size() >= kMaxSelectedElements) {
        st2err(1000, "CHEMON", "AT MOST 10 ELEMENTS IN A SELECTION");
        return false;
      }
      // Padding to two characters lets list_substances compare with ==, since it pads the names
      // from the formula in the same way: C is stored as "C" and a blank.
      elements.push_back(fixed_width(item, 2));
    }
    if (legal) return true;
  }
}

void list_substances(std::string& line, i64& pos, Ws database, Ws rez) {
  TabState& s = tab_state();
  // The database is read at the first listing, through a request for AG, unless SWITCH_DATABASE
  // has already loaded one.
  if (s.database_unread) {
    tdbgsp({"AG"}, std::string(trim_blanks(vntab1.database)), 0, rez, database);
    // A database without silver still has its tables loaded.
    reserr();
    s.database_unread = false;
  }
  std::vector<std::string> elements;
  bool all = true;
  if (!ask_elements(line, pos, elements, all)) return;
  bool exclusive = false;
  // Without an element selection there is nothing to be exclusive about, so the second question is
  // left out.
  if (!all && !elements.empty()) {
    std::string answer = text_answer(24);
    gparcd("Exclusivly with those elements? ", line, pos, 1, answer, "Y", nohelp);
    if (error_pending()) return;
    exclusive = to_upper(trim_blanks(answer)).starts_with('Y');
  }
  std::string out;
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    const i64 record = tdbpk1.species(j);
    if (record <= 0) continue;
    const std::string name(trim_blanks(tdbitem::load_text(record, 1, 2, tdbwrk.ws())));
    if (name == "/-") continue;
    if (!all) {
      i64 code = 0;
      // An error still pending here is shown by its code and cleared; otherwise the test after
      // gsspcf would take it for a parser error and end the listing.
      if (sg2err(code)) {
        output_line(fmt_i(code, 0));
        reserr();
      }
      i64 at = 1;
      i64 n = 0;
      std::vector<std::string> names;
      std::vector<double> factors;
      std::string formula(80, ' ');
      std::string phase(24, ' ');
      gsspcf(name + "  ", at, n, names, factors, formula, phase);
      if (error_pending()) return;
      i64 inside = 0;
      for (i64 k = 0; k < n && k < static_cast<i64>(names.size()); ++k) {
        const std::string element = fixed_width(trim_blanks(names[static_cast<std::size_t>(k)]), 2);
        for (const std::string& e : elements) {
          if (e == element) {
            ++inside;
            break;
          }
        }
      }
      // With FE and O selected, a substance of FE, O and S has n = 3 and inside = 2: it is listed
      // normally but dropped when exclusive. One of FE alone has n = 1 and inside = 1 and is
      // listed either way, so not every selected element has to be present.
      if (inside == 0 || (exclusive && inside < n)) continue;
    }
    out += fixed_width(name, 24);
    // Each name takes 24 characters, so the third brings the text to 72 and the line is written:
    // three names to a line. What remains is written after the loop.
    if (out.size() > 70) {
      output_line(std::string(trim_blanks(out)));
      out.clear();
    }
  }
  if (!trim_blanks(out).empty()) output_line(std::string(trim_blanks(out)));
}

// Sets up the TAB workspace afresh when the REZ data changed since the
// monitor last saw them: the function and the reaction go with it.
void refresh_workspace(Ws tab, Ws rez) {
  TabState& s = tab_state();
  i64 flag = 0;
  const i64 stamp = kgsame(flag, rez);
  // An unchanged stamp keeps the function and the substance from the last visit to the monitor.
  if (stamp == s.rez_stamp) return;
  // The size is read from the workspace's own size word, so that word must be valid before this
  // call.
  winit(tab[freelist::kWorkspaceSize], kTabReservedWords, tab);
  s.substance = std::string(24, ' ');
  s.rez_stamp = stamp;
}

// True when a file name would change the meaning of a command line that it
// is written into: ";" ends a command, "!" the line, a double quote opens a
// text and a leading "@" runs the rest as a shell command.
bool unsafe_in_command_line(std::string_view name) {
  // The "@" matters only in front, so "a@b" passes while "a;b" does not. The name must come
  // without leading blanks, as tbmouf passes it.
  return name.find_first_of(";!\"") != std::string_view::npos || name.starts_with('@');
}

// The date header of a table, on the terminal and in the table file.
void write_date_header(i64 table_unit, i64 plot_column) {
  i64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  sysdat(year, month, day);
  systim(hour, minute, second);
  const std::string date = fmt_i(year, 4) + "." + fmt_i(month, 2) + "." + fmt_i(day, 2);
  const std::string time = fmt_i(hour, 2) + "." + fmt_i(minute, 2) + "." + fmt_i(second, 2);
  const std::string indent(15, ' ');
  const std::vector<std::string> header = {"", indent + "O U T P U T  F R O M  V A N T R E L",
                                           indent + date + std::string(27, ' ') + time, "", ""};
  for (const std::string& l : header) output_line(l);
  // When the terminal is the table unit, the header has just been written there, and going on
  // would write it twice.
  if (table_unit == output_unit()) return;
  // A plot file gets a single line starting with "$" instead of the five header lines; plot_column
  // is above 0 only for graphical output.
  if (plot_column > 0) {
    unit_write_line(table_unit,
                    "$ TABULAR OUTPUT  FROM  VANTREL " + date + std::string(10, ' ') + time);
  } else {
    for (const std::string& l : header) unit_write_line(table_unit, l);
  }
}

}  // namespace

// enter_function parses with this list and tab_function_text writes with it, so both must see the
// same names in the same order.
const std::array<std::string, kTabVariables>& tab_variables() {
  static const std::array<std::string, kTabVariables> names = {
      fixed_width("G", 6),     fixed_width("S", 6), fixed_width("V", 6), fixed_width("CP", 6),
      fixed_width("ALPHA", 6), fixed_width("KAPPA", 6), fixed_width("T", 6), fixed_width("P", 6),
      fixed_width("H", 6),     fixed_width("R", 6), fixed_width("H298", 6)};
  return names;
}

std::string tab_function_text(Ws tab) {
  const TabState& s = tab_state();
  std::string text = fixed_width(concat({"Column 6: ", fixed_width(s.function_name, 8), " "}), 600);
  // Positions count from 1: the ten characters of "Column 6: ", the name's eight and one blank
  // fill 19, so the function starts at 20.
  i64 at = 20;
  wrtfun(text, at, tab[kTabFunctionWord], tab_variables(), tab);
  return std::string(trim_blanks(text));
}

TabState& tab_state() {
  // The one state is shared by all TAB commands and outlives a call of chemon, so the energy unit,
  // default file and function name are still there at the next visit.
  static TabState state;
  return state;
}

// Asks where a table goes and opens the file. On success table_unit is the terminal or the new
// file, and plot_column is 0 for a plain table or 2 to 6 for a plot. When a question fails or the
// name is refused, table_unit is left unchanged and the error stays pending.
void tbmouf(i64& table_unit, std::string& line, i64& pos, std::string& file, i64& plot_column) {
  TabState& s = tab_state();
  plot_column = 0;
  std::string answer = text_answer(kLineWidth);
  gparcd("Output file", line, pos, 1, answer, trim_blanks(s.default_file), filhlp);
  if (error_pending()) return;
  copy_to_width(file, answer);
  // Just the first six characters are compared, in upper case, so "screen" and a longer word
  // beginning with it both choose the terminal.
  if (to_upper(trim_blanks(answer).substr(0, 6)) == "SCREEN") {
    close_table_file(s);
    table_unit = s.table_unit;
    write_date_header(table_unit, 0);
    return;
  }
  const std::string name(trim_blanks(answer));
  if (unsafe_in_command_line(name)) {
    st2err(1000, "TBMOUF", "ILLEGAL CHARACTER IN FILE NAME " + name);
    return;
  }
  std::string extension = "TAB";
  std::string graphical = text_answer(24);
  gparcd("Grapical output? ", line, pos, 1, graphical, "Y", nohelp);
  if (error_pending()) return;
  if (to_upper(trim_blanks(graphical)).starts_with('Y')) {
    i64 column = 2;
    gparid("Plot column?", line, pos, column, 2, nohelp);
    if (error_pending()) return;
    // A column outside 2 to 6 is replaced by 2 without a message: 1 and 7 both become 2, while 6
    // stays.
    plot_column = column < 2 || column > 6 ? 2 : column;
    extension = "exp";
  }
  // A file of an earlier table that is still open is finished first.
  close_table_file(s);
  const i64 unit = next_file_unit();
  mlopen(unit, name, extension, 0, 0, 0);
  if (error_pending()) {
    // The error from opening is replaced by 1650. The earlier file is already closed, so the
    // caller is given the terminal as table unit.
    reserr();
    st1err(1650, "TBMOUF", "FILE SYSTEM ERROR");
    table_unit = s.table_unit;
    return;
  }
  s.table_unit = unit;
  table_unit = unit;
  // The name becomes the next default only once the file is open.
  s.default_file = name;
  write_date_header(table_unit, plot_column);
}

void chemon(i64& next_module, const std::string* names, i64 count, Ws tab, Ws database, Ws post,
            Ws console, Ws rova3, Ws store, Ws rez) {
  const DiriWorkspaces diri{post, console, rova3, store, rez};
  TabState& s = tab_state();
  refresh_workspace(tab, rez);
  ngstfi("tabmon.hlp");
  // Zero means that no unit has been set yet, as on the first entry.
  if (s.table_unit == 0) s.table_unit = output_unit();
  std::string line(kLineWidth, ' ');
  const auto& table = commands();

  // GOTO_MODULE and a SET_INTERACTIVE that asks for a module leave for the
  // module chosen; no module chosen keeps the monitor.
  const auto go_to_module = [&](std::string& line, i64& pos) {
    i64 module = 0;
    nggoto(line, pos, count, names, module);
    if (module < 1) return MonitorStep::next;
    next_module = module;
    return MonitorStep::leave;
  };
  // Wraps a command without a result as a handler that keeps the monitor running. The command is
  // copied into the handler, but what it captured by reference belongs to chemon, so the handlers
  // must not be used after chemon returns.
  const auto next = [](auto&& command) {
    return [command](std::string& line, i64& pos) {
      command(line, pos);
      return MonitorStep::next;
    };
  };
  // Slots for the blank names, 10, 14, 19 and 20, stay empty handlers.
  std::array<MonitorHandler, kCommandCount> handlers{};
  handlers[kHelp - 1] =
      next([&](std::string& line, i64& pos) { nghelp(line, pos, table.data(), kCommandCount); });
  handlers[kExit - 1] = [&](std::string&, i64&) {
    // The caller tells the ways out apart by next_module: -1 for EXIT, 0 for BACK and a positive
    // number for a chosen module.
    next_module = -1;
    return MonitorStep::leave;
  };
  handlers[kBack - 1] = [&](std::string&, i64&) {
    next_module = 0;
    return MonitorStep::leave;
  };
  handlers[kGotoModule - 1] = go_to_module;
  handlers[kSetPlotFormat - 1] = next(set_plot_format);
  handlers[kSwitchDatabase - 1] =
      next([&](std::string& line, i64& pos) { switch_database(line, pos, database, rez); });
  handlers[kListSubstances - 1] =
      next([&](std::string& line, i64& pos) { list_substances(line, pos, database, rez); });
  handlers[kTabulateReaction - 1] =
      next([&](std::string& line, i64& pos) { tabulate_reaction(line, pos, tab, database, diri); });
  handlers[kEnterReaction - 1] = handlers[kTabulateReaction - 1];
  handlers[kTabulateDerivatives - 1] =
      next([&](std::string& line, i64& pos) { tabulate_derivatives(line, pos, rez); });
  handlers[kTabulateSubstance - 1] = next(
      [&](std::string& line, i64& pos) { tabulate_substance(line, pos, tab, database, diri); });
  handlers[kSetEnergyUnit - 1] = next(set_energy_unit);
  handlers[kEnterFunction - 1] =
      next([&](std::string& line, i64& pos) { enter_function(line, pos, tab); });
  handlers[kSetInteractive - 1] = [&](std::string& line, i64& pos) {
    i64 more = 0;
    macend(line, pos, more);
    return more != 0 ? go_to_module(line, pos) : MonitorStep::next;
  };
  handlers[kMacroFileOpen - 1] = next([](std::string& line, i64& pos) {
    unit_flush(output_unit());
    i64 started = 0;
    macbeg(line, pos, started);
  });
  handlers[kPatch - 1] = next([](std::string& line, i64&) {
    wpatch(line);
    wlist(tdbwrk.ws());
  });

  MonitorLoop loop;
  loop.prompt = "TAB:";
  loop.commands = table;
  loop.handlers = handlers;
  loop.help = tophlp;
  loop.ambiguous_text = "AMBIGUOUS COMMAND, USE HELP *";
  loop.unknown_text = "NO SUCH COMMAND, USE HELP *";
  // With the debug stop set, an error ends the session instead.
  loop.on_error = [&](i64 code) {
    if (gdebug.stop_on_error != 0) {
      next_module = -1;
      return MonitorStep::leave;
    }
    output_line(" ERROR " + fmt_i(code, 0) + " RESET");
    unit_flush(output_unit());
    reserr();
    return MonitorStep::next;
  };
  // A line that the matcher has handled itself (empty, "@", history) is
  // passed over silently.
  loop.report_unknown = [](const std::string&, i64 last) {
    // The accepted range is 1 to 255, one less than the line width.
    return last >= 1 && last <= static_cast<i64>(kLineWidth) - 1;
  };
  run_monitor(loop, line);
  // Every way of leaving the loop comes through here, so a table file does not stay open after the
  // monitor ends.
  close_table_file(s);
}

}  // namespace vn
