// The diffusion module's command monitor: the console entry vokmon and the
// one-line entries vokent and vokent_no_initialization, which share one
// start-up, one command table and one command loop.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kDiffusionCommands = 74;
inline constexpr std::size_t kDiffusionCommandWidth = 29;

// The command table, each name blank-padded (or cut) to 29 characters.
const std::string* diffusion_command_table();

// The console entry: reads commands at VOK> until EXIT (next_module -1),
// BACK (0) or GOTO_MODULE (the chosen module's number). `lts` is the
// current time step, taken afresh from the workspace at start-up. On
// return ROVA-3's current equilibrium is equilibrium 1 and no error is
// pending.
void vokmon(i64& next_module, i64 module_count, const std::string* module_names, i64& lts,
            Ws rez, Ws rova3, Ws iw, Ws scratch, Ws diri, Ws console, i64 large_size, Ws large,
            Ws small);

// The one-line entries: run the one command found in `line` after `pos`
// (pos is left past the end of the line) and return; an error raised by
// the command, or pending at the call, stays set and is reported once.
// `length` is the line's length (the whole text when negative).
void vokent(std::string& line, i64& pos, i64& lts, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws diri,
            Ws console, i64 large_size, Ws large, Ws small, i64 length);
void vokent_no_initialization(std::string& line, i64& pos, i64& lts, Ws rez, Ws rova3, Ws iw,
                              Ws scratch, Ws diri, Ws console, i64 large_size, Ws large, Ws small,
                              i64 length);

// The monitor's cell number, shown in the prompt (VOK-n> for n above 1);
// kept from call to call.
i64& diffusion_monitor_cell();

}  // namespace vn
