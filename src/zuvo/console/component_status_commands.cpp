// MAKE_COMPONENT_SUSPENDED and MAKE_COMPONENT_ENTERED: components of the
// current equilibrium taken out of the calculation or put back, with the
// species and phases built from them. Suspending makes the conditions that
// name a suspended component inactive (their records stay); entering
// switches no condition back on.
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

namespace {

constexpr i64 kSuspended = 0;
constexpr i64 kEntered = 1;

// The names up to the next "=", without the ";!" or ";" with which a
// handed-in command line ends them. Empty after an error.
std::string component_names(i64& pos) {
  std::string answer(80, ' ');
  gparc("Name(s): ", rova3_console_state().line, pos, '=', answer, kMissingText, filhlp);
  if (error_pending()) return {};
  const std::size_t n = static_cast<std::size_t>(lens(answer));
  if (n >= 2 && answer.compare(n - 2, 2, ";!") == 0) {
    answer.replace(n - 2, 2, "  ");
  } else if (n >= 1 && answer[n - 1] == ';') {
    answer[n - 1] = ' ';
  }
  return answer;
}

// The next name of the list (blank when there is none).
std::string next_name(const std::string& names, i64& at) {
  std::string name(24, ' ');
  getext(names, at, 1, name, " ");
  return name;
}

CommandEnd set_component_statuses(Rova3Call& c, i64& pos, i64 status) {
  gsfc(c.rez);
  const std::string names = component_names(pos);
  if (error_pending()) return CommandEnd::check;
  if (names[0] == '*') {
    qelsts(-1, status, c.rova3, c.rez);
    if (status == kSuspended && !error_pending()) clear_all_component_conditions(c.rova3);
    return CommandEnd::check;
  }
  i64 at = 0;
  for (std::string name = next_name(names, at); lens(name) > 0; name = next_name(names, at)) {
    // An entry that failed ends the command at the name after it.
    if (error_pending()) return CommandEnd::check;
    i64 component = 0;
    qgscma(name, component, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    if (component <= 0) continue;
    qelsts(component, status, c.rova3, c.rez);
    if (status == kEntered) continue;
    if (error_pending()) return CommandEnd::check;
    clear_suspended_component_conditions(component, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
  }
  return CommandEnd::loop;
}

}  // namespace

CommandEnd make_component_suspended(Rova3Call& c, i64& pos) {
  return set_component_statuses(c, pos, kSuspended);
}

CommandEnd make_component_entered(Rova3Call& c, i64& pos) {
  return set_component_statuses(c, pos, kEntered);
}

}  // namespace vn
