// The command loop that every module's monitor runs: before each prompt a
// pending error is reported and cleared, the command line is read at the
// monitor's prompt (history, "?" and "@" as the command matcher has them),
// the first word is matched against the monitor's table with abbreviations,
// an ambiguous or unknown word gets the monitor's own message, and the
// matched command's handler runs with the rest of the line. A handler says
// whether the monitor goes on or is left (EXIT, BACK, GOTO_MODULE); what the
// monitor returns to its caller the handlers keep themselves.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "support/questions.hpp"
#include "support/types.hpp"

namespace vn {

enum class MonitorStep { next, leave };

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
};

// Runs the loop on `line` (the monitor's command buffer, kept between
// calls: every command is read from a fresh line) until a handler leaves.
void run_monitor(const MonitorLoop& loop, std::string& line);

}  // namespace vn
