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

MonitorRead ask_at_prompt(const MonitorLoop& loop, std::string& line) {
  i64 pos = static_cast<i64>(line.size());
  std::string answer(line.size(), ' ');
  gparc_command_prompt(loop.prompt, line, pos, 5, answer, " ", loop.help);
  return error_pending() ? MonitorRead::again : MonitorRead::command;
}

void say(const MonitorLoop& loop, std::string_view text) {
  if (loop.write_message) {
    loop.write_message(text);
    return;
  }
  output_line(text);
  unit_flush(output_unit());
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

    const MonitorRead read = loop.read_line ? loop.read_line(line) : ask_at_prompt(loop, line);
    if (read == MonitorRead::leave) return;
    if (read == MonitorRead::again) continue;

    i64 last = 0;
    const i64 command =
        loop.match ? loop.match(line, last) : ncomp(line, loop.commands.data(), count, last);
    if (command < 0) {
      say(loop, loop.ambiguous_text);
      continue;
    }
    if (command == 0) {
      const bool report =
          loop.report_unknown ? loop.report_unknown(line, last) : holds_word(line, last);
      if (report) say(loop, loop.unknown_text);
      continue;
    }
    i64 pos = last;
    const auto k = static_cast<std::size_t>(command - 1);
    if (k >= loop.handlers.size() || !loop.handlers[k]) continue;
    if (loop.handlers[k](line, pos) == MonitorStep::leave) return;
  }
}

}  // namespace vn
