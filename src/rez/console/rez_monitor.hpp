// The REZ command monitor: the console entry gsmon and the one-line entries
// gscmnd and gscmnd2 share one command table, one command loop and the
// buffers kept from call to call.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The monitor's text buffer (2,000 characters): blanked at every entry;
// the listings build one parameter, constituent list or reference text at a
// time in it.
struct StrmonBlock {
  std::string text = std::string(2000, ' ');
};
extern StrmonBlock strmon;

// Buffers of the monitor that live as long as the library.
struct RezMonitorMemory {
  std::string line = std::string(1512, ' ');    // the current command line
  std::string input = std::string(1512, ' ');   // the prompt's own line
  std::string answer = std::string(200, ' ');   // type codes, option words, lists
  std::string kint = std::string(24, ' ');      // identifier buffer of the parameter routines
  std::string savfil = std::string(512, ' ');   // last REZ workspace file read or written
};
RezMonitorMemory& rez_monitor_memory();

// The command table: 30 slots of 24 characters; slots 22, 25, 29 and 30
// are blank.
inline constexpr i64 kRezCommandCount = 30;
const std::array<std::string, kRezCommandCount>& rez_commands();

namespace rezcmd {
inline constexpr i64 kHelp = 1;
inline constexpr i64 kExit = 2;
inline constexpr i64 kBack = 3;
inline constexpr i64 kGotoModule = 4;
inline constexpr i64 kEnterElement = 5;
inline constexpr i64 kEnterSpecies = 6;
inline constexpr i64 kEnterPhase = 7;
inline constexpr i64 kReinitiate = 8;
inline constexpr i64 kListParameter = 9;
inline constexpr i64 kAmendParameter = 10;
inline constexpr i64 kEnterParameter = 11;
inline constexpr i64 kListPhaseData = 12;
inline constexpr i64 kListStatus = 13;
inline constexpr i64 kChangeStatus = 14;
inline constexpr i64 kReadRezWorkspace = 15;
inline constexpr i64 kSaveRezWorkspace = 16;
inline constexpr i64 kListData = 17;
inline constexpr i64 kAmendElementData = 18;
inline constexpr i64 kListSymbols = 19;
inline constexpr i64 kEnterSymbol = 20;
inline constexpr i64 kListConstitution = 21;
inline constexpr i64 kAmendSymbol = 23;
inline constexpr i64 kSetInteractive = 24;
inline constexpr i64 kInformation = 26;
inline constexpr i64 kAmendPhaseDescription = 27;
inline constexpr i64 kAddComment = 28;
}  // namespace rezcmd

// Console entry: runs until EXIT (module -1), BACK (0), a module chosen by
// GOTO_MODULE (its number) or, with the stop-on-error flag set, an error
// (-1).
void gsmon(i64& module, i64 module_count, const std::string* module_names, Ws rez,
           Ws diffusion);

// One-line entries: run the commands of line after pos (the last character
// already consumed; 0 for the start) and return when the line is used up or
// a piece begins with "!". gscmnd cuts the line at every ";", gscmnd2 takes
// the whole rest of the line as one command. The questions take their
// answers from the line only. An error that a command leaves is reported
// (" ERROR ", code, " RESET") and the next command runs; the call returns
// with the line's first error set again (already written). A word
// beginning with "@" is an unknown command here.
void gscmnd(std::string& line, i64& pos, Ws rez, Ws diffusion);
void gscmnd2(std::string& line, i64& pos, Ws rez, Ws diffusion);

}  // namespace vn
