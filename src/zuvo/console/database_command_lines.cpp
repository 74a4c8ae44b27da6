#include "zuvo/console/database_command_lines.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "database/outside_services.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "QEQUIC";

const std::array<std::string, 4>& database_commands() {
  static const std::array<std::string, 4> table = {
      fixed_width("CHANGE_STATUS", kConsoleNameWidth),
      fixed_width("SET_ALL_START_VALUES", kConsoleNameWidth),
      fixed_width("SET_START_CONSTITUTION", kConsoleNameWidth),
      fixed_width("SET_START_VALUE", kConsoleNameWidth)};
  return table;
}

// A ";" followed by anything but blanks and "!" starts a second command.
bool chains(std::string_view text) {
  const std::size_t semi = text.find(';');
  if (semi == std::string_view::npos) return false;
  return text.find_first_not_of(" ;!", semi) != std::string_view::npos;
}

}  // namespace

void qequic_database_line(std::string_view text, Ws rova3, Ws store, Ws rez) {
  if (chains(text)) {
    st2err(1000, kRoutine, "COMMAND CHAINING NOT ALLOWED");
    return;
  }
  const std::string upper = to_upper(text);
  i64 last = 0;
  const auto& table = database_commands();
  const i64 k = ncomp2(upper, table.data(), static_cast<i64>(table.size()), last);
  if (k < 1 || k > static_cast<i64>(table.size())) {
    const std::string_view word = trim_blanks(upper);
    st2err(1000, kRoutine,
           concat({"ILLEGAL COMMAND IN DATABASE TEXT ", word.substr(0, word.find(' '))}));
    return;
  }
  // The command goes on under its full name, so that the console's larger
  // table cannot read the abbreviation as another command.
  const std::size_t after = static_cast<std::size_t>(std::max<i64>(last - 1, 0));
  std::string line = concat({trim_blanks(table[static_cast<std::size_t>(k - 1)]),
                             text.substr(std::min(after, text.size()))});
  i64 pos = 0;
  qequic(line, pos, rova3, store, rez, static_cast<i64>(line.size()));
}

namespace {

// The database module hands its ROVA-3 lines to the restricted entry.
bool register_database_command_lines() {
  database_hooks.qequic_database_line = &qequic_database_line;
  return true;
}

const bool database_command_lines_registered = register_database_command_lines();

}  // namespace

}  // namespace vn
