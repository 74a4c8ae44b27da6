// The diffusion monitor's commands with their handlers replaced by
// recorders: every command of the table reaches its handler or its own
// code, SIMULATE_REACTION hands the grid check, the run and the time-step
// selection what they need, and the console entry leaves as the host
// expects.
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {
namespace {

using Routines = std::vector<std::string>;

// What a command line reaches: the handlers called, in order, and the
// error the command gives on the empty workspace.
struct Reach {
  // Position in kNames counted from 1. The list below is picked by it, and number 17 gets its own
  // expectation.
  int number;
  const char* line;
  // Recorded handler names in the order of the calls; empty when the monitor does the work itself
  // or refuses before reaching a handler.
  Routines routines;
  i64 code = 0;
};

// The order is part of the test: a name's position is its command number, and the table is
// compared entry by entry.
const char* const kNames[] = {
    "HELP", "EXIT", "BACK", "GOTO_MODULE", "ENTER_REGION", "ENTER_GRID_COORDINATES",
    "ENTER_PHASE_IN_REGION", "ENTER_COMPOSITIONS", "SET_CONDITION", "LIST_REGION",
    "SET_FIRST_INTERFACE", "LIST_PROFILES", "SET_INTERACTIVE", "READ_WORKSPACES",
    "SAVE_WORKSPACES", "MACRO_FILE_OPEN", "ZUVO_COMMAND", "LIST_CONDITIONS", "SIMULATE_REACTION",
    "SET_ALL_START_VALUES", "SET_REFERENCE_STATE", "SET_SIMULATION_TIME", "SET_ACCURACY",
    "SET_NUMERICAL_LIMITS", "SET_SIMULATION_CONDITION", "DEBUGGING", "SELECT_CELL",
    "ENTER_MOBILITY_DATA", "LIST_MOBILITY_DATA", "AMEND_MOBILITY_DATA",
    "ENTER_GEOMETRICAL_EXPONENT", "CHECK_DIFFUSION_MATRIX", "POST_PROCESSOR", "CREATE_NEW_CELL",
    "ENTER_LABYRINTH_FUNCTION", "LIST_TIMESTEPS", "SELECT_TIMESTEP", "SET_SURFACE_TENSION",
    "DELETE_REGION", "COARSENING_MODEL", "AMEND_CELL_DISTRIBUTION", "PARA_EQUILIBRIUM_MODEL",
    "SET_INITIAL_TEMPERATURE", "HOMOGENIZATION_MODEL", "ENTER_HOMOGENIZATION_FUNCTION",
    "GB_MODEL", "UTILITIES_HOMOGENIZATION", "ENTER_HEAT_TRANSFER_PARAMETER", "SET_LOG_LEVEL",
    "SWITCH_MODEL", "ENTER_ENHANCEMENT_FACTOR", "STORE_HOMOGENIZATION_DATA",
    "ENTER_MOBILITY_ESTIMATE", "LIST_MOBILITY_ESTIMATES", "INPUT_SCHEIL_PROFILE",
    "INTERFACE_SURFACE_TENSION", "USE_INTERPOLATION_FOR_D", "ADVANCED_HOMOGENIZATION_OPTIONS",
    "ENTER_INTERFACE_MOBILITY", "ENABLE_SOLUTE_DRAG_MODEL", "OXIDATION_MODEL",
    "PROFILE_OPTIMIZATION", "TABULATE_MOBILITY_DATA", "ENTER_EFFECTIVE_FUNCTION",
    "SET_STOICH_FACTOR", "SET_ZERO_VOLUME_SPECIE", "ENTER_INACTIVE_REGION", "MPI_SETTINGS",
    "LOAD_INITIAL_HOMOGENIZATION_STATE", "FORCE_GHOST_EXCLUSION", "EVALUATE_PROJECTION",
    "WRITE_FINAL_HOMOGENIZATION_STATE", "CHECK_GRID", "PATCH"};
// The loop below counts to 74 and indexes this array, so a name added or lost must stop the build
// here.
static_assert(std::size(kNames) == 74);

using CommandTable = MonitorSession;

// The commands run one after another on one workspace without a region, which is why several give
// an error code instead of an effect. Settings made by one command stay for the next, and the last
// checks of the test read them.
TEST_F(CommandTable, EveryCommandReachesItsHandlerOrItsOwnCode) {
  // The table holds the 74 names in their order, cut to 29 characters.
  const std::string* table = diffusion_command_table();
  for (std::size_t k = 0; k < std::size(kNames); ++k) {
    // Shorter names are padded with blanks, longer ones lose their end:
    // LOAD_INITIAL_HOMOGENIZATION_STATE has 33 characters and stands in the table as
    // LOAD_INITIAL_HOMOGENIZATION_S.
    EXPECT_EQ(table[k], fixed_width(std::string(kNames[k]).substr(0, 29), 29)) << k + 1;
  }
  // Commands the monitor carries out itself, with their answers on the
  // line; the others reach their handlers.
  const std::vector<Reach> own = {
      {1, "HELP *", {"NGHELP"}},
      {2, "EXIT", {}},
      {3, "BACK", {}},
      {4, "GOTO_MODULE SYS", {}},
      {5, "ENTER_REGION", {"DMNER"}},
      {6, "ENTER_GRID_COORDINATES", {"DMNEGC"}},
      {7, "ENTER_PHASE_IN_REGION", {"DMNEPR"}},
      {8, "ENTER_COMPOSITIONS", {"DENTCS"}},
      {9, "SET_CONDITION", {"DMSCND"}},
      {10, "LIST_REGION", {"DLSTLL"}},
      {11, "SET_FIRST_INTERFACE", {"DMNSFI"}},
      {12, "LIST_PROFILES", {"DLSTLL"}},
      {13, "SET_INTERACTIVE", {}},
      {14, "READ_WORKSPACES", {"DMNRW"}},
      {15, "SAVE_WORKSPACES", {"DMNSW"}},
      {16, "MACRO_FILE_OPEN", {"MACBEG"}},
      {17, "ZUVO_COMMAND LIST-STATUS", {}},
      {18, "LIST_CONDITIONS SCREEN", {}},
      {19, "SIMULATE_REACTION", {"VOLKEN_CHECK_GRID", "VOKSMR", "DSELTS"}},
      {20, "SET_ALL_START_VALUES", {}, 1234},
      {21, "SET_REFERENCE_STATE NONE_SUCH", {}, 1234},
      {22, "SET_SIMULATION_TIME", {"DMNSST"}},
      {23, "SET_ACCURACY", {"DMNSA"}},
      {24, "SET_NUMERICAL_LIMITS", {"DMNSNL"}},
      {25, "SET_SIMULATION_CONDITION", {"DMNSSC"}},
      {26, "DEBUGGING 2", {}},
      {27, "SELECT_CELL", {}, 1234},
      {28, "ENTER_MOBILITY_DATA", {"DMPINP"}},
      {29, "LIST_MOBILITY_DATA", {"DLMOBD"}},
      {30, "AMEND_MOBILITY_DATA", {"DMPINP"}},
      {31, "ENTER_GEOMETRICAL_EXPONENT 1", {}},
      {32, "CHECK_DIFFUSION_MATRIX SCREEN NONE_SUCH", {}, 1115},
      {33, "POST_PROCESSOR", {"VOKPST"}},
      {46, "GB_MODEL", {"DMEGBD"}},
      {48, "ENTER_HEAT_TRANSFER_PARAMETER", {"DMEHTP"}},
      {51, "ENTER_ENHANCEMENT_FACTOR", {"DEMEFC"}},
      {53, "ENTER_MOBILITY_ESTIMATE", {"DEMEST"}},
      {54, "LIST_MOBILITY_ESTIMATES", {"DLMEST"}},
      {36, "LIST_TIMESTEPS", {"DLSTTS"}},
      {34, "CREATE_NEW_CELL", {}, 1234},
      {35, "ENTER_LABYRINTH_FUNCTION", {"DREDDM"}},
      {37, "SELECT_TIMESTEP", {"DSELTS"}},
      {38, "SET_SURFACE_TENSION X;", {}, 1234},
      {39, "DELETE_REGION R", {}, 1700},
      {40, "COARSENING_MODEL Y", {}},
      {41, "AMEND_CELL_DISTRIBUTION 2", {}, 1234},
      {42, "PARA_EQUILIBRIUM_MODEL N", {}},
      {43, "SET_INITIAL_TEMPERATURE 1500", {}},
      {67, "ENTER_INACTIVE_REGION", {}, 1756},
      {44, "HOMOGENIZATION_MODEL Y Y", {}},
      {45, "ENTER_HOMOGENIZATION_FUNCTION 5", {}},
      {46, "GB_MODEL", {"DMEGBD"}},
      {47, "UTILITIES_HOMOGENIZATION ,,,,,,,,,,,,,,,,,,,,", {}},
      {48, "ENTER_HEAT_TRANSFER_PARAMETER", {"DMEHTP"}},
      {49, "SET_LOG_LEVEL 2", {}},
      {50, "SWITCH_MODEL Y", {}},
      {51, "ENTER_ENHANCEMENT_FACTOR", {"DEMEFC"}},
      {52, "STORE_HOMOGENIZATION_DATA N", {}},
      {53, "ENTER_MOBILITY_ESTIMATE", {"DEMEST"}},
      {54, "LIST_MOBILITY_ESTIMATES", {"DLMEST"}},
      {56, "INTERFACE_SURFACE_TENSION", {}, 1234},  // no cell yet
      {57, "USE_INTERPOLATION_FOR_D N", {}},
      {58, "ADVANCED_HOMOGENIZATION_OPTIONS CHECK N", {}},
      {55, "INPUT_SCHEIL_PROFILE NO_SUCH_PROFILE.TXT", {"DMNER"}},
      {59, "ENTER_INTERFACE_MOBILITY T;", {}},
      {60, "ENABLE_SOLUTE_DRAG_MODEL N", {}},
      {61, "OXIDATION_MODEL N", {}},
      {62, "PROFILE_OPTIMIZATION", {"VOKOPT"}},
      {63, "TABULATE_MOBILITY_DATA", {}},
      {64, "ENTER_EFFECTIVE_FUNCTION R", {}, 1706},
      {65, "SET_STOICH_FACTOR 0.5", {}},
      {66, "SET_ZERO_VOLUME_SPECIE B N", {}},
      {69, "LOAD_INITIAL_HOMOGENIZATION_STATE N", {}},
      {70, "FORCE_GHOST_EXCLUSION N", {}},
      {72, "WRITE_FINAL_HOMOGENIZATION_STATE N", {}},
      {68, "MPI_SETTINGS", {}},
      {71, "EVALUATE_PROJECTION", {}},
      {73, "CHECK_GRID", {"VOLKEN_CHECK_GRID"}},
      {74, "PATCH", {"WPATCH"}},
  };
  // Puts the entries into command order, since the list above is not sorted. The inner loop does
  // not stop at the first match, so a number listed twice, such as 46, runs twice.
  std::vector<Reach> all;
  for (int k = 1; k <= 74; ++k) {
    bool found = false;
    for (const Reach& r : own) {
      if (r.number == k) {
        all.push_back(r);
        found = true;
      }
    }
    // A number without an entry is reported by name, so a command cannot drop out of the test
    // unnoticed.
    EXPECT_TRUE(found) << k << " " << kNames[k - 1];
  }
  command("!");
  // From here the doubles record a call without passing it on, so the workspace stays without the
  // regions that ENTER_REGION would make.
  monitor_doubles().forward = false;
  for (const Reach& r : all) {
    // Both recorders are emptied so that the comparison holds for this line alone.
    monitor_doubles().calls.clear();
    qequic_lines().clear();
    const i64 error = command(r.line);
    EXPECT_EQ(monitor_doubles().routines(), r.routines) << r.number << " " << r.line;
    EXPECT_EQ(error, r.code) << r.line << ": " << message();
    // Clears expected codes such as 1234 as well, so that the next command starts without an
    // error.
    reserr();
    // Start-up sends "back;!"; only ZUVO_COMMAND sends more.
    const Routines sent = r.number == 17 ? Routines{"back;!", "LIST-STATUS!"} : Routines{"back;!"};
    // The start-up line is expected for each command and not just for the first, as each call of
    // command() enters the monitor anew.
    EXPECT_EQ(qequic_lines(), sent) << r.line;
  }
  monitor_doubles().calls.clear();
  command("HELP");
  ASSERT_EQ(monitor_doubles().calls.size(), 1u);
  // HELP without an argument hands its handler the size of the table.
  EXPECT_EQ(monitor_doubles().calls[0].count, kDiffusionCommands);  // HELP over the whole table
  // The monitor's own settings took their answers.
  EXPECT_EQ(vokdbg.level, 2);
  // Left by ENTER_GEOMETRICAL_EXPONENT 1. The two checks below read what COARSENING_MODEL Y and
  // SET_INITIAL_TEMPERATURE 1500 left, so no later command has undone them.
  EXPECT_EQ(iw()[dws::kGeometry], 1);
  EXPECT_EQ(word(mainrec::kCoarsening), 1);
  EXPECT_DOUBLE_EQ(real(mainrec::kInitialTemperature), 1500.0);
}

// The mark is added when it is missing and not doubled when it was typed. A comma gives an empty
// answer: the command fails and nothing goes out beyond the start-up line.
TEST_F(CommandTable, ZuvoCommandEndsTheLineWithOneMark) {
  struct Case {
    const char* line;
    const char* sent;
    i64 error;
  };
  for (const Case& c : {Case{"ZUVO_COMMAND LIST-STATUS", "LIST-STATUS!", 0},
                        Case{"ZUVO_COMMAND LIST-STATUS!", "LIST-STATUS!", 0},
                        Case{"ZUVO_COMMAND ,", nullptr, 1}}) {
    qequic_lines().clear();
    const i64 error = command(c.line);
    // A null text marks the refused case.
    if (c.sent != nullptr) {
      EXPECT_EQ(error, 0) << c.line << ": " << message();
      EXPECT_EQ(qequic_lines(), (Routines{"back;!", c.sent})) << c.line;
    } else {
      EXPECT_NE(error, 0) << c.line;
      EXPECT_EQ(qequic_lines(), Routines{"back;!"}) << c.line;
    }
    reserr();
  }
}

// SIMULATE_REACTION with the check, the run and the selection recorded:
// the grid-point number of main record word 64, the bound of the model,
// vokio only after a yes, "LAST YES" for the selection, and the first cell
// of the current time step made current.
TEST_F(CommandTable, SimulateReactionHandsOnWhatTheRunNeeds) {
  // Has to come before forwarding is switched off, because the real handlers must build the
  // region.
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  EXPECT_EQ(word(mainrec::kGridpointRemoval), 75);
  ASSERT_GT(current(), 0);
  struct Case {
    const char* line;
    i64 no_questions;
    i64 model;
    double bound;
  };
  monitor_doubles().forward = false;
  // Any value other than the 75 found above will do: a recorded 41 can then only come from this
  // word.
  word(mainrec::kGridpointRemoval) = 41;
  // No answer, N and a comma all count as no, while yes is taken in either case. The last case
  // also switches the model, and with it the bound from 1.25 to 1.06.
  for (const Case& c : {Case{"SIMULATE_REACTION", kFalse, 0, 1.25},
                        Case{"SIMULATE_REACTION N", kFalse, 0, 1.25},
                        Case{"SIMULATE_REACTION ,", kFalse, 0, 1.25},
                        Case{"SIMULATE_REACTION Y", kTrue, 0, 1.25},
                        Case{"SIMULATE_REACTION yes", kTrue, 1, 1.06}}) {
    iw()[dws::kModelSelection] = c.model;
    monitor_doubles().calls.clear();
    // The workspace has one cell, so 3 is a wrong number that the command has to replace by 1.
    diffusion_monitor_cell() = 3;
    EXPECT_EQ(command(c.line), 0) << c.line << ": " << message();
    const std::vector<HandlerCall>& calls = monitor_doubles().calls;
    // Stops the test on a mismatch, since the checks below index the three calls.
    ASSERT_EQ(monitor_doubles().routines(), (Routines{"VOLKEN_CHECK_GRID", "VOKSMR", "DSELTS"}))
        << c.line;
    EXPECT_EQ(calls[0].points, 41) << c.line;
    EXPECT_DOUBLE_EQ(calls[0].bound, c.bound) << c.line;
    EXPECT_EQ(calls[1].no_questions, c.no_questions) << c.line;
    // The selection gets a line of its own, read from position 0, and not the rest of the line
    // that was typed.
    EXPECT_EQ(calls[2].line, "LAST YES") << c.line;
    EXPECT_EQ(calls[2].pos, 0) << c.line;
    // vokio holds for the run only.
    EXPECT_EQ(vokio.fall_back, kFalse) << c.line;
    EXPECT_EQ(diffusion_monitor_cell(), 1) << c.line;
  }
  iw()[dws::kModelSelection] = 0;
  // CHECK_GRID applies the classic model's bound whatever the model.
  monitor_doubles().calls.clear();
  // Under this model SIMULATE_REACTION passed 1.06, so the 1.25 below shows that CHECK_GRID does
  // not look at it.
  iw()[dws::kModelSelection] = 1;
  EXPECT_EQ(command("CHECK_GRID"), 0);
  ASSERT_EQ(monitor_doubles().calls.size(), 1u);
  EXPECT_EQ(monitor_doubles().calls[0].points, 41);
  EXPECT_DOUBLE_EQ(monitor_doubles().calls[0].bound, 1.25);
  iw()[dws::kModelSelection] = 0;
}

// The console entry leaves with -1, 0 or the module chosen, equilibrium 1
// current and no error pending, also when an error was raised before.
TEST_F(CommandTable, TheConsoleLeavesWithTheModuleNumberAndEquilibriumOne) {
  console("EXIT\n");
  qseleq(1, p3());
  // Keeps the record of equilibrium 1 to compare with after each run of the console.
  const i64 first = iqpreq(p3());
  ASSERT_EQ(fel1.code, 0) << message();
  struct Case {
    // EXIT leaves with -1, BACK with 0 and GOTO_MODULE with the number of the module. The last
    // needs no closing line, as it ends the monitor itself.
    const char* typed;
    i64 module;
  };
  i64 equilibrium = 1;
  for (const Case& c : {Case{"DEBUGGING 7\nEXIT\n", -1}, Case{"DEBUGGING 7\nBACK\n", 0},
                        Case{"GOTO_MODULE ROVA3\n", 2}, Case{"GOTO_MODULE DIFF\n", 3},
                        Case{"FOO\nBACK\n", 0}}) {
    // Makes another equilibrium current before each run. The counter is raised first, so the five
    // cases use the numbers 2 to 6.
    qneweq(2, ++equilibrium, p3(), rez());
    // Without this the check after the run would prove nothing, because equilibrium 1 might have
    // been current all along.
    ASSERT_NE(iqpreq(p3()), first);
    UnitCapture out(output_unit());
    EXPECT_EQ(console(c.typed), c.module) << c.typed;
    EXPECT_EQ(iqpreq(p3()), first) << c.typed;
    EXPECT_EQ(fel1.code, 0) << c.typed;
    const std::string text = out.text();
    // rfind with position 0 looks at the start of the text only, so this asks whether the case
    // begins with DEBUGGING 7.
    if (std::string(c.typed).rfind("DEBUGGING 7", 0) == 0) {
      EXPECT_NE(text.find("ILLEGAL DEBUG LEVEL"), std::string::npos) << text;
      // The error is reported and cleared inside the monitor, which then reads the next line; that
      // line decides the module returned.
      EXPECT_NE(text.find("  ERROR 1234 RESET"), std::string::npos) << text;
    }
    if (std::string(c.typed).rfind("FOO", 0) == 0) {
      EXPECT_NE(text.find("NO SUCH COMMAND, USE HELP"), std::string::npos) << text;
      // An unknown command gives a message but raises no error, so there is nothing to reset.
      EXPECT_EQ(text.find("RESET"), std::string::npos) << text;
    }
    reserr();
  }
  // With the stop-on-error flag the first error ends the monitor, with
  // module -1 and the error cleared; the lines after it are not read.
  gdebug.stop_on_error = -1;
  UnitCapture out(output_unit());
  EXPECT_EQ(console("DEBUGGING 7\nCOARSENING_MODEL Y\nBACK\n"), -1);
  // Put back at once, since the flag is global and later tests would otherwise stop at their first
  // error.
  gdebug.stop_on_error = 0;
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(out.text().find("RESET"), std::string::npos) << out.text();
  // Still 0: COARSENING_MODEL Y stood behind the failing line and was not carried out.
  EXPECT_EQ(word(mainrec::kCoarsening), 0);
}

}  // namespace
}  // namespace vn::testing
