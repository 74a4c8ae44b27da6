// The bridge between the Scheil temperature-stepping loop and the
// solute-trapping model: the start of a run, one model step per temperature
// step on private copies of the caller's workspaces, the choice and the
// status of the primary phase, the stop tests, and the transfer of the
// model's phases back into the caller's ROVA-3 equilibrium, so that the loop
// sees them like an ordinary equilibrium.
#pragma once

#include <span>
#include <string>

#include "modules/scheil/solute_trapping_variables.hpp"
#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// Starts a trapping run: n components with their names, the index (1-based)
// of the dependent one and their mole fractions x; iliq the liquid phase; T
// the start temperature (the liquidus), P the pressure and dT the
// temperature step. nel is not used. Workspaces of other sizes than the
// model's set the fatal flag and initialise nothing; a run of more
// components than the model holds sets it with an error.
void initialize_solute_trapping_variables(i64 n, i64 nel, std::span<const std::string> names, i64 idep,
                                          std::span<const double> x, i64 iliq, double t, double p,
                                          double dt, Ws zuvo, Ws rez, Ws scratch);

// One model step at T after the caller's own equilibrium. iprim/csprim the
// primary phase (may be re-chosen while fliq > 0.95 and keep is false);
// amounts gets the component amounts of the remaining liquid in the order
// of names when done comes back true; newset marks a repetition of the step
// after a change of the stable phase set; fliq is the liquid fraction
// before the step. nel is not used. With done false the step stays a
// classic Scheil step.
void scheil_solute_trapping_calculation(i64& iprim, i64& csprim, std::span<double> amounts, bool& done,
                                        i64 nel, std::span<const std::string> names, double t,
                                        bool newset, double fliq, bool keep, Ws scratch, Ws zuvo,
                                        Ws rez);

// True once the run must stop.
bool solute_trap_loop_should_stop();
// After a step: a primary phase that was present and is now absent shuts
// trapping down for the rest of the run.
void solute_trap_check_primary_phase_status();
// True while no solid has formed yet.
bool above_liquidus_in_solute_trap();
// Makes the non-liquid phase with the largest amount above the primary's
// (and holding every element) the primary phase, with a message.
void solute_trap_check_primary_phase(i64& iprim, i64& csprim);
// hasprimy from the amount of (iprim, csprim) in the private ROVA-3 copy.
void solute_trapping_step_has_primary_phase(i64 iprim, i64 csprim);
// Empties the phase stores and stores the first liquid point at T.
void inipart(double t);
// Writes the liquid and the stable solids of the model into the caller's
// current equilibrium; other records with a non-zero status get amount 0
// and status 0.
void transfer_solute_trap_data_to_zuvo(Ws rez, Ws zuvo);
// The phase alone at the store's last point (amount and composition) in the
// private copy: its ny site fractions, amount, driving force and Gibbs
// energy. Nothing is returned when a condition cannot be set.
void single_phase_eq_after_solute_trap(i64 iph, i64 ics, const t_trap_store& store, double* y, i64 ny,
                                       double& amount, double& dgm, double& gm);
// Writes the values into phase record rec of the caller's ROVA-3 workspace.
void solute_trap_set_zuvo_phase_data(i64 rec, i64 iph, i64 ics, const double* y, i64 ny, double amount,
                                     double dgm, double gm, Ws rez, Ws zuvo);

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
