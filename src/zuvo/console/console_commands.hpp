// The commands of the equilibrium console, one function a command, run by
// the monitor's dispatch with the call and the position behind the command
// word. Each returns how the command ended (console_call.hpp).
#pragma once

#include <optional>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/console/console_call.hpp"

namespace vn {

// The answer to a command whose turn has not come in this build: 1000
// "<NAME> IS NOT AVAILABLE YET". Like any command it stops at an error
// that is pending already.
CommandEnd command_not_available(const Rova3Call& c, i64 slot);

// Equilibrium records.
CommandEnd select_equilibrium(Rova3Call& c, i64& pos);
CommandEnd create_new_equilibrium(Rova3Call& c, i64& pos);
// Statuses.
CommandEnd change_status(Rova3Call& c, i64& pos);
CommandEnd list_status(Rova3Call& c, i64& pos);
// Components and reference states.
CommandEnd define_components(Rova3Call& c, i64& pos);
CommandEnd set_reference_state(Rova3Call& c, i64& pos);
CommandEnd make_component_suspended(Rova3Call& c, i64& pos);
CommandEnd make_component_entered(Rova3Call& c, i64& pos);
// Conditions and numerical limits.
CommandEnd set_condition(Rova3Call& c, i64& pos);
CommandEnd set_input_amounts(Rova3Call& c, i64& pos);
CommandEnd list_conditions(Rova3Call& c, i64& pos);
CommandEnd set_numerical_limits(Rova3Call& c, i64& pos);
// The calculation.
CommandEnd compute_equilibrium(Rova3Call& c, i64& pos);
// The same calculation for a diagram definition: the listing flag is left
// as it is.
CommandEnd compute_for_diagram(Rova3Call& c, i64& pos);
// Whether the current equilibrium holds the results of a calculation: false
// with 1692 "No equilibrium calculated" (under `routine`) set after the last
// calculation of it failed, so that nothing is shown as a result.
bool current_results_calculated(std::string_view routine, Ws w);
// Short cuts that define a system through the console build's hooks and
// calculate it; the diagram is then saved, stepped and shown.
CommandEnd define_material(Rova3Call& c, i64& pos);
CommandEnd define_diagram(Rova3Call& c, i64& pos);
// The initial equilibria.
CommandEnd add_initial_equilibrium(Rova3Call& c, i64& pos);
CommandEnd list_initial_equilibria(Rova3Call& c, i64& pos);
CommandEnd load_initial_equilibrium(Rova3Call& c, i64& pos);
CommandEnd delete_initial_equilibrium(Rova3Call& c, i64& pos);
// DIRI. In the console it enters the post-processor and leaves the call
// when EXIT was given there; in a handed-in line it only stops the
// listing of the current equilibrium.
CommandEnd diri(Rova3Call& c, i64& pos);
// The post-processor entered from the console (DIRI without its first
// settings, and a diagram definition's follow-up), the axis conditions
// put back afterwards unless a follow-up was pending.
CommandEnd enter_post_processor(Rova3Call& c);
// COMPUTE_TRANSITION: the value of a released condition at which a phase
// forms.
CommandEnd compute_transition(Rova3Call& c, i64& pos);
// Symbols and values.
CommandEnd enter_symbol(Rova3Call& c, i64& pos);
CommandEnd delete_symbol(Rova3Call& c, i64& pos);
CommandEnd list_symbols(Rova3Call& c, i64& pos);
CommandEnd evaluate_functions(Rova3Call& c, i64& pos);
CommandEnd show_value(Rova3Call& c, i64& pos);
CommandEnd tabulate(Rova3Call& c, i64& pos);
// The save file.
CommandEnd save_workspaces(Rova3Call& c, i64& pos);
CommandEnd read_workspaces(Rova3Call& c, i64& pos);
// The save of a diagram definition: "Save file: " (the current store-file
// name by default) and the save as SAVE_WORKSPACES makes it, without the
// overwrite check. The answer NONE writes nothing and keeps the results in
// memory. False when an error ends the command.
bool save_for_diagram(Rova3Call& c, i64& pos);
// The start of the save file by the calculation commands: when none was
// started for the current system, the file named by the store-file name
// gets the ROVA-3 workspace in list 1 and the REZ workspace (and the Java
// side's state) in list 2, without questions or settings. With
// count_freedom the conditions are first completed where they may be, and
// degrees of freedom left give 2003 "Degrees of freedom not zero"
// (routine QMJBSV1). Nothing is written after the answer NONE. False when
// an error ends the command.
bool start_store_file(Rova3Call& c, bool count_freedom);
// The workspace inspection commands: the equilibrium dump and the free
// space of the workspaces.
CommandEnd vodizaz(Rova3Call& c, i64& pos);
CommandEnd patch(Rova3Call& c);
// The equilibrium listing.
CommandEnd list_equilibrium(Rova3Call& c, i64& pos);

CommandEnd set_axis_variable(Rova3Call& c, i64& pos);
CommandEnd list_axis_variable(Rova3Call& c, i64& pos);
CommandEnd amend_stored_equilibria(Rova3Call& c, i64& pos);
// STEP_WITH_OPTIONS.
CommandEnd step_with_options(Rova3Call& c, i64& pos);
// MAP: the version choice, the mapping and its start-point recovery.
CommandEnd map_command(Rova3Call& c, i64& pos);
// The question "Multiple start points?" that leads a diagram definition
// into MAP: Y maps from the current start points, any other answer stores
// the current equilibrium with the four default directions first.
CommandEnd multiple_start_points(Rova3Call& c, i64& pos);
// The start point of stepping and mapping: the current equilibrium
// calculated (new start values twice on 1612, then one rescue through
// global minimisation, announced by the "Calculation error " line) and
// stored as an initial equilibrium with the direction. False when an error
// ends the command; nothing is stored then.
bool store_start_point(Rova3Call& c, i64 direction);
// ADVANCED_OPTIONS and its deprecated forerunners.
CommandEnd advanced_options(Rova3Call& c, i64& pos);
CommandEnd special_options(Rova3Call& c, i64& pos);
CommandEnd set_minimization_options(Rova3Call& c, i64& pos);
// Start values.
CommandEnd set_all_start_values(Rova3Call& c, i64& pos);
CommandEnd recover_start_values(Rova3Call& c, i64& pos);
CommandEnd set_start_value(Rova3Call& c, i64& pos);
CommandEnd set_start_constitution(Rova3Call& c, i64& pos);

// The commands of the experiment table (compilation and ED_EXP); the slots
// whose names differ from the console table's, or nullopt for a slot that
// runs the console's command.
std::optional<CommandEnd> run_experiment_slot(Rova3Call& c, i64 slot, i64& pos);
// Experiments, weights, labels, comments and alternate conditions of the
// current equilibrium; weight sets; exported and imported symbols.
CommandEnd experiment(Rova3Call& c, i64& pos);
CommandEnd set_weight(Rova3Call& c, i64& pos);
CommandEnd label_data(Rova3Call& c, i64& pos);
CommandEnd comment(Rova3Call& c, i64& pos);
CommandEnd set_alternate_condition(Rova3Call& c, i64& pos);
CommandEnd store_all_weights(Rova3Call& c, i64& pos);
CommandEnd restore_all_weights(Rova3Call& c, i64& pos);
CommandEnd export_symbol(Rova3Call& c, i64& pos);
CommandEnd import_symbol(Rova3Call& c, i64& pos);
// Every equilibrium from the current one to the last, calculated and
// listed, or only listed.
CommandEnd compute_all_equilibria(Rova3Call& c, i64& pos);
CommandEnd list_all_equilibria(Rova3Call& c, i64& pos);
// Blocks of the assessment work file: FLUSH_BUFFER, SAVE_WORKSPACES and
// READ_WORKSPACES in the experiment modes. Saving ends a compilation
// (leave); in ED_EXP it rewrites the block last read.
CommandEnd flush_buffer(Rova3Call& c, i64& pos);
CommandEnd save_experiment_block(Rova3Call& c);
CommandEnd read_experiment_block(Rova3Call& c, i64& pos);
// The block written out as an experiment file.
CommandEnd make_pop_file(Rova3Call& c, i64& pos);
// A measured point for the graphics data (compilation only).
CommandEnd graphics_plot(Rova3Call& c, i64& pos);
// Start values taken from another equilibrium's calculation (ED_EXP only).
CommandEnd transfer_start_values(Rova3Call& c, i64& pos);

}  // namespace vn
