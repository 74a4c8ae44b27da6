// VODIZAZ and PATCH, the two maintenance commands that only the hidden
// table finds: the equilibrium dump, and the free space of the ROVA-3 and
// result-store workspaces.
#include <string>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/point_dump.hpp"

namespace vn {

CommandEnd vodizaz(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  i64 code = 0;
  gpari("CODE VALUE: ", st.line, pos, code, 0, filhlp);
  // A wrong answer leaves the dump as it was.
  if (error_pending()) return CommandEnd::loop;
  // The name is taken only from the rest of the line: a blank prompt asks
  // nothing.
  std::string name(80, ' ');
  gparcd(" ", st.line, pos, 1, name, " ", filhlp);
  qb2dmp(code, name, c.store, c.rova3, c.rez);
  return CommandEnd::loop;
}

CommandEnd patch(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  wpatch(st.line);
  if (error_pending()) return CommandEnd::check;
  wlist(c.rova3);
  if (error_pending()) return CommandEnd::check;
  console_message(list_directed({"Patch IWSW"}));
  wpatch(st.line);
  if (error_pending()) return CommandEnd::check;
  wlist(c.store);
  return CommandEnd::check;
}

}  // namespace vn
