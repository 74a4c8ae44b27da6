// What the equilibrium console keeps from call to call. The console is one
// command interpreter behind five entries (qbquim, qequic, qequics, qcompm,
// qeditm) that share this state; it is not re-entrant: a command that hands
// a line back to qequic shares these buffers with the nested call.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Largest number of components whose definitions and reference states the
// console keeps over REINITIATE_MODULE.
inline constexpr i64 kKeptComponents = 80;
// The unit of the graphics data of an experiment compilation and the
// number of points collected before they are written.
inline constexpr i64 kGraphicsUnit = 43;
inline constexpr i64 kGraphicsPoints = 500;

struct Rova3ConsoleState {
  // The current command text and the console line buffer.
  std::string line = std::string(512, ' ');
  std::string line2 = std::string(256, ' ');
  // The REZ stamp of the last full start-up (-1: none yet).
  i64 kgsama = -1;
  // The unit SHOW_VALUE writes to.
  i64 noshf = 6;
  // The mode word the compute commands hand to the global minimiser, as
  // the global-minimisation options left it.
  i64 modec = 0;
  // Per component: species, reference phase, temperature and pressure,
  // kept over REINITIATE_MODULE.
  std::array<i64, kKeptComponents> lcm{};
  std::array<i64, kKeptComponents> nphref{};
  std::array<double, kKeptComponents> tref{};
  std::array<double, kKeptComponents> pref{};
  // Components kept by the last REINITIATE_MODULE or start-up.
  i64 kept_components = 0;
  // Condition text of the compute commands at the last save.
  std::string savcond = std::string(512, ' ');
  // The default store-file name as it was at the first start-up.
  std::string sssfil = std::string(256, ' ');
  // Set when the save file has been initialised since the last new system.
  i64 inifil = 0;
  // Default initiation code of new equilibria.
  i64 kdd = 2;
  // Default block of READ_WORKSPACES in ED_EXP.
  i64 jexpbl = 0;
  // 1 while the current equilibrium may be listed.
  i64 leokey = 1;
  // The equilibrium record (and its workspace) whose last COMPUTE_EQUILIBRIUM
  // failed while the command put the workspaces back as it found them
  // (0: none): its values are no result of the conditions it now holds.
  i64 failed_equilibrium = 0;
  const i64* failed_workspace = nullptr;
  // The compute commands' note-shown flag and last global error.
  i64 note_shown = 0;
  i64 last_global_error = -1;
  // The comment buffer of the experiment compiler and its next position.
  std::string popcom = std::string(400, ' ');
  i64 ipopcom = 1;
  // Experiment files: lines are executed while the processing switch is
  // on; the table switch is on while a table block delivers the lines; raw
  // lines read in this compilation.
  bool processing = true;
  bool table_switch = false;
  i64 line_counter = 0;
  // The message buffer.
  std::string logmessage = std::string(512, ' ');
  // Experiment commands: the label last read or listed, the default that
  // LABEL_DATA offers, the text of the last EXPERIMENT command.
  std::string lab1 = "A1  ";
  std::string lab2 = "A1  ";
  std::string xpers = std::string(80, ' ');
  // The work-file entry of the block last read in ED_EXP (0: none read in
  // this call of the editor).
  i64 kblock = 0;
  // Graphics data collected by GRAPHICS_PLOT: the unit, the points held
  // and per point its dataset, x, y and symbol code.
  i64 igrout = kGraphicsUnit;
  i64 nogb = 0;
  std::array<i64, kGraphicsPoints> igrap{};
  std::array<double, kGraphicsPoints> xgrap{};
  std::array<double, kGraphicsPoints> ygrap{};
  std::array<std::string, kGraphicsPoints> jgrap{};
};

Rova3ConsoleState& rova3_console_state();

// The word handed to the post-processor with the results, which takes 4711
// as a marker; READ_WORKSPACES sets it to 0.
struct Cp3pinBlock {
  i64 post_marker = 0;
};
extern Cp3pinBlock cp3pin;

// The alternate mode of the assessment.
struct QbaltBlock {
  i64 alternate_mode = 0;  // 1: every equilibrium in the alternate mode
  // Equilibria calculated in that mode by the last COMPUTE_ALL_EQUILIBRIA
  // or evaluation of the optimiser.
  i64 alternate_count = 0;
};
extern QbaltBlock qbalt;

// A message of the console through its message buffer, on the output unit
// and to the host, as the host sees every console message.
void console_message(std::string_view text);

}  // namespace vn
