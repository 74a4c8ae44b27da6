// The command loop shared by the module monitors.
#include "support/monitor_loop.hpp"

#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

MonitorStep reset_error(i64 code) {
  output_line(" ERROR " + fmt_i(code, 0) + " RESET");
  unit_flush(output_unit());
  reserr();
  return MonitorStep::next;
}

bool holds_word(const std::string& line, i64 /*last*/) {
  return line.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

void run_monitor(const MonitorLoop& loop, std::string& line) {
  const i64 count = static_cast<i64>(loop.commands.size());
  for (;;) {
    i64 code = 0;
    if (sg1err(code)) {
      const MonitorStep step = loop.on_error ? loop.on_error(code) : reset_error(code);
      if (step == MonitorStep::leave) return;
    }

    i64 pos = static_cast<i64>(line.size());
    std::string answer(line.size(), ' ');
    gparc_command_prompt(loop.prompt, line, pos, 5, answer, " ", loop.help);
    if (error_pending()) continue;

    i64 last = 0;
    const i64 command = ncomp(line, loop.commands.data(), count, last);
    if (command < 0) {
      output_line(loop.ambiguous_text);
      continue;
    }
    if (command == 0) {
      const bool report =
          loop.report_unknown ? loop.report_unknown(line, last) : holds_word(line, last);
      if (report) output_line(loop.unknown_text);
      continue;
    }
    pos = last;
    const auto k = static_cast<std::size_t>(command - 1);
    if (k >= loop.handlers.size() || !loop.handlers[k]) continue;
    if (loop.handlers[k](line, pos) == MonitorStep::leave) return;
  }
}

}  // namespace vn
