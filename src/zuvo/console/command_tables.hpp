// The command tables of the equilibrium console: KEY for the console and
// handed-in command lines, XKEY for the experiment modes (compilation of an
// experiment file and the ED_EXP editor), and the two small tables of the
// deprecated and hidden commands that every mode finds but no list or help
// shows. Slot k of KEY and XKEY leads to the same command code; a slot that
// holds different names in the two tables tests the mode.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kConsoleSlots = 54;
inline constexpr std::size_t kConsoleNameWidth = 24;

using ConsoleTable = std::array<std::string, kConsoleSlots>;

// The two main tables (54 names of 24 characters, blank slots empty).
const ConsoleTable& rova3_key_table();
const ConsoleTable& rova3_xkey_table();
// SPECIAL_OPTIONS, RECOVER_START_VALUES, SET_MINIMIZATION_OPTIONS, and the
// slots they run (30, 31, 48).
const std::array<std::string, 3>& rova3_deprecated_table();
inline constexpr std::array<i64, 3> kDeprecatedSlots = {30, 31, 48};
// VODIZAZ and PATCH, and the slots they run (51, 52).
const std::array<std::string, 2>& rova3_hidden_table();
inline constexpr std::array<i64, 2> kHiddenSlots = {51, 52};

// Slots of the commands that manage the module itself.
namespace rova3_slot {
inline constexpr i64 kReinitiateModule = 1;
inline constexpr i64 kInformation = 4;
inline constexpr i64 kListSymbols = 10;
inline constexpr i64 kSaveWorkspaces = 26;
inline constexpr i64 kReadWorkspaces = 27;
inline constexpr i64 kHelp = 17;
inline constexpr i64 kBack = 22;
inline constexpr i64 kGotoModule = 23;  // LIST_ALL_EQUILIBRIA in XKEY
inline constexpr i64 kExit = 24;
inline constexpr i64 kSetAxisVariable = 28;
inline constexpr i64 kListAxisVariable = 29;
inline constexpr i64 kStepWithOptions = 36;
inline constexpr i64 kAmendStoredEquilibria = 37;  // COMMENT in XKEY
inline constexpr i64 kTabulate = 39;        // LABEL_DATA in XKEY
inline constexpr i64 kMap = 41;             // FLUSH_BUFFER in XKEY
inline constexpr i64 kSetInteractive = 42;  // EXPERIMENT in XKEY
inline constexpr i64 kMacroFileOpen = 43;   // SET_WEIGHT in XKEY
inline constexpr i64 kTableHead = 46;       // COMPUTE_TRANSITION in KEY
inline constexpr i64 kVodizaz = 51;
inline constexpr i64 kPatch = 52;
}  // namespace rova3_slot

// The name that runs a slot in the given table kind (the deprecated or
// hidden name for the slots that only those reach), without blanks.
std::string rova3_slot_name(i64 slot, bool experiment_table);

}  // namespace vn
