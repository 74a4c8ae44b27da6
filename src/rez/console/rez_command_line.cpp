#include "rez/console/rez_command_line.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "rez/console/rez_commands.hpp"
#include "rez/console/vez6_guard.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GSCMND";

// The next word of the line after pos (blanks and commas separate words);
// pos ends on the word's last character.
std::string next_word(std::string_view line, i64& pos) {
  std::size_t p = static_cast<std::size_t>(std::max<i64>(pos, 0));
  while (p < line.size() && (line[p] == ' ' || line[p] == ',')) ++p;
  const std::size_t start = p;
  while (p < line.size() && line[p] != ' ' && line[p] != ',') ++p;
  pos = static_cast<i64>(p);
  return to_upper(line.substr(start, p - start));
}

bool abbreviates(std::string_view word, std::string_view name) {
  if (word.empty()) return false;
  bool exact = false;
  std::string w(word);
  std::replace(w.begin(), w.end(), '-', '_');
  return labbr(w, name, exact);
}

// A ";" followed by anything but blanks and "!" starts a second command.
bool chains(std::string_view text) {
  const std::size_t semi = text.find(';');
  if (semi == std::string_view::npos) return false;
  const std::size_t more = text.find_first_not_of(" ;:!", semi);
  return more != std::string_view::npos;
}

}  // namespace

void gscmnd_database_line(std::string& line, i64& pos, Ws rez, Ws /*diffusion*/, i64 length) {
  const std::size_t used = static_cast<std::size_t>(std::clamp<i64>(length, 0, static_cast<i64>(line.size())));
  const std::string_view text = std::string_view(line).substr(0, used);
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(used)));
  if (chains(text.substr(from))) {
    st2err(1000, kRoutine, "COMMAND CHAINING NOT ALLOWED");
    return;
  }
  i64 p = pos;
  const std::string command = next_word(text, p);
  if (!abbreviates(command, "AMEND_PHASE_DESCRIPTION")) {
    st2err(1000, kRoutine, concat({"ILLEGAL COMMAND IN DATABASE TEXT ", command}));
    return;
  }
  // A phase that is not (yet) entered is refused silently, as the retrieval
  // may meet type definitions of phases it has not entered.
  i64 q = p;
  const std::string phase = next_word(text, q);
  i64 index = 0;
  i64 rec = 0;
  ixnam(phase, rezh::kPhaseTable, index, rec, rez);
  if (error_pending() || rec <= 0) {
    reserr();
    st2err(1000, kRoutine, concat({"NO SUCH PHASE ", phase}));
    return;
  }
  // The answers end at the line's ";"; the phase-description body reads
  // them from the line alone and changes only the phase named.
  const std::size_t semi = std::min(used, text.find(';'));
  std::string answers(text.substr(0, semi));
  {
    AnswersFromLineOnly line_only;
    amend_phase_description_command(answers, p, 2, rez);
  }
  pos = p;
}

namespace {

// The database module reaches the REZ console's entries through the data
// model's hooks.
bool register_rez_console_services() {
  rez_data_hooks.running_vez6 = &running_vez6;
  rez_data_hooks.gscmnd_database_line = &gscmnd_database_line;
  return true;
}

const bool rez_console_services_registered = register_rez_console_services();

}  // namespace

}  // namespace vn
