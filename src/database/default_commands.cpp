/*
 * Turns a DEFAULT_COMMAND text into either a stored record or an immediate action. tdbdcm matches
 * the command word against the padded table, then either keeps the text through tdbsdi or hands
 * the command's number to tdb_run_default_command. An illegal word ends both routes before
 * anything is stored or run.
 */
#include "database/default_commands.hpp"

#include <algorithm>
#include <array>

#include "database/database_tables.hpp"
#include "database/definition_stores.hpp"
#include "database/selection_commands.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {

const std::array<std::string, 8>& default_system_directives() {
  static const std::array<std::string, 8> table = {
      fixed_width("DEFINE_SYSTEM_ELEMENTS", 28),    fixed_width("REJECT_SYSTEM_ELEMENTS", 28),
      fixed_width("DEFINE_SYSTEM_SPECIES", 28),     fixed_width("REJECT_SYSTEM_SPECIES", 28),
      fixed_width("RESTORE_PHASES", 28),            fixed_width("REJECT_PHASES", 28),
      fixed_width("DEFINE_SYSTEM_CONSTITUENT", 28), fixed_width("REJECT_SYSTEM_CONSTITUENT", 28)};
  return table;
}

void tdbdcm(std::string_view text, i64& pos, bool store, Ws w) {
  // The entry position is kept because ncomp3 is given pos to move: a stored text must still
  // contain its command word, and the error message has to find that word again.
  const i64 start = pos;
  const auto& table = default_system_directives();
  const i64 command = ncomp3(text, table.data(), static_cast<i64>(table.size()), pos);
  if (command < 1 || command > static_cast<i64>(table.size())) {
    // The clamp keeps substr from throwing when pos lies outside the text.
    const std::string_view rest = text.substr(static_cast<std::size_t>(std::clamp<i64>(start, 0, static_cast<i64>(text.size()))));
    const std::size_t first = rest.find_first_not_of(' ');
    std::string word;
    if (first != std::string_view::npos) word = std::string(rest.substr(first, rest.find(' ', first) - first));
    const i64 out = output_unit();
    write_list(out, {"ILLEGAL DEFAULT_COMMAND"});
    write_list(out, {word});
    write_list(out, {" IN TDBDCM"});
    st2err(1000, "TDBDCM", "ILLEGAL DEFAULT_COMMAND " + word);
    return;
  }
  if (store) {
    tdbsdi(text, start, 2, 0, tdbtext::kLength, tdbtext::kText, tdbh::kDefaultCommandHead,
           tdbh::kDefaultCommandCount, w);
    return;
  }
  tdb_run_default_command(command, text, pos);
}

}  // namespace vn
