// Public declarations of the Scheil module: the state of a temperature
// step, the averaging of a run's properties, freeze-in and gas settings,
// the symbols of a run and the state of the solute-trapping model; and the
// results a run leaves, which live below the module (zuvo/stepmap/): the
// keyed dictionaries, the averaged data store, the special temperatures,
// the final phases and the result vocabulary.
#pragma once

#include "modules/scheil/scheil_fast_diffusers.hpp"
#include "modules/scheil/scheil_liquid_name.hpp"
#include "modules/scheil/scheil_phase_choice.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_property_averaging.hpp"
#include "modules/scheil/scheil_rate_dialogues.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_state.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/scheil_symbols.hpp"
#include "modules/scheil/scheil_transition_temperatures.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "zuvo/stepmap/keyed_dictionary.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"
#include "zuvo/stepmap/scheil_data_blocks.hpp"
#include "zuvo/stepmap/scheil_final_phases.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"
