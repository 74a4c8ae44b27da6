// CHANGE_STATUS and LIST_STATUS: the statuses of the phases (per
// composition set), species and components of the current equilibrium,
// set by name, for all at once or, for phases, for all with a given
// status, and listed.
#include <array>
#include <string>

#include "bridge/equilibrium_entries.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/reused_text.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

enum Choice : i64 { kPhases = 1, kSpecies = 2, kComponents = 3 };
const std::array<std::string, 3> kChoices = {"PHASES    ", "SPECIES   ", "COMPONENTS"};

// Rows of the status tables: phases 1 to 4, species 5 and 6, components
// 5 to 7.
constexpr i64 kFirstPhaseRow = 1;
constexpr i64 kPhaseRows = 4;
constexpr i64 kFirstConstituentRow = 5;
constexpr i64 kEnteredRow = 2;
constexpr i64 kFixedRow = 4;

// Phase selectors of a "*" list by the letter after it.
i64 phase_selector(char letter) {
  char upper = ' ';
  biglet(upper, letter);
  switch (upper) {
    case 'E': return -10;
    case 'D': return -11;
    case 'S': return -13;
    case 'F': return -17;
    case ' ': return -1;
    default: return 0;
  }
}

// The row of qstus1 among `count` rows from `first` that the answer names;
// 0 with "NO SUCH STATUS" set when none does.
i64 status_row(std::string_view answer, i64 first, i64 count) {
  i64 last = 0;
  const i64 k = ncomp2(answer, qstus1.names.data() + (first - 1), count, last);
  if (k > 0) return first + k - 1;
  st2err(1654, "QEQUIM", "NO SUCH STATUS");
  return 0;
}

i64 status_code(i64 row) { return qstus2.codes[static_cast<std::size_t>(row - 1)]; }

// Component statuses changed by a caller or an experiment file write none
// of the notes meant for the console.
class ConsoleNotesOff {
 public:
  explicit ConsoleNotesOff(const Rova3Call& c)
      : active_(c.mode != MonitorMode::console && is_console()) {
    if (active_) set_is_not_console();
  }
  ~ConsoleNotesOff() {
    if (active_) set_is_console();
  }
  ConsoleNotesOff(const ConsoleNotesOff&) = delete;
  ConsoleNotesOff& operator=(const ConsoleNotesOff&) = delete;

 private:
  bool active_;
};

void set_component_status(const Rova3Call& c, i64 component, i64 code) {
  ConsoleNotesOff quiet(c);
  qelsts(component, code, c.rova3, c.rez);
}

// The name list and the status of a change; both are as wide as the
// command line, so that no name of a long list is lost.
struct StatusAnswers {
  StatusAnswers()
      : names_text(rova3_console_state().line.size()),
        status_text(rova3_console_state().line.size()) {}
  ReusedText names_text;
  ReusedText status_text;
  std::string& names = names_text.text();
  std::string& status = status_text.text();
};

bool ask_names_and_status(std::string_view prompt, i64& pos, StatusAnswers& a) {
  Rova3ConsoleState& st = rova3_console_state();
  gparc(prompt, st.line, pos, '=', a.names, kMissingText, filhlp);
  if (error_pending()) return false;
  gparcd("Status: ", st.line, pos, 1, a.status, "ENTERED", filhlp);
  return !error_pending();
}

// The next name of the list into `name`, and in `trimmed` without the
// blanks behind it; false at the list's end. Behind the characters that
// getext counts the name is blank (a name, or the blank default at the end
// of the list), so only those are looked at.
bool next_name(const std::string& names, i64& at, std::string& name, std::string_view& trimmed) {
  name.assign(names.size(), ' ');
  const i64 length = getext(names, at, 1, name, " ");
  const std::string_view given = std::string_view(name).substr(0, static_cast<std::size_t>(length));
  trimmed = trim_blanks(given);
  return !no_visible_text(given);
}

CommandEnd change_phase_status(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  StatusAnswers a;
  if (!ask_names_and_status("Phase name(s): ", pos, a)) return CommandEnd::check;
  const i64 row = status_row(a.status, kFirstPhaseRow, kPhaseRows);
  if (row == 0) return CommandEnd::check;
  double amount = 0.0;
  const std::string_view prompt = row == kEnteredRow ? "Start value, number of mole formula units"
                                  : row == kFixedRow ? "Number of mole formula units"
                                                     : "";
  if (!prompt.empty()) {
    gparrd(prompt, st.line, pos, amount, 0.0, filhlp);
    if (error_pending()) {
      reserr();
      amount = 0.0;
    }
  }
  // The global minimiser's grid is built again before its next use.
  roptim1[3] += 1;
  const i64 code = status_code(row);
  if (a.names[0] == '*') {
    const i64 selector = phase_selector(a.names[1]);
    if (selector == 0) {
      st2err(1654, "QBQUIM", "NO SUCH STATUS");
      return CommandEnd::check;
    }
    qphsts(selector, 1, code, amount, c.rova3, c.rez);
    return CommandEnd::check;
  }
  ReusedText phase_name_text(0);
  std::string& phase_name = phase_name_text.text();
  std::string_view trimmed;
  for (i64 at = 0; next_name(a.names, at, phase_name, trimmed);) {
    i64 phase = 0;
    i64 set = 0;
    qpname(trimmed, phase, set, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    qphsts(phase, set, code, amount, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
  }
  return CommandEnd::loop;
}

CommandEnd change_species_or_component_status(Rova3Call& c, i64& pos, bool components) {
  StatusAnswers a;
  if (!ask_names_and_status("Name(s): ", pos, a)) return CommandEnd::check;
  const i64 row = status_row(a.status, kFirstConstituentRow, components ? 3 : 2);
  if (row == 0) return CommandEnd::check;
  const i64 code = status_code(row);
  if (a.names[0] == '*') {
    if (components) {
      set_component_status(c, -1, code);
    } else {
      qspsts(-1, code, c.rova3, c.rez);
    }
    return CommandEnd::check;
  }
  ReusedText name_text(0);
  std::string& name = name_text.text();
  std::string_view trimmed;
  for (i64 at = 0; !error_pending() && next_name(a.names, at, name, trimmed);) {
    if (components) {
      i64 component = 0;
      qgscma(trimmed, component, c.rova3, c.rez);
      if (error_pending()) return CommandEnd::check;
      if (component > 0) set_component_status(c, component, code);
    } else {
      i64 species = 0;
      gsspa(trimmed, species, c.rez);
      if (error_pending()) return CommandEnd::check;
      qspsts(species, code, c.rova3, c.rez);
    }
  }
  return CommandEnd::check;
}

}  // namespace

CommandEnd change_status(Rova3Call& c, i64& pos) {
  if (error_pending()) return CommandEnd::check;
  Rova3ConsoleState& st = rova3_console_state();
  ReusedText answer_text(st.line.size());
  std::string& answer = answer_text.text();
  gparcd("For phases, species or components?", st.line, pos, 1, answer, "PHASES", filhlp);
  if (error_pending()) return CommandEnd::check;
  i64 last = 0;
  const i64 choice =
      ncomp2(answer, kChoices.data(), static_cast<i64>(kChoices.size()), last, true);
  if (choice <= 0) {
    st2err(1699, "QBQUIM", "PLEASE SPECIFY PHASE, SPECIES OR COMPONENT");
    return CommandEnd::check;
  }
  gsfc(c.rez);
  if (choice == kPhases) return change_phase_status(c, pos);
  return change_species_or_component_status(c, pos, choice == kComponents);
}

CommandEnd list_status(Rova3Call& c, i64& pos) {
  if (error_pending()) return CommandEnd::check;
  Rova3ConsoleState& st = rova3_console_state();
  std::string option(st.line.size(), ' ');
  gparcd("Option ", st.line, pos, 1, option, "CPS", filhlp);
  if (error_pending()) return CommandEnd::check;
  capson(option);
  const bool has_c = option.find('C') != std::string::npos;
  const bool has_p = option.find('P') != std::string::npos;
  const bool has_s = option.find('S') != std::string::npos;
  const i64 out = output_unit();
  if (has_c) {
    qwcstr(0, out, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
  }
  if (has_p) {
    qwpsts(5, out, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
  }
  if (has_s) qwssts(0, out, c.rova3, c.rez);
  return CommandEnd::check;
}

}  // namespace vn
