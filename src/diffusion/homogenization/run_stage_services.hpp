// What the time loop of a homogenization run asks of the grid, interface
// and phase-set handling after each step, and the storing of a cell's
// state into the diffusion workspace. Every routine leaves a non-zero
// error code on failure.
#pragma once

#include "support/types.hpp"

namespace vn {

// Tests with global minimisation (when global_minimisation is 1) whether a
// phase in some composition set that is none of the run's nph pairs
// (phases, sets) becomes stable at any of the m points whose n mole
// fractions follow each other in `compositions`; pairs of the exclusion
// list (excluded entries) are suspended and never reported. found is set,
// and one "INFO" line written per such pair. error: 1 after a failure.
void mrxcheck_phase_set(bool& found, i64 m, i64 n, i64 nph, i64 global_minimisation,
                        i64 excluded, const i64* phases, const i64* sets,
                        const i64* excluded_phases, const i64* excluded_sets, double t, double p,
                        const double* compositions, Ws rez, Ws iw, Ws rova3, Ws scratch,
                        i64& error);

// Counts per subregion the consecutive checks in which its core stays
// thinner than the grid settings' limit (a subregion that grew starts
// again at 0): at_limit is set when a count equals the critical-step count,
// remove when one exceeds it (the grid update then deletes that
// subregion); both are cleared on entry.
void mrxchkdelreg(i64 settings, Ws iw, bool& remove, bool& at_limit);

// Checks the phases waiting at the sides of the subregions; changed is set
// when one of them has been above its required driving force for more
// steps than the critical-step count and is flagged to appear.
void mrxchkinactph(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, bool& changed, double time,
                   i64& error);

// Updates the grid of every cell after a step (see grid_update.hpp);
// grid_changed is set when any cell's grid changed, and the total volume
// count and the coupling arrays of several cells are then renewed.
// skip_correction (non-zero) leaves out the interface correction;
// new_phases is set by the caller when a waiting phase was flagged to
// appear and cleared here when the appearance is rejected. error: non-zero
// after a failure ("ERROR IN GRIDUPDATE").
void mrxgridupdate(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64& error,
                   bool& grid_changed, i64& skip_correction, bool& new_phases, bool final_step);

// Stores the state of homogenization cell hom_cell into workspace cell
// ws_cell of time step time_step, for a cell of `volumes` volumes; the
// arrays the store needs are its own (work is not read).
void mrxdsave(i64 n, i64 nph, i64 ws_cell, i64 hom_cell, i64 time_step, i64& error, double* work,
              i64 volumes, Ws iw, Ws rova3, Ws rez, Ws scratch, double accuracy, double time);

}  // namespace vn
