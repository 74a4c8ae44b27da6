// The command lines of an experiment file as the compiling console reads
// them: lines of a table block come from the table reader, the others from
// the file; lines are echoed on the listing unit while processing is on;
// "$*OFF" and "$*ON" switch processing off and on, other lines beginning
// with "$" are comments, and empty lines are skipped.
#include <algorithm>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/experiment_tables.hpp"
#include "zuvo/console/outside_services.hpp"

namespace vn {

ExperimentLine next_experiment_line(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string& line = st.line;
  for (;;) {
    if (st.table_switch) {
      qstabx(c.units, line, st.line_counter, st.table_switch);
      if (error_pending()) return ExperimentLine::failed;
    } else {
      std::string record;
      if (!unit_read_line(c.units[1], record)) return ExperimentLine::end_of_file;
      copy_to_width(line, record);
      ++st.line_counter;
    }
    // The echo follows the switch as it stood before this line: "$*OFF"
    // is echoed, "$*ON" is not.
    if (st.processing && c.units[2] > 0) {
      const std::size_t shown = static_cast<std::size_t>(std::max<i64>(lens(line), 1));
      unit_write_line(c.units[2], concat({" ", std::string_view(line).substr(0, shown)}));
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string_view text = std::string_view(line).substr(first);
    if (text.starts_with("$*ON")) {
      st.processing = true;
    } else if (text.starts_with("$*OFF")) {
      st.processing = false;
    }
    if (text.front() == '$' || !st.processing) continue;
    // The command text starts at its first non-blank character (the
    // leading blanks move to the end).
    std::rotate(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(first), line.end());
    return ExperimentLine::command;
  }
}

}  // namespace vn
