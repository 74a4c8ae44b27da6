// Public declarations of the equilibrium, global minimisation, stepping and
// mapping folder.
#pragma once

#include "zuvo/equilibrium_records.hpp"
#include "zuvo/grid_settings.hpp"
#include "zuvo/phase_features.hpp"
#include "zuvo/phase_neutrality.hpp"
#include "zuvo/phase_set_names.hpp"
#include "zuvo/phase_structure.hpp"
#include "zuvo/record_lists.hpp"
#include "zuvo/rova3_blocks.hpp"
#include "zuvo/rova3_layout.hpp"
#include "zuvo/rova3_setup.hpp"
#include "zuvo/species_table.hpp"
#include "zuvo/work_records.hpp"
#include "zuvo/zero_fraction_test.hpp"
#include "zuvo/component_names.hpp"
#include "zuvo/equilibrium_weights.hpp"
#include "zuvo/state_variable_table.hpp"
#include "zuvo/state_variables.hpp"
#include "zuvo/text_scanners.hpp"
#include "zuvo/text_writers.hpp"
#include "zuvo/conditions.hpp"
