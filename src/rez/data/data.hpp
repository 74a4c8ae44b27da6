// Public declarations of the thermodynamic data model: the REZ workspace, index
// tables, elements, species and formulae, phases with their sublattices,
// constituents, site fractions and composition sets, parameters and parameter
// names, TP-functions and symbols, iterators, statuses and workspace files.
#pragma once

#include "rez/data/outside_services.hpp"

#include "rez/data/composition_sets.hpp"
#include "rez/data/console_scratch.hpp"
#include "rez/data/console_status.hpp"
#include "rez/data/database_store.hpp"
#include "rez/data/default_constitutions.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/fraction_limits.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/ordering_labels.hpp"
#include "rez/data/parameter_names.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/data/species_formulae.hpp"
#include "rez/data/suspension_update.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "rez/data/tp_functions.hpp"
#include "rez/data/loaded_workspace.hpp"
#include "rez/data/workspace_files.hpp"
#include "rez/data/status_change.hpp"
#include "rez/data/model_stop.hpp"
#include "rez/data/setter_entries.hpp"
