// One call of the equilibrium console: the monitor mode chosen by the
// entry, where its commands come from, its workspaces and what the caller
// gets back. Private to the console's files.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Monitor modes: the console (qbquim), a handed-in command line (qequic,
// qequics), the compilation of an experiment file (qcompm) and the ED_EXP
// editor (qeditm).
enum class MonitorMode : i64 { console = 0, line = 1, compile = 2, edit = 3 };

struct Rova3Call {
  MonitorMode mode = MonitorMode::console;
  // Console: the next module number and the host's module names.
  i64* module = nullptr;
  i64 module_count = 0;
  const std::string* module_names = nullptr;
  // Command line: the caller's line, its declared length and the position.
  std::string* cmdline = nullptr;
  i64 cmdlength = 0;
  i64* cmdpos = nullptr;
  // Experiment modes: the unit record (word 1 the experiment file, word 2
  // the listing unit) and the input unit in force before the call.
  Ws units;
  i64 saved_input = 0;
  // ROVA-3, result-store (the assessment workspace in the experiment
  // modes) and REZ workspaces; the two words handed on to the
  // post-processor.
  Ws rova3;
  Ws store;
  Ws rez;
  Ws post;
  Ws post2;
  // Set while the result store holds results not saved over; the command
  // to follow a diagram definition (0 none, 1 STEP then DIRI, 2 MAP).
  i64 stored_results = 0;
  i64 follow_up = 0;
  // The first command text of a handed-in line that named no command.
  std::string unknown_command;
  // The copies of the ROVA-3 and REZ workspaces that the compute commands
  // put back after a failure: made at their first use in the call, reused
  // by its later commands, released when the call returns.
  std::vector<i64> rova3_copy;
  std::vector<i64> rez_copy;

  bool experiment() const { return mode == MonitorMode::compile || mode == MonitorMode::edit; }
};

// How a command ended: back to the loop without looking at the error
// state, through the end-of-command check, or leaving the call.
enum class CommandEnd { loop, check, leave };

// The start-up of every entry but qequics: the help file, the REZ stamp
// and, after a new system (and always when compiling), a fresh ROVA-3
// workspace. False when it ended with an error.
bool rova3_start_up(Rova3Call& c);
// REINITIATE_MODULE.
CommandEnd reinitiate_module(Rova3Call& c);
// The end of a reinitialisation once the first `kept` components are
// defined: the default store-file names, equilibrium 1 (not in the
// experiment modes), the species table and the kept reference states of
// those components. False when it ended with an error.
bool complete_reinitiation(Rova3Call& c, i64 kept);
// The next command of an experiment file into the console's LINE.
enum class ExperimentLine { command, end_of_file, failed };
ExperimentLine next_experiment_line(Rova3Call& c);

}  // namespace vn
