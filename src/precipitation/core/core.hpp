// Public declarations of the precipitation model: its workspace and records, thermodynamics, nucleation, growth and time steps.
#pragma once

#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/global_minimiser.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/interfacial_energy.hpp"
#include "precipitation/core/matrix_conditions.hpp"
#include "precipitation/core/new_precipitate_phase.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/outside_services.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/size_class_lists.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/core/workspace_setup.hpp"
