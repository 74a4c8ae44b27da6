// The command loop that every module's monitor runs: before each prompt a
// pending error is reported and cleared, the command line is read at the
// monitor's prompt (history, "?" and "@" as the command matcher has them),
// the first word is matched against the monitor's table with abbreviations,
// an ambiguous or unknown word gets the monitor's own message, and the
// matched command's handler runs with the rest of the line. A handler says
// whether the monitor goes on or is left (EXIT, BACK, GOTO_MODULE); what the
// monitor returns to its caller the handlers keep themselves. A monitor that
// reads its commands from elsewhere (a line handed in by a host or another
// module, an experiment file) or matches them otherwise sets the hooks.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "support/questions.hpp"
#include "support/types.hpp"

namespace vn {

enum class MonitorStep { next, leave };

// What reading a command line gave: a line to match, nothing to match (the
// loop reads again), or the end of the monitor.
enum class MonitorRead { command, again, leave };

// A command: the rest of the command line and the position behind the word.
using MonitorHandler = std::function<MonitorStep(std::string& line, i64& pos)>;

struct MonitorLoop {
  std::string_view prompt;                   // "SYS: "
  std::span<const std::string> commands;     // the command table, at its width
  std::span<const MonitorHandler> handlers;  // handlers[k - 1] for command k
  HelpRoutine help = nullptr;                // help of the command prompt
  std::string_view ambiguous_text = "AMBIGUOUS COMMAND, USE HELP";
  std::string_view unknown_text = "NO SUCH COMMAND, USE HELP";
  // Before a prompt, with an error pending (its code given): reports and
  // clears it, or says that the monitor is left. Unset: the error is
  // written as " ERROR <code> RESET" on the output unit and cleared.
  std::function<MonitorStep(i64 code)> on_error;
  // Whether an unmatched line gets the unknown text (`last` as the matcher
  // leaves it). Unset: when the line holds a word.
  std::function<bool(const std::string& line, i64 last)> report_unknown;
  // Reads the next command line into `line`. Unset: asked at the prompt
  // with the command-prompt question; a failed question reads again.
  std::function<MonitorRead(std::string& line)> read_line;
  // The matcher: the command number of the line, with ncomp's codes (0
  // nothing matched, below 0 ambiguous) and `last` behind the word. Unset:
  // ncomp on the table.
  std::function<i64(std::string& line, i64& last)> match;
  // Writes the ambiguous and the unknown text. Unset: as a line on the
  // output unit, flushed.
  std::function<void(std::string_view text)> write_message;
};

// Runs the loop on `line` (the monitor's command buffer, kept between
// calls: every command is read from a fresh line) until a handler leaves.
void run_monitor(const MonitorLoop& loop, std::string& line);

}  // namespace vn
