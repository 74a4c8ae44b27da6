// The DIRI monitor: the console module of the post-processor. One body
// serves the interactive entry lpostp, the one-command entry cpostp and
// apostp; on entry it lays out the post workspace when needed, makes the
// conditions text of the diagram and the automatic axes, then reads and
// runs DIRI commands. The equilibrium console reaches lpostp for DIRI
// through its outside services, where post_monitor.cpp registers it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The one-command entry: runs the first command of `line` (its first 256
// characters; the command's questions take their answers from the rest of
// the line) and returns with `module` -1 after EXIT, else 0. An error that
// the command leaves is reported and cleared before the return. The line
// is not the user's typing: a word beginning with "@" is an unknown word.
void cpostp(std::string_view line, Ws post, Ws console, Ws rova3, Ws store, Ws rez,
            i64& module, i64 store_flag);
// The error that the command of the last cpostp call left before it was
// reported and cleared (code 0 when the command ended without one), so that
// a host that handed in the line can tell a failure from a success.
struct LineCommandError {
  i64 code = 0;
  std::string routine;
  std::string message;
};
const LineCommandError& last_line_command_error();
// The interactive entry: the module number (0 on return for BACK, -1 for
// EXIT), the post-processor workspace and a further argument that it does
// not read, the ROVA-3, result-store and REZ workspaces, the marker word of
// the equilibrium console and the stored-results flag (1: the store file
// holds results to read).
void lpostp(i64& module, Ws post, Ws further, Ws rova3, Ws store, Ws rez, i64& cp3pin,
            i64 stored_results);
// The interactive entry without key and store flag (as lpostp with key and
// flag 0); its module number is its own.
void apostp(Ws post, Ws console, Ws rova3, Ws store, Ws rez);
// Lists the current equilibrium: its comment (when it has one) and the
// ROVA-3 listing on the screen.
void lp3leq(Ws rova3, Ws rez);

// The monitor's state kept between calls.
struct PostMonitorState {
  // The keep-settings flag: an entry re-creates the plot records only when
  // they do not exist and proposes no automatic axes.
  bool keep_settings = false;
  // The state variables of the first three axis conditions.
  std::array<std::string, 3> axis_variables{std::string(32, ' '), std::string(32, ' '),
                                            std::string(32, ' ')};
  // Axis numbers 1 X, 2 Y, 3 Z, 4 X2, 5 Y2 to axis records X, Y, Z, X, Y.
  std::array<i64, 5> axis_records{};
  // The point last given to FIND_LINE.
  double find_x = 0.0;
  double find_y = 0.0;
};
PostMonitorState& post_monitor_state();

// The conditions text drawn on a diagram, made from the active conditions
// as the ROVA-3 condition writer gives them (conditions ended by ",@",
// then "@DEGREES OF FREEDOM n"): the conditions of the axis variables
// removed, "$" where the drawn text breaks lines, ";" and a NUL at the
// end. Returns the flag: 1 when the text is worth drawing, else 0.
i64 diagram_conditions(std::string& text, const std::array<std::string, 3>& axis_variables);

// The command tables (47 slots and the hidden one), 24 characters each.
const std::array<std::string, 47>& diri_command_table();

}  // namespace vn
