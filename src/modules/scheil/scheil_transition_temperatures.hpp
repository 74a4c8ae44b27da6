// The special temperatures of a Scheil run found by driving ROVA-3 with
// command lines: the liquidus (with the choice of the primary phase), the
// solidus, the liquid/gas and gas/liquid transitions, and the cooling of
// the liquid from the start temperature down to the liquidus. A
// COMPUTE_TRANSITION that fails is not an error: a bracketing search on the
// fraction of one phase takes over. Temperatures are in kelvin; every
// equilibrium is computed with scheil_compute_eq and the run's
// global-minimisation switch.
#pragma once

#include "modules/scheil/scheil_state.hpp"
#include "support/types.hpp"

namespace vn {

// The run's global-minimisation choice on the option word and the
// minimisation mode: on clears the bits that keep global minimisation from
// being used (mode 0), off sets them (mode -2); the bit for tests only is
// cleared either way.
void scheil_apply_global_choice(bool global, Ws w);

// The summed NPM of every composition set of the phase at T; 0 for a phase
// index of 0 or less, and 0 with the error left set on a failure.
double phase_fraction(i64 phase, double t, bool global, Ws w, Ws scratch, Ws g);

// The liquidus below the start temperature t (in: the start; out: the last
// temperature set), stored under LIQUIDUS. With primary -1 the first solid
// that forms becomes the primary phase: with first_switch only a phase
// whose diffusion data are not of kind NONE, else, with second_switch, only
// a phase that holds every element. Errors: 7854 "NOT FULLY LIQUID" and
// 7855 "UNABLE TO FIND LIQUIDUS" (routine "SCLT", reported).
void scheil_calculate_liquidus_temperature(double& t, i64 liquid, bool first_switch,
                                           bool second_switch, i64& primary, i64& primary_set,
                                           bool global, Ws w, Ws scratch, Ws g);

// Cools from the start temperature down to the liquidus, appending a state
// to the list at `tail` for every temperature (the first goes into the tail
// node itself) and counting the phase regions passed in `region`.
void scheil_calculate_above_liquidus(double liquidus, double start, t_scheil_state_list*& tail,
                                     bool global, i64& region, Ws g, Ws w, Ws scratch, Ws reorder);

// The temperature at which the last liquid disappears, from t down.
void scheil_calculate_solidus_transition(double& t, i64 liquid, bool global, Ws w, Ws g,
                                         Ws scratch, Ws reorder);
// Brackets down from t for a temperature without liquid; 6125 "No solidus
// found" (silent, after an exception event) when liquid stays at 298.15 K.
void scheil_estimate_solidus(double& t, i64 liquid, bool global, Ws w, Ws scratch, Ws g);

// The liquid/gas and then the gas/liquid transition temperature, stored
// under LIQUIDGAS and GASLIQUID; nothing without a gas phase.
void scheil_calculate_evaporation_temperature(double& t, i64 liquid, bool global, Ws w,
                                              Ws scratch, Ws g);
// True when a present record of the current equilibrium belongs to neither
// the gas nor the liquid phase.
bool solid_phases_present(i64 gas, i64 liquid, Ws w);
void scheil_calculate_gas_liquid_transition(double& t, i64 liquid, bool global, Ws w, Ws scratch,
                                            Ws g);
// Brackets upwards for a temperature without liquid; 6122 "No gas found"
// above 18000 K.
void gas_liquid_transition(double& t, i64 liquid, bool global, Ws w, Ws scratch, Ws g);
// A temperature with stable gas, then its lower edge; 6121 "No gas found"
// above 18000 K.
void gas_step(double& t, bool global, Ws w, Ws scratch, Ws g);

}  // namespace vn
