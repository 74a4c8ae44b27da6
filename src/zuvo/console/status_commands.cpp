// CHANGE_STATUS and LIST_STATUS: the statuses of the phases (per
// composition set), species and components of the current equilibrium,
// set by name, for all at once or, for phases, for all with a given
// status, and listed.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/question_replies.hpp"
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

// What the questions of a change gave: phases, species or components, the
// status row, the amount (phases) and the names, all of them ("*" and the
// character behind it) or a list.
struct StatusChange {
  i64 choice = 0;
  i64 row = 0;
  double amount = 0.0;
  bool all = false;
  char all_letter = ' ';
  std::vector<std::string> names;
};

// The names, the status and (phases) the amount into `change`; false with
// the error pending. `exact` is cleared when a question went wrong and was
// passed over, so that the answers are not kept for a replay.
bool ask_change(i64& pos, StatusChange& change, bool& exact) {
  Rova3ConsoleState& st = rova3_console_state();
  const bool phases = change.choice == kPhases;
  const bool components = change.choice == kComponents;
  StatusAnswers a;
  if (!ask_names_and_status(phases ? "Phase name(s): " : "Name(s): ", pos, a)) return false;
  change.row = phases ? status_row(a.status, kFirstPhaseRow, kPhaseRows)
                      : status_row(a.status, kFirstConstituentRow, components ? 3 : 2);
  if (change.row == 0) return false;
  if (phases) {
    const std::string_view prompt =
        change.row == kEnteredRow ? "Start value, number of mole formula units"
        : change.row == kFixedRow ? "Number of mole formula units"
                                  : "";
    if (!prompt.empty()) {
      gparrd(prompt, st.line, pos, change.amount, 0.0, filhlp);
      if (error_pending()) {
        reserr();
        change.amount = 0.0;
        exact = false;
      }
    }
  }
  change.all = a.names[0] == '*';
  if (change.all) {
    change.all_letter = a.names[1];
    return true;
  }
  ReusedText name_text(0);
  std::string& name = name_text.text();
  std::string_view trimmed;
  for (i64 at = 0; next_name(a.names, at, name, trimmed);) change.names.emplace_back(trimmed);
  return true;
}

// The change made: the statuses set in the order of the names, each name
// looked up as it comes.
CommandEnd make_change(Rova3Call& c, const StatusChange& change) {
  const i64 code = status_code(change.row);
  if (change.choice == kPhases) {
    // The global minimiser's grid is built again before its next use.
    roptim1.system_changes += 1;
    if (change.all) {
      const i64 selector = phase_selector(change.all_letter);
      if (selector == 0) {
        st2err(1654, "QBQUIM", "NO SUCH STATUS");
        return CommandEnd::check;
      }
      qphsts(selector, 1, code, change.amount, c.rova3, c.rez);
      return CommandEnd::check;
    }
    for (const std::string& name : change.names) {
      i64 phase = 0;
      i64 set = 0;
      qpname(name, phase, set, c.rova3, c.rez);
      if (error_pending()) return CommandEnd::check;
      qphsts(phase, set, code, change.amount, c.rova3, c.rez);
      if (error_pending()) return CommandEnd::check;
    }
    return CommandEnd::loop;
  }
  const bool components = change.choice == kComponents;
  if (change.all) {
    if (components) {
      set_component_status(c, -1, code);
    } else {
      qspsts(-1, code, c.rova3, c.rez);
    }
    return CommandEnd::check;
  }
  for (const std::string& name : change.names) {
    if (error_pending()) break;
    if (components) {
      i64 component = 0;
      qgscma(name, component, c.rova3, c.rez);
      if (error_pending()) return CommandEnd::check;
      if (component > 0) set_component_status(c, component, code);
    } else {
      i64 species = 0;
      gsspa(name, species, c.rez);
      if (error_pending()) return CommandEnd::check;
      qspsts(species, code, c.rova3, c.rez);
    }
  }
  return CommandEnd::check;
}

// The answers of the changes handed in on lines, by the command text, its
// width and the position its questions start from (support/
// question_replies.hpp says when a line's answers may be kept). A change
// sent again takes them from here; its look-ups and status changes run
// anew.
struct KeptChange {
  std::string text;
  std::size_t width = 0;
  i64 pos = 0;
  StatusChange change;
};

KeptTextAnswers<KeptChange>& kept_changes() {
  static KeptTextAnswers<KeptChange> kept;
  return kept;
}

}  // namespace

CommandEnd change_status(Rova3Call& c, i64& pos) {
  if (error_pending()) return CommandEnd::check;
  Rova3ConsoleState& st = rova3_console_state();
  KeptTextAnswers<KeptChange>& kept = kept_changes();
  const std::size_t width = st.line.size();
  const std::optional<std::string_view> usable =
      c.mode == MonitorMode::line ? keepable_line_text(st.line) : std::nullopt;
  if (usable) {
    const auto same = [&](const KeptChange& k) {
      return k.pos == pos && k.width == width && k.text == *usable;
    };
    if (const KeptChange* known = kept.find(same)) {
      gsfc(c.rez);
      return make_change(c, known->change);
    }
  }
  // The text the questions start from, the key of their answers.
  const i64 start = pos;
  const std::string entry_text = usable ? std::string(*usable) : std::string();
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
  StatusChange change;
  change.choice = choice;
  bool exact = true;
  if (!ask_change(pos, change, exact)) return CommandEnd::check;
  if (usable && exact && line_end_replies_in_a_row() == 0 && st.line.size() == width &&
      trim_blanks(st.line) == entry_text) {
    kept.keep({entry_text, width, start, change});
  }
  return make_change(c, change);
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
