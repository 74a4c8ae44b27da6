// The option dialogues of ADVANCED_OPTIONS, shared with the hidden options
// and with the deprecated SPECIAL_OPTIONS and SET_MINIMIZATION_OPTIONS:
// the handlers by their row of the ADVANCED_OPTIONS table, and the small
// question and message helpers they all use. Private to the console.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

// Rows of the ADVANCED_OPTIONS table; the blank rows 6, 8 and 12 are
// reached only from the other option tables.
namespace aopt_row {
inline constexpr i64 kStepAndMap = 1;
inline constexpr i64 kMajorConstituents = 2;
inline constexpr i64 kNewCompositionSet = 3;
inline constexpr i64 kPhaseAddition = 4;
inline constexpr i64 kListPhaseAddition = 5;
inline constexpr i64 kBreakCondition = 6;
inline constexpr i64 kPresentPhase = 7;
inline constexpr i64 kVerbose = 8;
inline constexpr i64 kTZero = 9;
inline constexpr i64 kParaequilibrium = 10;
inline constexpr i64 kStabilityCheck = 11;
inline constexpr i64 kSmallestFraction = 12;
inline constexpr i64 kToggleAlternateMode = 13;
inline constexpr i64 kOutputFileForShow = 14;
inline constexpr i64 kGlobalMinimization = 15;
inline constexpr i64 kShowForT = 16;
inline constexpr i64 kEquilibriumCalcul = 17;
inline constexpr i64 kIgnoreSetOrder = 18;
inline constexpr i64 kKeepSetNumbers = 19;
}  // namespace aopt_row

// Bits of the ROVA-3 status word (header word 7) that the options set:
// the equilibrium folder's names, which the solver reads.
namespace option_bit = rova3_option;

// Runs the handler of a row of the ADVANCED_OPTIONS table.
CommandEnd run_advanced_option(Rova3Call& c, i64 row, i64& pos);
// Runs the handler of a row of the hidden options' table.
CommandEnd run_hidden_option(Rova3Call& c, i64 row, i64& pos);
// The hidden options' names (13 rows of 24 characters).
const std::string* hidden_option_table();
inline constexpr i64 kHiddenOptions = 13;

// The phase and composition-set options.
CommandEnd major_constituents_option(Rova3Call& c, i64& pos);
CommandEnd new_composition_set_option(Rova3Call& c, i64& pos);
CommandEnd phase_addition_option(Rova3Call& c, i64& pos);
CommandEnd list_phase_addition_option(Rova3Call& c);
CommandEnd present_phase_option(Rova3Call& c, i64& pos);

// The option that the deprecated SPECIAL_OPTIONS offers alone: the global
// test interval of STEP and MAP.
CommandEnd global_test_interval_option(Rova3Call& c, i64& pos);

// Helpers of the dialogues.
// The answer without the ";" that ends a handed-in command line.
std::string without_line_end(std::string_view answer);
// Bit b of the ROVA-3 status word.
bool option_set(const Rova3Call& c, i64 b);
void set_option(const Rova3Call& c, i64 b, bool on);
// A yes/no question with the default "Y" or "N": the first character of
// the answer, or 0 with the error set when the question failed.
char ask_yes_no(std::string_view prompt, i64& pos, bool default_yes);
// "Y" or "y".
inline bool is_yes(char answer) { return answer == 'Y' || answer == 'y'; }
// A header of an option dialogue: on the output unit, not on a handed-in
// line.
void option_header(const Rova3Call& c, std::string_view text);
// The warning written when global minimisation is switched on after the
// assessment's compiler (or a user) switched it off.
void write_assessment_warning();
// The grid-size question of the global-minimisation options: the answer
// goes into roptim1.grid_points, roptim1.grid_option is cleared and MODEC follows the size.
// False when the question failed.
bool ask_grid_size(std::string_view prompt, i64& pos);

}  // namespace vn
