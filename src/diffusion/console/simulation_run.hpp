// SIMULATE_REACTION: the automatic settings resolved, the set-up checked
// and the simulation run with the classic model, the homogenization model
// or both in turn.
#pragma once

#include "support/types.hpp"

namespace vn {

// Runs the simulation from the current time step to the end time. The
// automatic degree of implicitness becomes 0.5 for the classic model and
// 1.0 for the homogenization model; a liquid phase turns on the interface
// control of the time step (word 63) and a phase with a disordered part
// the forced starting values (word 85); a spheroid phase without a
// composition gets the equilibrium one. Words 63, 75 and 85 are given back
// on every way out. Temperature and pressure must be set (error 1234
// "TEMPERATURE NOT SET" / "PRESSURE NOT SET", routine "VOLKEN", silent).
// What the homogenization model cannot do (coarsening, surface tension,
// pearlite) forbids switching and selects the classic model. With
// switch_models the classic model runs first and, while it fails, limited
// homogenization runs alternate with it; after the fourth classic run the
// homogenization model runs to the end. `cell` receives the classic run's
// result flag (1 when a current time step remains); no_questions is
// cleared after a run. The work areas go unchanged to the models and the
// composition entry.
void voksmr(bool& switch_models, i64& no_questions, i64& cell, Ws iw, Ws rova3, Ws rez,
            Ws scratch, Ws large, i64 large_size, Ws small, Ws console, Ws diri);

// result := -1 when the REZ phase has a disordered part (status bit 23),
// else 0; an unknown phase index leaves the look-up's error set.
void check_for_disordered_contr(i64& result, i64 phase, Ws rez);

}  // namespace vn
