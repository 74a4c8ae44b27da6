// Public declarations of the Scheil module: the state of a temperature
// step, the keyed dictionaries, the averaged data store and the averaging
// of a run's properties, the special temperatures, the final phases,
// freeze-in and gas settings, and the state of the solute-trapping model.
#pragma once

#include "modules/scheil/keyed_dictionary.hpp"
#include "modules/scheil/scheil_average_plot_data.hpp"
#include "modules/scheil/scheil_data_blocks.hpp"
#include "modules/scheil/scheil_fast_diffusers.hpp"
#include "modules/scheil/scheil_liquid_name.hpp"
#include "modules/scheil/scheil_phase_choice.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_property_averaging.hpp"
#include "modules/scheil/scheil_rate_dialogues.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_state.hpp"
#include "modules/scheil/scheil_step_equilibrium.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/scheil_temperatures.hpp"
#include "modules/scheil/scheil_transition_temperatures.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
