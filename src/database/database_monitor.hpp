// The database module's command monitor: the console entry tdbmon and the
// one-line entries tdbcmd, tdbcmd_append and tdbcma, which share one
// command table, one command loop and the answers remembered from call to
// call.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Error copied for a host in library mode: code, message (232 characters)
// and the routine that set it (6 characters).
struct ApitdbBlock {
  i64 code = 0;
  std::string message = std::string(232, ' ');
  std::string routine = std::string(6, ' ');
};
extern ApitdbBlock apitdb;

// Answers and buffers that the monitor keeps for the life of the library.
// deflt[k-1] is the remembered default of the kind question of slot k:
// 1 DEFINE_SYSTEM and RESTORE, 2 REJECT, 3 LIST_DATABASE, 4 LIST_SYSTEM,
// 5 AMEND_SELECTION.
struct TdbMonitorMemory {
  std::array<std::string, 8> deflt;
  std::string autapp = std::string(8, ' ');
  std::string line = std::string(256, ' ');
  std::string cpara = std::string(256, ' ');
  std::string okstr = std::string(12, ' ');
  TdbMonitorMemory();
};
TdbMonitorMemory& tdbmon_memory();

// The module's commands in table order (24 characters each; slots 13, 19
// and 24 are blank).
inline constexpr i64 kTdbCommandCount = 24;
const std::array<std::string, kTdbCommandCount>& tdb_commands();

// Command numbers (slots of the command table).
namespace tdbcmd_no {
inline constexpr i64 kHelp = 1;
inline constexpr i64 kExit = 2;
inline constexpr i64 kBack = 3;
inline constexpr i64 kGotoModule = 4;
inline constexpr i64 kSwitchDatabase = 5;
inline constexpr i64 kDatabaseInformation = 6;
inline constexpr i64 kDefineSystem = 7;
inline constexpr i64 kInformation = 8;
inline constexpr i64 kRestore = 9;
inline constexpr i64 kReject = 10;
inline constexpr i64 kListDatabase = 11;
inline constexpr i64 kListSystem = 12;
inline constexpr i64 kAmendSelection = 14;
inline constexpr i64 kGetData = 15;
inline constexpr i64 kDefineElements = 16;
inline constexpr i64 kDefineSpecies = 17;
inline constexpr i64 kAppendDatabase = 18;
inline constexpr i64 kAutoRejectConstituents = 20;
inline constexpr i64 kSetAutoAppendDatabase = 21;
inline constexpr i64 kPatch = 22;
inline constexpr i64 kCheckOutDatabase = 23;
}  // namespace tdbcmd_no

// Console entry. next_module: -1 after EXIT, 0 after BACK or when the
// database cannot be opened, the chosen module after GOTO_MODULE.
// db_index: the database to work with; after BACK and GOTO_MODULE the one
// in use.
void tdbmon(i64& next_module, const std::string* module_names, i64 module_count, i64& db_index,
            Ws rez, Ws diffusion, Ws rova3, Ws scratch);

// One-line entries: run the commands of line (";" between them, "!" or the
// end ending them) from after pos, for the database db_name (a listed name
// or "USER"). tdbcmd and tdbcmd_append upper-case the line; tdbcma keeps
// its case. Errors stay in the error state (and in apitdb in library
// mode).
void tdbcmd(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch);
void tdbcmd_append(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion,
                   Ws rova3, Ws scratch);
void tdbcma(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch);

}  // namespace vn
