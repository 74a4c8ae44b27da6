// Public declarations of stepping and mapping: the result store and its
// lines, the axes, break conditions and phase-mark resets, composition-set
// checks and the measures of traced points.
#pragma once

#include "zuvo/stepmap/outside_services.hpp"

#include "zuvo/stepmap/amend_stored_equilibria.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/break_conditions.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"
